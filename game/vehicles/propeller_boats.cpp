/*
 * Holds throttle, gear and rudder angle as state that the control methods change and Update turns
 * into forces. Update pushes the hull first and recomputes the engine speed afterwards, so a
 * throttle or gear change reaches the thrust only in the following Update. Without a rigid body on
 * the object the propellers still spin but push nothing.
 */
#include "game/vehicles/propeller_boats.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"

namespace sky {

void PropellerBoats::Awake() { rb = GetComponent<Rigidbody>(); }

void PropellerBoats::ThrottleUp() { throttle = std::min(throttle + acceleration_cst * 0.001f, 1.f); }

void PropellerBoats::ThrottleDown() { throttle = std::max(throttle - acceleration_cst * 0.001f, 0.f); }

void PropellerBoats::Brake() { throttle *= 0.9f; }

void PropellerBoats::Reverse() { direction = -direction; }

// Called once per frame from the middle, the rudder settles near 44.1 degrees, where the 0.9 step
// equals Update's 2 % easing, so the 90 degree limit is not reached.
void PropellerBoats::RudderLeft() { angle = std::clamp(angle + 0.9f, -90.f, 90.f); }

void PropellerBoats::RudderRight() { angle = std::clamp(angle - 0.9f, -90.f, 90.f); }

void PropellerBoats::Update() {
    const float dt = Time::deltaTime();
    // 1-2. Spin and push with last frame's engine speed.
    const float spin = -engine_rpm * dt;
    const Quaternion turn = AngleAxis(angle, vec3::up);
    Rigidbody* body = rb.Get();
    for (const Ref<GameObject>& p : propellers) {
        GameObject* prop = p.Get();
        if (!prop) continue;
        Transform& t = prop->transform();
        t.SetLocalRotation(Euler(t.localEulerAngles() + Vector3(0, 0, spin)));
        if (body)
            body->AddForceAtPosition(turn * t.forward() * propellers_constant * engine_rpm, t.position());
    }
    // 3. The throttle decays; the engine follows it in the gear.
    throttle *= 1.f - drag * 0.001f;
    engine_rpm = engine_max_rpm * throttle * static_cast<float>(direction);
    // 4-5. The rudder eases back to the middle and the blades show it.
    angle = Lerp(angle, 0.f, 0.02f);
    const Quaternion blade = AngleAxis(angle, vec3::up);
    for (const Ref<GameObject>& r : rudder)
        if (GameObject* b = r.Get()) b->transform().SetLocalRotation(blade);
}

}  // namespace sky
