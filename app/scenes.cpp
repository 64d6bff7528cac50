#include "app/scenes.h"

#include "engine/core/scene_manager.h"
#include "scenes/showcase/showcase_scene.h"

namespace app {

void RegisterScenes() {
    // Build order: the first scene registered is where the game starts.
    sky::RegisterShowcaseScene();
}

}  // namespace app
