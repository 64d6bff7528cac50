// Vehicles on real physics: 40 AI-driven cars circling on a ground plane (a busy traffic scene), one
// frame per physics step so each iteration is one 0.02 s step: controllers, ray casts, Bullet, wheel
// models. A parked variant shows what standing traffic costs once it has settled.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "kit/vehicles/vehicle_controller.h"
#include "kit/vehicles/vehicle_templates.h"

namespace {
using namespace sky;
using namespace sky::kit;

constexpr float kStep = 0.02f;

struct Traffic {
    std::unique_ptr<Engine> engine;
    std::vector<VehicleController*> cars;
};

Traffic MakeTraffic(int count, bool driving) {
    SetLogEcho(false);
    Traffic t;
    t.engine = std::make_unique<Engine>();
    GameObject* ground = t.engine->CreateGameObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({2000, 1, 2000});
    const CarKind kinds[] = {CarKind::Sedan, CarKind::Taxi, CarKind::Sports, CarKind::Van, CarKind::Police};
    const int perRow = 8;
    const float pitch = 120;  // wider than the circles below, so the cars never meet
    for (int i = 0; i < count; ++i) {
        const Vector3 at((float(i % perRow) - 3.5f) * pitch, 0.05f, (float(i / perRow) - 2.f) * pitch);
        GameObject* car = Instantiate(CarTemplate(kinds[i % 5]), at, kIdentity);
        auto* c = car->GetComponent<VehicleController>();
        if (driving) {
            // Circles of some 80 m across at 20-30 m/s: every car keeps working its tyres on the plane.
            c->SetAIInput({.accelFwd = 0.55f, .steerAmount = 0.4f});
            c->DriveByAI();
        }
        t.cars.push_back(c);
    }
    for (int i = 0; i < 150; ++i) t.engine->Tick(kStep);  // settle and get up to speed
    return t;
}

void BM_VehiclesDriving(benchmark::State& state) {
    Traffic t = MakeTraffic(static_cast<int>(state.range(0)), true);
    for (auto _ : state) t.engine->Tick(kStep);
    double speed = 0;
    int grounded = 0;
    for (VehicleController* c : t.cars) {
        speed += std::abs(c->forwardSpeed());
        grounded += c->groundedWheels();
    }
    const double n = static_cast<double>(t.cars.size());
    state.counters["cars"] = n;
    state.counters["meanSpeed"] = speed / n;
    state.counters["groundedWheels"] = grounded / n;
    state.counters["bodies"] = static_cast<double>(PhysicsWorld::Get().bodyCount());
}
BENCHMARK(BM_VehiclesDriving)->Arg(1)->Arg(40)->Unit(benchmark::kMicrosecond);

void BM_VehiclesParked(benchmark::State& state) {
    Traffic t = MakeTraffic(static_cast<int>(state.range(0)), false);
    for (auto _ : state) t.engine->Tick(kStep);
    int sleeping = 0;
    for (VehicleController* c : t.cars) sleeping += c->body()->IsSleeping() ? 1 : 0;
    state.counters["sleeping"] = sleeping;
}
BENCHMARK(BM_VehiclesParked)->Arg(40)->Unit(benchmark::kMicrosecond);

}  // namespace
