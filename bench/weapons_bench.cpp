// The weapon kit's bullets: 100 in flight through a block of streets (400 buildings on 1 km of ground),
// one frame's step of the BulletSystem each iteration (a ray per bullet, the copies moved); and a volley
// of 10 pooled shots a frame into a wall 3 m ahead (spawn, hit, impact, event, back to the pool).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "kit/weapons/bullet_system.h"
#include "kit/weapons/weapon_events.h"
#include "kit/weapons/weapon_templates.h"

namespace {

using namespace sky;

constexpr float kFrame = 1.f / 60.f;
constexpr int kBullets = 100;

struct Streets {
    std::unique_ptr<Engine> engine;
    kit::AmmunitionPtr ammo;
    std::vector<GameObject*> muzzles;
};

// Buildings of 16 x 16 m on a 20 m grid leave 4 m streets along x at z = 20k + 10; a muzzle stands at the
// west end of each street, 1.5 m up, aiming east (+X), three per street at different heights.
Streets BuildStreets() {
    SetLogEcho(false);
    Streets s;
    s.engine = std::make_unique<Engine>();
    GameObject* ground = CreateGameObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({1000, 1, 1000});
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            GameObject* b = CreateGameObject("Building");
            b->transform().SetPosition(
                {-190.f + 20.f * static_cast<float>(i), 10.f, -190.f + 20.f * static_cast<float>(j)});
            b->AddComponent<BoxCollider>()->SetSize({16, 20, 16});
        }
    }
    s.ammo = kit::Ammunition::Create(kit::AmmunitionDesc{
        .bullet = kit::BulletTracerTemplate(), .speed = 120.f, .range = 1e6f, .lifetime = 1e6f});
    for (int k = 0; k < kBullets; ++k) {
        GameObject* m = CreateGameObject("Muzzle");
        const float street = -200.f + 20.f * static_cast<float>(k % 20);
        m->transform().SetPositionAndRotation({-200.f, 0.5f + 0.5f * static_cast<float>(k / 20), street},
                                              Euler(0, 90, 0));
        s.muzzles.push_back(m);
    }
    for (int k = 0; k < 5; ++k) PhysicsWorld::Get().FixedStep(0.02f);
    return s;
}

void Volley(Streets& s) {
    for (GameObject* m : s.muzzles) s.ammo->Spawn(m, nullptr, 0, 0, 0, nullptr);
}

void BM_BulletsInFlight(benchmark::State& state) {
    Streets s = BuildStreets();
    kit::BulletSystem& bullets = kit::BulletSystem::Get();
    Volley(s);
    int steps = 0;
    for (auto _ : state) {
        bullets.Step(kFrame);
        // 400 m of street take 200 frames at 120 m/s: start them over well before the east end.
        if (++steps == 180) {
            state.PauseTiming();
            bullets.Clear();
            Volley(s);
            steps = 0;
            state.ResumeTiming();
        }
    }
    state.counters["live"] = static_cast<double>(bullets.liveCount());
}
BENCHMARK(BM_BulletsInFlight)->Unit(benchmark::kMicrosecond);

void BM_PooledVolleyIntoAWall(benchmark::State& state) {
    Streets s = BuildStreets();
    GameObject* wall = CreateGameObject("Wall");
    wall->transform().SetPosition({-197.f, 1.f, 0});
    wall->AddComponent<BoxCollider>()->SetSize({1, 4, 420});
    kit::BulletSystem& bullets = kit::BulletSystem::Get();
    int heard = 0;
    GameObject* listener = CreateGameObject("Listener");
    kit::WeaponEvents::Get().bulletHit.Subscribe(*listener, [&heard](const kit::BulletHit&) { ++heard; });
    for (auto _ : state) {
        for (int k = 0; k < 10; ++k)
            s.ammo->Spawn(s.muzzles[static_cast<size_t>(k)], nullptr, 0, 0, 0, nullptr);
        bullets.Step(kFrame);
    }
    state.counters["hits_per_frame"] = static_cast<double>(heard) / static_cast<double>(state.iterations());
    state.counters["pooled"] = static_cast<double>(bullets.idleCount());
}
BENCHMARK(BM_PooledVolleyIntoAWall)->Unit(benchmark::kMicrosecond);

}  // namespace
