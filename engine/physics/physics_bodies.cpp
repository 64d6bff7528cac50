// The rigid bodies' side of the world: registering them, gathering their colliders into one Bullet
// body (a compound when there are several), and keeping its mass, motion settings and pose current.
#include <algorithm>
#include <cmath>

#include "engine/core/assert.h"
#include "engine/physics/detail/physics_internals.h"
#include "engine/physics/detail/physics_world_state.h"
#include "engine/physics/physics_world.h"

namespace sky {

using detail::LayerBit;
using detail::PhysicsInternals;
using detail::ToBt;

namespace {

constexpr float kPoseEpsilon = 1e-5f;

}  // namespace

void PhysicsWorld::RegisterBody(Rigidbody* rb) {
    SKY_ASSERT(!rb->registered_, "a rigid body registered twice");
    rb->world_ = this;
    rb->registered_ = true;
    rb->bodyUid_ = nextBodyUid_++;
    rb->bodyIndex_ = static_cast<int>(bodies_.size());
    bodies_.push_back(rb);
    rb->syncIndex_ = AddWatch(rb->transform(), rb, WatchKind::Body);
    rb->scale_ = rb->transform().lossyScale();
    if (!rb->body_) {
        rb->compound_ = std::make_unique<btCompoundShape>(false, 0);
        btRigidBody::btRigidBodyConstructionInfo ci(rb->mass_, nullptr, rb->compound_.get());
        rb->body_ = std::make_unique<btRigidBody>(ci);
        rb->body_->setUserPointer(rb);
        rb->body_->setUserIndex(detail::kBodyObject);
        rb->body_->setFriction(0.6f);
        rb->body_->setLinearVelocity(ToBt(rb->velocity_));
        rb->body_->setAngularVelocity(ToBt(rb->angularVelocity_));
    }
    // Adopt colliders already in the world below us (they were static or on a body further up).
    for (Collider* c : rb->gameObject().GetComponentsInChildren<Collider>())
        if (c->isInWorld() && c->body_ != rb && FindBodyFor(*c) == rb) HomeCollider(c);
    RebuildBody(rb);
}

void PhysicsWorld::UnregisterBody(Rigidbody* rb) {
    if (!rb->registered_) return;
    rb->registered_ = false;
    if (rb->inWorld_) RemoveBodyFromWorld(rb);
    detail::EraseValue(dirtyBodies_, rb);
    rb->dirty_ = false;
    RemoveWatch(rb->syncIndex_);
    const auto idx = static_cast<size_t>(rb->bodyIndex_);
    bodies_[idx] = bodies_.back();
    bodies_[idx]->bodyIndex_ = static_cast<int>(idx);
    bodies_.pop_back();
    rb->bodyIndex_ = -1;
    // Colliders whose objects are going down with the body wait for their own OnDisable; the rest become
    // static or join the next body up.
    const GameObject& go = rb->gameObject();
    const bool bodyObjectGoing = !go.activeInHierarchy() || go.isDestroying();
    std::vector<Collider*> moved = rb->members_;
    moved.insert(moved.end(), rb->triggers_.begin(), rb->triggers_.end());
    for (Collider* c : moved) {
        const GameObject& cg = c->gameObject();
        if (bodyObjectGoing || !cg.activeInHierarchy() || cg.isDestroying()) {
            DetachCollider(c);
            orphans_.push_back(c);
        } else {
            HomeCollider(c);
        }
    }
    rb->members_.clear();
    rb->triggers_.clear();
    rb->velocity_ = rb->angularVelocity_ = vec3::zero;
    rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
    rb->body_.reset();
    rb->compound_.reset();
}

void PhysicsWorld::AddMember(Rigidbody* rb, Collider* c) {
    c->body_ = rb;
    c->childIndex_ = static_cast<int>(rb->members_.size());
    rb->members_.push_back(c);
    if (&c->gameObject() != &rb->gameObject()) c->syncIndex_ = AddWatch(c->transform(), c, WatchKind::Member);
    rb->MarkDirty();
}

void PhysicsWorld::RemoveMember(Rigidbody* rb, Collider* c) {
    // Take the body out first: its compound still points at this collider's shape.
    if (rb->inWorld_) RemoveBodyFromWorld(rb);
    auto& m = rb->members_;
    m.erase(m.begin() + c->childIndex_);
    for (size_t i = 0; i < m.size(); ++i) m[i]->childIndex_ = static_cast<int>(i);
    if (c->syncIndex_ >= 0) RemoveWatch(c->syncIndex_);
    c->childIndex_ = -1;
    c->body_ = nullptr;
    slots_[static_cast<size_t>(c->slot_)].wakeNeighbours = true;
    wakePending_ = true;
    rb->MarkDirty();
}

void PhysicsWorld::FlushDirtyBodies() {
    // Index loop: a rebuild never adds bodies, but keep it safe against it.
    for (size_t i = 0; i < dirtyBodies_.size(); ++i)
        if (dirtyBodies_[i]->dirty_) RebuildBody(dirtyBodies_[i]);
    dirtyBodies_.clear();
}

void PhysicsWorld::RebuildBody(Rigidbody* rb) {
    rb->dirty_ = false;
    if (rb->inWorld_) RemoveBodyFromWorld(rb);
    Transform& t = rb->transform();
    const Vector3 scale = t.lossyScale();
    rb->scale_ = scale;
    const Vector3 origin = t.position();
    const Quaternion rotInv = glm::inverse(t.rotation());

    // 1. Member shapes at the current scale, and their placement in the transform's (unscaled) frame.
    float totalVolume = 0;
    Vector3 weighted{0, 0, 0};
    std::vector<float> volumes(rb->members_.size());
    for (size_t i = 0; i < rb->members_.size(); ++i) {
        Collider* c = rb->members_[i];
        const Vector3 cs = c->transform().lossyScale();
        if (!c->shape_ || !detail::SameScale(cs, c->scale_)) {
            c->shape_ = PhysicsInternals::CreateShape(*c, cs);
            c->scale_ = cs;
        }
        SKY_ASSERT(c->shape_, "primitive colliders always have a shape");
        const detail::Pose p = PhysicsInternals::ColliderPose(*c);
        c->memberPosition_ = rotInv * (p.position - origin);
        c->memberRotation_ = glm::normalize(rotInv * p.rotation);
        volumes[i] = std::max(PhysicsInternals::Volume(*c, cs), 1e-9f);
        totalVolume += volumes[i];
        weighted += c->memberPosition_ * volumes[i];
    }

    // 2. Centre of mass: the volume-weighted centre of the shapes unless a script set one.
    if (!rb->customCenterOfMass_) rb->centerOfMass_ = totalVolume > 0 ? weighted / totalVolume : vec3::zero;
    const Vector3 com = rb->centerOfMass_;

    // 3. Inertia about the centre of mass, along the transform's axes (off-diagonal terms dropped).
    glm::mat3 inertia(0.f);
    for (size_t i = 0; i < rb->members_.size(); ++i) {
        Collider* c = rb->members_[i];
        const float m = rb->mass_ * volumes[i] / totalVolume;
        btVector3 local;
        c->shape_->calculateLocalInertia(m, local);
        const glm::mat3 r = glm::mat3_cast(c->memberRotation_);
        const glm::mat3 own =
            r *
            glm::mat3(glm::vec3(local.x(), 0, 0), glm::vec3(0, local.y(), 0), glm::vec3(0, 0, local.z())) *
            glm::transpose(r);
        const Vector3 d = c->memberPosition_ - com;
        inertia += own + m * (glm::dot(d, d) * glm::mat3(1.f) - glm::outerProduct(d, d));
    }
    if (rb->members_.empty()) inertia = glm::mat3(rb->mass_ / 6.f);  // a unit cube's
    rb->inertia_ = Vector3(std::max(inertia[0][0], 1e-6f), std::max(inertia[1][1], 1e-6f),
                           std::max(inertia[2][2], 1e-6f));

    // 4. The shape: a lone collider centred on the centre of mass is used as it is, anything else goes
    // into a compound.
    btCollisionShape* shape = nullptr;
    rb->directShape_ = false;
    if (rb->members_.size() == 1) {
        Collider* c = rb->members_[0];
        const bool centred = glm::length(c->memberPosition_ - com) < kPoseEpsilon &&
                             std::abs(std::abs(c->memberRotation_.w) - 1.f) < kPoseEpsilon;
        if (centred) {
            shape = c->shape_.get();
            rb->directShape_ = true;
        }
    }
    if (!shape) {
        auto compound =
            std::make_unique<btCompoundShape>(rb->members_.size() > 8, static_cast<int>(rb->members_.size()));
        for (Collider* c : rb->members_)
            compound->addChildShape(ToBt(c->memberPosition_ - com, c->memberRotation_), c->shape_.get());
        rb->compound_ = std::move(compound);  // the body is out of the world: nothing reads the old one
        shape = rb->compound_.get();
    } else {
        rb->compound_.reset();
    }
    rb->body_->setCollisionShape(shape);
    AddBodyToWorld(rb);
}

void PhysicsWorld::AddBodyToWorld(Rigidbody* rb) {
    btRigidBody* b = rb->body_.get();
    const detail::Pose frame = PhysicsInternals::BodyFrame(*rb);
    // Careful: setMassProps(0) marks the body static; the flags are set after it on purpose, because a
    // kinematic body must not be static (Bullet would neither list it as moving nor track its velocity).
    int flags = b->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb->isKinematic_) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b->setMassProps(0, btVector3(0, 0, 0));
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
    } else {
        b->setMassProps(rb->mass_, ToBt(rb->inertia_));
    }
    b->setCollisionFlags(flags);
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setCenterOfMassTransform(ToBt(frame.position, frame.rotation));
    const int layer = rb->gameObject().layer();
    int group = LayerBit(layer);
    for (Collider* c : rb->members_) group |= LayerBit(PhysicsInternals::Layer(*c));
    b->setUserIndex2(detail::FilterFlags(layer, false, true, !rb->isKinematic_) |
                     (rb->members_.size() > 1 ? detail::kMultiBit : 0));
    b->setUserIndex3(rb->bodyUid_);
    bullet_->world->addRigidBody(b, group, -1);
    ApplyBodyMotionSettings(rb);
    if (rb->isKinematic_) {
        b->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b->forceActivationState(ACTIVE_TAG);
        b->setDeactivationTime(0);
    }
    rb->inWorld_ = true;
    if (rb->syncIndex_ >= 0) {
        Watch& w = watches_[static_cast<size_t>(rb->syncIndex_)];
        w.changeCount = rb->transform().changeCount();
        w.layer = layer;
    }
}

