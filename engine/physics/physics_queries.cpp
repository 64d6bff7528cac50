// Physics:: — ray, line, sphere casts and sphere overlaps on the running world, and the global settings.
#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/statics.h"
#include "engine/physics/detail/exact_cast.h"
#include "engine/physics/detail/physics_internals.h"
#include "engine/physics/detail/physics_world_state.h"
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

// Looks the world up without insisting on one, and prepares it before anything reads it, handing
// on the auto-sync setting. On null, each caller reports no hits.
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
        // A compound's group joins the layers of all its children, so passing here does not settle
        // the matter. A body with colliders on layers 3 and 5 has group 0x28 and passes mask 0x20
        // even when the ray meets the layer 3 child; Resolve then turns that child down by its own
        // layer.
        if (!(static_cast<uint32_t>(p->m_collisionFilterGroup) & mask)) return false;
        const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
        if (o->getUserIndex() == detail::kNotOurs) return false;
        return triggers || !(o->getUserIndex2() & detail::kTriggerBit);
    }
    // Return the collider behind a hit on `o` (child of a compound, or triangle of a mesh), when it passes.
    Collider* Resolve(const btCollisionObject* o, int shapeIndex) const {
        // For an object that is not multi, the index may be a mesh triangle, so -1 is passed
        // rather than letting it be read as a child number.
        Collider* c = PhysicsInternals::Resolve(o, PhysicsInternals::IsMulti(o) ? shapeIndex : -1);
        if (!c || !((mask >> PhysicsInternals::Layer(*c)) & 1u)) return nullptr;
        if (!triggers && c->isTrigger()) return nullptr;
        return c;
    }
};

// Collide overrides the global setting, UseGlobal follows its value at the time of the call, and
// any other choice leaves triggers out.
bool WantTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && gQueriesHitTriggers);
}

// Bullet gives no shape info for a plain convex shape; -1 then means that the hit names no part.
int ShapeIndex(const btCollisionWorld::LocalShapeInfo* info) { return info ? info->m_triangleIndex : -1; }

int TriangleOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    // Only a mesh collider's object reports triangles; a compound reports its child index there.
    return o->getUserIndex() == detail::kColliderObject && info ? info->m_triangleIndex : -1;
}

struct CastHit {
    float distance;
    Vector3 point;
    Vector3 normal;
    Collider* collider;
    int triangle;
};

// Fills the public record from the internal one. The transform is the body's when the collider is
// attached to one and the collider's own otherwise, so hits on different children of one body
// report the same transform. The collider must not be null, which holds because hits are added
// only after Accept returned one.
void FillHit(RaycastHit& hit, const CastHit& h) {
    hit.point = h.point;
    hit.normal = Normalized(h.normal);
    hit.distance = h.distance;
    hit.collider = h.collider;
    hit.rigidbody = h.collider->attachedRigidbody();
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &h.collider->transform();
    hit.triangleIndex = h.triangle;
}

glm::dvec3 ToDouble(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Vector3 ToFloat(const glm::dvec3& v) { return Vector3(v); }

// Cast against one box, sphere or capsule in closed form. Return 1 on a hit, 0 on a miss, -1 for a shape
// without a closed form here (Bullet's own test takes those).
int CastExact(const btCollisionShape* s, const btTransform& x, const glm::dvec3& o, const glm::dvec3& d,
              double radius, double maxT, detail::ShapeHit& hit) {
    const int type = s->getShapeType();
    if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE)
        return -1;
    const btMatrix3x3& b = x.getBasis();
    glm::dmat3 r;  // column-major: r[column][row]
    // Bullet's matrix is indexed row first and glm's column first, so the indices swap: Bullet's
    // row 0, column 2 lands in r[2][0].
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[j][i] = b[i][j];
    const glm::dvec3 at = ToDouble(x.getOrigin());
    // The transpose is the inverse only because the basis is a pure rotation. Lengths are then the
    // same in shape space and world space, so maxT goes in and hit.t comes out without scaling.
    const glm::dmat3 inv = glm::transpose(r);
    const glm::dvec3 lo = inv * (o - at), ld = inv * d;
    bool ok = false;
    switch (type) {
        case BOX_SHAPE_PROXYTYPE:
            // Bullet keeps the margin inside the box: with it, these are the collider's full half sizes.
            ok = detail::CastBox(lo, ld, radius,
                                 ToDouble(static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin()),
                                 maxT, hit);
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            ok = detail::CastSphere(lo, ld, radius, static_cast<const btSphereShape*>(s)->getRadius(), maxT,
                                    hit);
            break;
        default: {
            const auto* c = static_cast<const btCapsuleShape*>(s);
            // Bullet's half height covers the straight part of the capsule without its round ends,
            // which is why the radius goes along separately. The up axis lets one routine serve
            // capsules along x, y or z.
            ok = detail::CastCapsule(lo, ld, radius, c->getUpAxis(), c->getHalfHeight(), c->getRadius(), maxT,
                                     hit);
            break;
        }
    }
    if (!ok) return 0;
    // Back to world space: the normal is only turned, while the contact point is turned and then
    // moved by the shape's origin.
    hit.normal = r * hit.normal;
    hit.contact = at + r * hit.contact;
    return 1;
}

