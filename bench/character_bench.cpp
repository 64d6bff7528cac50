// On-foot characters: a crowd of 40 made-of-parts characters walking in circles on a flat street (motor,
// ground probes, physics and the procedural rig), against the same crowd standing, against the rig
// alone on characters whose motor is off. One iteration is one 60 Hz frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "kit/character/character_rig.h"
#include "kit/character/character_templates.h"
#include "kit/character/third_person_character.h"

namespace {

using namespace sky;
using namespace sky::kit;

constexpr int kCrowd = 40;

// Steers its character round a circle.
struct Stroller : Behaviour {
    float angle = 0;
    void FixedUpdate() override {
        angle += 0.02f * 0.4f;
        GetComponent<ThirdPersonCharacter>()->Move({std::cos(angle), 0, std::sin(angle)}, false, false);
    }
};

struct Crowd {
    std::unique_ptr<Engine> engine;
};

Crowd Build(bool walking, bool motorOn) {
    SetLogEcho(false);
    Crowd c;
    c.engine = std::make_unique<Engine>();
    GameObject* ground = CreateGameObject("Street");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    for (int i = 0; i < kCrowd; ++i) {
        const Vector3 at{-40.f + 10.f * static_cast<float>(i % 8), 0,
                         -25.f + 10.f * static_cast<float>(i / 8)};
        GameObject* man = Instantiate(CharacterTemplate(CharacterLook::Pedestrian(i)), at, kIdentity);
        if (!motorOn) {
            man->GetComponent<ThirdPersonCharacter>()->SetEnabled(false);
            man->GetComponent<Animator>()->SetFloat("Forward", walking ? 0.5f : 0.f);
        } else if (walking) {
            man->AddComponent<Stroller>()->angle = static_cast<float>(i);
        }
    }
    for (int i = 0; i < 60; ++i) c.engine->Tick(1.f / 60.f);  // settle on the ground
    return c;
}

void Frame(benchmark::State& state, bool walking, bool motorOn) {
    Crowd c = Build(walking, motorOn);
    for (auto _ : state) c.engine->Tick(1.f / 60.f);
    state.counters["characters"] = kCrowd;
    state.counters["us_per_character"] =
        benchmark::Counter(static_cast<double>(kCrowd),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CrowdWalking(benchmark::State& s) { Frame(s, true, true); }
void BM_CrowdStanding(benchmark::State& s) { Frame(s, false, true); }
void BM_RigOnlyWalking(benchmark::State& s) { Frame(s, true, false); }

BENCHMARK(BM_CrowdWalking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrowdStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RigOnlyWalking)->Unit(benchmark::kMicrosecond);

}  // namespace
