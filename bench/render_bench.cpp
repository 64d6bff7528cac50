// Whole frames under the real renderer at 1280x720: the showcase city (2,000 static boxes, 200 moving
// cars and 50 UI quads) and the open city "Gameplay" from the player's camera on foot and behind the
// wheel. Needs a display: xvfb-run -a -s "-screen 0 1280x720x24" for Mesa llvmpipe; taskset -c 0,1
// with LP_NUM_THREADS=2 behaves like a two-core phone-class machine.
#if SKYLINE_HAS_WINDOW
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>

#include "engine/backends/window_runner.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/render_world.h"
#include "engine/store/prefs.h"
#include "game/vehicles/boat_controller.h"
#include "game/vehicles/game_control.h"
#include "garage_driver.h"
#include "kit/core/driving_input.h"
#include "kit/vehicles/vehicle_controller.h"
#include "scenes/city/city_scene.h"
#include "scenes/city/level_setup.h"
#include "scenes/showcase/showcase_scene.h"
#include "street_driver.h"

namespace {

using namespace sky;

void FillUi(TextureId panel) {
    UiDrawList& ui = UiDrawList::Frame();
    ui.Clear();
    // A heads-up display's worth of quads: panels along the top and bottom, buttons on the right.
    for (int i = 0; i < 50; ++i) {
        const int col = i % 10, row = i / 10;  // rows 0-2 along the top, 3-4 along the bottom
        const float x = 20.f + static_cast<float>(col) * 124.f;
        const float y =
            row < 3 ? 16.f + static_cast<float>(row) * 48.f : 560.f + static_cast<float>(row - 3) * 70.f;
        ui.Add({.min = {x, y},
                .max = {x + 110.f, y + 40.f},
                .color = {1, 1, 1, 0.85f},
                .texture = i % 5 ? panel : 0});
    }
}

void CityFrames(benchmark::State& state, bool overview) {
    SetLogEcho(false);
    Engine engine;
    WindowRunner runner;
    // The game's own window settings (4x MSAA, none on software rasterisers), without waiting for vsync.
    if (!runner.Open({.width = 1280, .height = 720, .vsync = false})) {
        state.SkipWithError("no window: run under xvfb-run");
        return;
    }
    BuildShowcase({.cityBoxes = 2000, .movers = 200});
    if (overview) {
        // High over the street, looking across the blocks, with the far plane pushed out so that
        // nearly every box is in view.
        Camera* cam = Camera::main();
        cam->farClipPlane = 1000.f;
        cam->transform().SetPosition({0, 140, -140});
        cam->transform().LookAt({0, 0, 90});
    }
    const TextureId panel = PatternTexture({.pattern = TexturePattern::Checker, .cells = 2, .size = 32});
    for (int i = 0; i < 10; ++i) {  // warm-up: uploads and caches
        engine.Tick(1.f / 60.f);
        FillUi(panel);
        runner.Render();
    }
    for (auto _ : state) {
        runner.PumpEvents();
        engine.Tick(1.f / 60.f);
        FillUi(panel);
        runner.Render();
        runner.renderer().Finish();
    }
    const RenderStats& s = runner.renderer().stats();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["visible"] = s.visibleRenderers;
    state.counters["culled"] = s.culledRenderers;
    UiDrawList::Frame().Clear();
    runner.Close();
}

void BM_RenderShowcaseCityStreet(benchmark::State& state) { CityFrames(state, false); }
void BM_RenderShowcaseCityOverview(benchmark::State& state) { CityFrames(state, true); }

BENCHMARK(BM_RenderShowcaseCityStreet)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderShowcaseCityOverview)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the open city ----

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.f / 60.f;

double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// CPU time of the whole process (the game thread and the rasteriser's threads) in milliseconds: on a
// shared machine it moves less than the wall clock when neighbours steal time.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Frames of "Gameplay" as the game plays them: tick, build, draw, swap. Counters: fps of whole frames,
// the milliseconds of the tick, of the render (build + draw + swap), of building the draw lists alone
// (timed on separate builds after the frames) and of process CPU per frame, and what the frame drew. With
// `dynamic` the game window's dynamic resolution runs (scale: the mean share of the window's size the 3D view
// was drawn at).
// `mode`: on foot in the streets, driving up a street, or sailing circles in the harbour aboard a boat
// (the game's level set-up, which has the boats).
enum class Ride { OnFoot, Driving, Sailing };

