#pragma once
// The menu's cross-promotion: the MoreGameData that outlives the scene (the first menu makes it, later
// menus reuse it), the more-games list on the main panel, and the promoted game shown over the loading
// screens while they are up.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace sky::menu {

struct MenuScene;

// Where the catalogue comes from. An empty address downloads nothing (the kept or the shipped catalogue
// serves); an empty folder keeps nothing between runs.
struct MoreGamesSource {
    std::string url;
    std::filesystem::path cacheFolder;
};

// Make MoreGameData from `source` unless one is live, the main panel's list under `mainPanel`, and the
// promoted game's pop-up over each of `loadingScreens` while it shows. Called inside the menu's build.
void BuildMoreGames(MenuScene& m, Transform* mainPanel, const std::vector<GameObject*>& loadingScreens,
                    const MoreGamesSource& source);

}  // namespace sky::menu