void PhysicsWorld::RemoveBodyFromWorld(Rigidbody* rb) {
    bullet_->world->removeRigidBody(rb->body_.get());
    rb->inWorld_ = false;
    for (Collider* c : rb->members_) slots_[static_cast<size_t>(c->slot_)].wakeNeighbours = true;
    wakePending_ = true;
}

void PhysicsWorld::ApplyBodyMotionSettings(Rigidbody* rb) {
    btRigidBody* b = rb->body_.get();
    const bool dynamic = !rb->isKinematic_;
    b->setGravity(dynamic && rb->useGravity_ ? ToBt(gravity_) : btVector3(0, 0, 0));
    const float dt = Engine::Get().time().fixedDeltaTime;
    b->setDamping(detail::DampingForDrag(rb->drag_, dt), detail::DampingForDrag(rb->angularDrag_, dt));
    const auto c = rb->constraints_;
    using RC = RigidbodyConstraints;
    b->setLinearFactor(btVector3(HasAny(c, RC::FreezePositionX) ? 0.f : 1.f,
                                 HasAny(c, RC::FreezePositionY) ? 0.f : 1.f,
                                 HasAny(c, RC::FreezePositionZ) ? 0.f : 1.f));
    b->setAngularFactor(btVector3(HasAny(c, RC::FreezeRotationX) ? 0.f : 1.f,
                                  HasAny(c, RC::FreezeRotationY) ? 0.f : 1.f,
                                  HasAny(c, RC::FreezeRotationZ) ? 0.f : 1.f));
    b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());
    b->setAngularVelocity(b->getAngularVelocity() * b->getAngularFactor());
    // The threshold is an energy per unit mass, E = v^2 / 2.
    const float speed = std::sqrt(2.f * std::max(0.f, rb->sleepThreshold_));
    b->setSleepingThresholds(speed, speed);
}