// One ray, or one swept sphere, through the broadphase. Boxes, spheres and capsules (also as children of a
// body's compound) are tested in closed form; anything else (triangle meshes) by Bullet, whose triangle
// test is exact for rays. Keeps the nearest hit, or every hit.
class Caster final : public btBroadphaseRayCallback {
public:
    // dir must be of unit length and length must be positive, as CastLine provides: hit points are
    // computed as origin plus dir times distance, and the Bullet callbacks divide by length. The
    // direction is normalized again in double so that the closed-form tests do not inherit float
    // rounding of its length. The Bullet sphere never gets smaller than 1e-4, and it is swept only
    // when radius is above zero.
    Caster(const QueryFilter& filter, const Vector3& origin, const Vector3& dir, float length, float radius,
           bool all, const Rigidbody* ignore)
        : filter_(filter),
          origin_(origin),
          dir_(dir),
          o_(origin),
          d_(glm::normalize(glm::dvec3(dir))),
          length_(length),
          radius_(radius),
          all_(all),
          ignore_(ignore),
          ignoreUid_(ignore ? PhysicsInternals::BodyUid(*ignore) : 0),
          sphere_(std::max(radius, 1e-4f)) {}

    void Run(btCollisionWorld& world) {
        // The same set-up Bullet's own ray and sweep tests give the tree walk.
        for (int i = 0; i < 3; ++i) {
            // A zero component has no inverse, so Bullet's large constant takes its place and the
            // tree walk avoids dividing by zero.
            m_rayDirectionInverse[i] = dir_[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir_[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        // This far limit stays at the full length for the whole walk. Objects behind the best hit
        // are still visited, and it is Limit that cuts their shape tests short.
        m_lambda_max = length_;
        const btVector3 grow(radius_, radius_, radius_);
        // The tree walk follows a thin line, so each box is grown by the radius to make up for the
        // sphere's thickness. With radius 0.5, a box lying 0.4 beside the path is still visited.
        world.getBroadphase()->rayTest(ToBt(origin_), ToBt(origin_ + dir_ * length_), *this, -grow, grow);
    }

    // The broadphase calls this for each proxy whose grown box the line crosses. Each exit returns
    // true, since skipping one object says nothing about the others.
    bool process(const btBroadphaseProxy* proxy) override {
        if (!filter_.Proxy(proxy)) return true;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // RefreshStandalone stores 0 here for colliders without a body, so without the first check
        // a cast that ignores nothing would skip all of them.
        if (ignoreUid_ != 0 && o->getUserIndex3() == ignoreUid_) return true;  // the body or its triggers
        Test(o, o->getCollisionShape(), o->getWorldTransform(), -1);
        return true;
    }

    bool found = false;
    CastHit best{};
    std::vector<CastHit> hits;  // every hit, when casting for all

private:
    class BulletRay;
    class BulletSweep;

    // In nearest-hit mode the search range shrinks with each better hit. After a hit at 4 on a
    // cast of length 10, later shapes are searched only up to 4, and a Bullet callback starts at
    // fraction 0.4. When collecting all hits it has to stay at full length, or the farther ones
    // would be lost.
    double Limit() const { return all_ || !found ? length_ : best.distance; }

    void Add(const CastHit& h) {
        if (all_) {
            // Hits are kept in broadphase order and may name one collider several times;
            // RaycastAll sorts and thins them afterwards.
            hits.push_back(h);
        } else if (!found || h.distance < best.distance) {
            best = h;
            found = true;
        }
    }

    // The uid test in process drops whole objects early. This one asks the collider itself, so a
    // collider attached to the ignored body is dropped even if its object carries another uid.
    Collider* Accept(const btCollisionObject* o, int shapeIndex) const {
        Collider* c = filter_.Resolve(o, shapeIndex);
        return c && ignore_ && c->attachedRigidbody() == ignore_ ? nullptr : c;
    }

    // Goes down through compounds until it reaches a plain shape. The index of the compound child
    // travels along, because Resolve needs it to find the collider behind the hit; -1 means that
    // the object's shape is not a compound.
    void Test(const btCollisionObject* o, const btCollisionShape* s, const btTransform& x, int child) {
        if (s->isCompound()) {
            const auto* compound = static_cast<const btCompoundShape*>(s);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                Test(o, compound->getChildShape(i), x * compound->getChildTransform(i), i);
            return;
        }
        detail::ShapeHit h;
        const int exact = CastExact(s, x, o_, d_, radius_, Limit(), h);
        // A miss in closed form is final. Only -1, a shape that CastExact does not handle, goes on
        // to Bullet below.
        if (exact == 0) return;
        if (exact > 0) {
            if (Collider* c = Accept(o, child))
                Add({static_cast<float>(h.t), ToFloat(h.contact), ToFloat(h.normal), c, -1});
            return;
        }
        if (radius_ > 0)
            BulletSweepOne(o, s, x, child);
        else
            BulletRayOne(o, s, x, child);
    }

    void BulletRayOne(const btCollisionObject* o, const btCollisionShape* s, const btTransform& x, int child);
    void BulletSweepOne(const btCollisionObject* o, const btCollisionShape* s, const btTransform& x,
                        int child);

    QueryFilter filter_;
    Vector3 origin_, dir_;
    glm::dvec3 o_, d_;
    float length_, radius_;
    bool all_;
    const Rigidbody* ignore_;
    int ignoreUid_;
    btSphereShape sphere_;  // the swept shape for Bullet's sweeps
};

// Passes Bullet's ray hits on one shape to the Caster. The collision object, the transform and the
// child index are held here because the shape is tested on its own, outside its compound, and
// Bullet's result does not tell which child it was.
class Caster::BulletRay final : public btCollisionWorld::RayResultCallback {
public:
    BulletRay(Caster& c, const btCollisionObject* o, const btTransform& x, int child)
        : caster_(c), object_(o), x_(x), child_(child) {
        // Starting at the best hit so far lets Bullet discard farther triangles before it reports
        // them.
        m_closestHitFraction = static_cast<btScalar>(c.Limit() / c.length_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int index = child_ >= 0 ? child_ : ShapeIndex(r.m_localShapeInfo);
        Collider* c = caster_.Accept(object_, index);
        // A rejected collider leaves the cut-off alone, so it cannot hide an accepted one behind
        // it.
        if (!c) return m_closestHitFraction;
        m_collisionObject = object_;
        // A local normal is turned by the transform of the shape tested, which for a compound
        // child already includes the child's own rotation.
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : x_.getBasis() * r.m_hitNormalLocal;
        // A fraction of 0.25 on a cast of length 20 is a distance of 5, and the point lies 5 units
        // along the unit direction.
        const float distance = r.m_hitFraction * caster_.length_;
        caster_.Add({distance, caster_.origin_ + caster_.dir_ * distance, FromBt(n), c,
                     child_ >= 0 ? -1 : TriangleOf(object_, r.m_localShapeInfo)});
        // The returned value is Bullet's cut-off for the triangles that follow. When collecting
        // all hits it stays at 1, since lowering it would lose the triangles behind this one.
        if (!caster_.all_) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }

private:
    Caster& caster_;
    const btCollisionObject* object_;
    btTransform x_;
    int child_;
};

// The counterpart of BulletRay for a swept sphere, with the same rules for rejected colliders and
// for normals. It differs in dropping hits at fraction 0 and in taking the contact point from
// Bullet, because the touched point does not lie on the centre's path in general.
class Caster::BulletSweep final : public btCollisionWorld::ConvexResultCallback {
public:
    BulletSweep(Caster& c, const btCollisionObject* o, const btTransform& x, int child)
        : caster_(c), object_(o), x_(x), child_(child) {
        m_closestHitFraction = static_cast<btScalar>(c.Limit() / c.length_);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction <= 0) return m_closestHitFraction;  // started inside: not a hit
        const int index = child_ >= 0 ? child_ : ShapeIndex(r.m_localShapeInfo);
        Collider* c = caster_.Accept(object_, index);
        if (!c) return m_closestHitFraction;
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : x_.getBasis() * r.m_hitNormalLocal;
        // Fraction times length is how far the sphere's centre travels before it touches. The
        // point is passed on unchanged, since Bullet delivers sweep hit points in world space in
        // spite of the field's name.
        caster_.Add({r.m_hitFraction * caster_.length_, FromBt(r.m_hitPointLocal), FromBt(n), c,
                     child_ >= 0 ? -1 : TriangleOf(object_, r.m_localShapeInfo)});
        // Casts with a radius come only from SphereCast, which wants the nearest hit, so the
        // cut-off drops here without a look at all_.
        m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }

private:
    Caster& caster_;
    const btCollisionObject* object_;
    btTransform x_;
    int child_;
};

void Caster::BulletRayOne(const btCollisionObject* o, const btCollisionShape* s, const btTransform& x,
                          int child) {
    // The segment spans the full length even when a nearer hit is known, because the callback
    // turns fractions into distances with length_. The callback's starting fraction is what
    // shortens the search.
    BulletRay cb(*this, o, x, child);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin_));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin_ + dir_ * length_));
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(o), s, x, cb);
}

void Caster::BulletSweepOne(const btCollisionObject* o, const btCollisionShape* s, const btTransform& x,
                            int child) {
    BulletSweep cb(*this, o, x, child);
    const btTransform from(btQuaternion::getIdentity(), ToBt(origin_));
    const btTransform to(btQuaternion::getIdentity(), ToBt(origin_ + dir_ * length_));
    // A sphere looks the same however it is turned, so both ends of the sweep use the identity
    // rotation. The last argument allows no penetration.
    btCollisionWorld::objectQuerySingle(&sphere_, from, to, const_cast<btCollisionObject*>(o), s, x, cb, 0.f);
}

// Collects colliders touching a query object into a caller's buffer, each once.
class OverlapCollector final : public btCollisionWorld::ContactResultCallback {
public:
    // With grow set, the results go into that vector without a limit. Otherwise the size of out is
    // the limit, and colliders beyond it are not reported.
    OverlapCollector(const QueryFilter& f, const btCollisionObject* query, std::span<Collider*> out,
                     std::vector<Collider*>* grow)
        : filter_(f), query_(query), out_(out), grow_(grow) {}
    // Once the buffer is full, the remaining objects are turned down before their costly shape
    // test.
    bool needsCollision(btBroadphaseProxy* p) const override { return !full() && filter_.Proxy(p); }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // Bullet can also report points where the shapes are still slightly apart. Those have a
        // positive distance and do not count; exact touching, at distance 0, does.
        if (cp.getDistance() > 0 || full()) return 0;
        // The query sphere may be on either side of the pair, so the object and index are taken
        // from whichever side is not the sphere.
        const bool first = w0->getCollisionObject() == query_;
        Collider* c = filter_.Resolve(first ? w1->getCollisionObject() : w0->getCollisionObject(),
                                      first ? index1 : index0);
        if (!c) return 0;
        const Collider* const* begin = grow_ ? grow_->data() : out_.data();
        // One collider can yield several contact points or triangles, so what was collected so far
        // is searched first. The search covers count entries from the start of the storage, so a
        // grow vector has to come in empty, as the one from OverlapSphere does.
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
    // Written as a negation so that a NaN radius is refused along with negative ones. Zero passes
    // and becomes a sphere of 1e-4, close to a point test.
    if (!w || !(radius >= 0)) return 0;
    btSphereShape sphere(std::max(radius, 1e-4f));
    // This object lives only for the call and is never added to the world; contactTest checks it
    // against the objects that are there.
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    OverlapCollector collector({w, mask, WantTriggers(q)}, &query, out, grow);
    PhysicsInternals::BulletWorld(*w)->contactTest(&query, collector);
    return collector.count;
}

}  // namespace

