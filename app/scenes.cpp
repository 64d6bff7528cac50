#include "app/scenes.h"

#include "engine/core/scene_manager.h"

namespace app {

void RegisterScenes() {
    // An empty start scene until the real ones are registered here.
    if (sky::SceneManager::sceneCountInBuildSettings() == 0) sky::SceneManager::RegisterScene("Empty", [] {});
}

}  // namespace app
