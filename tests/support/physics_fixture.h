#pragma once
// Physics tests: a headless engine stepping exactly one fixed step (0.02 s) per frame, helpers that
// build boxes and spheres, and a probe that records the contact callbacks it receives.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/colliders.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "support/engine_fixture.h"

namespace sky::test {

// Records "TriggerEnter:Other", "CollisionExit:Other", ... in arrival order, with the last collision's data.
struct ContactProbe : Behaviour {
    std::vector<std::string> events;
    std::vector<ContactPoint> lastContacts;
    Vector3 lastImpulse{0, 0, 0};
    Vector3 lastRelativeVelocity{0, 0, 0};
    const Collider* lastThisCollider = nullptr;
    // Called after recording, with the kind ("TriggerEnter", ...) and the other collider.
    std::function<void(ContactProbe&, std::string_view, Collider&)> onEvent;

    void OnTriggerEnter(Collider& other) override { Note("TriggerEnter", other); }
    void OnTriggerExit(Collider& other) override { Note("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override { NoteCollision("CollisionEnter", c); }
    void OnCollisionExit(const Collision& c) override { NoteCollision("CollisionExit", c); }

    // Return how many events of `kind` arrived (with any other collider when `other` is empty).
    int Count(std::string_view kind, std::string_view other = {}) const {
        int n = 0;
        for (const std::string& e : events) {
            const size_t colon = e.find(':');
            if (std::string_view(e).substr(0, colon) != kind) continue;
            if (!other.empty() && std::string_view(e).substr(colon + 1) != other) continue;
            ++n;
        }
        return n;
    }

private:
    void Note(std::string_view kind, Collider& other) {
        events.push_back(std::string(kind) + ":" + other.gameObject().name());
        if (onEvent) onEvent(*this, kind, other);
    }
    void NoteCollision(std::string_view kind, const Collision& c) {
        lastContacts.assign(c.contacts.begin(), c.contacts.end());
        lastImpulse = c.impulse;
        lastRelativeVelocity = c.relativeVelocity;
        lastThisCollider = c.thisCollider;
        Note(kind, *c.collider);
    }
};

// Return true when a solid collider outside `own`'s hierarchy (none when null) reaches within `radius`
// of `at`: what a camera's near plane would cut into.
inline bool SolidWithin(const Vector3& at, float radius, const GameObject* own = nullptr) {
    for (Collider* c :
         Physics::OverlapSphere(at, radius, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore))
        if (!own || !c->transform().IsChildOf(own->transform())) return true;
    return false;
}

class PhysicsFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = 0.02f;  // one physics step per frame
    }

    PhysicsWorld& world() { return PhysicsWorld::Get(); }
    // Run n physics steps.
    void Steps(int n) { Frames(n); }

    // A box collider with no rigid body (static), placed before it enters the world.
    GameObject* MakeStaticBox(const std::string& name, const Vector3& center, const Vector3& size,
                              bool trigger = false) {
        GameObject* go = Make(name);
        go->transform().SetPosition(center);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return go;
    }
    // A dynamic box of unit density-free mass `mass`.
    GameObject* MakeBox(const std::string& name, const Vector3& position, const Vector3& size,
                        float mass = 1.f) {
        GameObject* go = Make(name);
        go->transform().SetPosition(position);
        go->AddComponent<BoxCollider>()->SetSize(size);
        go->AddComponent<Rigidbody>()->SetMass(mass);
        return go;
    }
    // A sphere, dynamic unless withBody is false.
    GameObject* MakeSphere(const std::string& name, const Vector3& position, float radius,
                           bool withBody = true) {
        GameObject* go = Make(name);
        go->transform().SetPosition(position);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        if (withBody) go->AddComponent<Rigidbody>();
        return go;
    }
    // The flat ground used by most tests: a `size` x 1 x `size` box whose top face is at y = 0.
    GameObject* MakeGround(float size = 40) {
        return MakeStaticBox("Ground", {0, -0.5f, 0}, {size, 1, size});
    }
    template <class T = ContactProbe>
    T* Probe(GameObject* go) {
        return go->AddComponent<T>();
    }
};

}  // namespace sky::test
