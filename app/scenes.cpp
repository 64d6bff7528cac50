#include "app/scenes.h"

#include "engine/core/scene_manager.h"
#include "scenes/city/city_scene.h"
#include "scenes/city/level_setup.h"
#include "scenes/showcase/showcase_scene.h"
#include "scenes/showcase/showcase_ui.h"

namespace app {

void RegisterScenes() {
    // Build order: the first scene is where the game starts. Splash and menu scenes go before the city.
    sky::city::RegisterCityScene(
        sky::city::GameplayCityOptions());  // "Gameplay", the open city and its level
    sky::RegisterShowcaseScene();           // "Showcase": --scene Showcase
    sky::SetShowcaseUiBuilder([](sky::GameObject& canvas) { sky::BuildShowcaseUi(canvas); });
}

}  // namespace app
