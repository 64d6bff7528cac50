// Physics step cost: 500 dynamic boxes resting on 2,000 static boxes, with 40 trigger volumes around
// some of them; and the stacks workload that other engines are measured on too. Measured both as Bullet's
// stepSimulation alone and as our full step (sync, step, write-back, contact pairs and events); awake
// (sleeping disabled) or asleep; each box on the corner of four tiles (2,000 box-on-tile contacts, the hard
// case) or in the middle of one (500). Ray casts: 1,000 rays straight down onto a city of 2,000 static boxes,
// through Physics::Raycast and through Bullet's own ray test for comparison.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/colliders.h"
#include "engine/physics/detail/physics_internals.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace {

using namespace sky;

constexpr float kStep = 0.02f;

// Every trigger's component counts what it hears, so delivery is part of the measured work.
struct TriggerCounter : Behaviour {
    int events = 0;
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
};

// A trigger volume whose component counts what it hears.
void AddZone(const Vector3& at, const Vector3& size) {
    GameObject* zone = CreateGameObject("Zone");
    zone->transform().SetPosition(at);
    auto* z = zone->AddComponent<BoxCollider>();
    z->SetIsTrigger(true);
    z->SetSize(size);
    zone->AddComponent<TriggerCounter>();
}

struct Scene {
    std::unique_ptr<Engine> engine;
    PhysicsWorld* world = nullptr;
};

// Tiles of 2 x 1 x 2 m (tops at y = 0) on a 50 x 40 grid; boxes of 1 m on a 25 x 20 grid, on tile
// corners or centres; a trigger around every 12th box.
Scene BuildScene(bool awake, bool onCorners) {
    SetLogEcho(false);
    Scene s;
    s.engine = std::make_unique<Engine>();
    s.world = &PhysicsWorld::Get();
    for (int i = 0; i < 50; ++i) {
        for (int j = 0; j < 40; ++j) {
            GameObject* tile = CreateGameObject("Tile");
            tile->transform().SetPosition(
                {-49.f + 2.f * static_cast<float>(i), -0.5f, -39.f + 2.f * static_cast<float>(j)});
            tile->AddComponent<BoxCollider>()->SetSize({2, 1, 2});
        }
    }
    int n = 0;
    for (int a = 0; a < 25; ++a) {
        for (int b = 0; b < 20; ++b, ++n) {
            const float off = onCorners ? 0.f : 1.f;
            const Vector3 p{-48.f + off + 4.f * static_cast<float>(a), 0.5f,
                            -38.f + off + 4.f * static_cast<float>(b)};
            GameObject* box = CreateGameObject("Crate");
            box->transform().SetPosition(p);
            box->AddComponent<BoxCollider>();
            auto* rb = box->AddComponent<Rigidbody>();
            if (awake) rb->SetSleepThreshold(0);
            if (n % 12 == 0 && n / 12 < 40) AddZone(p, {3, 2, 3});
        }
    }
    // Settle (and, unless kept awake, fall asleep: Bullet waits 2 s).
    for (int k = 0; k < 150; ++k) s.world->FixedStep(kStep);
    return s;
}

// The workload other engines are measured on as well: a 1000 x 2 x 1000 ground, 2,000 static 4 x 8 x 4
// boxes on a 50 x 40 grid 10 m apart, 500 dynamic unit boxes in 20 layers of 25 stacked 1.1 m apart
// (in the gap at the middle of the grid), and 40 trigger volumes of 4 x 8 x 4 in a row along another
// gap. 60 warm-up steps; the towers stay awake (they lean on one another and never come to rest).
int AwakeBodies(PhysicsWorld& world) {
    int n = 0;
    btDiscreteDynamicsWorld* w = detail::PhysicsInternals::BulletWorld(world);
    for (int i = 0; i < w->getNumCollisionObjects(); ++i) {
        const btCollisionObject* o = w->getCollisionObjectArray()[i];
        if (o->isActive() && !o->isStaticOrKinematicObject()) ++n;
    }
    return n;
}

