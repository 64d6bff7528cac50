#pragma once
// A simple flyer for a body moved by a CharacterController on the same object. On the ground it walks
// by the "Horizontal" / "Vertical" axes along its own facing at `speed`; holding the rise button
// (PointerDown .. PointerUp) lifts its vertical speed by 5 m/s each second while grounded only. Gravity
// pulls at `gravity` m/s^2 always, so with the defaults the lift only softens the pull. Does nothing
// without a controller.
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace sky {

class FlyScript : public Behaviour {
public:
    static constexpr float kLift = 5.f;  // m/s^2 added while the rise button is held on the ground

    float speed = 6.f;               // m/s
    float jumpSpeed = 8.f;           // m/s; kept for the scene data, the motion does not use it
    float gravity = 20.f;            // m/s^2
    bool jump = false;               // the rise button is held
    Vector3 moveDirection{0, 0, 0};  // world velocity, m/s

    // The rise button.
    void PointerDown() { jump = true; }
    void PointerUp() { jump = false; }

    void Update() override;
};

}  // namespace sky
