#pragma once
#include <string>
#include <vector>

namespace app {
// Registers every scene of the game in build order; the first one is where the game starts. The menu
// downloads its more-games catalogue from `catalogueUrl` (empty: none) and keeps it in `dataDir` (empty:
// nowhere).
void RegisterScenes(const std::string& catalogueUrl = {}, const std::string& dataDir = {});
// Return the names of the registered scenes in build order.
std::vector<std::string> SceneNames();
}  // namespace app
