#pragma once
// The boat's propulsion: a throttle the controller nudges up and down, an engine speed that follows it
// in the chosen gear, propellers that push the hull at their points and spin, and a rudder angle that
// turns the push and drifts back to the middle. On the boat's rigid body; it runs every frame whoever
// is aboard, so a boat left with throttle coasts down by itself.
//
// Per frame (frame time dt): the propellers spin by -engine_rpm x dt degrees about their forward axes
// and each pushes with its forward axis turned `angle` degrees about the vertical, times
// propellers_constant x engine_rpm newtons (the engine speed of the frame before); then the throttle
// decays by drag thousandths, the engine speed becomes engine_max_rpm x throttle x direction, the rudder
// eases 2 % of the way back to 0 and the rudder blades turn to it.
//
// The throttle, brake and rudder operations are meant to be called once per frame while their input is
// held (BoatController does), Reverse once per gear change.
#include <vector>

#include "engine/core/object.h"

namespace sky {

class Rigidbody;

class PropellerBoats : public Behaviour {
public:
    // Scene: propeller points (thrust at each, each spun) and rudder blades (turned to the angle).
    std::vector<Ref<GameObject>> propellers;
    std::vector<Ref<GameObject>> rudder;
    // The hull, taken when created.
    Ref<Rigidbody> rb;
    float engine_rpm = 0;              // engine speed, signed by the direction
    float throttle = 0;                // 0..1
    int direction = 1;                 // +1 forward gear, -1 reverse gear
    float propellers_constant = 0.6f;  // newtons of thrust per unit of engine speed
    float engine_max_rpm = 600;        // engine speed at full throttle
    float acceleration_cst = 1;        // throttle change per press, in thousandths
    float drag = 0.01f;                // throttle decay, in thousandths per frame
    float angle = 0;                   // rudder angle, degrees in [-90, 90]; positive turns to the left

    void ThrottleUp();
    void ThrottleDown();
    // Throttle x 0.9.
    void Brake();
    // Change the gear: direction = -direction.
    void Reverse();
    // Rudder 0.9 degrees to the left or right, held within [-90, 90].
    void RudderLeft();
    void RudderRight();

    void Awake() override;
    void Update() override;
};

}  // namespace sky
