// CharacterController: a capsule swept by Bullet's convex sweep, in three passes (up by the step, along
// the ground, down again) so that ledges are climbed and steep faces act as walls.
#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/time.h"
#include "engine/physics/detail/physics_internals.h"
#include "engine/physics/physics.h"

namespace sky {

using detail::FromBt;
using detail::PhysicsInternals;
using detail::ToBt;

namespace {

constexpr float kTiny = 1e-5f;
constexpr int kSlideIterations = 4;

// The nearest solid the capsule may hit: our own objects only, no triggers, not its own body or object,
// and only layers its layer collides with.
class SweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(const btVector3& from, const btVector3& to, const GameObject& self, int selfBody)
        : ClosestConvexResultCallback(from, to),
          dir_((to - from).normalized()),
          self_(self),
          selfBody_(selfBody),
          mask_(LayerMatrix::Row(self.layer())) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == detail::kNotOurs) return false;
        if (o->getUserIndex2() & detail::kTriggerBit) return false;
        if (selfBody_ != 0 && o->getUserIndex3() == selfBody_) return false;
        if (!(static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask_)) return false;
        const Collider* c = PhysicsInternals::Resolve(o, -1);
        return !c || &c->gameObject() != &self_;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // Touching a surface while moving away from it must not hold the capsule back.
        if (n.dot(dir_) >= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }

private:
    btVector3 dir_;
    const GameObject& self_;
    int selfBody_;
    uint32_t mask_;
};

}  // namespace

struct CharacterController::Hit {
    float distance = 0;
    Vector3 normal{0, 1, 0};
};

bool CharacterController::Sweep(const Vector3& from, const Vector3& dir, float length, Hit& hit) const {
    PhysicsWorld* world = PhysicsWorld::Find();
    if (!world || length <= kTiny) return false;
    PhysicsInternals::PrepareQuery(*world, Physics::autoSyncTransforms());
    const float r = std::max(radius, 0.01f);
    btCapsuleShape shape(r, std::max(height - 2 * r, 0.f));
    const btVector3 a = ToBt(from), b = ToBt(from + dir * length);
    const Rigidbody* body = gameObject().GetComponent<Rigidbody>();
    SweepCallback cb(a, b, gameObject(), body ? PhysicsInternals::BodyUid(*body) : 0);
    btTransform start(btQuaternion::getIdentity(), a), end(btQuaternion::getIdentity(), b);
    PhysicsInternals::BulletWorld(*world)->convexSweepTest(&shape, start, end, cb);
    if (!cb.hasHit()) return false;
    hit.distance = cb.m_closestHitFraction * length;
    hit.normal = Normalized(FromBt(cb.m_hitNormalWorld));
    return true;
}

// Move the capsule centre along `motion`, sliding along what it meets; a `level` pass stays level.
Vector3 CharacterController::Slide(Vector3 at, Vector3 motion, bool level, CollisionFlags& flags) const {
    const float walkable = std::cos(slopeLimit * kDegToRad);
    for (int i = 0; i < kSlideIterations; ++i) {
        const float length = Magnitude(motion);
        if (length <= kTiny) break;
        const Vector3 dir = motion / length;
        Hit hit;
        if (!Sweep(at, dir, length + skinWidth, hit)) {
            at += motion;
            break;
        }
        const float travel = std::clamp(hit.distance - skinWidth, 0.f, length);
        at += dir * travel;
        Vector3 n = hit.normal;
        flags = flags | (n.y < -walkable ? CollisionFlags::Above : CollisionFlags::Sides);
        if (level) {
            // Along the ground everything met is a wall: slopes and ledges are climbed by the step pass,
            // which then checks where it lands, so an edge caught by the round foot cannot lift the capsule.
            n.y = 0;
            if (Magnitude(n) <= kTiny) break;
            n = Normalized(n);
        }
        motion = dir * (length - travel);
        motion -= n * glm::dot(motion, n);
    }
    return at;
}

// One try at the whole move with a step of `step` metres; `steepLanding` tells whether it ended on a
// surface too steep to stand on.
Vector3 CharacterController::MoveFrom(const Vector3& at, const Vector3& delta, float step,
                                      CollisionFlags& flags, bool& steepLanding) const {
    Vector3 p = at;
    const float rise = step + std::max(delta.y, 0.f);
    float raised = 0;
    if (rise > kTiny) {
        Hit hit;
        raised = rise;
        if (Sweep(p, {0, 1, 0}, rise + skinWidth, hit)) {
            raised = std::clamp(hit.distance - skinWidth, 0.f, rise);
            if (delta.y > 0) flags = flags | CollisionFlags::Above;
        }
        p.y += raised;
    }
    p = Slide(p, {delta.x, 0, delta.z}, true, flags);
    // Come down by the step actually taken plus the downward part of the move.
    const float drop = std::min(step, raised) + std::max(-delta.y, 0.f);
    steepLanding = false;
    if (drop > kTiny) {
        Hit hit;
        if (Sweep(p, {0, -1, 0}, drop + skinWidth, hit)) {
            p.y -= std::clamp(hit.distance - skinWidth, 0.f, drop);
            flags = flags | CollisionFlags::Below;
            steepLanding = hit.normal.y < std::cos(slopeLimit * kDegToRad);
        } else {
            p.y -= drop;
        }
    }
    return p;
}

CollisionFlags CharacterController::Move(const Vector3& delta) {
    const Vector3 from = transform().position() + center;
    const bool walking = delta.x * delta.x + delta.z * delta.z > kTiny * kTiny;
    const float step = walking && grounded_ ? std::max(stepOffset, 0.f) : 0.f;
    CollisionFlags flags = CollisionFlags::None;
    bool steep = false;
    Vector3 to = MoveFrom(from, delta, 0, flags, steep);
    if (step > 0 && Has(flags, CollisionFlags::Sides)) {
        // Blocked: try again lifted by the step. Keep that only when it ends standing on a walkable
        // surface above the plain move; anything else (a steep face, a ledge too tall) keeps the plain move.
        CollisionFlags stepFlags = CollisionFlags::None;
        const Vector3 stepped = MoveFrom(from, delta, step, stepFlags, steep);
        if (!steep && Has(stepFlags, CollisionFlags::Below) && stepped.y > to.y + kTiny) {
            to = stepped;
            flags = stepFlags;
        }
    }
    transform().SetPosition(to - center);
    flags_ = flags;
    grounded_ = Has(flags, CollisionFlags::Below);
    const float dt = Time::deltaTime();
    velocity_ = dt > 0 ? (to - from) / dt : Vector3(0, 0, 0);
    return flags;
}

}  // namespace sky
