// The open city with the player flying the helicopter over it, headless: the game's level set-up with
// 40 traffic cars and the pedestrians (the argument) around the player, who circles the blocks some 30 m up
// at cruising speed. One frame each iteration; frame-time percentiles as counters. Run it on one core
// (taskset) for the phone's budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/nav/navigation_system.h"
#include "engine/store/prefs.h"
#include "frame_times.h"
#include "game/vehicles/game_control.h"
#include "game/vehicles/helicopter_controller.h"
#include "gameplay_city.h"
#include "kit/pedestrians/pedestrian_spawner.h"
#include "kit/traffic/traffic_manager.h"
#include "scenes/city/level_setup.h"

namespace {
using namespace sky;

constexpr float kFrame = 1.f / 60.f;
constexpr float kCruise = 40.f;  // metres over the street asked for; the tilt of cruising holds it lower

// Hold the helicopter at the cruise height: the hover force there, nudged by the height error and
// the climb rate (what a player's thumb on climb and descend does, without the thumb).
void HoldHeight(HelicopterController& h, float& lastY) {
    const float y = h.transform().position().y;
    const float rate = (y - lastY) / kFrame;
    lastY = y;
    const float hover = 9.81f / std::max(0.2f, h.LiftFactor(y));
    h.EngineForce(std::max(0.f, hover + 0.3f * (kCruise - y) - 1.5f * rate));
}

void BM_CityFrameFlying(benchmark::State& state) {
    auto e = bench::LoadGameplayCity(40, static_cast<int>(state.range(0)));
    city::CityScene& s = city::CityScene::Current();
    HelicopterController* heli = city::LevelSetup::Current().heli.controller.Get();
    if (!heli) {
        state.SkipWithError("no helicopter in the city");
        return;
    }
    for (int i = 0; i < 30; ++i) e->Tick(kFrame);
    // Aboard as the door takes a player: the game's get-in request first, then the helicopter.
    if (GameControl* g = city::LevelSetup::Current().control.Get()) g->GetInVehicle();
    heli->GetInHeli(*s.player);
    heli->controlMode = 0;       // the controls stay where the benchmark puts them
    heli->hMove = {0.3f, 0.7f};  // forward, turning: a wide circle over the blocks
    float lastY = heli->transform().position().y;
    for (int i = 0; i < 600; ++i) {  // up to the cruise height; traffic and people fill the streets
        HoldHeight(*heli, lastY);
        e->Tick(kFrame);
    }

    const Vector3 start = heli->transform().position();
    float travelled = 0;
    Vector3 last = start;
    const std::vector<double> ms = bench::TimeFrames(state, [&] {
        HoldHeight(*heli, lastY);
        e->Tick(kFrame);
        const Vector3 now = heli->transform().position();
        travelled += Distance(Flat(now), Flat(last));
        last = now;
    });
    bench::FrameCounters(state, ms);
    state.counters["height_m"] = heli->transform().position().y;
    state.counters["mean_speed_kmh"] = travelled / (static_cast<float>(ms.size()) * kFrame) * 3.6f;
    state.counters["flown"] = heli->isFlown() ? 1 : 0;
    state.counters["cars"] = s.traffic ? s.traffic->carCount() : 0;
    state.counters["pedestrians"] = s.pedestrians ? s.pedestrians->count() : 0;
}
BENCHMARK(BM_CityFrameFlying)->Arg(60)->Arg(200)->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace
