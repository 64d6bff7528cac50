#pragma once
// Moving a character into and out of a vehicle. The component sits on the character (the player, a
// policeman, a traffic driver); the vehicle's controller adds it when it is missing.
//
// Seated, the character is a child of the vehicle's seat, its colliders, rigid bodies and navigation
// agents are off (and, in a car, its renderers hidden), and its Rider components were told. Stepping out
// it walks from the seat through the door to the exit point on the ground beside the car, and gets back
// exactly what seating took away.
//
// Use from game code: set `status` and run EnterExitStep() once ("out of car" plays the exit).
#include <cstdint>
#include <vector>

#include "engine/core/object.h"

namespace sky {
class MeshRenderer;
}

namespace sky::kit {

class VehicleController;

class VehicleEntry : public Behaviour {
public:
    enum class Status : int32_t { InCar = 0, OutOfCar = 1 };

    Status status = Status::OutOfCar;
    // The vehicle to enter or leave; when empty, the controller among the character's ancestors.
    Ref<VehicleController> vehicle;
    // Seconds the walk from the seat to the exit point takes when the step plays the exit.
    float exitDuration = 0.6f;

    // Bring the character to `status`: InCar seats it in `vehicle` at once, OutOfCar plays the exit.
    void EnterExitStep();
    // Return true while the character sits in a vehicle.
    bool isSeated() const { return seated_; }
    // Return true while the exit walk runs.
    bool isStepping() const { return stepping_; }

    // Seat the character in `v` now; `hide` hides its renderers (cars).
    void Seat(VehicleController& v, bool hide);
    // Leave the vehicle for its exit point, walking for `duration` seconds (0: placed there at once).
    void StepOut(float duration);
    // Give back what seating took (components, renderers) and tell the riders, without moving anything.
    void ReleaseHeld();

    void OnDisable() override;

private:
    void Hold(VehicleController* v, bool hide);
    VehicleController* FindVehicle();
    Routine WalkOut(Vector3 from, Vector3 to, Quaternion facing, float duration);

    std::vector<Ref<Component>> held_;  // switched off by Hold, in the order they were switched off
    std::vector<Ref<MeshRenderer>> hidden_;
    Ref<VehicleController> heldFor_;
    Vector3 walkTarget_{0, 0, 0};
    Quaternion walkFacing_{1, 0, 0, 0};
    bool holding_ = false, seated_ = false, stepping_ = false;
};

}  // namespace sky::kit
