// The front end headless, with the app's scenes in its order: from a new engine to the splash's first
// frame and on to the menu's, and from the menu's play button to the city behind the loading screen,
// with the longest single frame of that load (the bar must never freeze: the goal is no frame over
// 100 ms). Each load of the city runs with its navmesh baked from nothing and again from the cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/nav/navigation_system.h"
#include "engine/store/prefs.h"
#include "game/ui/main_menu_script.h"
#include "game/ui/pop_ups.h"
#include "game/ui/splash.h"
#include "scenes/city/city_scene.h"
#include "scenes/city/level_setup.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/splash/splash_scene.h"

namespace {
using namespace sky;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.f / 60.f;

fs::path CacheFolder() { return fs::temp_directory_path() / "skyline-front-end-bench"; }

double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A new engine with the game's scenes, registered as the app does.
std::unique_ptr<Engine> GameEngine() {
    SetLogEcho(false);
    auto e = std::make_unique<Engine>();
    Prefs::UseMemory();
    splash_scene::RegisterSplashScene();
    menu::RegisterMenuScene();
    city::CityOptions city = city::GameplayCityOptions();
    city.navCacheFolder = CacheFolder();
    city::RegisterCityScene(city);
    return e;
}

bool In(const char* scene) { return SceneManager::GetActiveScene().name == scene; }

// The first iteration is the cold start (pictures painted, sounds made); the others find them made.
// Run it alone (--benchmark_filter=StartTo) for the cold figures. The player taps the splash after a
// second; menu_load_frame_ms is the frame at whose end the menu is built.
void BM_StartToSplashAndMenu(benchmark::State& state) {
    double splash = 0, menu = 0, loadFrame = 0, coldSplash = -1, coldMenu = -1, coldLoad = -1;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto e = GameEngine();
        e->LoadSceneNow(0);
        e->Tick(kFrame);
        splash = Since(t0);
        // A second of splash at the display's pace, as a player sees it.
        for (int i = 0; i < 60; ++i) {
            const auto next = Clock::now() + std::chrono::microseconds(16667);
            e->Tick(kFrame);
            std::this_thread::sleep_until(next);
        }
        splash_scene::SplashScene::Current().ui->SceneChange();
        const auto f0 = Clock::now();
        e->Tick(kFrame);
        loadFrame = Since(f0);
        e->Tick(kFrame);
        menu = Since(t0);
        if (!In("MainMenu")) state.SkipWithError("the menu did not come");
        if (coldSplash < 0) coldSplash = splash, coldMenu = menu, coldLoad = loadFrame;
        state.SetIterationTime(menu);
    }
    state.counters["cold_splash_frame_ms"] = coldSplash * 1000;
    state.counters["cold_menu_frame_ms"] = coldMenu * 1000;
    state.counters["cold_menu_load_frame_ms"] = coldLoad * 1000;
    state.counters["warm_splash_frame_ms"] = splash * 1000;
    state.counters["warm_menu_load_frame_ms"] = loadFrame * 1000;
}
BENCHMARK(BM_StartToSplashAndMenu)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Arg 0: the navmesh baked from nothing; arg 1: from the cache the first bake wrote.
void BM_MenuToCityBehindTheLoadingScreen(benchmark::State& state) {
    const bool cached = state.range(0) == 1;
    if (cached) {
        auto warm = GameEngine();
        warm->LoadSceneNow(SceneManager::GetSceneByName("Gameplay").buildIndex);
        NavigationSystem::Get().FinishBake();  // the whole mesh, cached
    }
    double longest = 0, total = 0, activation = 0;
    int frames = 0;
    for (auto _ : state) {
        if (!cached) fs::remove_all(CacheFolder());
        auto e = GameEngine();
        e->LoadSceneNow(SceneManager::GetSceneByName("MainMenu").buildIndex);
        e->Tick(kFrame);
        e->Tick(kFrame);
        if (PopUp* p = FindObjectOfType<PopUp>()) p->BackBtn();
        menu::MenuScene::Current().mainMenu->GamePlayButton();
        longest = 0;
        frames = 0;
        const auto t0 = Clock::now();
        while (!In("Gameplay") && frames < 100000) {
            const auto f0 = Clock::now();
            e->Tick(kFrame);
            const double dt = Since(f0);
            if (In("Gameplay")) activation = dt;
            longest = std::max(longest, dt);
            ++frames;
        }
        // The city's first frame of play.
        const auto f0 = Clock::now();
        e->Tick(kFrame);
        longest = std::max(longest, Since(f0));
        total = Since(t0);
        if (!In("Gameplay")) state.SkipWithError("the city did not come");
        state.SetIterationTime(total);
    }
    state.counters["longest_frame_ms"] = longest * 1000;
    state.counters["activation_frame_ms"] = activation * 1000;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_MenuToCityBehindTheLoadingScreen)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
