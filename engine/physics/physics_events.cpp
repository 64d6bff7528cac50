// The parts of the step around Bullet's: moves and velocities before it, write-back after it, and the
// contact pairs turned into enter/exit events.
#include <algorithm>
#include <limits>

#include "engine/physics/detail/physics_internals.h"
#include "engine/physics/detail/physics_world_state.h"
#include "engine/physics/physics_world.h"

namespace sky {

using detail::FromBt;
using detail::PhysicsInternals;
using detail::ToBt;

namespace {

// A pair starts touching when its surfaces are this close, or when the solver pushed them apart
// (a fast body can be stopped by a speculative contact before the surfaces meet). Once touching it
// stays so while Bullet keeps contact points (up to its breaking threshold, 2 cm): the gap between the
// two keeps resting contacts from flickering.
constexpr float kEnterDistance = 0.005f;
// Distance recorded for a pair whose objects both sleep: it keeps a touching pair, never starts one.
constexpr float kFrozen = std::numeric_limits<float>::max();

Vector3 LinearVelocityOf(const Collider& c) {
    const Rigidbody* rb = c.attachedRigidbody();
    if (!rb || !rb->isInWorld()) return vec3::zero;
    return rb->isKinematic() ? rb->velocity() : PhysicsInternals::PreStepVelocity(*rb);
}

}  // namespace

Collider* PhysicsInternals::Resolve(const btCollisionObject* o, int childIndex) {
    switch (o->getUserIndex()) {
        case detail::kColliderObject:
            return static_cast<Collider*>(o->getUserPointer());
        case detail::kBodyObject: {
            const auto* rb = static_cast<const Rigidbody*>(o->getUserPointer());
            const auto& m = rb->members_;
            if (m.size() == 1) return m[0];
            if (childIndex < 0 || static_cast<size_t>(childIndex) >= m.size()) return nullptr;
            return m[static_cast<size_t>(childIndex)];
        }
        default:
            return nullptr;
    }
}

void PhysicsWorld::CapturePreStep() {
    for (Rigidbody* rb : bodies_) {
        if (!rb->inWorld_) continue;
        btRigidBody* b = rb->body_.get();
        rb->preStepVelocity_ = FromBt(b->getLinearVelocity());
        if (!rb->hasMovePosition_ && !rb->hasMoveRotation_) continue;
        const btTransform& now = b->getWorldTransform();
        const Quaternion rot = rb->hasMoveRotation_ ? rb->moveRotation_ : FromBt(now.getRotation());
        const Vector3 pos = rb->hasMovePosition_
                                ? rb->movePosition_
                                : FromBt(now.getOrigin()) - FromBt(now.getRotation()) * rb->centerOfMass_;
        const detail::Pose frame = PhysicsInternals::BodyFrameAt(*rb, pos, rot);
        const btTransform target = ToBt(frame.position, frame.rotation);
        // A kinematic body keeps its last pose as the interpolation start, so Bullet sweeps it and gives
        // it the velocity that pushes what it meets; a dynamic body is simply placed.
        b->setWorldTransform(target);
        if (!rb->isKinematic_) {
            b->setInterpolationWorldTransform(target);
            b->activate(true);
        }
        b->updateInertiaTensor();
        rb->hasMovePosition_ = rb->hasMoveRotation_ = false;
        rb->movedThisStep_ = true;
    }
}

void PhysicsWorld::WriteBack() {
    // Kinematic bodies and the triggers riding on bodies never sleep: Bullet tests their pairs every step.
    bodiesAtRest_ = true;
    for (Rigidbody* rb : bodies_) {
        if (!rb->inWorld_) continue;
        btRigidBody* b = rb->body_.get();
        if (rb->isKinematic_ || !rb->triggers_.empty() || b->isActive()) bodiesAtRest_ = false;
        if (rb->isKinematic_ ? !rb->movedThisStep_ : !b->isActive()) continue;
        rb->movedThisStep_ = false;
        const btTransform& x = b->getWorldTransform();
        const Quaternion rot = FromBt(x.getRotation());
        Transform& t = rb->transform();
        t.SetPositionAndRotation(FromBt(x.getOrigin()) - rot * rb->centerOfMass_, rot);
        // Our own write is not a teleport.
        watches_[static_cast<size_t>(rb->syncIndex_)].changeCount = t.changeCount();
    }
}

PhysicsWorld::Pair* PhysicsWorld::NewPair(Collider* c0, Collider* c1, bool multi, uint32_t& index) {
    if (!c0 || !c1 || c0 == c1) return nullptr;
    if (!freePairs_.empty()) {
        index = freePairs_.back();
        freePairs_.pop_back();
    } else {
        index = static_cast<uint32_t>(pairs_.size());
        pairs_.emplace_back().generation = 1;
    }
    Pair& p = pairs_[index];
    const bool aIs0 = c0->uid_ < c1->uid_;
    const Collider* a = aIs0 ? c0 : c1;
    const Collider* b = aIs0 ? c1 : c0;
    p.key = (static_cast<uint64_t>(a->uid_) << 32) | b->uid_;
    p.slotA = static_cast<uint32_t>(a->slot_);
    p.slotB = static_cast<uint32_t>(b->slot_);
    p.manifold = nullptr;  // the caller names this step's manifold
    p.seenStep = 0;
    p.points = 0;
    p.inUse = true;
    p.touching = false;
    p.trigger = c0->isTrigger_ || c1->isTrigger_;
    p.multi = multi;
    p.aIsBody0 = aIs0;
    if (multi) multiPairs_.emplace(p.key, index);
    return &p;
}

void PhysicsWorld::FreePair(uint32_t index) {
    Pair& p = pairs_[index];
    if (p.multi) multiPairs_.erase(p.key);
    if (p.touching) --touchingCount_;
    p.inUse = false;
    p.touching = false;
    ++p.generation;
    freePairs_.push_back(index);
}

void PhysicsWorld::UpdatePairs() {
    events_.clear();
    contacts_.clear();
    enters_.clear();
    exits_.clear();

    // 0. A world at rest: nothing was awake in this step and every manifold was frozen at the last scan,
    // so Bullet tested no pair and made or dropped no manifold (that takes an awake object, or a removal,
    // which changes the count). The scan would find what it found last time: skip it.
    const int count = bullet_->dispatcher->getNumManifolds();
    if (bodiesAtRest_ && movingStatics_.empty() && lastScanFrozen_ && count == lastScanManifolds_) return;
    const uint64_t step = ++scanCount_;
    lastScanManifolds_ = count;
    lastScanFrozen_ = true;

    // 1. Every manifold updates its pair: how many points, how close, how hard the solver pushed.
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = bullet_->dispatcher->getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Sleeping pairs were not re-tested: their points are stale, so they only keep what they had.
        const bool frozen = !o0->isActive() && !o1->isActive();
        lastScanFrozen_ = lastScanFrozen_ && frozen;
        const bool multi0 = PhysicsInternals::IsMulti(o0), multi1 = PhysicsInternals::IsMulti(o1);
        if (!multi0 && !multi1) {
            // The manifold always joins the same two colliders (a collider that changes takes its object
            // out of the world, which frees the manifold), so it names its record in the two ids Bullet
            // keeps for serialisation only; a new manifold starts with zeros there.
            Pair* p = nullptr;
            uint32_t index = static_cast<uint32_t>(m->m_companionIdA - 1);
            if (m->m_companionIdA > 0 && index < pairs_.size() && pairs_[index].inUse &&
                pairs_[index].generation == static_cast<uint32_t>(m->m_companionIdB)) {
                p = &pairs_[index];
            } else {
                if (points == 0) continue;
                p = NewPair(PhysicsInternals::Resolve(o0, -1), PhysicsInternals::Resolve(o1, -1), false,
                            index);
                if (!p) continue;
                m->m_companionIdA = static_cast<int>(index + 1);
                m->m_companionIdB = static_cast<int>(p->generation);
            }
            p->seenStep = step;
            p->manifold = m;
            p->points = static_cast<uint32_t>(points);
            p->frozen = frozen;
            p->minDistance = kFrozen;
            p->impulse = 0;
            if (!frozen) {
                for (int j = 0; j < points; ++j) {
                    const btManifoldPoint& pt = m->getContactPoint(j);
                    p->minDistance = std::min(p->minDistance, static_cast<float>(pt.getDistance()));
                    p->impulse += pt.getAppliedImpulse();
                }
            }
            continue;
        }
        // A compound's points belong to different colliders: each point feeds the pair it names.
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            Collider* c0 = PhysicsInternals::Resolve(o0, multi0 ? pt.m_index0 : -1);
            Collider* c1 = PhysicsInternals::Resolve(o1, multi1 ? pt.m_index1 : -1);
            if (!c0 || !c1 || c0 == c1) continue;
            const uint64_t key = c0->uid_ < c1->uid_ ? (static_cast<uint64_t>(c0->uid_) << 32) | c1->uid_
                                                     : (static_cast<uint64_t>(c1->uid_) << 32) | c0->uid_;
            Pair* p;
            uint32_t index;
            if (auto it = multiPairs_.find(key); it != multiPairs_.end())
                p = &pairs_[it->second];
            else if (!(p = NewPair(c0, c1, true, index)))
                continue;
            if (p->seenStep != step) {
                p->seenStep = step;
                p->points = 0;
                p->minDistance = kFrozen;
                p->impulse = 0;
                p->frozen = true;
            }
            p->manifold = m;
            ++p->points;
            p->frozen = p->frozen && frozen;
            if (!frozen) {
                p->minDistance = std::min(p->minDistance, static_cast<float>(pt.getDistance()));
                p->impulse += pt.getAppliedImpulse();
            }
        }
    }

    // 2. Compare with last step: a pair starts touching when close (or pushed), and stops when its points
    // are gone or Bullet dropped its manifold. A freed record keeps its key and slots until reused.
    for (uint32_t i = 0; i < pairs_.size(); ++i) {
        if (!pairs_[i].inUse) continue;
        if (pairs_[i].seenStep != step) {
            if (pairs_[i].touching) exits_.push_back(i);
            FreePair(i);
            continue;
        }
        EvaluatePair(i);
    }

    // 3. Events: exits first, then enters (a body moving from one volume to the next leaves before it
    // arrives), each in the order the colliders entered the world.
    auto byKey = [this](uint32_t x, uint32_t y) { return pairs_[x].key < pairs_[y].key; };
    std::sort(exits_.begin(), exits_.end(), byKey);
    std::sort(enters_.begin(), enters_.end(), byKey);
    DropRestartedPairs();
    for (uint32_t i : exits_) QueueExit(pairs_[i]);
    for (uint32_t i : enters_) {
        const Pair& p = pairs_[i];
        Event& e = events_.emplace_back();
        e.a = slots_[p.slotA].collider;
        e.b = slots_[p.slotB].collider;
        e.type = p.trigger ? EventType::TriggerEnter : EventType::CollisionEnter;
        if (!p.trigger) BuildContacts(p, e);
    }
}

void PhysicsWorld::DropRestartedPairs() {
    // A body rebuilt in place (switched kinematic, given a new mass) takes its colliders out of Bullet
    // and back: their old pairs end and new ones start within the same step. Those two kept touching,
    // so neither the exit nor the enter is news. Both lists are sorted by key.
    size_t keptExits = 0, keptEnters = 0, e = 0;
    for (size_t x = 0; x < exits_.size(); ++x) {
        const uint64_t key = pairs_[exits_[x]].key;
        while (e < enters_.size() && pairs_[enters_[e]].key < key) enters_[keptEnters++] = enters_[e++];
        if (e < enters_.size() && pairs_[enters_[e]].key == key) {
            ++e;
            continue;
        }
        exits_[keptExits++] = exits_[x];
    }
    while (e < enters_.size()) enters_[keptEnters++] = enters_[e++];
    exits_.resize(keptExits);
    enters_.resize(keptEnters);
}

void PhysicsWorld::EvaluatePair(uint32_t index) {
    Pair& p = pairs_[index];
    if (p.points == 0) {
        if (p.touching) {
            p.touching = false;
            --touchingCount_;
            exits_.push_back(index);
        }
    } else if (!p.touching && !p.frozen && (p.minDistance <= kEnterDistance || p.impulse > 0)) {
        p.touching = true;
        ++touchingCount_;
        enters_.push_back(index);
    }
}

