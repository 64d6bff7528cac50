#include "kit/vehicles/vehicle_raycast.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"

namespace sky::kit {

namespace {

constexpr auto kNoTriggers = QueryTriggerInteraction::Ignore;

// The broadphase pads every box by a couple of centimetres; a ray stopping this far short of the box
// stays clear of it.
constexpr float kBroadphasePad = 0.05f;

bool Usable(const Collider* c) { return c && c->isInWorld() && !c->isTrigger(); }

}  // namespace

bool RaycastBox(const BoxCollider& box, const Vector3& origin, const Vector3& dir, float maxDistance,
                RaycastHit& hit) {
    const Matrix4& m = box.transform().localToWorldMatrix();
    const Matrix4 inv = glm::inverse(m);
    const Vector3 o = Vector3(inv * Vector4(origin, 1.f)) - box.center();
    const Vector3 d = Vector3(inv * Vector4(dir, 0.f));  // the ray parameter stays in world metres
    const Vector3 half = glm::abs(box.size()) * 0.5f;
    float tNear = -1e30f, tFar = 1e30f;
    int axis = -1;
    float sign = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) {
            if (std::abs(o[i]) > half[i]) return false;  // parallel to this slab and outside it
            continue;
        }
        float t0 = (-half[i] - o[i]) / d[i], t1 = (half[i] - o[i]) / d[i];
        float s = -1;  // entering through the face on the negative side
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > tNear) {
            tNear = t0;
            axis = i;
            sign = s;
        }
        tFar = std::min(tFar, t1);
    }
    if (axis < 0 || tNear > tFar || tFar < 0 || tNear > maxDistance) return false;
    const float t = std::max(0.f, tNear);  // starting inside: touching at once
    Vector3 n(0, 0, 0);
    n[axis] = sign;
    hit.point = origin + dir * t;
    hit.normal = Normalized(glm::transpose(glm::mat3(inv)) * n);
    hit.distance = t;
    hit.collider = const_cast<BoxCollider*>(&box);
    hit.rigidbody = box.attachedRigidbody();
    hit.transform = hit.rigidbody ? &hit.rigidbody->transform() : &box.transform();
    hit.triangleIndex = -1;
    return true;
}

bool RaycastIgnoring(const Vector3& origin, const Vector3& direction, float maxDistance, const Rigidbody* ignore,
                     RaycastHit& hit) {
    const Vector3 dir = Normalized(direction);
    bool found = Physics::Raycast(origin, dir, hit, maxDistance, Physics::kDefaultRaycastLayers, kNoTriggers);
    if (found && ignore && hit.rigidbody == ignore) {
        // The nearest hit was our own body: the rare case pays for the full list.
        found = false;
        for (const RaycastHit& h :
             Physics::RaycastAll(origin, dir, maxDistance, Physics::kDefaultRaycastLayers, kNoTriggers)) {
            if (h.rigidbody != ignore) {
                hit = h;
                found = true;
                break;
            }
        }
    }
    if (!found) return false;
    if (const auto* box = dynamic_cast<const BoxCollider*>(hit.collider)) {
        RaycastHit exact;
        if (RaycastBox(*box, origin, dir, maxDistance, exact)) hit = exact;
    }
    return hit.distance <= maxDistance;
}

bool GroundProbe::Cast(const Vector3& origin, const Vector3& direction, float maxDistance, float skip,
                       const Rigidbody* ignore, RaycastHit& hit) {
    const Vector3 dir = Normalized(direction);
    skip = Clamp(skip, 0.f, maxDistance);
    const Vector3 start = origin + dir * skip;
    // Ask the world about [skip, until], then shift its answer back to distances from `origin`.
    auto askWorld = [&](float until) {
        if (until <= skip || !RaycastIgnoring(start, dir, until - skip, ignore, hit)) return false;
        hit.distance += skip;
        return true;
    };
    auto remember = [&] { ground_ = dynamic_cast<const BoxCollider*>(hit.collider) && !hit.rigidbody ? hit.collider : nullptr; };

    const auto* box = dynamic_cast<const BoxCollider*>(ground_.Get());
    RaycastHit onGround;
    if (box && Usable(box) && RaycastBox(*box, origin, dir, maxDistance, onGround)) {
        // Anything standing on the ground under the wheel is nearer than the ground itself.
        if (askWorld(onGround.distance - kBroadphasePad) && hit.collider != box) {
            remember();
            return true;
        }
        hit = onGround;
        return true;
    }
    if (askWorld(maxDistance)) {
        remember();
        return true;
    }
    // The world's ray test can miss a very large box outright. Its overlap test cannot (sphere against
    // box is exact), so a miss asks which static boxes lie around the ray and measures them here.
    ground_ = nullptr;
    Collider* near[8];
    const int count = Physics::OverlapSphereNonAlloc(origin + dir * (maxDistance * 0.5f), maxDistance * 0.5f, near,
                                                     Physics::kDefaultRaycastLayers, kNoTriggers);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        const auto* b = dynamic_cast<const BoxCollider*>(near[i]);
        RaycastHit h;
        if (!b || b->attachedRigidbody() || !RaycastBox(*b, origin, dir, maxDistance, h)) continue;
        if (!found || h.distance < hit.distance) hit = h;
        found = true;
    }
    if (found) ground_ = hit.collider;
    return found;
}

}  // namespace sky::kit
