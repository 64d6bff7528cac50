#pragma once
namespace app {
// Registers every scene of the game in build order; the first one is where the game starts.
void RegisterScenes();
}  // namespace app