void PhysicsWorld::QueueExit(const Pair& p) {
    // A pair whose collider left the world ends silently (see Collider).
    if (!SlotAlive(p.slotA, static_cast<uint32_t>(p.key >> 32)) ||
        !SlotAlive(p.slotB, static_cast<uint32_t>(p.key)))
        return;
    Event& e = events_.emplace_back();
    e.a = slots_[p.slotA].collider;
    e.b = slots_[p.slotB].collider;
    e.type = p.trigger ? EventType::TriggerExit : EventType::CollisionExit;
    e.velocityBMinusA = LinearVelocityOf(*e.b.Get()) - LinearVelocityOf(*e.a.Get());
}

void PhysicsWorld::BuildContacts(const Pair& p, Event& e) {
    const btPersistentManifold* m = p.manifold;
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    const bool multi0 = PhysicsInternals::IsMulti(m->getBody0()),
               multi1 = PhysicsInternals::IsMulti(m->getBody1());
    const Collider* first = p.aIsBody0 ? a : b;
    const Collider* second = p.aIsBody0 ? b : a;
    e.contactBegin = static_cast<uint32_t>(contacts_.size());
    btVector3 impulse(0, 0, 0);
    for (int j = 0; j < m->getNumContacts(); ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (multi0 && PhysicsInternals::Resolve(m->getBody0(), pt.m_index0) != first) continue;
        if (multi1 && PhysicsInternals::Resolve(m->getBody1(), pt.m_index1) != second) continue;
        // Bullet's normal points from the second object towards the first.
        const btVector3 n = p.aIsBody0 ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
        const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
        contacts_.push_back({FromBt(mid), FromBt(n), pt.getDistance()});
        impulse += n * pt.getAppliedImpulse();
    }
    e.contactCount = static_cast<uint32_t>(contacts_.size()) - e.contactBegin;
    // B's view: the same points with the normals turned round.
    for (uint32_t k = 0; k < e.contactCount; ++k) {
        ContactPoint cp = contacts_[e.contactBegin + k];
        cp.normal = -cp.normal;
        contacts_.push_back(cp);
    }
    e.impulseOnA = FromBt(impulse);
    e.velocityBMinusA = LinearVelocityOf(*b) - LinearVelocityOf(*a);
}