void GameplayFrames(benchmark::State& state, Ride mode) {
    const bool driving = mode == Ride::Driving;
    const bool dynamic = state.range(0) != 0;
    SetLogEcho(false);
    Engine engine;
    Prefs::UseMemory();
    WindowRunner runner;
    if (!runner.Open({.width = 1280,
                      .height = 720,
                      .vsync = false,
                      .pauseInBackground = false,
                      .dynamicResolution = dynamic})) {
        state.SkipWithError("no window: run under xvfb-run");
        return;
    }
    bench::StreetDriver driver{.throttle = 0.45f};
    bool seated = false;
    kit::DrivingInputFeed::Get().Bind(
        {.read = [&] { return seated ? driver.Input() : kit::DrivingInput{}; }});
    city::CityOptions o = mode == Ride::Sailing ? city::GameplayCityOptions() : city::CityOptions{};
    o.navCacheFolder = std::filesystem::temp_directory_path() / "skyline-render-bench";
    o.desktopInput = false;
    city::RegisterCityScene(o);
    engine.LoadSceneNow(SceneManager::GetSceneByName("Gameplay").buildIndex);
    city::CityScene& s = city::CityScene::Current();
    if (mode == Ride::Sailing) {
        for (int i = 0; i < 5; ++i) engine.Tick(kFrame);
        const auto& boats = city::LevelSetup::Current().boats;
        if (boats.empty() || !boats[0]) {
            state.SkipWithError("no boat at the pier");
            return;
        }
        boats[0]->GetComponent<BoatController>()->GetInBoat(*s.player);
        // The boat's buttons held: full ahead with the rudder over, round and round off the pier.
        GameControl::accelForward = true;
        GameControl::steerLeft = true;
    }
    if (driving) {
        // The car parked last at the kerb, pointing up the street, like the city's driving benchmark.
        GameObject* car = s.parkedCars.back().Get();
        driver.car = car;
        driver.vc = car->GetComponent<kit::VehicleController>();
        driver.laneX = car->transform().position().x;
        for (int i = 0; i < 30; ++i) engine.Tick(kFrame);
        driver.vc->GetIn(*s.player);
        seated = true;
    }
    for (int i = 0; i < 180; ++i) {  // traffic and people fill the streets; uploads and caches warm
        engine.Tick(kFrame);
        runner.Render();
    }
    runner.renderer().Finish();

    double frameMs = 0, tickMs = 0, renderMs = 0, cpuMs = 0;
    double instances = 0, scale = 0;
    // No wait for the GPU inside the loop: a pipelined window would lose its overlap. The swap waits
    // for what it shows, so a frame is timed from start to start.
    auto last = Clock::now();
    for (auto _ : state) {
        const double c0 = ProcessCpuMs();
        const auto t0 = Clock::now();
        runner.PumpEvents();
        engine.Tick(kFrame);
        const auto t1 = Clock::now();
        runner.Render();
        const auto t2 = Clock::now();
        cpuMs += ProcessCpuMs() - c0;
        state.SetIterationTime(std::chrono::duration<double>(t2 - last).count());
        frameMs += Ms(last, t2);
        last = t2;
        tickMs += Ms(t0, t1);
        renderMs += Ms(t1, t2);
        instances += static_cast<double>(runner.renderer().lastFrame().instances.size());
        scale += runner.renderer().renderScale();
    }
    runner.renderer().Finish();
    // Building the draw lists alone, apart from the frames.
    RenderFrame scratch;
    double buildMs = 0;
    constexpr int kBuilds = 60;
    for (int i = 0; i < kBuilds; ++i) {
        const auto b0 = Clock::now();
        RenderWorld::Get().BuildFrame(scratch, 1280, 720);
        buildMs += Ms(b0, Clock::now()) / kBuilds;
    }
    const double n = std::max<double>(1, static_cast<double>(state.iterations()));
    const RenderStats& st = runner.renderer().stats();
    state.counters["fps"] = 1000.0 * n / frameMs;
    state.counters["tick_ms"] = tickMs / n;
    state.counters["render_ms"] = renderMs / n;
    state.counters["build_ms"] = buildMs;
    state.counters["cpu_ms"] = cpuMs / n;
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["triangles"] = st.triangles;
    state.counters["visible"] = st.visibleRenderers;
    state.counters["instances"] = instances / n;
    state.counters["scale"] = scale / n;
    state.counters["seated"] = driving ? (driver.vc->driver() == s.player.Get() ? 1 : 0) : 0;
    kit::DrivingInputFeed::Get().Unbind();
    GameControl::accelForward = GameControl::steerLeft = false;
    UiDrawList::Frame().Clear();
    runner.Close();
}

