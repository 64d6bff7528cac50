#pragma once
// What a driver asks of a vehicle, and who that driver is. The player's requests come from the shared
// driving input (kit/core/driving_input.h); an AI driver hands the same struct to its vehicle's controller.
#include <cstdint>

namespace sky::kit {

struct VehicleInput {
    float accelFwd = 0;     // throttle, 0..1
    float accelBack = 0;    // brake while rolling forward, reverse once (nearly) stopped, 0..1
    float steerAmount = 0;  // -1 full left .. 1 full right
    bool shift = false;  // held: boost (more force, higher top speed) and early up-shifts; a press up-shifts
    bool brake = false;  // hand brake: locks the rear wheels, which lose grip and slide
};

// Where a vehicle's controller takes its input from, every physics step.
enum class DriveMode : uint8_t {
    Parked,  // nobody drives: no throttle, every wheel braked, hand brake on
    Player,  // the shared driving input, DrivingInputFeed::Input(); set while the player sits in it
    AI,      // the last value given to VehicleController::SetAIInput
    Custom,  // a function given to VehicleController::SetInputSource (replays, tools, tests)
};

}  // namespace sky::kit
