/*
 * Start snaps the camera onto the sphere; Update orbits it, then eases it back, both aiming for
 * OnSphere's point.
 */
#include "game/cameras/cam_rotation.h"

#include "engine/core/time.h"

namespace sky {

Vector3 CamRotation::OnSphere(const Vector3& c) const {
    Vector3 d = Normalized(transform().position() - c);
    // Standing on the centre itself gives no line: go out along the world forward.
    if (d == vec3::zero) d = vec3::forward;
    return c + d * radius;
}

void CamRotation::Start() {
    GameObject* c = center.Get();
    if (!c) return;
    cube = c;
    transform().SetPosition(OnSphere(c->transform().position()));
}

void CamRotation::Update() {
    const GameObject* c = center.Get();
    if (!c) return;
    const float dt = Time::deltaTime();
    const Vector3 at = c->transform().position();
    // Turning comes first so that the goal lies on the new bearing and easing changes only the
    // distance: from 3 m to radius 2 takes 2 seconds at 0.5 m/s.
    transform().RotateAround(at, axis, rotationSpeed * dt);
    desiredPosition = OnSphere(at);
    transform().SetPosition(MoveTowards(transform().position(), desiredPosition, dt * radiusSpeed));
}

}  // namespace sky
