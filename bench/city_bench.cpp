// The open city "Gameplay" headless: loading it (navmesh baked from nothing, and from the cache), and
// whole frames of play with the player driving through 40 traffic cars and 200 pedestrians, with the
// frame-time percentiles and the resident memory as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/nav/navigation_system.h"
#include "engine/store/prefs.h"
#include "frame_times.h"
#include "kit/core/driving_input.h"
#include "kit/pedestrians/pedestrian_spawner.h"
#include "kit/traffic/traffic_manager.h"
#include "kit/vehicles/vehicle_controller.h"
#include "scenes/city/city_scene.h"
#include "street_driver.h"

namespace {
using namespace sky;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.f / 60.f;  // the app's headless frame

fs::path BenchFolder() { return fs::temp_directory_path() / "skyline-city-bench"; }

// Return a /proc/self/status value in MiB ("VmRSS", "VmHWM"), 0 where there is none.
double StatusMiB(const char* key) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    double kib = 0;
    const size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') kib = std::atof(line + n + 1);
    std::fclose(f);
    return kib / 1024.0;
}

std::unique_ptr<Engine> FreshEngine() {
    SetLogEcho(false);
    auto e = std::make_unique<Engine>();
    Prefs::UseMemory();
    return e;
}

double LoadCity(Engine& e, city::CityOptions o) {
    city::RegisterCityScene(o);
    const int index = SceneManager::GetSceneByName("Gameplay").buildIndex;
    const auto t0 = Clock::now();
    e.LoadSceneNow(index);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The first load bakes the navmesh near the start; the rest bakes on a worker while frames of play run.
// navmesh_sync_s is the load's share, navmesh_full_s the time until the whole mesh is in (and cached).
void BM_CityLoadFirst(benchmark::State& state) {
    NavBuildReport nav;
    double full = 0;
    int frames = 0, tilesAtLoad = 0, tiles = 0;
    for (auto _ : state) {
        fs::remove_all(BenchFolder() / "fresh");
        auto e = FreshEngine();
        city::CityOptions o;
        o.navCacheFolder = BenchFolder() / "fresh";
        const auto t0 = Clock::now();
        full = 0;
        state.SetIterationTime(LoadCity(*e, o));
        NavigationSystem& ns = NavigationSystem::Get();
        tilesAtLoad = ns.bakeProgress().tilesDone;
        tiles = ns.bakeProgress().tilesTotal;
        // Frames back to back: the main thread stays busy, as a phone's is with the game and its drawing.
        for (frames = 0; !ns.bakeProgress().done && full < 120; ++frames) {
            e->Tick(kFrame);
            full = std::chrono::duration<double>(Clock::now() - t0).count();
        }
        nav = ns.lastBuild();
    }
    state.counters["navmesh_sync_s"] = nav.syncSeconds;
    state.counters["navmesh_full_s"] = nav.totalSeconds;
    state.counters["load_to_full_s"] = full;
    state.counters["frames_to_full"] = frames;
    state.counters["cached"] = nav.cacheWritten ? 1 : 0;
    state.counters["tiles_at_load"] = tilesAtLoad;
    state.counters["tiles"] = tiles;
}
BENCHMARK(BM_CityLoadFirst)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

// For comparison: the whole navmesh baked during the load.
void BM_CityLoadFirstWhole(benchmark::State& state) {
    double nav = 0;
    for (auto _ : state) {
        fs::remove_all(BenchFolder() / "whole");
        auto e = FreshEngine();
        city::CityOptions o;
        o.navCacheFolder = BenchFolder() / "whole";
        o.streamNavMesh = false;
        state.SetIterationTime(LoadCity(*e, o));
        nav = NavigationSystem::Get().lastBuild().seconds;
    }
    state.counters["navmesh_s"] = nav;
}
BENCHMARK(BM_CityLoadFirstWhole)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CityLoadCached(benchmark::State& state) {
    city::CityOptions o;
    o.navCacheFolder = BenchFolder() / "cached";
    {
        auto warm = FreshEngine();
        LoadCity(*warm, o);
        NavigationSystem::Get().FinishBake();  // the whole mesh, cached
    }
    bool fromCache = true;
    for (auto _ : state) {
        auto e = FreshEngine();
        state.SetIterationTime(LoadCity(*e, o));
        fromCache = fromCache && NavigationSystem::Get().lastBuild().fromCache;
    }
    state.counters["fromCache"] = fromCache ? 1 : 0;
}
BENCHMARK(BM_CityLoadCached)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// The player in the car by the first start, driving up the street; the city busy around them.
void BM_CityFrameDriving(benchmark::State& state) {
    auto e = FreshEngine();
    bench::StreetDriver driver;
    bool seated = false;
    kit::DrivingInputFeed::Get().Bind(
        {.read = [&] { return seated ? driver.Input() : kit::DrivingInput{}; }});
    city::CityOptions o;
    o.navCacheFolder = BenchFolder() / "cached";
    o.trafficCars = 40;
    o.pedestrians = static_cast<int>(state.range(0));
    LoadCity(*e, o);
    NavigationSystem::Get().FinishBake();  // frames of play, not of baking
    city::CityScene& s = city::CityScene::Current();
    GameObject* car = s.parkedCars[s.layout.parkedCars.size() - 1].Get();
    auto* vc = car->GetComponent<kit::VehicleController>();
    driver.car = car;
    driver.vc = vc;
    driver.laneX = car->transform().position().x;
    for (int i = 0; i < 30; ++i) e->Tick(kFrame);
    vc->GetIn(*s.player);
    seated = true;
    for (int i = 0; i < 600; ++i) e->Tick(kFrame);  // traffic and people fill the streets
    const float z0 = car->transform().position().z;

    const std::vector<double> ms = bench::TimeFrames(state, [&] { e->Tick(kFrame); });
    bench::FrameCounters(state, ms);
    state.counters["cars"] = s.traffic ? s.traffic->carCount() : 0;
    state.counters["pedestrians"] = s.pedestrians ? s.pedestrians->count() : 0;
    state.counters["mean_speed_kmh"] =
        (car->transform().position().z - z0) / (static_cast<float>(ms.size()) * kFrame) * 3.6f;
    state.counters["seated"] = vc->driver() == s.player.Get() ? 1 : 0;
    state.counters["rss_MiB"] = StatusMiB("VmRSS");
    state.counters["peak_MiB"] = StatusMiB("VmHWM");
}
BENCHMARK(BM_CityFrameDriving)->Arg(60)->Arg(200)->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace
