/*
 * Copies the wheel object's local rotation; without one, nothing is turned.
 */
#include "game/vehicles/rikshaw_front_wheel.h"

namespace sky {

void RikshawFrontWheel::FixedUpdate() {
    if (GameObject* wheel = wheelCollider.Get())
        transform().SetLocalRotation(wheel->transform().localRotation());
}

}  // namespace sky
