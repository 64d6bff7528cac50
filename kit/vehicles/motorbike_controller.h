#pragma once
// A motorbike: two wheels on one Rigidbody that the model keeps upright (the body never falls over,
// parked or riding), while the visible bike and its rider lean into turns. Lighter and quicker to turn
// than a car; "Biker" and BikeDrive while the player rides it.
#include "kit/vehicles/vehicle_controller.h"

namespace sky::kit {

// The bike's defaults: 220 kg, 30 m/s, a tight lock at walking pace.
VehicleTuning MotorbikeTuning();

class MotorbikeController : public VehicleController {
public:
    MotorbikeController();

    // The visible part that leans (frame, front wheel, rider's seat); found at Awake as "Lean" when empty.
    Ref<GameObject> leanPivot;
    float maxLean = 40;           // degrees
    float leanSpeed = 90;         // degrees per second the lean follows the turn
    float uprightStiffness = 12;  // 1/s: how fast a knocked body turns back upright

    // Return the visual lean in degrees, positive leaning to the right.
    float lean() const { return lean_; }

    const char* drivingTag() const override { return "Biker"; }
    PlayerMode playerMode() const override { return PlayerMode::BikeDrive; }

    void Awake() override;

protected:
    void StepExtra(float dt) override;
    void UpdateVisualsExtra(float dt) override;

private:
    float lean_ = 0;
    float leanTarget_ = 0;
};

}  // namespace sky::kit
