#include "game/cameras/camera_rotate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/cameras/orbit_input.h"

namespace sky {
namespace {

constexpr float kStep = 0.02f;  // the fixed step every rate is given in

// Interpolate along the shorter way and normalise, t clamped to [0, 1].
Quaternion NLerp(const Quaternion& a, Quaternion b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(Quaternion(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                     a.z + (b.z - a.z) * t));
}

}  // namespace

float CameraRotate::ClampAngle(float angle, float min, float max) {
    return orbit::ClampAngle(angle, min, max);
}

void CameraRotate::Init() {
    Transform& t = transform();
    if (!targetObject) {
        GameObject* go = CreateGameObject("Cam Target");
        go->transform().SetPosition(t.position() + t.forward() * averageDistance);
        targetObject = go;
    }
    currentDistance = desiredDistance = averageDistance;
    rotation = currentRotation = desiredRotation = t.rotation();
    xDeg = Angle(vec3::right, t.right());
    yDeg = Angle(vec3::up, t.up());
    position =
        targetObject->transform().position() - (rotation * vec3::forward * currentDistance + targetOffset);
}

void CameraRotate::LateUpdate() {
    GameObject* target = targetObject.Get();
    if (!target) return;
    Transform& t = transform();
    const float ymin = static_cast<float>(yMinLimit), ymax = static_cast<float>(yMaxLimit);
    const float zoom = static_cast<float>(zoomSpeed);
    if (Input::GetMouseButton(2) && Input::GetKey(KeyCode::LeftAlt) && Input::GetKey(KeyCode::LeftControl)) {
        // 1. Middle button with Alt and Control: zoom by the vertical movement.
        desiredDistance += std::abs(desiredDistance) * (orbit::PointerY() * -kStep * zoom * 0.125f);
    } else if (orbit::DragHeld()) {
        // 2. A drag turns the orbit and stops the idle spin.
        xDeg += orbit::PointerX() * xSpeed * kStep;
        yDeg -= orbit::PointerY() * ySpeed * kStep;
        yDeg = ClampAngle(yDeg, ymin, ymax);
        desiredRotation = Euler(yDeg, xDeg, 0);
        currentRotation = t.rotation();
        rotation = NLerp(currentRotation, desiredRotation, zoomDampening * kStep);
        t.SetRotation(rotation);
        idleTimer = idleSmooth = 0;
    } else {
        // 3. Idle: after the pause the spin ramps in.
        idleTimer += kStep;
        if (rotateOnOff > 0 && idleTimer > rotateOnOff) {
            idleSmooth = std::clamp(idleSmooth + (idleSmooth + kStep) * 0.005f, 0.f, 1.f);
            xDeg += idleSmooth * xSpeed * 0.001f;
        }
        yDeg = ClampAngle(yDeg, ymin, ymax);
        desiredRotation = Euler(yDeg, xDeg, 0);
        rotation = NLerp(t.rotation(), desiredRotation, zoomDampening * kStep * 2.f);
        t.SetRotation(rotation);
    }
    // 4. Scroll zoom, proportional to the distance; the distance eases to what is wanted.
    desiredDistance -= orbit::Scroll() * kStep * zoom * std::abs(desiredDistance);
    desiredDistance = std::clamp(desiredDistance, minDistance, maxDistance);
    currentDistance = Lerp(currentDistance, desiredDistance, zoomDampening * kStep);
    position = target->transform().position() - (rotation * vec3::forward * currentDistance + targetOffset);
    t.SetPosition(position);
}

}  // namespace sky
