// The police chase in the real city, headless on one core: the game's level set-up with 40 traffic cars
// and 200 pedestrians, ten policemen (the argument) round the player chasing him over the navmesh and
// shooting, and the player walking on the joystick. One frame each iteration; frame-time percentiles as
// counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/nav/navigation_system.h"
#include "engine/store/prefs.h"
#include "frame_times.h"
#include "game/characters/basic_launcher.h"
#include "game/characters/player_damage.h"
#include "game/characters/police_shoot.h"
#include "game/core/names.h"
#include "gameplay_city.h"
#include "kit/pedestrians/pedestrian_spawner.h"
#include "kit/traffic/traffic_manager.h"
#include "kit/weapons/bullet_system.h"
#include "scenes/city/level_combat.h"
#include "scenes/city/level_setup.h"

namespace {
using namespace sky;

constexpr float kFrame = 1.f / 60.f;

void BM_CityPoliceChase(benchmark::State& state) {
    auto e = bench::LoadGameplayCity(40, 200);
    city::CityScene& s = city::CityScene::Current();
    GameObject* player = s.player.Get();
    for (int i = 0; i < 30; ++i) e->Tick(kFrame);
    // A player who does not die, so the chase goes on for the whole run.
    auto* health = player->GetComponent<PlayerDamage>();
    health->playerHealth = 1e6f;
    const Vector3 at = player->transform().position();
    const int policemen = static_cast<int>(state.range(0));
    for (int i = 0; i < policemen; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(policemen);
        const float r = 12.f + 4.f * static_cast<float>(i % 5);
        GameObject* cop = Instantiate(city::PolicemanTemplate(),
                                      at + Vector3(std::cos(a) * r, 0.1f, std::sin(a) * r), kIdentity);
        cop->SetName(std::string(object_names::PoliceClone));
    }
    Input::SetAxisValue("VerticalJoystick", 0.6f);
    for (int i = 0; i < 300; ++i) e->Tick(kFrame);  // traffic and people fill the streets

    const std::vector<double> ms = bench::TimeFrames(state, [&] {
        Input::SetAxisValue("VerticalJoystick", 0.6f);
        e->Tick(kFrame);
    });
    bench::FrameCounters(state, ms);
    int chasing = 0, aiming = 0, shots = 0;
    for (PoliceShoot* p : FindObjectsOfType<PoliceShoot>()) {
        ++chasing;
        aiming += p->dist <= PoliceShoot::kShootRange;
        if (auto* gun = p->gameObject().GetComponentInChildren<BasicLauncher>())
            shots += gun->_magazineSize - gun->_ammoCount;
    }
    state.counters["policemen"] = chasing;
    state.counters["in_range"] = aiming;
    state.counters["live_shots"] = shots;
    state.counters["cars"] = s.traffic ? s.traffic->carCount() : 0;
    state.counters["pedestrians"] = s.pedestrians ? s.pedestrians->count() : 0;
    state.counters["hp_lost"] = 1e6 - health->playerHealth;
    Input::SetAxisValue("VerticalJoystick", 0);
}
// Without policemen for comparison: the player walking through the same busy city.
BENCHMARK(BM_CityPoliceChase)->Arg(0)->Arg(10)->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace
