#include "kit/cameras/vehicle_camera.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace sky::kit {
namespace {

float Follow(float rate, float dt) { return 1.f - std::exp(-rate * dt); }

// Return true when the eye, grown by `margin`, is within the box round the body's renderers (hidden
// ones too: hiding the body must not make the camera think it is out).
bool InsideBody(const GameObject& body, const Vector3& eye, float margin) {
    bool any = false;
    Bounds box;
    for (const MeshRenderer* r : body.GetComponentsInChildren<MeshRenderer>()) {
        if (!r->mesh) continue;
        if (any)
            box.Encapsulate(r->bounds());
        else
            box = r->bounds();
        any = true;
    }
    box.extents += Vector3(margin);
    return any && box.Contains(eye);
}

}  // namespace

void VehicleCamera::NextView() {
    ++Switch;
    if (Switch > viewCount()) Switch = 0;
}

void VehicleCamera::OnDisable() { hider_.Show(); }

void VehicleCamera::OnEnable() {
    havePrev_ = haveLast_ = false;
    placed_ = false;
    Snap();
}

void VehicleCamera::Snap() { Place(0, true); }

void VehicleCamera::FixedUpdate() {
    if (GameObject* t = target.Get()) {
        prevPos_ = t->transform().position();
        prevRot_ = t->transform().rotation();
        havePrev_ = true;
    }
}

void VehicleCamera::LateUpdate() { Place(Time::deltaTime(), !placed_); }

void VehicleCamera::Place(float dt, bool snap) {
    GameObject* t = target.Get();
    if (!t) return;
    const Transform& tt = t->transform();
    if (placedFor_.Get() != t) {
        // A new target: start behind it; its old pose says nothing about this one.
        snap = true;
        havePrev_ = haveLast_ = false;
        placedFor_ = t;
    }

    // 1. The target's pose between its last two physics steps, and its velocity.
    Vector3 pos = tt.position();
    Quaternion rot = tt.rotation();
    const Rigidbody* rb = t->GetComponent<Rigidbody>();
    const bool dynamic = rb && rb->isInWorld() && !rb->isKinematic();
    if (dynamic && havePrev_ && Distance(pos, prevPos_) < 5.f) {
        const float step = Time::fixedDeltaTime();
        const float alpha = step > 0 ? Clamp01((Time::time() - Time::fixedTime()) / step) : 1.f;
        pos = Lerp(prevPos_, pos, alpha);
        rot = Slerp(prevRot_, rot, alpha);
    }
    if (dynamic) {
        velocity_ = rb->velocity();
    } else if (haveLast_ && dt > 0) {
        const Vector3 measured = (pos - lastPos_) / dt;
        velocity_ = glm::length(measured) > 200.f ? velocity_ : Lerp(velocity_, measured, Follow(6.f, dt));
    }
    lastPos_ = pos;
    haveLast_ = true;

    // 2. The view; a new one starts in place rather than gliding there.
    const int view = Switch >= 1 && Switch <= viewCount() ? Switch : 0;
    if (view != lastSwitch_) snap = true;
    lastSwitch_ = view;
    const CameraView* v = view > 0 ? &switchViews[static_cast<size_t>(view - 1)] : nullptr;
    Camera* cam = GetComponent<Camera>();
    if (cam && defaultFov_ < 0) defaultFov_ = cam->fieldOfView;
    if (cam) cam->fieldOfView = v && v->fieldOfView > 0 ? v->fieldOfView : defaultFov_;

    if (v && v->kind == CameraView::Kind::Mounted) {
        hider_.Show();
        const Vector3 eye = pos + rot * v->offset;
        const Vector3 look = pos + rot * v->lookOffset;
        transform().SetPositionAndRotation(eye, LookRotation(look - eye, rot * vec3::up));
        placed_ = true;
        return;
    }

    // 3. Chase: swing round after the heading, rise and fall with the target.
    const float h = v ? v->height : height;
    const float d = v ? v->distance : distance;
    Vector3 heading = rot * vec3::forward;
    heading.y = 0;
    const float wantedYaw =
        glm::length(heading) > 0.1f ? glm::degrees(std::atan2(heading.x, heading.z)) : yaw_;
    if (snap) {
        yaw_ = wantedYaw;
        camHeight_ = pos.y + h;
    } else {
        yaw_ += DeltaAngle(yaw_, wantedYaw) * Follow(rotationDamping, dt);
        camHeight_ += (pos.y + h - camHeight_) * Follow(heightDamping, dt);
    }
    Vector3 eye = pos + (Euler(0, yaw_, 0) * vec3::back) * d;
    eye.y = camHeight_;

    // 4. Nothing between the target and the camera: pull in at once in front of walls (never past
    // them, looking past the vehicle's own parts), ease back out when the view clears.
    const Vector3 pivot = pos + vec3::up * lookHeight;
    const Vector3 toEye = eye - pivot;
    const float len = glm::length(toEye);
    if (len > 0.01f) {
        float radius = collisionRadius;
        if (cam) radius = std::max(radius, NearPlaneReach(*cam) + 0.01f);
        const Vector3 dir = toEye / len;
        const float allowed = ClearDistance(pivot, dir, len, radius, *t, collisionMask);
        if (snap || allowed < pull_)
            pull_ = allowed;
        else
            pull_ = std::min(MoveTowards(pull_, allowed, collisionRecoverSpeed * dt), len);
        eye = pivot + dir * pull_;
    }
    // Pulled in into the vehicle's own shape (reversing into a wall, after a crash): hide it.
    if (len > 0.01f && pull_ < len - 0.01f && InsideBody(*t, eye, collisionRadius))
        hider_.Hide(*t);
    else
        hider_.Show();

    Vector3 ahead = Flat(velocity_);
    ahead *= lookAhead;
    if (const float l = glm::length(ahead); l > maxLookAhead) ahead *= maxLookAhead / l;
    const Vector3 look = pivot + ahead;
    transform().SetPositionAndRotation(eye, LookRotation(look - eye, vec3::up));
    placed_ = true;
}

}  // namespace sky::kit
