#pragma once
// The kit's only way into the game. The kit never includes game code: where it must report (a kill, the
// player's state, the vehicle at hand) or read a game value (the driving input, the sound switch) it calls
// one of these hooks, which the game or the scene binds. Unbound hooks do nothing and read neutral values.
#include <functional>

namespace sky {
class GameObject;
}

namespace sky::kit {

// The shared driving input, read by the car and bike controllers every physics step and by the on-foot
// controls every frame.
struct DrivingInput {
    float accelFwd = 0;     // forward throttle 0..1
    float accelBack = 0;    // reverse / brake 0..1
    float steerAmount = 0;  // -1 left .. 1 right
    bool shift = false;     // gear shift held
    bool brake = false;     // hand brake held
    bool driving = false;   // the player wants to be in a vehicle
    bool jump = false;      // jump requested
};

// How the player moves, as far as the kit knows it.
enum class PlayerMode { Walk, CarDrive, BikeDrive };

struct Hooks {
    // Input
    std::function<DrivingInput()> drivingInput;
    std::function<void()> jumpConsumed;  // the on-foot controls took the jump request

    // Player and vehicles
    std::function<void(PlayerMode)> playerModeChanged;       // got into a car or onto a bike, or out again
    std::function<void(GameObject& vehicle)> vehicleAtHand;  // the player stands at this vehicle's door
    std::function<void(GameObject& driver)> aiDriverThrownOut;

    // Pedestrians: the counters and pick-ups of a death and of a run-over belong to the game.
    std::function<void(GameObject& body)> pedestrianDied;
    std::function<void(GameObject& body)> pedestrianRunOver;
    std::function<void(GameObject& pedestrian)> pedestrianFrame;  // every frame of a live pedestrian

    // Switches
    std::function<bool()> soundOn;
    std::function<bool()> musicOn;

    DrivingInput Input() const { return drivingInput ? drivingInput() : DrivingInput{}; }
    bool SoundOn() const { return soundOn ? soundOn() : true; }
    bool MusicOn() const { return musicOn ? musicOn() : true; }
};

// The process-wide hooks; cleared by the engine's process reset.
Hooks& hooks();

}  // namespace sky::kit