// ---- casts ----

namespace {

// A cast's unit direction and length, or false when it can hit nothing.
bool CastLine(const Vector3& direction, float maxDistance, Vector3& dir, float& length) {
    const float len = glm::length(direction);
    // The negated comparisons also refuse NaN. An infinite maxDistance passes and is cut to
    // kMaxRayLength below. The direction's own length plays no part in the range: (0, 0, 2)
    // becomes (0, 0, 1), and maxDistance counts in world units.
    if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
    dir = direction / len;
    length = std::min(maxDistance, Physics::kMaxRayLength);
    return true;
}

}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    Vector3 dir;
    float length;
    // The line is checked first, so a cast that can hit nothing does not look up or prepare the
    // world. On each false return, hit is left as the caller passed it.
    if (!CastLine(direction, maxDistance, dir, length)) return false;
    PhysicsWorld* w = QueryWorld();
    if (!w) return false;
    Caster cast({w, layerMask, WantTriggers(triggers)}, origin, dir, length, 0.f, false, ignore);
    cast.Run(*w->bullet_->world);
    if (!cast.found) return false;
    FillHit(hit, cast.best);
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers, ignore);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, uint32_t layerMask,
                       QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    const Vector3 d = end - start;
    // The difference may go in unnormalized, since Raycast scales it to unit length, and its
    // length as the range keeps hits beyond end out. Equal points give a length of 0 and therefore
    // no hit.
    return Raycast(start, d, hit, glm::length(d), layerMask, triggers, ignore);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, uint32_t layerMask,
                       QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    RaycastHit hit;
    return Linecast(start, end, hit, layerMask, triggers, ignore);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask,
                                            QueryTriggerInteraction triggers, const Rigidbody* ignore) {
    std::vector<RaycastHit> out;
    Vector3 dir;
    float length;
    if (!CastLine(direction, maxDistance, dir, length)) return out;
    PhysicsWorld* w = QueryWorld();
    if (!w) return out;
    Caster cast({w, layerMask, WantTriggers(triggers)}, origin, dir, length, 0.f, true, ignore);
    cast.Run(*w->bullet_->world);
    auto& hits = cast.hits;
    // The sort has to come before the duplicate check below, which keeps the first hit it sees of
    // each collider. With a mesh hit at 3 and 7 and a box at 5, the result is the mesh at 3 and
    // then the box at 5.
    std::sort(hits.begin(), hits.end(),
              [](const CastHit& a, const CastHit& b) { return a.distance < b.distance; });
    out.reserve(hits.size());
    for (const CastHit& h : hits) {
        // One hit per collider (a ray through a mesh meets several of its triangles): the nearest.
        if (std::any_of(out.begin(), out.end(),
                        [&](const RaycastHit& o) { return o.collider == h.collider; }))
            continue;
        FillHit(out.emplace_back(), h);
    }
    return out;
}

