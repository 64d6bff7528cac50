/*
 * Finds how far a camera can stand from its pivot, and switches a followed body's renderers off
 * and on. ClearDistance asks StartsInsideAWall whether the start overlaps foreign geometry, which
 * decides between a sphere and a ray; both use IsOwn to pass over the followed hierarchy.
 * BodyHider remembers what it hid between calls, so each body hidden needs a later Show.
 */
#include "kit/cameras/camera_collision.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace sky::kit {
namespace {

bool IsOwn(const Collider* c, const GameObject& own) {
    return c && c->transform().IsChildOf(own.transform());
}

bool StartsInsideAWall(const Vector3& at, float radius, const GameObject& own, uint32_t mask) {
    std::array<Collider*, 16> near{};
    const int n = Physics::OverlapSphereNonAlloc(at, radius, near, mask, QueryTriggerInteraction::Ignore);
    for (int i = 0; i < n; ++i)
        if (!IsOwn(near[static_cast<size_t>(i)], own)) return true;
    return false;
}

}  // namespace

float ClearDistance(const Vector3& from, const Vector3& dir, float length, float radius, GameObject& own,
                    uint32_t mask) {
    const Rigidbody* body = own.GetComponent<Rigidbody>();
    const bool blocked = StartsInsideAWall(from, radius, own, mask);
    const float sweep = blocked ? 0.f : radius;
    float travelled = 0;
    // Parts of our own that move apart from its body (a rider, a wheel) are passed one by one.
    for (int i = 0; i < 4 && travelled < length; ++i) {
        RaycastHit hit;
        if (!Physics::SphereCast(from + dir * travelled, sweep, dir, hit, length - travelled, mask,
                                 QueryTriggerInteraction::Ignore, body))
            return length;
        if (!IsOwn(hit.collider, own)) {
            const float d = travelled + hit.distance;
            // The ray meets the wall itself, so the radius comes off afterwards: with radius 0.3,
            // a hit at 2 m gives 1.7 and one at 0.2 m gives 0.
            return blocked ? std::max(0.f, d - radius) : d;
        }
        // The extra centimetre moves the next cast off the contact just found on our own part.
        travelled += hit.distance + 0.01f;
    }
    return std::min(travelled, length);
}

float NearPlaneReach(const Camera& cam) {
    const float tanY = std::tan(glm::radians(Clamp(cam.fieldOfView, 1.f, 179.f)) * 0.5f);
    const float tanX = tanY * cam.aspect();
    // Distance to a near plane corner: 90 degrees, aspect 1 and near 0.1 give 0.1 * sqrt(3), about
    // 0.173.
    return cam.nearClipPlane * std::sqrt(1.f + tanX * tanX + tanY * tanY);
}

void BodyHider::Hide(GameObject& body) {
    // Cameras call this every frame while too close, so a repeat for the same body must leave the
    // list alone.
    if (body_.Get() == &body) return;
    Show();
    body_ = &body;
    for (MeshRenderer* r : body.GetComponentsInChildren<MeshRenderer>()) {
        if (!r->enabled()) continue;
        r->SetEnabled(false);
        hidden_.emplace_back(r);
    }
}

void BodyHider::Show() {
    for (Ref<MeshRenderer>& r : hidden_)
        if (r) r->SetEnabled(true);
    hidden_.clear();
    body_ = nullptr;
}

}  // namespace sky::kit
