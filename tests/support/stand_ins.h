#pragma once
// Plain physics stand-ins for the player and for cars, for tests that need something of the right
// size and tag but not the kit's real rigs (see kit_builders.h for those). Header-only, so only the
// runners that use it need the physics module. Each is built before it wakes, as a scene would.
#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"

namespace sky::test {

enum class StandInBody {
    None,       // just the tagged object
    Kinematic,  // a collider on a kinematic body: moved by the test, pushes what it meets
    Dynamic,    // a collider on a dynamic body that does not tip over
};

struct PlayerDesc {
    Vector3 position{0, 0, 0};  // the feet
    float yaw = 0;              // degrees
    StandInBody body = StandInBody::Kinematic;
    bool hips = false;  // a child part, as the real rig has
};

// A person-sized figure tagged "Player": a 1.8 m capsule of radius 0.3 standing on `position`, 70 kg
// when dynamic.
inline GameObject* MakePlayer(const PlayerDesc& d = {}) {
    Engine::BuildScope build;
    GameObject* p = CreateGameObject("Player");
    p->SetTag("Player");
    p->transform().SetPositionAndRotation(d.position, Euler(0, d.yaw, 0));
    if (d.body != StandInBody::None) {
        auto* capsule = p->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        auto* rb = p->AddComponent<Rigidbody>();
        if (d.body == StandInBody::Kinematic) {
            rb->SetIsKinematic(true);
        } else {
            rb->SetMass(70);
            rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
        }
    }
    if (d.hips) CreateGameObject("Hips", &p->transform());
    return p;
}

struct CarBodyDesc {
    std::string name = "Car";
    Vector3 position{0, 0, 0};  // the bottom of the box
    float yaw = 0;              // degrees
    Vector3 size{1.8f, 1.4f, 4.2f};
    float mass = 1200;
    bool gravity = false;  // without it nothing slows a car set moving
};

// A car-sized dynamic box tagged "Vehicle" that does not tip over.
inline GameObject* MakeCarBody(const CarBodyDesc& d = {}) {
    Engine::BuildScope build;
    GameObject* c = CreateGameObject(d.name);
    c->SetTag("Vehicle");
    c->transform().SetPositionAndRotation(d.position, Euler(0, d.yaw, 0));
    auto* box = c->AddComponent<BoxCollider>();
    box->SetSize(d.size);
    box->SetCenter({0, d.size.y * 0.5f, 0});
    auto* rb = c->AddComponent<Rigidbody>();
    rb->SetMass(d.mass);
    rb->SetUseGravity(d.gravity);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    return c;
}

}  // namespace sky::test
