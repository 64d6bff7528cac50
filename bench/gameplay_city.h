#pragma once
// The game's "Gameplay" city with its level set-up, loaded headless into a fresh engine with an
// in-memory store, the navmesh whole (baked once into the benchmarks' cache folder), for whole-frame
// benchmarks of play.
#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/nav/navigation_system.h"
#include "engine/store/prefs.h"
#include "scenes/city/level_setup.h"

namespace sky::bench {

// Return the engine running the city with `trafficCars` cars and `pedestrians` people around the player.
inline std::unique_ptr<Engine> LoadGameplayCity(int trafficCars, int pedestrians) {
    SetLogEcho(false);
    auto e = std::make_unique<Engine>();
    Prefs::UseMemory();
    city::CityOptions o = city::GameplayCityOptions();
    o.navCacheFolder = std::filesystem::temp_directory_path() / "skyline-city-bench" / "cached";
    o.trafficCars = trafficCars;
    o.pedestrians = pedestrians;
    city::RegisterCityScene(o);
    e->LoadSceneNow(SceneManager::GetSceneByName("Gameplay").buildIndex);
    NavigationSystem::Get().FinishBake();  // frames of play, not of baking
    return e;
}

}  // namespace sky::bench
