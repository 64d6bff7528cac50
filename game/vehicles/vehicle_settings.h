#pragma once
// The control-scheme chooser on the control-settings pop-up. Opening it pauses the game; a choice
// stores "tilt", "buttons" or "joystick" as "VehicleControl", resumes, lets the follow camera (when the
// level has one) re-lay the helicopter buttons and closes the pop-up.
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class FollowTargetCamera;
class HelicopterController;

class VehicleSettings : public Behaviour {
public:
    // Set up in the scene.
    Ref<FollowTargetCamera> vehicleCamera;
    Ref<HelicopterController> helicontrol;
    Ref<GameObject> Switchcontrol;  // the scheme chooser panel

    // Show the chooser and stop game time while the player chooses.
    void Switch_Control();
    // Store the scheme: "tilt" and "buttons" as given, any other text as "joystick"; resume time, re-lay
    // the helicopter buttons and hide this pop-up.
    void ControlSelection(std::string_view val);
};

}  // namespace sky