Scene BuildStackScene() {
    SetLogEcho(false);
    Scene s;
    s.engine = std::make_unique<Engine>();
    s.world = &PhysicsWorld::Get();
    GameObject* ground = CreateGameObject("Ground");
    ground->transform().SetPosition({0, -1, 0});
    ground->AddComponent<BoxCollider>()->SetSize({1000, 2, 1000});
    for (int i = 0; i < 50; ++i) {
        for (int j = 0; j < 40; ++j) {
            GameObject* b = CreateGameObject("Block");
            b->transform().SetPosition(
                {-245.f + 10.f * static_cast<float>(i), 4, -195.f + 10.f * static_cast<float>(j)});
            b->AddComponent<BoxCollider>()->SetSize({4, 8, 4});
        }
    }
    for (int layer = 0; layer < 20; ++layer) {
        for (int k = 0; k < 25; ++k) {
            GameObject* box = CreateGameObject("Crate");
            box->transform().SetPosition({-2.2f + 1.1f * static_cast<float>(k % 5),
                                          0.5f + 1.1f * static_cast<float>(layer),
                                          -2.2f + 1.1f * static_cast<float>(k / 5)});
            box->AddComponent<BoxCollider>();
            box->AddComponent<Rigidbody>();
        }
    }
    for (int i = 0; i < 40; ++i) AddZone({-195.f + 10.f * static_cast<float>(i), 4, 0}, {4, 8, 4});
    for (int k = 0; k < 60; ++k) s.world->FixedStep(kStep);
    return s;
}

void StepBulletOnly(benchmark::State& state, Scene s) {
    btDiscreteDynamicsWorld* w = detail::PhysicsInternals::BulletWorld(*s.world);
    for (auto _ : state) w->stepSimulation(kStep, 0, kStep);
    state.counters["pairs"] = static_cast<double>(s.world->touchingPairCount());
    state.counters["awake"] = AwakeBodies(*s.world);
}

void StepFull(benchmark::State& state, Scene s) {
    for (auto _ : state) s.world->FixedStep(kStep);
    state.counters["pairs"] = static_cast<double>(s.world->touchingPairCount());
    state.counters["awake"] = AwakeBodies(*s.world);
}

// Both kinds of step alternated on one world, so they see the same contacts: reports the share our
// layer (sync, write-back, pairs, events) adds on top of Bullet's own step.
void StepShare(benchmark::State& state, Scene s) {
    btDiscreteDynamicsWorld* w = detail::PhysicsInternals::BulletWorld(*s.world);
    using Clock = std::chrono::steady_clock;
    double bullet = 0, full = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        w->stepSimulation(kStep, 0, kStep);
        const auto t1 = Clock::now();
        s.world->FixedStep(kStep);
        const auto t2 = Clock::now();
        bullet += std::chrono::duration<double>(t1 - t0).count();
        full += std::chrono::duration<double>(t2 - t1).count();
    }
    const auto iters = static_cast<double>(state.iterations());
    state.counters["bullet_us"] = bullet / iters * 1e6;
    state.counters["full_us"] = full / iters * 1e6;
    state.counters["layer_pct"] = bullet > 0 ? (full - bullet) / bullet * 100.0 : 0.0;
    state.counters["awake"] = AwakeBodies(*s.world);
}

Scene GridScene(const benchmark::State& state) {
    return BuildScene(state.range(0) != 0, state.range(1) != 0);
}

void BM_PhysicsBulletStepOnly(benchmark::State& state) { StepBulletOnly(state, GridScene(state)); }
void BM_PhysicsFullStep(benchmark::State& state) { StepFull(state, GridScene(state)); }
void BM_PhysicsEventLayerShare(benchmark::State& state) { StepShare(state, GridScene(state)); }
BENCHMARK(BM_PhysicsBulletStepOnly)
    ->ArgNames({"awake", "corners"})
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsFullStep)
    ->ArgNames({"awake", "corners"})
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsEventLayerShare)
    ->ArgNames({"awake", "corners"})
    ->ArgsProduct({{1, 0}, {1, 0}})
    ->Unit(benchmark::kMicrosecond);

