#include "kit/vehicles/motorbike_controller.h"

#include <cmath>

#include "engine/physics/rigidbody.h"

namespace sky::kit {

MotorbikeController::MotorbikeController() {
    tuning = MotorbikeTuning();
    hideDriver = false;
}

void MotorbikeController::Awake() {
    VehicleController::Awake();
    if (!leanPivot) {
        if (Transform* t = transform().FindDeep("Lean")) leanPivot = &t->gameObject();
    }
}

void MotorbikeController::StepExtra(float /*dt*/) {
    Rigidbody& rb = *rb_.Get();
    const Quaternion rot = rb.rotation();
    const Vector3 fwd = rot * vec3::forward, up = rot * vec3::up;

    // Upright: drive the roll about the forward axis to zero at the velocity level, so no contact or
    // steering force can lay the bike down. Pitch and yaw stay physical.
    Vector3 wanted = vec3::up - fwd * glm::dot(vec3::up, fwd);
    if (Magnitude(wanted) > 0.1f) {
        wanted = Normalized(wanted);
        const float s = Clamp(glm::dot(glm::cross(up, wanted), fwd), -1.f, 1.f);
        float roll = std::asin(s);
        if (glm::dot(up, wanted) < 0) roll = (s >= 0 ? kPi : -kPi) - roll;  // upside down
        const Vector3 w = rb.angularVelocity();
        rb.SetAngularVelocity(w + fwd * (roll * uprightStiffness - glm::dot(w, fwd)));
    }

    // Lean into the turn as much as the turn asks: tan(lean) = v * yaw rate / g.
    const float yawRate = glm::dot(rb.angularVelocity(), vec3::up);
    const float v = forwardSpeed();
    leanTarget_ =
        groundedWheels() > 0 ? Clamp(std::atan(v * yawRate / 9.81f) * 57.2958f, -maxLean, maxLean) : 0.f;
}

void MotorbikeController::UpdateVisualsExtra(float dt) {
    lean_ = MoveTowards(lean_, leanTarget_, leanSpeed * dt);
    if (GameObject* p = leanPivot.Get()) p->transform().SetLocalRotation(AngleAxis(lean_, vec3::back));
}

}  // namespace sky::kit
