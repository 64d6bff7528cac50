#pragma once
// The on-screen driving controls talk to GameControl, never to a vehicle. It keeps the driver's input
// in static values that the vehicle kit reads (through kit::DrivingInputFeed, bound when a GameControl
// wakes) and the boat controller reads directly. The values live as long as the program:
// a level leaves them as they are for the next one.
//
// Getting in and out is locked for 3 s after each accepted request, so a held or repeated button
// toggles the vehicle state at most once per lockout.
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class FadeController;
namespace kit {
class VehicleCamera;
}

class GameControl : public Behaviour {
public:
    // Seconds a get-in or get-out request locks out the next one.
    static constexpr float kDrivingLockout = 3.f;
    // What is left of the lockout below this many seconds is rounding, not time.
    static constexpr float kTimerSlack = 1e-4f;

    // Boat input source: 1 keyboard keys, 2 the on-screen boat buttons.
    int controlMode = 1;
    // The level's screen fader, used by mission starts; set up in the scene.
    Ref<FadeController> ScreenFader;
    // The get-in button; set up in the scene.
    Ref<GameObject> getInVehicle;
    // The kit's chase camera whose view CameraSwitch cycles; taken from the traffic manager at start.
    Ref<kit::VehicleCamera> vehicleCamera;
    // Seconds until the next get-in or get-out request is accepted.
    float drivingTimer = 0;
    // The chosen player skin, 1-based; read from "Owned" (default 1) when created.
    int selectedplayer = 1;

    // The last created and the first created controller.
    static inline InstanceRef<GameControl> manager;
    static inline InstanceRef<GameControl> Instance;

    // The shared driving input.
    static inline float accelFwd = 0;
    static inline float accelBack = 0;
    static inline float steerAmount = 0;
    static inline bool shift = false;
    static inline bool brake = false;
    static inline bool driving = false;
    static inline bool jump = false;
    // The boat's direction buttons.
    static inline bool accelForward = false;
    static inline bool accelBackward = false;
    static inline bool steerRight = false;
    static inline bool steerLeft = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Slider and button handlers.
    void VehicleAccelForward(float amount);
    void VehicleAccelBack(float amount);
    void VehicleSteer(float amount);
    void VehicleHandBrake(bool HBrakeing);
    void VehicleShift(bool Shifting);
    void Jumping();
    void BoatAccelForward(bool value);
    void BoatAccelBack(bool value);
    void BoatSteerLeft(bool value);
    void BoatSteerRight(bool value);

    // Ask to get into the vehicle at hand; ignored while the lockout runs (also used by mission starts).
    void GetInVehicle();
    // Ask to get out; ignored while the lockout runs.
    void GetOutVehicle();
    // End the current mission's boat ride, taking the player off the boat; a player still aboard a boat
    // after that (one taken from the pier) is taken off it too.
    void GetOutBoat();
    // Move the chase camera to its next view: 0, 1, ..., view count, then 0 again.
    void CameraSwitch();

    // Bind the kit's driving input to the static values (Awake does it; idempotent).
    static void BindKitInput();
};

}  // namespace sky
