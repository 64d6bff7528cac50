#pragma once
// What a collision handler receives. OnCollisionEnter/Exit(const Collision&) get one of these,
// seen from the receiving side: `collider` is the other collider, normals point towards the receiver.
#include <cstddef>
#include <span>

#include "engine/core/math.h"

namespace sky {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vector3 point{0, 0, 0};   // world position, halfway between the two surfaces
    Vector3 normal{0, 1, 0};  // unit, pointing from the other collider towards this one
    float separation = 0;     // distance between the surfaces; negative while they overlap
};

// Valid only during the handler call: the contacts live in the physics world's per-step buffer and the
// pointers are not weak. Copy out what must be kept, and keep Refs rather than pointers.
struct Collision {
    Collider* collider = nullptr;            // the other collider
    Collider* thisCollider = nullptr;        // the receiver's collider in this contact
    Rigidbody* rigidbody = nullptr;          // the other collider's rigid body, or nullptr when it is static
    std::span<const ContactPoint> contacts;  // empty for exit events
    Vector3 relativeVelocity{0, 0,
                             0};  // the other side's velocity minus the receiver's, before the step, m/s
    Vector3 impulse{0, 0, 0};     // total impulse the solver applied to the receiver, N*s

    // Return the other collider's object and transform.
    GameObject& gameObject() const;
    Transform& transform() const;
    size_t contactCount() const { return contacts.size(); }
    const ContactPoint& GetContact(size_t i) const { return contacts[i]; }
};

}  // namespace sky
