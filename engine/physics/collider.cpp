/*
 * Ties a collider's enabled state to its place in the physics world. Enabling registers it, while
 * disabling or destroying takes it out if it is still in. Changes to the shape or the trigger flag
 * reach the world at once only while the collider is in it; otherwise they wait for the next
 * registration.
 */
#include "engine/physics/collider.h"

#include "engine/physics/collision.h"
#include "engine/physics/detail/physics_internals.h"

namespace sky {

using detail::FromBt;
using detail::ToBt;

GameObject& Collision::gameObject() const { return collider->gameObject(); }
Transform& Collision::transform() const { return collider->transform(); }

Collider::Collider() = default;

Collider::~Collider() {
    if (isInWorld() && world_) world_->UnregisterCollider(this);
}

void Collider::OnEnable() { PhysicsWorld::Get().RegisterCollider(this); }

void Collider::OnDisable() {
    if (isInWorld() && world_) world_->UnregisterCollider(this);
}

void Collider::SetIsTrigger(bool on) {
    if (on == isTrigger_) return;
    isTrigger_ = on;
    if (!isInWorld()) return;
    // Re-enter the world as a new collider: contacts of the old kind end without exits.
    PhysicsWorld* w = world_;
    w->UnregisterCollider(this);
    w->RegisterCollider(this);
}

void Collider::ShapeChanged() {
    if (isInWorld()) world_->RebuildShape(this);
}

Bounds Collider::bounds() const {
    if (!isInWorld()) return {};
    btVector3 lo, hi;
    if (object_) {
        object_->getCollisionShape()->getAabb(object_->getWorldTransform(), lo, hi);
    } else if (body_ && childIndex_ >= 0) {
        body_->EnsureBuilt();
        if (!body_->inWorld_ || !shape_) return {};
        // The member's placement is relative to the body's frame, but Bullet's body transform sits
        // at the centre of mass: a member at x = 2 with that centre at 0.5 goes to 1.5.
        const btTransform child = ToBt(memberPosition_ - body_->centerOfMass_, memberRotation_);
        shape_->getAabb(body_->body_->getWorldTransform() * child, lo, hi);
    } else {
        return {};
    }
    return Bounds::FromMinMax(FromBt(lo), FromBt(hi));
}

}  // namespace sky
