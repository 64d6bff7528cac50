#pragma once
// A flat physics world with the main camera rig and simple bodies to follow.
#include <cmath>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "kit/cameras/camera_director.h"
#include "kit/cameras/free_look_cam.h"
#include "kit/cameras/vehicle_camera.h"
#include "support/physics_fixture.h"
#include "support/stand_ins.h"

namespace sky::test {

// Drives its body at a set velocity every physics step.
struct Mover : Behaviour {
    Vector3 velocity{0, 0, 0};
    void FixedUpdate() override {
        if (auto* rb = GetComponent<Rigidbody>()) rb->SetVelocity(velocity);
    }
};

class CameraFixture : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        MakeGround();
    }

    // A person-sized capsule body tagged "Player", standing at `at` facing `yaw`.
    GameObject* MakePlayer(const Vector3& at = {0, 0, 0}, float yaw = 0) {
        GameObject* p = test::MakePlayer({.position = at, .yaw = yaw, .body = StandInBody::Dynamic});
        p->AddComponent<Mover>();
        return p;
    }
    // A car-sized box flying level at `at` (no gravity, so nothing slows it), facing `yaw`.
    GameObject* MakeCar(const Vector3& at, float yaw = 0) {
        GameObject* c = MakeCarBody({.position = at, .yaw = yaw});
        c->AddComponent<Mover>();
        return c;
    }
    void MakeRig() {
        rig = Instantiate(kit::MainCameraTemplate(), {0, 5, -10}, kIdentity);
        foot = rig->GetComponent<kit::FreeLookCam>();
        chase = rig->GetComponent<kit::VehicleCamera>();
        director = rig->GetComponent<kit::CameraDirector>();
    }

    Vector3 camPos() const { return rig->transform().position(); }
    Vector3 camFwd() const { return rig->transform().forward(); }
    static float HorizontalDistance(const Vector3& a, const Vector3& b) {
        return glm::length(Vector2(a.x - b.x, a.z - b.z));
    }

    GameObject* rig = nullptr;
    kit::FreeLookCam* foot = nullptr;
    kit::VehicleCamera* chase = nullptr;
    kit::CameraDirector* director = nullptr;
};

}  // namespace sky::test