bool Physics::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                         float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers,
                         const Rigidbody* ignore) {
    // A zero, negative or NaN radius turns the cast into a plain ray, so the Caster below gets
    // only positive radii.
    if (!(radius > 0)) return Raycast(origin, direction, hit, maxDistance, layerMask, triggers, ignore);
    Vector3 dir;
    float length;
    if (!CastLine(direction, maxDistance, dir, length)) return false;
    PhysicsWorld* w = QueryWorld();
    if (!w) return false;
    Caster cast({w, layerMask, WantTriggers(triggers)}, origin, dir, length, radius, false, ignore);
    cast.Run(*w->bullet_->world);
    if (!cast.found) return false;
    FillHit(hit, cast.best);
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
    // An empty buffer can hold no result, so return before the world is looked up and prepared.
    if (results.empty()) return 0;
    return Overlap(center, radius, layerMask, triggers, results, nullptr);
}

bool Physics::CheckSphere(const Vector3& center, float radius, uint32_t layerMask,
                          QueryTriggerInteraction triggers) {
    // One place is enough for a yes or no, and the collector turns further objects down as soon as
    // it is filled.
    Collider* one = nullptr;
    return Overlap(center, radius, layerMask, triggers, std::span<Collider*>(&one, 1), nullptr) > 0;
}

// ---- settings ----

Vector3 Physics::gravity() {
    // Asking for gravity works without a running world and then gives the fixed value below,
    // whereas SetGravity goes through Get.
    const PhysicsWorld* w = PhysicsWorld::Find();
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}

void Physics::SetGravity(const Vector3& g) { PhysicsWorld::Get().SetGravity(g); }

// This and the next two functions work on the same matrix entry; the ignore forms only flip its
// meaning. A running world takes up changes in SyncTransforms, when it sees a new matrix version.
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
