#pragma once
// Implemented by a character component that moves its character by itself (locomotion, input, aim), so
// that it holds still while the character sits in a vehicle. VehicleEntry calls every component of the
// character's hierarchy that implements it; colliders, rigid bodies and navigation agents are switched
// off and back on by VehicleEntry itself and need nothing from here.
namespace sky::kit {

class VehicleController;

class Rider {
public:
    virtual ~Rider() = default;
    // The character now sits in `vehicle` and moves with it: stop moving and reading input.
    virtual void OnSeated(VehicleController& vehicle) = 0;
    // The character stands on the ground beside the vehicle again; `vehicle` is null once it is gone.
    virtual void OnUnseated(VehicleController* vehicle) = 0;
};

}  // namespace sky::kit