void BM_RenderCityGameplayOnFoot(benchmark::State& state) { GameplayFrames(state, Ride::OnFoot); }
void BM_RenderCityGameplayDriving(benchmark::State& state) { GameplayFrames(state, Ride::Driving); }
void BM_RenderCityGameplaySailing(benchmark::State& state) { GameplayFrames(state, Ride::Sailing); }

// Full size, and with the window's dynamic resolution.
void GameplayArgs(benchmark::internal::Benchmark* b) {
    b->ArgName("dynamic")->Arg(0)->Arg(1)->Iterations(600)->Unit(benchmark::kMillisecond)->UseManualTime();
}
BENCHMARK(BM_RenderCityGameplayOnFoot)->Apply(GameplayArgs);
BENCHMARK(BM_RenderCityGameplayDriving)->Apply(GameplayArgs);
BENCHMARK(BM_RenderCityGameplaySailing)->Apply(GameplayArgs);

// ---- the car-service garage ----

// The garage level (args: mode, level, and 1 for the game window's dynamic resolution) in the game's
// 1280x720 window, the car driven down the lane through its bays; a finished level loads again.
// Counters as for the city: fps of whole frames, the tick's and the render's milliseconds, the mean
// share of the window's size the 3D view was drawn at, and what the frame drew.
void BM_RenderGarageDriving(benchmark::State& state) {
    auto e = bench::GarageEngine(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    WindowRunner runner;
    if (!runner.Open({.width = 1280,
                      .height = 720,
                      .vsync = false,
                      .pauseInBackground = false,
                      .dynamicResolution = state.range(2) != 0})) {
        state.SkipWithError("no window: run under xvfb-run");
        return;
    }
    bench::GarageDriver driver;
    const auto load = [&] {
        Time::SetTimeScale(1);
        e->LoadSceneNow(bench::GarageIndex());
        driver.Plan(service::ServiceScene::Current().plan);
    };
    load();
    for (int i = 0; i < 60; ++i) {  // uploads and caches warm
        driver.Steer(service::ServiceScene::Current());
        e->Tick(kFrame);
        runner.Render();
    }
    runner.renderer().Finish();
    double frameMs = 0, tickMs = 0, renderMs = 0, scale = 0;
    int finished = 0;
    auto last = Clock::now();
    for (auto _ : state) {
        service::ServiceScene& s = service::ServiceScene::Current();
        const auto t0 = Clock::now();
        runner.PumpEvents();
        driver.Steer(s);
        e->Tick(kFrame);
        const auto t1 = Clock::now();
        runner.Render();
        const auto t2 = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t2 - last).count());
        frameMs += Ms(last, t2);
        tickMs += Ms(t0, t1);
        renderMs += Ms(t1, t2);
        scale += runner.renderer().renderScale();
        UIManager* ui = s.ui.Get();
        if (ui && ui->levelComplete && ui->levelComplete->activeSelf()) {
            ++finished;
            load();
        }
        last = Clock::now();
    }
    runner.renderer().Finish();
    const double n = std::max<double>(1, static_cast<double>(state.iterations()));
    const RenderStats& st = runner.renderer().stats();
    state.counters["fps"] = 1000.0 * n / frameMs;
    state.counters["tick_ms"] = tickMs / n;
    state.counters["render_ms"] = renderMs / n;
    state.counters["drawCalls"] = st.drawCalls;
    state.counters["triangles"] = st.triangles;
    state.counters["scale"] = scale / n;
    state.counters["finished"] = finished;
    GameControl::accelFwd = GameControl::steerAmount = 0;
    UiDrawList::Frame().Clear();
    runner.Close();
}
BENCHMARK(BM_RenderGarageDriving)
    ->ArgNames({"mode", "level", "dynamic"})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Args({3, 10, 0})
    ->Args({3, 10, 1})
    ->Iterations(1200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
#endif