void PhysicsWorld::DispatchEvents() {
    if (events_.empty()) return;
    dispatching_ = true;
    // Index loop over a list no handler can reach; every call re-checks its weak references.
    for (size_t i = 0; i < events_.size(); ++i) {
        Deliver(events_[i], true);
        Deliver(events_[i], false);
    }
    dispatching_ = false;
    events_.clear();
}

void PhysicsWorld::Deliver(const Event& e, bool sideA) {
    const Ref<Collider>& selfRef = sideA ? e.a : e.b;
    const Ref<Collider>& otherRef = sideA ? e.b : e.a;
    auto valid = [&] {
        const Collider* s = selfRef.Get();
        const Collider* o = otherRef.Get();
        return s && o && s->isInWorld() && o->isInWorld();
    };
    if (!valid()) return;
    const bool collision = e.type == EventType::CollisionEnter || e.type == EventType::CollisionExit;
    const bool enter = e.type == EventType::TriggerEnter || e.type == EventType::CollisionEnter;
    const uint32_t begin = e.contactBegin + (sideA ? 0 : e.contactCount);
    const std::span<const ContactPoint> contacts(contacts_.data() + begin, e.contactCount);
    const float sign = sideA ? 1.f : -1.f;

    auto deliverTo = [&](GameObject& go) {
        const auto& comps = go.components();
        // Index loop: a handler may add components to this object.
        for (size_t k = 0; k < comps.size(); ++k) {
            if (!valid() || go.isDestroying() || !go.activeInHierarchy()) return;
            Component* c = comps[k].get();
            if (!c->isActiveAndEnabled()) continue;
            Collider& other = *otherRef.Get();
            if (!collision) {
                if (enter)
                    c->OnTriggerEnter(other);
                else
                    c->OnTriggerExit(other);
                continue;
            }
            Collision col;
            col.collider = &other;
            col.thisCollider = selfRef.Get();
            col.rigidbody = other.attachedRigidbody();
            col.contacts = contacts;
            col.impulse = e.impulseOnA * sign;
            col.relativeVelocity = e.velocityBMinusA * sign;
            if (enter)
                c->OnCollisionEnter(col);
            else
                c->OnCollisionExit(col);
        }
    };

    // 1. The collider's own object; 2. its rigid body's object when the collider sits below it.
    Ref<Rigidbody> body = selfRef.Get()->attachedRigidbody();
    Ref<GameObject> own = &selfRef.Get()->gameObject();
    if (!own->isDestroying() && own->activeInHierarchy()) deliverTo(*own);
    Rigidbody* rb = body.Get();
    if (!rb || !own || &rb->gameObject() == own.Get() || !valid()) return;
    GameObject& bodyObject = rb->gameObject();
    if (!bodyObject.isDestroying() && bodyObject.activeInHierarchy()) deliverTo(bodyObject);
}

}  // namespace sky
