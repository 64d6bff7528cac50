#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/detail/physics_internals.h"
#include "engine/physics/detail/physics_world_state.h"

namespace sky {

using detail::FilterFlags;
using detail::PhysicsInternals;
using detail::ToBt;

namespace {

// Bullet pools this many manifolds and algorithms before it falls back to the heap per pair.
constexpr int kPoolSize = 8192;
constexpr float kPoseEpsilon = 1e-5f;
constexpr int kDefaultSolverIterations = 6;

bool SameScale(const Vector3& a, const Vector3& b) {
    const Vector3 d = glm::abs(a - b);
    return d.x <= 1e-6f * std::max(1.f, std::abs(a.x)) && d.y <= 1e-6f * std::max(1.f, std::abs(a.y)) &&
           d.z <= 1e-6f * std::max(1.f, std::abs(a.z));
}

template <class T>
void EraseValue(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

int LayerBit(int layer) { return static_cast<int>(1u << (layer & 31)); }

}  // namespace

float detail::DampingForDrag(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    const float keep = 1.f - drag * dt;
    if (keep <= 0) return 1;
    return std::clamp(1.f - std::pow(keep, 1.f / dt), 0.f, 1.f);
}

PhysicsWorld::PhysicsWorld() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPoolSize;
    bullet_ = std::make_unique<detail::BulletWorld>();
    detail::BulletWorld& b = *bullet_;
    b.config = std::make_unique<btDefaultCollisionConfiguration>(info);
    b.dispatcher = std::make_unique<btCollisionDispatcher>(b.config.get());
    b.broadphase = std::make_unique<btDbvtBroadphase>();
    b.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    b.filter = std::make_unique<detail::PairFilter>();
    b.broadphase->getOverlappingPairCache()->setOverlapFilterCallback(b.filter.get());
    b.world = std::make_unique<btDiscreteDynamicsWorld>(b.dispatcher.get(), b.broadphase.get(),
                                                        b.solver.get(), b.config.get());
    bullet_->world->setGravity(ToBt(gravity_));
    bullet_->world->getSolverInfo().m_numIterations = kDefaultSolverIterations;
    // Static objects keep their boxes; we refresh the ones we move ourselves.
    bullet_->world->setForceUpdateAllAabbs(false);
    layerVersion_ = LayerMatrix::version();
}

PhysicsWorld::~PhysicsWorld() {
    // Careful: Bullet objects still in the world belong to components; take them out before the world
    // goes (only reachable when an engine is torn down without Shutdown).
    Shutdown();
}

size_t PhysicsWorld::colliderCount() const { return slots_.size() - freeSlots_.size(); }

btDiscreteDynamicsWorld* detail::PhysicsInternals::BulletWorld(PhysicsWorld& w) {
    return w.bullet_->world.get();
}

PhysicsWorld& PhysicsWorld::Get() { return Engine::Get().GetSystem<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::Find() {
    Engine* e = Engine::TryGet();
    return e ? e->FindSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::Shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    // Every component left the world in its OnDisable; anything still here is dropped without events.
    while (!bodies_.empty()) UnregisterBody(bodies_.back());
    for (size_t i = 0; i < slots_.size(); ++i)
        if (Collider* c = slots_[i].collider) UnregisterCollider(c);
    pairs_.clear();
    freePairs_.clear();
    multiPairs_.clear();
    touchingCount_ = 0;
    events_.clear();
}

int PhysicsWorld::solverIterations() const { return bullet_->world->getSolverInfo().m_numIterations; }

void PhysicsWorld::SetSolverIterations(int n) {
    bullet_->world->getSolverInfo().m_numIterations = std::clamp(n, 1, 100);
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    gravity_ = g;
    bullet_->world->setGravity(ToBt(g));
    for (Rigidbody* rb : bodies_) {
        if (!rb->inWorld_) continue;
        ApplyBodyMotionSettings(rb);
        if (!rb->isKinematic_ && rb->useGravity_) rb->body_->activate(true);  // sleepers feel it too
    }
}

// ===== colliders =====

void PhysicsWorld::RegisterCollider(Collider* c) {
    assert(c->slot_ < 0);
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    if (nextUid_ == 0) nextUid_ = 1;  // 0 marks a free slot
    slots_[slot] = {c, nextUid_++, false};
    c->slot_ = static_cast<int>(slot);
    c->uid_ = slots_[slot].uid;
    c->world_ = this;
    HomeCollider(c);
}

void PhysicsWorld::UnregisterCollider(Collider* c) {
    if (c->slot_ < 0) return;
    DetachCollider(c);
    const auto slot = static_cast<uint32_t>(c->slot_);
    slots_[slot] = {};
    freeSlots_.push_back(slot);
    c->slot_ = -1;
    c->uid_ = 0;
    wakePending_ = true;  // pairs with the dead uid wake their other side
}

Rigidbody* PhysicsWorld::FindBodyFor(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->registered_) return rb;
    return nullptr;
}

void PhysicsWorld::HomeCollider(Collider* c) {
    Transform& t = c->transform();
    c->lastParent_ = t.parent();
    c->lastRoot_ = &t.root();
    Rigidbody* target = FindBodyFor(*c);
    if (target && !PhysicsInternals::CanJoinBody(*c)) {
        if (!c->loggedStaticOnly_)
            Log(c->gameObject().name(),
                ": a mesh collider stays static, it does not move with the rigid body");
        c->loggedStaticOnly_ = true;
        target = nullptr;
    }
    const bool standalone = !target || c->isTrigger_;
    const bool placed = standalone ? c->object_ != nullptr : c->childIndex_ >= 0;
    if (placed && c->body_ == target) return;
    DetachCollider(c);
    if (standalone)
        AddStandalone(c, target);
    else
        AddMember(target, c);
}

void PhysicsWorld::DetachCollider(Collider* c) {
    if (c->object_)
        RemoveStandalone(c);
    else if (c->body_ && c->childIndex_ >= 0)
        RemoveMember(c->body_, c);
    EraseValue(orphans_, c);
    c->body_ = nullptr;
}

void PhysicsWorld::AddStandalone(Collider* c, Rigidbody* body) {
    const Vector3 scale = c->transform().lossyScale();
    if (!c->shape_ || !SameScale(scale, c->scale_)) {
        c->shape_ = PhysicsInternals::CreateShape(*c, scale);
        c->scale_ = scale;
    }
    if (!c->shape_) return;  // nothing to collide with (an empty mesh); a new shape homes it again
    c->body_ = body;
    if (body) body->triggers_.push_back(c);
    c->object_ = std::make_unique<btCollisionObject>();
    btCollisionObject* o = c->object_.get();
    o->setCollisionShape(c->shape_.get());
    o->setUserPointer(c);
    o->setUserIndex(detail::kColliderObject);
    o->setFriction(0.6f);
    const detail::Pose pose = PhysicsInternals::ColliderPose(*c);
    o->setWorldTransform(ToBt(pose.position, pose.rotation));
    c->syncIndex_ = AddWatch(c->transform(), c, WatchKind::Standalone);
    c->moving_ = false;
    RefreshStandalone(c);
}

void PhysicsWorld::RefreshStandalone(Collider* c) {
    btCollisionObject* o = c->object_.get();
    if (o->getBroadphaseHandle()) {
        bullet_->world->removeCollisionObject(o);
        slots_[static_cast<size_t>(c->slot_)].wakeNeighbours = true;
        wakePending_ = true;
    }
    Rigidbody* body = c->body_;
    int flags = o->getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Triggers that ride on a body and static colliders being moved are kinematic to Bullet (always
    // checked, and a moving solid wakes what it hits); resting static ones sleep so Bullet skips them.
    const bool kinematic = body || c->moving_;
    flags |= kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c->isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    const int layer = PhysicsInternals::Layer(*c);
    o->setUserIndex2(FilterFlags(layer, c->isTrigger_, body != nullptr, false));
    o->setUserIndex3(body ? body->bodyUid_ : 0);
    bullet_->world->addCollisionObject(o, LayerBit(layer), -1);
    o->forceActivationState(body ? DISABLE_DEACTIVATION : (c->moving_ ? ACTIVE_TAG : ISLAND_SLEEPING));
    if (c->syncIndex_ >= 0) watches_[static_cast<size_t>(c->syncIndex_)].layer = layer;
}

void PhysicsWorld::RemoveStandalone(Collider* c) {
    bullet_->world->removeCollisionObject(c->object_.get());
    c->object_.reset();
    slots_[static_cast<size_t>(c->slot_)].wakeNeighbours = true;
    wakePending_ = true;
    if (c->syncIndex_ >= 0) RemoveWatch(c->syncIndex_);
    if (c->body_) EraseValue(c->body_->triggers_, c);
    if (c->moving_) EraseValue(movingStatics_, c);
    c->moving_ = false;
}

void PhysicsWorld::PlaceStandalone(Collider* c) {
    btCollisionObject* o = c->object_.get();
    const detail::Pose pose = PhysicsInternals::ColliderPose(*c);
    o->setWorldTransform(ToBt(pose.position, pose.rotation));
    bullet_->world->updateSingleAabb(o);
    if (c->body_) return;
    c->movedStep_ = stepCount_ + 1;
    if (!c->isTrigger_) {
        slots_[static_cast<size_t>(c->slot_)].wakeNeighbours = true;
        wakePending_ = true;
    }
    if (!c->moving_) {
        c->moving_ = true;
        movingStatics_.push_back(c);
        o->setCollisionFlags((o->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                             btCollisionObject::CF_KINEMATIC_OBJECT);
        o->forceActivationState(ACTIVE_TAG);
    }
}

void PhysicsWorld::RebuildShape(Collider* c) {
    if (c->slot_ < 0) return;
    const Vector3 scale = c->transform().lossyScale();
    if (c->object_) {
        bullet_->world->removeCollisionObject(c->object_.get());
        c->shape_ = PhysicsInternals::CreateShape(*c, scale);
        c->scale_ = scale;
        if (!c->shape_) {
            // The shape went away (mesh cleared): drop the object, keep the collider registered.
            c->object_->setCollisionShape(nullptr);
            Rigidbody* body = c->body_;
            c->object_.reset();
            if (c->syncIndex_ >= 0) RemoveWatch(c->syncIndex_);
            if (c->moving_) EraseValue(movingStatics_, c);
            c->moving_ = false;
            if (body) EraseValue(body->triggers_, c);
            c->body_ = nullptr;
            slots_[static_cast<size_t>(c->slot_)].wakeNeighbours = true;
            wakePending_ = true;
            return;
        }
        c->object_->setCollisionShape(c->shape_.get());
        const detail::Pose pose = PhysicsInternals::ColliderPose(*c);
        c->object_->setWorldTransform(ToBt(pose.position, pose.rotation));
        RefreshStandalone(c);
    } else if (c->body_ && c->childIndex_ >= 0) {
        Rigidbody* rb = c->body_;
        // The compound points at the old shape: take the body out before the shape goes.
        if (rb->inWorld_) RemoveBodyFromWorld(rb);
        c->shape_ = PhysicsInternals::CreateShape(*c, scale);
        c->scale_ = scale;
        rb->MarkDirty();
    } else {
        c->shape_.reset();
        DetachCollider(c);
        HomeCollider(c);
    }
}

// ===== bodies =====

void PhysicsWorld::RegisterBody(Rigidbody* rb) {
    assert(!rb->registered_);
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
    EraseValue(dirtyBodies_, rb);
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
        if (!c->shape_ || !SameScale(cs, c->scale_)) {
            c->shape_ = PhysicsInternals::CreateShape(*c, cs);
            c->scale_ = cs;
        }
        assert(c->shape_ && "primitive colliders always have a shape");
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
    b->setUserIndex2(FilterFlags(layer, false, true, !rb->isKinematic_) |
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

// ===== transform watch =====

int PhysicsWorld::AddWatch(Transform& t, void* owner, WatchKind kind) {
    watches_.push_back({&t, &t.gameObject(), owner, t.changeCount(), t.gameObject().layer(), kind});
    return static_cast<int>(watches_.size() - 1);
}

void PhysicsWorld::RemoveWatch(int index) {
    const auto i = static_cast<size_t>(index);
    auto ownerIndex = [](const Watch& w) -> int& {
        return w.kind == WatchKind::Body ? static_cast<Rigidbody*>(w.owner)->syncIndex_
                                         : static_cast<Collider*>(w.owner)->syncIndex_;
    };
    ownerIndex(watches_[i]) = -1;
    if (i != watches_.size() - 1) {
        watches_[i] = watches_.back();
        ownerIndex(watches_[i]) = index;
    }
    watches_.pop_back();
}

void PhysicsWorld::SyncWatches() {
    std::vector<Collider*>& rehome = orphans_;  // re-homed below together with real orphans
    for (size_t i = 0; i < watches_.size(); ++i) {
        Watch& w = watches_[i];
        const uint32_t count = w.transform->changeCount();
        const int layer = w.object->layer();
        if (count == w.changeCount && layer == w.layer) continue;
        const bool moved = count != w.changeCount;
        const bool layerChanged = layer != w.layer;
        w.changeCount = count;
        w.layer = layer;
        if (w.kind == WatchKind::Body) {
            auto* rb = static_cast<Rigidbody*>(w.owner);
            if (layerChanged || !SameScale(rb->transform().lossyScale(), rb->scale_))
                rb->MarkDirty();
            else if (moved && rb->inWorld_)
                TeleportBody(rb);
            continue;
        }
        auto* c = static_cast<Collider*>(w.owner);
        const Transform& t = c->transform();
        if (moved && (t.parent() != c->lastParent_ || &const_cast<Transform&>(t).root() != c->lastRoot_)) {
            rehome.push_back(c);  // homing edits this list; wait until the walk is over
            continue;
        }
        const bool rescaled = moved && !SameScale(t.lossyScale(), c->scale_);
        if (w.kind == WatchKind::Standalone) {
            if (rescaled)
                RebuildShape(c);  // also re-adds, which covers a layer change
            else {
                if (moved) PlaceStandalone(c);
                if (layerChanged) RefreshStandalone(c);
            }
        } else {
            if (rescaled || layerChanged)
                c->body_->MarkDirty();
            else
                UpdateMemberPose(c);
        }
    }
    if (!orphans_.empty()) {
        std::vector<Collider*> list;
        list.swap(orphans_);
        for (Collider* c : list) {
            if (!c->isInWorld()) continue;
            HomeCollider(c);
            if (c->object_)
                PlaceStandalone(c);
            else if (c->childIndex_ >= 0)
                UpdateMemberPose(c);
        }
    }
}

void PhysicsWorld::RefilterAll() {
    // Careful: re-adding edits no list we walk here except through RefreshStandalone, which only touches
    // the watch's layer field.
    for (Rigidbody* rb : bodies_) {
        if (!rb->inWorld_) continue;
        RemoveBodyFromWorld(rb);
        AddBodyToWorld(rb);
    }
    for (const Watch& w : watches_)
        if (w.kind == WatchKind::Standalone) RefreshStandalone(static_cast<Collider*>(w.owner));
}

void PhysicsWorld::WakeFlaggedNeighbours() {
    if (!wakePending_) return;
    wakePending_ = false;
    auto wake = [this](uint32_t slot) {
        Rigidbody* rb = slots_[slot].collider->body_;
        if (rb && rb->inWorld_ && !rb->isKinematic_) rb->body_->activate(true);
    };
    for (const Pair& p : pairs_) {
        if (!p.inUse || !p.touching) continue;
        const bool aAlive = SlotAlive(p.slotA, static_cast<uint32_t>(p.key >> 32));
        const bool bAlive = SlotAlive(p.slotB, static_cast<uint32_t>(p.key));
        const bool aFlag = !aAlive || slots_[p.slotA].wakeNeighbours;
        const bool bFlag = !bAlive || slots_[p.slotB].wakeNeighbours;
        if (aFlag && bAlive) wake(p.slotB);
        if (bFlag && aAlive) wake(p.slotA);
    }
    for (ColliderSlot& s : slots_) s.wakeNeighbours = false;
}

bool PhysicsWorld::SlotAlive(uint32_t slot, uint32_t uid) const {
    return slot < slots_.size() && slots_[slot].uid == uid && slots_[slot].collider;
}

void PhysicsWorld::SyncTransforms() {
    if (LayerMatrix::version() != layerVersion_) {
        layerVersion_ = LayerMatrix::version();
        RefilterAll();
    }
    SyncWatches();
    FlushDirtyBodies();
}

// ===== the step =====

void PhysicsWorld::FixedStep(float dt) {
    if (shutDown_ || dispatching_) return;
    // 1. Sync.
    SyncTransforms();
    for (size_t i = 0; i < movingStatics_.size();) {
        Collider* c = movingStatics_[i];
        if (c->movedStep_ == stepCount_ + 1) {
            ++i;
            continue;
        }
        // It stood still for a step: back to a sleeping static object.
        c->moving_ = false;
        movingStatics_[i] = movingStatics_.back();
        movingStatics_.pop_back();
        btCollisionObject* o = c->object_.get();
        o->setCollisionFlags((o->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
                             btCollisionObject::CF_STATIC_OBJECT);
        o->forceActivationState(ISLAND_SLEEPING);
    }
    WakeFlaggedNeighbours();
    CapturePreStep();

    // 2. Bullet's step: one fixed step of dt, no interpolation.
    bullet_->world->stepSimulation(dt, 0, dt);
    ++stepCount_;

    // 3. Write-back, 4. events.
    WriteBack();
    UpdatePairs();
    DispatchEvents();
}

}  // namespace sky
