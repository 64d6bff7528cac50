#pragma once
// A benchmark's driver up the street: keeps to the kerb lane heading north, and backs off and goes
// round whatever blocks the way (a car crossing a junction), so the player keeps moving through the
// city and the chase camera looks down a street of buildings.
#include <algorithm>
#include <cmath>

#include "kit/core/driving_input.h"
#include "kit/vehicles/vehicle_controller.h"

namespace sky::bench {

struct StreetDriver {
    GameObject* car = nullptr;
    kit::VehicleController* vc = nullptr;
    float laneX = 0;
    float throttle = 0.5f;
    float frameSeconds = 1.f / 60.f;
    float blocked = 0, reversing = 0;

    kit::DrivingInput Input() {
        kit::DrivingInput in{.accelFwd = throttle, .driving = true};
        if (reversing > 0) {
            reversing -= frameSeconds;
            in.accelFwd = 0;
            in.accelBack = 1;
            in.steerAmount = 0.6f;
            return in;
        }
        blocked = std::abs(vc->forwardSpeed()) < 1.f ? blocked + frameSeconds : 0.f;
        if (blocked > 1.5f) {
            blocked = 0;
            reversing = 1.2f;
        }
        // Steer back onto the lane: toward its line, and along the street.
        const Vector3 p = car->transform().position(), f = car->transform().forward();
        const float offset = p.x - laneX, heading = std::atan2(f.x, f.z);
        in.steerAmount = std::clamp(-0.08f * offset - 1.5f * heading, -1.f, 1.f);
        return in;
    }
};

}  // namespace sky::bench
