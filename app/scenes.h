#pragma once
#include <string>
#include <vector>

namespace app {
// Registers every scene of the game in build order; the first one is where the game starts.
void RegisterScenes();
// Return the names of the registered scenes in build order.
std::vector<std::string> SceneNames();
}  // namespace app
