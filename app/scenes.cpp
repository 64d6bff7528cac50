#include "app/scenes.h"

#include "engine/core/scene_manager.h"
#include "scenes/city/city_scene.h"
#include "scenes/city/level_setup.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/service/service_scene.h"
#include "scenes/showcase/showcase_scene.h"
#include "scenes/showcase/showcase_ui.h"
#include "scenes/splash/splash_scene.h"

namespace app {

void RegisterScenes(const std::string& catalogueUrl, const std::string& dataDir, bool repeatable) {
    // Build order: the first scene is where the game starts.
    sky::splash_scene::RegisterSplashScene();  // "Splash", then "MainMenu" after 6 s or a tap
    sky::menu::MenuOptions menu;
    menu.moreGames = {.url = catalogueUrl, .cacheFolder = dataDir};
    sky::menu::RegisterMenuScene(menu);  // "MainMenu"
    sky::city::CityOptions city = sky::city::GameplayCityOptions();
    if (repeatable) {
        city.streamNavMesh = false;
        city.useNavCache = false;
    }
    sky::city::RegisterCityScene(city);    // "Gameplay", the open city and its level
    sky::service::RegisterServiceScene();  // "CarService", the garage levels of the mission modes
    sky::RegisterShowcaseScene();          // "Showcase": --scene Showcase
    sky::SetShowcaseUiBuilder([](sky::GameObject& canvas) { sky::BuildShowcaseUi(canvas); });
}

void PreloadPictures(const std::string& firstScene) {
    // The first scene's, then those of the scenes a player goes on to (the workers take them in this
    // order): a run that starts in the city makes only the city's, which leaves a phone's cores to it.
    if (firstScene.empty() || firstScene == "Splash") sky::splash_scene::PreloadSplashPictures();
    if (firstScene.empty() || firstScene == "Splash" || firstScene == "MainMenu")
        sky::menu::PreloadMenuPictures();
    sky::city::PreloadCityArt();
}

std::vector<std::string> SceneNames() {
    std::vector<std::string> names;
    names.reserve(static_cast<size_t>(sky::SceneManager::sceneCountInBuildSettings()));
    for (int i = 0; i < sky::SceneManager::sceneCountInBuildSettings(); ++i)
        names.push_back(sky::SceneManager::GetSceneByBuildIndex(i).name);
    return names;
}

}  // namespace app