void BM_PhysicsStacksBulletStepOnly(benchmark::State& state) { StepBulletOnly(state, BuildStackScene()); }
void BM_PhysicsStacksFullStep(benchmark::State& state) { StepFull(state, BuildStackScene()); }
void BM_PhysicsStacksLayerShare(benchmark::State& state) { StepShare(state, BuildStackScene()); }
BENCHMARK(BM_PhysicsStacksBulletStepOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStacksFullStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStacksLayerShare)->Unit(benchmark::kMicrosecond);

// A city block grid: one 1 km x 800 m ground box and 1,999 buildings of 8-18 m footprint, 4-80 m tall,
// some turned; 1,000 ray origins 150 m up, spread over the ground.
struct City {
    std::unique_ptr<Engine> engine;
    PhysicsWorld* world = nullptr;
    std::vector<Vector3> origins;
};

City BuildCity() {
    SetLogEcho(false);
    City c;
    c.engine = std::make_unique<Engine>();
    c.world = &PhysicsWorld::Get();
    Random::InitState(7);
    GameObject* ground = CreateGameObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({1000, 1, 800});
    for (int n = 0; n < 1999; ++n) {
        const int i = n % 50, j = n / 50;  // 50 x 40 blocks of 20 x 20 m
        const float w = Random::Range(8.f, 18.f), d = Random::Range(8.f, 18.f), h = Random::Range(4.f, 80.f);
        GameObject* b = CreateGameObject("Building");
        b->transform().SetPosition(
            {-490.f + 20.f * static_cast<float>(i), h * 0.5f, -390.f + 20.f * static_cast<float>(j)});
        if (n % 5 == 0) b->transform().SetRotation(Euler(0, Random::Range(0.f, 90.f), 0));
        b->AddComponent<BoxCollider>()->SetSize({w, h, d});
    }
    for (int k = 0; k < 1000; ++k)
        c.origins.push_back({Random::Range(-495.f, 495.f), 150.f, Random::Range(-395.f, 395.f)});
    c.world->FixedStep(kStep);
    return c;
}

void BM_PhysicsRaycastCity(benchmark::State& state) {
    City c = BuildCity();
    int misses = 0;
    for (auto _ : state) {
        misses = 0;
        for (const Vector3& o : c.origins) {
            RaycastHit hit;
            if (!Physics::Raycast(o, vec3::down, hit, 200.f)) ++misses;
            benchmark::DoNotOptimize(hit);
        }
    }
    const auto rays = static_cast<double>(state.iterations()) * static_cast<double>(c.origins.size());
    state.counters["per_ray"] =
        benchmark::Counter(rays, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["misses"] = misses;
}
BENCHMARK(BM_PhysicsRaycastCity)->Unit(benchmark::kMicrosecond);

// Bullet's own closest-hit ray test on the same world (convex cast against every box).
void BM_PhysicsRaycastCityBulletOnly(benchmark::State& state) {
    City c = BuildCity();
    btDiscreteDynamicsWorld* w = detail::PhysicsInternals::BulletWorld(*c.world);
    int misses = 0;
    for (auto _ : state) {
        misses = 0;
        for (const Vector3& o : c.origins) {
            const btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 200.f, o.z);
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            w->rayTest(from, to, cb);
            if (!cb.hasHit()) ++misses;
            benchmark::DoNotOptimize(cb.m_hitPointWorld);
        }
    }
    const auto rays = static_cast<double>(state.iterations()) * static_cast<double>(c.origins.size());
    state.counters["per_ray"] =
        benchmark::Counter(rays, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["misses"] = misses;
}
BENCHMARK(BM_PhysicsRaycastCityBulletOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
