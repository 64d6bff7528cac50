#include "game/cameras/camera_custom_controls.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "game/cameras/orbit_input.h"

namespace sky {

float CameraCustomControls::ClampAngle(float angle, float min, float max) {
    return orbit::ClampAngle(angle, min, max);
}

void CameraCustomControls::Start() {
    const Vector3 angles = EulerAngles(transform().rotation());
    x = angles.y;
    y = angles.x;
    // A body carrying the camera may turn with it.
    if (auto* rb = GetComponent<Rigidbody>())
        rb->SetConstraints(rb->constraints() & RigidbodyConstraints::FreezePosition);
}

void CameraCustomControls::LateUpdate() {
    const GameObject* t = target.Get();
    if (!t) return;
    // 1. A drag turns the view, with the cursor out of the way.
    if (orbit::DragHeld()) {
        Input::SetCursorVisible(false);
        x += orbit::PointerX() * xSpeed * 0.02f;
        y -= orbit::PointerY() * ySpeed * 0.02f;
    } else {
        Input::SetCursorVisible(true);
    }
    // 2. Pitch within its limits.
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    const Quaternion wanted = Euler(y, x, 0);
    // 3. Scroll.
    distance = std::clamp(distance - 5.f * orbit::Scroll(), distanceMin, distanceMax);
    // 4. In front of what stands between the target and the camera; out again in open space.
    const Vector3 centre = t->transform().position();
    if (Physics::Linecast(centre, transform().position(), hit, Physics::kDefaultRaycastLayers,
                          QueryTriggerInteraction::Ignore))
        distance -= hit.distance;
    else
        distance += 1.f;
    // 5. Turn at once, glide to the goal.
    const Vector3 goal = wanted * Vector3(0, 0, -distance) + centre;
    transform().SetRotation(wanted);
    transform().SetPosition(MoveTowards(transform().position(), goal, Time::deltaTime() * speedOfPositin));
}

}  // namespace sky
