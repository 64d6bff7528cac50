#pragma once
// Shared by the physics sources only: how our objects are tagged in Bullet, the pair filter, and the
// poses that map transforms to Bullet frames.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/bullet_math.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace sky::detail {

// btCollisionObject::getUserIndex(): what getUserPointer() points at.
enum ObjectKind : int { kNotOurs = 0, kBodyObject = 1, kColliderObject = 2 };

// btCollisionObject::getUserIndex2(): what the pair filter needs, packed so that it reads no other memory.
// getUserIndex3() holds the rigid body's uid (0 for static colliders) so a body never meets itself.
enum FilterBits : int {
    kLayerBits = 31,
    kTriggerBit = 1 << 5,
    kHasBodyBit = 1 << 6,  // a rigid body's compound, or a trigger moving with a body
    kDynamicBit = 1 << 7,  // a non-kinematic body's compound
    kMultiBit = 1 << 8,    // a compound of several colliders: contacts name the child
};

inline int FilterFlags(int layer, bool trigger, bool hasBody, bool dynamic) {
    return (layer & kLayerBits) | (trigger ? kTriggerBit : 0) | (hasBody ? kHasBodyBit : 0) |
           (dynamic ? kDynamicBit : 0);
}

// Return true when two tagged objects may form a pair. The rules follow what games expect:
// solids meet only when one of them is a dynamic body; a trigger reports only when one side has a
// rigid body (kinematic ones count); and the layer matrix must allow the pair.
inline bool PairAllowed(int flagsA, int bodyA, int flagsB, int bodyB) {
    if (bodyA != 0 && bodyA == bodyB) return false;
    if (!((LayerMatrix::Row(flagsA & kLayerBits) >> (flagsB & kLayerBits)) & 1u)) return false;
    const int any = flagsA | flagsB;
    if (any & kTriggerBit) return (any & kHasBodyBit) != 0;
    return (any & kDynamicBit) != 0;
}

class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (a->getUserIndex() == kNotOurs || b->getUserIndex() == kNotOurs) return false;
        return PairAllowed(a->getUserIndex2(), a->getUserIndex3(), b->getUserIndex2(), b->getUserIndex3());
    }
};

struct Pose {
    Vector3 position;
    Quaternion rotation;
};

struct PhysicsInternals {
    // Return the world pose of a collider's shape centre.
    static Pose ColliderPose(const Collider& c) {
        const Transform& t = c.transform();
        return {t.TransformPoint(c.localCenter()), t.rotation()};
    }
    // Return the world pose of a body's Bullet frame (its centre of mass, turned like the transform).
    static Pose BodyFrame(const Rigidbody& rb) {
        const Transform& t = rb.transform();
        const Quaternion r = t.rotation();
        return {t.position() + r * rb.centerOfMass_, r};
    }
    static Pose BodyFrameAt(const Rigidbody& rb, const Vector3& position, const Quaternion& rotation) {
        return {position + rotation * rb.centerOfMass_, rotation};
    }
    // Return the collider a Bullet object stands for; `childIndex` picks a compound's child (-1: none).
    static Collider* Resolve(const btCollisionObject* o, int childIndex);
    // Return the uid a body's Bullet objects carry (getUserIndex3), or 0 while it is not in the world.
    static int BodyUid(const Rigidbody& rb) { return rb.registered_ ? rb.bodyUid_ : 0; }
    static bool IsMulti(const btCollisionObject* o) { return (o->getUserIndex2() & kMultiBit) != 0; }
    static Vector3 PreStepVelocity(const Rigidbody& rb) { return rb.preStepVelocity_; }
    // Return the owner's index in the world's watch list (-1: none).
    static int& SyncIndex(Rigidbody& rb) { return rb.syncIndex_; }
    static int& SyncIndex(Collider& c) { return c.syncIndex_; }
    static void PrepareQuery(PhysicsWorld& w, bool syncTransforms) {
        if (syncTransforms)
            w.SyncTransforms();
        else
            w.FlushDirtyBodies();
    }
    // Return the world's Bullet world (queries, benchmarks). Do not add or remove objects through it.
    static btDiscreteDynamicsWorld* BulletWorld(PhysicsWorld& w);
    static int Layer(const Collider& c) { return c.gameObject().layer(); }
    static Vector3 LocalCenter(const Collider& c) { return c.localCenter(); }
    static float Volume(const Collider& c, const Vector3& scale) { return c.Volume(scale); }
    static std::unique_ptr<btCollisionShape> CreateShape(const Collider& c, const Vector3& scale) {
        return c.CreateShape(scale);
    }
    static bool CanJoinBody(const Collider& c) { return c.CanJoinBody(); }
};

// Return true when two scales match to within float noise (a shape built for one serves the other).
inline bool SameScale(const Vector3& a, const Vector3& b) {
    const Vector3 d = glm::abs(a - b);
    return d.x <= 1e-6f * std::max(1.f, std::abs(a.x)) && d.y <= 1e-6f * std::max(1.f, std::abs(a.y)) &&
           d.z <= 1e-6f * std::max(1.f, std::abs(a.z));
}

// Remove the first `x` from `v`, if there is one.
template <class T>
void EraseValue(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

// Return a layer's bit, the collision group Bullet files an object under.
inline int LayerBit(int layer) { return static_cast<int>(1u << (layer & 31)); }

// Return Bullet's damping for a drag coefficient: the engine's drag takes drag x dt of the velocity
// every step, Bullet multiplies by (1 - damping)^dt.
float DampingForDrag(float drag, float dt);

}  // namespace sky::detail