void PhysicsWorld::TeleportBody(Rigidbody* rb) {
    btRigidBody* b = rb->body_.get();
    const detail::Pose frame = PhysicsInternals::BodyFrame(*rb);
    const btTransform x = ToBt(frame.position, frame.rotation);
    b->setWorldTransform(x);
    b->setInterpolationWorldTransform(x);
    b->updateInertiaTensor();
    bullet_->world->updateSingleAabb(b);
    if (!rb->isKinematic_) b->activate(true);
}

void PhysicsWorld::UpdateMemberPose(Collider* c) {
    Rigidbody* rb = c->body_;
    const Transform& t = rb->transform();
    const detail::Pose p = PhysicsInternals::ColliderPose(*c);
    const Quaternion rotInv = glm::inverse(t.rotation());
    const Vector3 pos = rotInv * (p.position - t.position());
    const Quaternion rot = glm::normalize(rotInv * p.rotation);
    if (glm::length(pos - c->memberPosition_) < kPoseEpsilon &&
        std::abs(std::abs(glm::dot(rot, c->memberRotation_)) - 1.f) < kPoseEpsilon)
        return;
    c->memberPosition_ = pos;
    c->memberRotation_ = rot;
    if (rb->directShape_ || rb->dirty_) {
        rb->MarkDirty();  // needs a compound (or gets rebuilt anyway)
        return;
    }
    auto* compound = static_cast<btCompoundShape*>(rb->compound_.get());
    compound->updateChildTransform(c->childIndex_, ToBt(pos - rb->centerOfMass_, rot), true);
    if (rb->inWorld_) bullet_->world->updateSingleAabb(rb->body_.get());
}

}  // namespace sky
