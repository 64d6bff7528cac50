#pragma once
#include <string>
#include <vector>

namespace app {
// Registers every scene of the game in build order; the first one is where the game starts. The menu
// downloads its more-games catalogue from `catalogueUrl` (empty: none) and keeps it in `dataDir` (empty:
// nowhere). `repeatable`: a run that plays the same every time (the digest run): the city bakes its
// navmesh whole during the load, without the cache, instead of streaming it in on the clock.
void RegisterScenes(const std::string& catalogueUrl = {}, const std::string& dataDir = {},
                    bool repeatable = false);
// Start making the pictures of the game's scenes on the background workers while the window opens and
// the engine is set up, so the first frames only register them: those of `firstScene` (the name the run
// starts in; empty: the first in build order) and of the scenes that follow it. Call once, early; any
// thread.
void PreloadPictures(const std::string& firstScene = {});
// Return the names of the registered scenes in build order.
std::vector<std::string> SceneNames();
}  // namespace app
