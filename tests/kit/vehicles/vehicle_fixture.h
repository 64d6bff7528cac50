#pragma once
// Vehicles on a real physics world: a wide static ground whose top is y = 0, one 0.02 s step per frame,
// and the shared driving input bound to a value the test writes.
#include "kit/core/driving_input.h"
#include "kit/core/sound_switches.h"
#include "kit/vehicles/motorbike_controller.h"
#include "kit/vehicles/vehicle_controller.h"
#include "kit/vehicles/vehicle_templates.h"
#include "support/physics_fixture.h"
#include "support/stand_ins.h"
#include "support/vehicle_builders.h"

namespace sky::test {

class VehicleFixture : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        kit::DrivingInputFeed::Get().Bind({.read = [this] { return drive; }});
        ground = MakeGround(groundSize);
    }

    // Instantiate a template standing on the ground at `at`, turned `yaw` degrees.
    static GameObject* Spawn(const Template& t, const Vector3& at = {0, 0, 0}, float yaw = 0) {
        return SpawnOnGround(t, at, yaw);
    }
    kit::VehicleController* Controller(GameObject* v) { return v->GetComponent<kit::VehicleController>(); }
    // Spawn, let it settle on its springs, and hand it to a test input source.
    kit::VehicleController* SpawnDriven(const Template& t, kit::VehicleInput* in,
                                        const Vector3& at = {0, 0, 0}, float yaw = 0) {
        kit::VehicleController* c = Controller(Spawn(t, at, yaw));
        Steps(50);
        c->SetInputSource([in] { return *in; });
        return c;
    }
    // A player figure: a kinematic capsule tagged "Player" with a child part, standing at `at`.
    static GameObject* MakePlayer(const Vector3& at) {
        return test::MakePlayer({.position = at, .hips = true});
    }
    static float Yaw(const GameObject* v) { return YawOf(v->transform().forward()); }

    float groundSize = 600;
    kit::DrivingInput drive;
    GameObject* ground = nullptr;
};

}  // namespace sky::test
