#pragma once
// The kit's real cars and motorbike for tests, set down on a ground whose top is y = 0. Header-only:
// only the runners that include it need the vehicles module.
#include "engine/core/engine.h"
#include "kit/vehicles/vehicle_templates.h"

namespace sky::test {

// Instantiate a template standing on the ground at `at` (a little above, so it settles onto its
// springs), turned `yaw` degrees.
inline GameObject* SpawnOnGround(const Template& t, const Vector3& at = {0, 0, 0}, float yaw = 0) {
    return Instantiate(t, at + Vector3(0, 0.05f, 0), Euler(0, yaw, 0));
}
// A drivable car of the kit standing at `at`.
inline GameObject* MakeCar(const Vector3& at = {0, 0, 0}, float yaw = 0,
                           kit::CarKind kind = kit::CarKind::Sedan) {
    return SpawnOnGround(kit::CarTemplate(kind), at, yaw);
}
// The kit's motorbike standing at `at`.
inline GameObject* MakeBike(const Vector3& at = {0, 0, 0}, float yaw = 0) {
    return SpawnOnGround(kit::MotorbikeTemplate(), at, yaw);
}

}  // namespace sky::test
