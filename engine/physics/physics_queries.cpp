// Physics:: — ray, line, sphere casts and sphere overlaps on the running world, and the global settings.
#include <algorithm>

#include "engine/core/statics.h"
#include "engine/physics/detail/physics_internals.h"
#include "engine/physics/physics.h"

namespace sky {

using detail::FromBt;
using detail::PhysicsInternals;
using detail::ToBt;

namespace {

bool gQueriesHitTriggers = true;
bool gAutoSyncTransforms = false;

SKY_STATIC_RESET {
    gQueriesHitTriggers = true;
    gAutoSyncTransforms = false;
}

PhysicsWorld* QueryWorld() {
    PhysicsWorld* w = PhysicsWorld::Find();
    if (w) PhysicsInternals::PrepareQuery(*w, gAutoSyncTransforms);
    return w;
}

// Which objects and colliders a query may report.
struct QueryFilter {
    const PhysicsWorld* world;
    uint32_t mask;
    bool triggers;

    // Cheap test on the broadphase proxy: the group holds the layers of the object's colliders.
    bool Proxy(const btBroadphaseProxy* p) const {
        if (!(static_cast<uint32_t>(p->m_collisionFilterGroup) & mask)) return false;
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (o->getUserIndex() == detail::kNotOurs) return false;
        return triggers || !(o->getUserIndex2() & detail::kTriggerBit);
    }
    // Return the collider behind a hit on `o` (child of a compound, or triangle of a mesh), when it passes.
    Collider* Resolve(const btCollisionObject* o, int shapeIndex) const {
        Collider* c = PhysicsInternals::Resolve(*world, o, PhysicsInternals::IsMulti(o) ? shapeIndex : -1);
        if (!c || !((mask >> PhysicsInternals::Layer(*c)) & 1u)) return nullptr;
        if (!triggers && c->isTrigger()) return nullptr;
        return c;
    }
};

bool WantTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && gQueriesHitTriggers);
}

int ShapeIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

int TriangleOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    // Only a mesh collider's object reports triangles; a compound reports its child index there.
    return o->getUserIndex() == detail::kColliderObject && info ? info->m_triangleIndex : -1;
}

void FillHit(RaycastHit& hit, const Vector3& point, const Vector3& normal, float distance, Collider* c,
             int triangle) {
    hit.point = point;
    hit.normal = Normalized(normal);
    hit.distance = distance;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &c->transform();
    hit.triangleIndex = triangle;
}

