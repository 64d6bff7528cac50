/*
 * Keeps a Bullet world in step with the scene's colliders, bodies, transforms and layers. A
 * registered collider gets a slot and a uid, and homing then gives it either its own collision
 * object or a place in a body's compound. Transform changes are only queued when reported;
 * SyncTransforms refilters changed layers, applies the queue and then flushes dirty bodies, in
 * that order. FixedStep runs this sync, puts static colliders that stopped moving back to rest,
 * wakes affected neighbours, steps Bullet once by dt, and then writes back and dispatches events.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/physics/detail/physics_internals.h"
#include "engine/physics/detail/physics_world_state.h"

namespace sky {

using detail::EraseValue;
using detail::FilterFlags;
using detail::LayerBit;
using detail::PhysicsInternals;
using detail::SameScale;
using detail::ToBt;

namespace {

// Bullet pools this many manifolds and algorithms before it falls back to the heap per pair.
constexpr int kPoolSize = 8192;
constexpr int kDefaultSolverIterations = 6;

}  // namespace

// Drag takes away drag * dt of the velocity per step, while Bullet multiplies it by (1 -
// damping)^dt, so this solves keep = (1 - damping)^dt for the damping. Drag 1 at dt 0.02 keeps
// 0.98, giving 1 - 0.98^50, about 0.636. Drag 60 at the same dt would take more than everything,
// so the result is 1, a full stop.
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
    // Installed before any object is added, so that no pair is formed without passing the filter.
    b.broadphase->getOverlappingPairCache()->setOverlapFilterCallback(b.filter.get());
    // The world holds plain pointers to these four parts, so they are built first and have to
    // outlive it.
    b.world = std::make_unique<btDiscreteDynamicsWorld>(b.dispatcher.get(), b.broadphase.get(),
                                                        b.solver.get(), b.config.get());
    bullet_->world->setGravity(ToBt(gravity_));
    bullet_->world->getSolverInfo().m_numIterations = kDefaultSolverIterations;
    // Static objects keep their boxes; we refresh the ones we move ourselves.
    bullet_->world->setForceUpdateAllAabbs(false);
    // Remember the matrix as it is now, so that a later refilter redoes only the layer pairs that
    // differ from it.
    layerVersion_ = LayerMatrix::version();
    for (int l = 0; l < kLayerCount; ++l) filteredRows_[static_cast<size_t>(l)] = LayerMatrix::Row(l);
}

PhysicsWorld::~PhysicsWorld() {
    // Careful: Bullet objects still in the world belong to components; take them out before the world
    // goes (only reachable when an engine is torn down without Shutdown).
    Shutdown();
}

// Freed slots stay in slots_ for reuse, so they are subtracted.
size_t PhysicsWorld::colliderCount() const { return slots_.size() - freeSlots_.size(); }

btDiscreteDynamicsWorld* detail::PhysicsInternals::BulletWorld(PhysicsWorld& w) {
    return w.bullet_->world.get();
}

PhysicsWorld& PhysicsWorld::Get() { return Engine::Get().GetSystem<PhysicsWorld>(); }

// Returns null when no engine is running, so a caller can ask without starting anything.
PhysicsWorld* PhysicsWorld::Find() {
    Engine* e = Engine::TryGet();
    return e ? e->FindSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::Shutdown() {
    if (shutDown_) return;
    // From here on FixedStep does nothing, and a second call, such as the destructor's after an
    // explicit Shutdown, returns at once.
    shutDown_ = true;
    // Every component left the world in its OnDisable; anything still here is dropped without events.
    while (!bodies_.empty()) UnregisterBody(bodies_.back());
    // Unregistering clears a slot in place and never shrinks slots_, so walking by index stays
    // valid.
    for (size_t i = 0; i < slots_.size(); ++i)
        if (Collider* c = slots_[i].collider) UnregisterCollider(c);
    pairs_.clear();
    freePairs_.clear();
    multiPairs_.clear();
    touchingCount_ = 0;
    events_.clear();
    changed_.clear();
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
        // Comes after the world's setGravity, because that call writes the new gravity into active
        // bodies itself and would overwrite settings applied earlier.
        ApplyBodyMotionSettings(rb);
        if (!rb->isKinematic_ && rb->useGravity_) rb->body_->activate(true);  // sleepers feel it too
    }
}

// ===== colliders =====

void PhysicsWorld::RegisterCollider(Collider* c) {
    SKY_ASSERT(c->slot_ < 0, "a collider registered twice");
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // Each registration takes a fresh uid even when its slot is reused, which lets SlotAlive tell
    // the new collider from the one an old pair refers to. The check matters once the counter has
    // wrapped round.
    if (nextUid_ == 0) nextUid_ = 1;  // 0 marks a free slot
    slots_[slot] = {c, nextUid_++, false};
    c->slot_ = static_cast<int>(slot);
    c->uid_ = slots_[slot].uid;
    c->world_ = this;
    // Homing comes last because adding the object to Bullet already reads slot_.
    HomeCollider(c);
}

void PhysicsWorld::UnregisterCollider(Collider* c) {
    if (c->slot_ < 0) return;
    // Detach while slot_ is still valid, since removing a standalone object flags its slot.
    // Clearing the slot afterwards wipes that flag, but the missing uid then has the same effect
    // on its pairs.
    DetachCollider(c);
    const auto slot = static_cast<uint32_t>(c->slot_);
    slots_[slot] = {};
    freeSlots_.push_back(slot);
    c->slot_ = -1;
    c->uid_ = 0;
    wakePending_ = true;  // pairs with the dead uid wake their other side
}

// Searches from the collider's own object up to the root, and the nearest registered body wins. A
// body that is not registered is passed over, so one further up can take the collider.
Rigidbody* PhysicsWorld::FindBodyFor(const Collider& c) const {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->registered_) return rb;
    return nullptr;
}

// Decides where the collider belongs and moves it only if that has changed. Without a usable body
// it stands alone; a solid one joins the body's compound; a trigger keeps an object of its own but
// remembers the body it rides on. The stored parent and root let SyncWatches notice later that the
// hierarchy has changed.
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
    // The form and the body are both right, so nothing is rebuilt. The pose is not refreshed here;
    // SyncWatches does that after homing.
    if (placed && c->body_ == target) return;
    DetachCollider(c);
    if (standalone)
        AddStandalone(c, target);
    else
        AddMember(target, c);
}

// Undoes whichever form the collider has. One without a shape has neither an object nor a child
// index, and then only the bookkeeping is cleared.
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
    // The shape is kept across a change of home as long as the scale still matches the one it was
    // built for.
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
    // The watch must exist before RefreshStandalone runs, because that also records the layer in
    // it.
    c->syncIndex_ = AddWatch(c->transform(), c, WatchKind::Standalone);
    c->moving_ = false;
    RefreshStandalone(c);
}

// Adds the object to Bullet, or takes it out and adds it again, since Bullet stores the filter
// group and mask at the time of adding. The broadphase handle tells whether the object is in the
// world. The collision flags are worked out afresh from the trigger, body and moving state.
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
    // With a filter callback installed, Bullet leaves pair decisions to it rather than comparing
    // group and mask, so the mask can be open. The group still serves the queries and the layer
    // refilter.
    bullet_->world->addCollisionObject(o, LayerBit(layer), -1);
    // Bullet's setActivationState does not leave DISABLE_DEACTIVATION once that is set, hence the
    // forced form.
    o->forceActivationState(body ? DISABLE_DEACTIVATION : (c->moving_ ? ACTIVE_TAG : ISLAND_SLEEPING));
    if (c->syncIndex_ >= 0) watches_[static_cast<size_t>(c->syncIndex_)].layer = layer;
}

void PhysicsWorld::RemoveStandalone(Collider* c) {
    // Bullet keeps a plain pointer to the object, so it has to leave the world before it is freed.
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
    // Bullet has been told not to refresh the boxes of inactive objects, so without this the
    // broadphase would go on finding a resting collider at its old place.
    bullet_->world->updateSingleAabb(o);
    // A trigger on a body is kinematic and kept awake already, so it needs none of the static
    // handling below.
    if (c->body_) return;
    // This names the step about to run. A move after step 7 stores 8, so the next FixedStep keeps
    // the collider kinematic; the one after compares with 9 and puts it to rest unless it has
    // moved again.
    c->movedStep_ = stepCount_ + 1;
    // Triggers hold nothing up, so moving one gives no sleeping body a reason to wake.
    if (!c->isTrigger_) {
        slots_[static_cast<size_t>(c->slot_)].wakeNeighbours = true;
        wakePending_ = true;
    }
    // Only the first move in a row enters the list, so a collider is never in movingStatics_
    // twice.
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
        // The assignment below frees the old shape, which the object still points to, so the
        // object leaves the world first.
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
        // The body stays out of the world for now and is marked dirty, which leaves the rest to
        // FlushDirtyBodies.
        rb->MarkDirty();
    } else {
        // The collider has no form yet, as with a mesh that was empty until now. The shape must be
        // dropped because AddStandalone would otherwise keep one whose scale still matches.
        c->shape_.reset();
        DetachCollider(c);
        HomeCollider(c);
    }
}

// ===== transform watch =====

namespace {

// A watch's tag for its transform: where its owner keeps the watch's index.
int* WatchTag(void* owner, detail::WatchKind kind) {
    // The tag points into the component rather than into watches_, so it stays valid when that
    // vector grows or is reordered.
    return kind == detail::WatchKind::Body
               ? &detail::PhysicsInternals::SyncIndex(*static_cast<Rigidbody*>(owner))
               : &detail::PhysicsInternals::SyncIndex(*static_cast<Collider*>(owner));
}

}  // namespace

// The caller must store the returned index in the owner, because the tag registered here reads it
// from there.
int PhysicsWorld::AddWatch(Transform& t, void* owner, WatchKind kind) {
    // Reading the count also means the next change is reported.
    watches_.push_back({&t, &t.gameObject(), owner, t.changeCount(), t.gameObject().layer(), kind, false});
    t.AddObserver(*this, WatchTag(owner, kind));
    return static_cast<int>(watches_.size() - 1);
}

void PhysicsWorld::RemoveWatch(int index) {
    const auto i = static_cast<size_t>(index);
    // Fetched first, as the entry it comes from may be overwritten below.
    int* const tag = WatchTag(watches_[i].owner, watches_[i].kind);
    watches_[i].transform->RemoveObserver(*this, tag);
    if (watches_[i].pending) {
        // Tags name owners, not indices, so the moved watch below keeps its entry.
        auto it = std::find(changed_.begin(), changed_.end(), tag);
        if (it != changed_.end()) {
            *it = changed_.back();
            changed_.pop_back();
        }
    }
    *tag = -1;
    // The last watch fills the gap and its owner learns the new index. Removing index 1 of four
    // moves entry 3 to place 1 and writes 1 through its tag.
    if (i != watches_.size() - 1) {
        watches_[i] = watches_.back();
        *WatchTag(watches_[i].owner, watches_[i].kind) = index;
    }
    watches_.pop_back();
}

// Only queues the change. The pending flag keeps each tag in changed_ at most once, however often
// its transform reports before the next sync.
void PhysicsWorld::OnTransformChanged(Transform&, void* tag) {
    const int index = *static_cast<int*>(tag);
    if (index < 0) return;
    Watch& w = watches_[static_cast<size_t>(index)];
    if (w.pending) return;
    w.pending = true;
    changed_.push_back(static_cast<int*>(tag));
}

void PhysicsWorld::SyncWatches() {
    std::vector<Collider*>& rehome = orphans_;  // re-homed below together with real orphans
    // Careful: the work below may remove watches (their tags then name no index) and a transform may
    // report again meanwhile (into changed_, for the next sync).
    syncing_.swap(changed_);
    for (const int* tag : syncing_) {
        const int index = *tag;
        if (index < 0) continue;
        Watch& w = watches_[static_cast<size_t>(index)];
        // Cleared before the work, so that a change reported while it runs is queued again and not
        // lost.
        w.pending = false;
        const uint32_t count = w.transform->changeCount();
        const int layer = w.object->layer();
        // A report alone proves nothing new: the count and layer may already match what was last
        // applied.
        if (count == w.changeCount && layer == w.layer) continue;
        const bool moved = count != w.changeCount;
        const bool layerChanged = layer != w.layer;
        w.changeCount = count;
        w.layer = layer;
        if (w.kind == WatchKind::Body) {
            auto* rb = static_cast<Rigidbody*>(w.owner);
            // A new layer or scale affects the compound itself, so the body is marked dirty. A
            // plain move only needs the body placed anew.
            if (layerChanged || !SameScale(rb->transform().lossyScale(), rb->scale_))
                rb->MarkDirty();
            else if (moved && rb->inWorld_)
                TeleportBody(rb);
            continue;
        }
        auto* c = static_cast<Collider*>(w.owner);
        const Transform& t = c->transform();
        // Under a new parent or root the collider may belong to another body, so it is homed again
        // and not just moved.
        if (moved && (t.parent() != c->lastParent_ || &const_cast<Transform&>(t).root() != c->lastRoot_)) {
            rehome.push_back(c);  // homing edits this list; wait until the walk is over
            continue;
        }
        const bool rescaled = moved && !SameScale(t.lossyScale(), c->scale_);
        if (w.kind == WatchKind::Standalone) {
            // RebuildShape can remove this very watch, so w must not be used after the call.
            if (rescaled)
                RebuildShape(c);  // also re-adds, which covers a layer change
            else {
                // Move first: this may mark the collider as moving, and RefreshStandalone chooses
                // its flags from that.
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
    syncing_.clear();
    if (!orphans_.empty()) {
        std::vector<Collider*> list;
        // HomeCollider can erase from orphans_, so the walk goes over a list of its own.
        list.swap(orphans_);
        for (Collider* c : list) {
            if (!c->isInWorld()) continue;
            HomeCollider(c);
            // Homing returns early when the body is still the same, for example after a change of
            // parent below that body, so the new pose is applied here.
            if (c->object_)
                PlaceStandalone(c);
            else if (c->childIndex_ >= 0)
                UpdateMemberPose(c);
        }
    }
}

// Bullet asks the filter about a pair when its overlap begins, so a changed layer matrix reaches
// existing pairs only by adding objects again. This picks a small set of layers that covers all
// changed pairs and adds again only the objects on those.
void PhysicsWorld::RefilterChangedLayers() {
    std::array<uint32_t, kLayerCount> rows{};
    for (int l = 0; l < kLayerCount; ++l) rows[static_cast<size_t>(l)] = LayerMatrix::Row(l);
    // Objects by layer, from the groups Bullet holds (a body's group has every layer of its colliders).
    std::array<int, kLayerCount> count{};
    auto countGroup = [&](const btCollisionObject* o) {
        if (const btBroadphaseProxy* h = o->getBroadphaseHandle())
            for (int l = 0; l < kLayerCount; ++l)
                count[static_cast<size_t>(l)] += (h->m_collisionFilterGroup >> l) & 1;
    };
    for (Rigidbody* rb : bodies_)
        if (rb->inWorld_) countGroup(rb->body_.get());
    for (const Watch& w : watches_)
        if (w.kind == WatchKind::Standalone) countGroup(static_cast<Collider*>(w.owner)->object_.get());
    // A pair of layers is filtered again when one of its sides goes back in: pick the smaller side of
    // each changed pair not yet covered.
    uint32_t redo = 0;
    for (int a = 0; a < kLayerCount; ++a) {
        const uint32_t changed = rows[static_cast<size_t>(a)] ^ filteredRows_[static_cast<size_t>(a)];
        // Starting at a visits each pair of layers once, including a layer with itself.
        for (int b = a; b < kLayerCount; ++b) {
            if (!((changed >> b) & 1u) || (redo & (LayerBit(a) | LayerBit(b)))) continue;
            // If layers 2 and 5 changed with 3 objects on layer 2 and 400 on layer 5, layer 2 is
            // chosen and only those 3 objects are added again.
            redo |=
                count[static_cast<size_t>(a)] <= count[static_cast<size_t>(b)] ? LayerBit(a) : LayerBit(b);
        }
    }
    filteredRows_ = rows;
    if (!redo) return;
    auto affected = [&](const btCollisionObject* o) {
        const btBroadphaseProxy* h = o->getBroadphaseHandle();
        return h && (h->m_collisionFilterGroup & static_cast<int>(redo)) != 0;
    };
    // Careful: re-adding edits no list we walk here except through RefreshStandalone, which only touches
    // the watch's layer field.
    for (Rigidbody* rb : bodies_) {
        if (!rb->inWorld_ || !affected(rb->body_.get())) continue;
        RemoveBodyFromWorld(rb);
        AddBodyToWorld(rb);
    }
    for (const Watch& w : watches_) {
        if (w.kind != WatchKind::Standalone) continue;
        auto* c = static_cast<Collider*>(w.owner);
        if (affected(c->object_.get())) RefreshStandalone(c);
    }
}

// Wakes dynamic bodies whose touching partner was removed, moved or added again, since a sleeping
// body would otherwise not notice that its support is gone.
void PhysicsWorld::WakeFlaggedNeighbours() {
    if (!wakePending_) return;
    wakePending_ = false;
    auto wake = [this](uint32_t slot) {
        // Called only for live slots, so the collider is not null here.
        Rigidbody* rb = slots_[slot].collider->body_;
        if (rb && rb->inWorld_ && !rb->isKinematic_) rb->body_->activate(true);
    };
    for (const Pair& p : pairs_) {
        if (!p.inUse || !p.touching) continue;
        // The key holds both uids, A in the upper 32 bits and B in the lower: 0x0000000700000009
        // stands for uids 7 and 9.
        const bool aAlive = SlotAlive(p.slotA, static_cast<uint32_t>(p.key >> 32));
        const bool bAlive = SlotAlive(p.slotB, static_cast<uint32_t>(p.key));
        const bool aFlag = !aAlive || slots_[p.slotA].wakeNeighbours;
        const bool bFlag = !bAlive || slots_[p.slotB].wakeNeighbours;
        if (aFlag && bAlive) wake(p.slotB);
        if (bFlag && aAlive) wake(p.slotA);
    }
    // Cleared only after all pairs were looked at, because one flagged collider may touch several
    // bodies.
    for (ColliderSlot& s : slots_) s.wakeNeighbours = false;
}

// The uid must match as well, since the slot may have gone to another collider since the pair was
// recorded.
bool PhysicsWorld::SlotAlive(uint32_t slot, uint32_t uid) const {
    return slot < slots_.size() && slots_[slot].uid == uid && slots_[slot].collider;
}

void PhysicsWorld::SyncTransforms() {
    if (LayerMatrix::version() != layerVersion_) {
        layerVersion_ = LayerMatrix::version();
        RefilterChangedLayers();
    }
    SyncWatches();
    // Bodies are flushed last, because applying the watches is what marks many of them dirty.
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
        // The last entry takes this place, so i stays where it is and that entry is examined next.
        movingStatics_[i] = movingStatics_.back();
        movingStatics_.pop_back();
        btCollisionObject* o = c->object_.get();
        o->setCollisionFlags((o->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT) |
                             btCollisionObject::CF_STATIC_OBJECT);
        o->forceActivationState(ISLAND_SLEEPING);
    }
    // Done before the step, so that a body whose support has gone takes part in this step already.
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
