#pragma once
// Switches the main camera between the on-foot camera (FreeLookCam) and the chase camera
// (VehicleCamera) as the player gets into and out of vehicles.
//
// It subscribes to VehicleEvents::playerModeChanged at Awake, so it hears each change after whoever
// subscribed before: Walk enables the on-foot camera and disables the chase; CarDrive and BikeDrive point
// the chase camera at the vehicle the player sits in (the root of the player's hierarchy) and enable it.
// Missions that ride boats or the helicopter drive the two cameras directly.
#include "engine/core/engine.h"
#include "kit/vehicles/vehicle_events.h"

namespace sky::kit {

class FreeLookCam;
class VehicleCamera;

class CameraDirector : public Behaviour {
public:
    // The two cameras; found on this object at Awake when left empty.
    Ref<FreeLookCam> footCamera;
    Ref<VehicleCamera> chaseCamera;
    // The player; the on-foot camera's target, or the object tagged "Player", when left empty.
    Ref<GameObject> player;

    // Show the view for `mode` now (what the event does).
    void OnPlayerModeChanged(PlayerMode mode);
    PlayerMode mode() const { return mode_; }

    void Awake() override;

private:
    GameObject* Player();

    PlayerMode mode_ = PlayerMode::Walk;
};

// Return a template of the main camera: an object tagged "MainCamera" with a Camera, an AudioListener,
// the on-foot camera (enabled), the chase camera (disabled) and a CameraDirector.
Template MainCameraTemplate();

}  // namespace sky::kit
