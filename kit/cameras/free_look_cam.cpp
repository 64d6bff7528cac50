#include "kit/cameras/free_look_cam.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/ui_system.h"
#include "kit/cameras/camera_collision.h"

namespace sky::kit {
namespace {

// Return the body's pose between the last two physics steps (the current pose for anything else).
Vector3 SmoothedPosition(GameObject& t, const Vector3& before, bool haveBefore) {
    const Vector3 now = t.transform().position();
    const Rigidbody* rb = t.GetComponent<Rigidbody>();
    if (!haveBefore || !rb || !rb->isInWorld() || rb->isKinematic() || Distance(now, before) > 3.f)
        return now;
    const float step = Time::fixedDeltaTime();
    const float alpha = step > 0 ? Clamp01((Time::time() - Time::fixedTime()) / step) : 1.f;
    return Lerp(before, now, alpha);
}

}  // namespace

GameObject* FreeLookCam::Target() {
    if (!target)
        if (GameObject* p = FindWithTag("Player")) target = p;
    return target.Get();
}

Vector3 FreeLookCam::TargetPoint(GameObject& t) const {
    return SmoothedPosition(t, prevTarget_, havePrev_) + pivotOffset;
}

void FreeLookCam::Start() { Snap(); }

void FreeLookCam::OnDisable() { hider_.Show(); }

void FreeLookCam::OnEnable() {
    dragPointer_ = -1;
    sinceDrag_ = 100;
    haveLast_ = false;
    havePrev_ = false;
    placed_ = false;
    // Taking over from another camera: start behind the player, not where the last view left off.
    Snap();
}

void FreeLookCam::Snap() {
    GameObject* t = Target();
    if (!t) return;
    yaw = YawOf(t->transform().forward());
    pitch = defaultPitch;
    Place(0, true);
}

void FreeLookCam::FixedUpdate() {
    if (GameObject* t = target.Get()) {
        prevTarget_ = t->transform().position();
        havePrev_ = true;
    }
}

void FreeLookCam::ReadDrag(float dt) {
    const EventSystem* events = nullptr;
    if (auto* ui = Engine::Get().FindSystem<UiSystem>()) events = &ui->events();
    // Pixels of a 1280-wide screen, so a swipe turns as far on any phone.
    const float scale = dragSpeed * 1280.f / static_cast<float>(std::max(Screen::width(), 1));
    bool dragged = false;
    if (dragPointer_ >= 0) {
        const Touch* held = nullptr;
        for (const Touch& t : Input::touches())
            if (t.fingerId == dragPointer_) held = &t;
        if (!held || held->phase == TouchPhase::Canceled) {
            dragPointer_ = -1;
        } else {
            yaw += held->deltaPosition.x * scale;
            pitch += held->deltaPosition.y * scale;
            dragged = held->deltaPosition != Vector2(0, 0);
            if (held->phase == TouchPhase::Ended) dragPointer_ = -1;
        }
    }
    if (dragPointer_ < 0) {
        const bool halfOnly = touchRightHalfOnly && Input::touchSupported();
        for (const Touch& t : Input::touches()) {
            if (t.phase != TouchPhase::Began) continue;
            if (halfOnly && t.position.x < static_cast<float>(Screen::width()) * 0.5f) continue;
            if (events && events->IsPointerOverGameObject(t.fingerId)) continue;
            dragPointer_ = t.fingerId;
            break;
        }
    }
    if (dragged || dragPointer_ >= 0)
        sinceDrag_ = 0;
    else
        sinceDrag_ += dt;
}

void FreeLookCam::LateUpdate() {
    const float dt = Time::deltaTime();
    GameObject* t = Target();
    if (!t) return;
    if (!placed_) {
        // The player turned up after this camera started: begin behind it.
        Snap();
        return;
    }
    ReadDrag(dt);

    // How fast the target moves, for the swing back.
    const Vector3 point = t->transform().position();
    if (haveLast_ && dt > 0) {
        const Vector3 d = point - lastPoint_;
        const float inst = std::sqrt(d.x * d.x + d.z * d.z) / dt;
        targetSpeed_ =
            inst > 50.f ? targetSpeed_ : targetSpeed_ + (inst - targetSpeed_) * (1.f - std::exp(-8.f * dt));
    }
    lastPoint_ = point;
    haveLast_ = true;

    if (sinceDrag_ > autoReturnDelay && targetSpeed_ > autoReturnMinSpeed && dt > 0) {
        const float behind = DeltaAngle(yaw, YawOf(t->transform().forward()));
        if (std::abs(behind) < 135.f) {
            const float rate = autoReturnSpeed * Clamp01(targetSpeed_ / 4.f) * dt;
            yaw += Clamp(behind, -rate, rate);
            pitch = MoveTowards(pitch, defaultPitch, rate * 0.5f);
        }
    }
    yaw = std::fmod(yaw, 360.f);
    Place(dt, false);
}

void FreeLookCam::Place(float dt, bool snap) {
    GameObject* t = Target();
    if (!t) return;
    pitch = Clamp(pitch, minPitch, maxPitch);
    const Vector3 point = TargetPoint(*t);
    pivot_ = snap ? point : pivot_ + (point - pivot_) * (1.f - std::exp(-followRate * dt));
    const Quaternion rot = Euler(pitch, yaw, 0);
    const Vector3 back = rot * vec3::back;

    // Pull in in front of whatever stands between the pivot and the camera, never past it: a sweep as
    // wide as the near plane, which looks past the player's own body.
    float radius = collisionRadius;
    if (const Camera* cam = GetComponent<Camera>()) radius = std::max(radius, NearPlaneReach(*cam) + 0.01f);
    const float allowed = ClearDistance(pivot_, back, distance, radius, *t, collisionMask);
    if (snap || allowed < current_)
        current_ = allowed;
    else
        current_ = MoveTowards(current_, allowed, collisionRecoverSpeed * dt);
    // So close that the view would be the inside of the head: hide the body instead.
    if (current_ < hideDistance)
        hider_.Hide(*t);
    else
        hider_.Show();

    transform().SetPositionAndRotation(pivot_ + back * current_, rot);
    placed_ = true;
}

}  // namespace sky::kit