class ClosestRay final : public btCollisionWorld::ClosestRayResultCallback {
public:
    ClosestRay(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestRayResultCallback(from, to), filter_(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter_.Proxy(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = filter_.Resolve(r.m_collisionObject, ShapeIndex(r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        collider = c;
        triangle = TriangleOf(r.m_collisionObject, r.m_localShapeInfo);
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    Collider* collider = nullptr;
    int triangle = -1;

private:
    QueryFilter filter_;
};

struct RayHitRecord {
    float fraction;
    Vector3 normal;
    Collider* collider;
    int triangle;
};

class AllRay final : public btCollisionWorld::RayResultCallback {
public:
    explicit AllRay(const QueryFilter& f) : filter_(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter_.Proxy(p); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = filter_.Resolve(r.m_collisionObject, ShapeIndex(r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        const btVector3 n = normalInWorldSpace
                                ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hits.push_back({static_cast<float>(r.m_hitFraction), FromBt(n), c,
                        TriangleOf(r.m_collisionObject, r.m_localShapeInfo)});
        return m_closestHitFraction;  // keep going: we want them all
    }
    std::vector<RayHitRecord> hits;

private:
    QueryFilter filter_;
};

class ClosestSweep final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    ClosestSweep(const btVector3& from, const btVector3& to, const QueryFilter& f)
        : ClosestConvexResultCallback(from, to), filter_(f) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return filter_.Proxy(p); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= 0) return m_closestHitFraction;  // started inside: not a hit
        Collider* c = filter_.Resolve(r.m_hitCollisionObject, ShapeIndex(r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        collider = c;
        triangle = TriangleOf(r.m_hitCollisionObject, r.m_localShapeInfo);
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    Collider* collider = nullptr;
    int triangle = -1;

private:
    QueryFilter filter_;
};

// Collects colliders touching a query object into a caller's buffer, each once.
class OverlapCollector final : public btCollisionWorld::ContactResultCallback {
public:
    OverlapCollector(const QueryFilter& f, const btCollisionObject* query, std::span<Collider*> out,
                     std::vector<Collider*>* grow)
        : filter_(f), query_(query), out_(out), grow_(grow) {}
    bool needsCollision(btBroadphaseProxy* p) const override { return !full() && filter_.Proxy(p); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        if (cp.getDistance() > 0 || full()) return 0;
        const bool first = w0->getCollisionObject() == query_;
        Collider* c = filter_.Resolve(first ? w1->getCollisionObject() : w0->getCollisionObject(),
                                      first ? index1 : index0);
        if (!c) return 0;
        const Collider* const* begin = grow_ ? grow_->data() : out_.data();
        if (std::find(begin, begin + count, c) != begin + count) return 0;
        if (grow_)
            grow_->push_back(c);
        else
            out_[static_cast<size_t>(count)] = c;
        ++count;
        return 0;
    }
    int count = 0;

private:
    bool full() const { return !grow_ && static_cast<size_t>(count) >= out_.size(); }
    QueryFilter filter_;
    const btCollisionObject* query_;
    std::span<Collider*> out_;
    std::vector<Collider*>* grow_;
};

// Run an overlap of a sphere; results go to `out` or, when `grow` is set, are appended to it.
int Overlap(const Vector3& center, float radius, uint32_t mask, QueryTriggerInteraction q,
            std::span<Collider*> out, std::vector<Collider*>* grow) {
    PhysicsWorld* w = QueryWorld();
    if (!w || !(radius >= 0)) return 0;
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector collector({w, mask, WantTriggers(q)}, &query, out, grow);
    PhysicsInternals::BulletWorld(*w)->contactTest(&query, collector);
    return collector.count;
}

}  // namespace

// ---- casts ----

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
    PhysicsWorld* w = QueryWorld();
    if (!w) return false;
    const Vector3 dir = direction / len;
    const float dist = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    ClosestRay cb(from, to, {w, layerMask, WantTriggers(triggers)});
    w->world_->rayTest(from, to, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    FillHit(hit, FromBt(cb.m_hitPointWorld), FromBt(cb.m_hitNormalWorld), cb.m_closestHitFraction * dist,
            cb.collider, cb.triangle);
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
    const Vector3 d = end - start;
    return Raycast(start, d, hit, glm::length(d), layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, uint32_t layerMask,
                       QueryTriggerInteraction triggers) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> out;
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0)) return out;
    PhysicsWorld* w = QueryWorld();
    if (!w) return out;
    const Vector3 dir = direction / len;
    const float dist = std::min(maxDistance, kMaxRayLength);
    AllRay cb({w, layerMask, WantTriggers(triggers)});
    w->world_->rayTest(ToBt(origin), ToBt(origin + dir * dist), cb);
    auto& hits = cb.hits;
    std::sort(hits.begin(), hits.end(),
              [](const RayHitRecord& a, const RayHitRecord& b) { return a.fraction < b.fraction; });
    out.reserve(hits.size());
    for (const RayHitRecord& h : hits) {
        // One hit per collider (a ray through a mesh meets several of its triangles): the nearest.
        if (std::any_of(out.begin(), out.end(),
                        [&](const RaycastHit& o) { return o.collider == h.collider; }))
            continue;
        RaycastHit& r = out.emplace_back();
        FillHit(r, origin + dir * (h.fraction * dist), h.normal, h.fraction * dist, h.collider, h.triangle);
    }
    return out;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (!(radius > 0)) return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
    const float len = glm::length(direction);
    if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
    PhysicsWorld* w = QueryWorld();
    if (!w) return false;
    const Vector3 dir = direction / len;
    const float dist = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    btSphereShape sphere(radius);
    ClosestSweep cb(from, to, {w, layerMask, WantTriggers(triggers)});
    w->world_->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                               btTransform(btQuaternion::getIdentity(), to), cb, 0.f);
    if (!cb.hasHit() || !cb.collider) return false;
    FillHit(hit, FromBt(cb.m_hitPointWorld), FromBt(cb.m_hitNormalWorld), cb.m_closestHitFraction * dist,
            cb.collider, cb.triangle);
    return true;
}

// ---- overlaps ----

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, uint32_t layerMask,
                                              QueryTriggerInteraction triggers) {
    std::vector<Collider*> out;
    Overlap(center, radius, layerMask, triggers, {}, &out);
    return out;
}

int Physics::OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                   uint32_t layerMask, QueryTriggerInteraction triggers) {
    if (results.empty()) return 0;
    return Overlap(center, radius, layerMask, triggers, results, nullptr);
}

bool Physics::CheckSphere(const Vector3& center, float radius, uint32_t layerMask,
                          QueryTriggerInteraction triggers) {
    Collider* one = nullptr;
    return Overlap(center, radius, layerMask, triggers, std::span<Collider*>(&one, 1), nullptr) > 0;
}

// ---- settings ----

Vector3 Physics::gravity() {
    const PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Get().SetGravity(g); }

void Physics::LayerCollision(int a, int b, bool collide) { sky::LayerMatrix::Set(a, b, collide); }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { sky::LayerMatrix::Set(a, b, !ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return !sky::LayerMatrix::Get(a, b); }

bool Physics::queriesHitTriggers() { return gQueriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool on) { gQueriesHitTriggers = on; }
bool Physics::autoSyncTransforms() { return gAutoSyncTransforms; }
void Physics::SetAutoSyncTransforms(bool on) { gAutoSyncTransforms = on; }

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->SyncTransforms();
}

}  // namespace sky
