#pragma once
// The helicopter on the city's helipad and everything that flies it: the HelicopterController on the
// kit's helicopter, the craft its two doors board (so the game's get-in and get-out controls and their
// lockout work as for cars), a follow rig (FollowTargetCamera) that lays the flight controls out
// by the stored control scheme, a joystick of the helicopter's own in its HUD panel, the panel's buttons
// bound to the flight flags, a CONTROLS button with the control-scheme chooser, and on the desktop the
// keys: Space climbs, Shift descends, W/S or Up/Down fly forward and back, A/D or Left/Right turn.
//
// The keys press the same flags as the on-screen buttons, which the buttons scheme reads. On a machine
// without a touch screen a direction key pressed under a scheme that does not read it picks the buttons
// scheme (as the chooser would), except the arrow keys under the tilt scheme: they tilt the device.
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {
class FollowTargetCamera;
class HelicopterController;
class VehicleSettings;
namespace kit {
class Joystick;
}
}  // namespace sky

namespace sky::city {

struct CityScene;

// What SetUpHelicopter made.
struct HeliSetup {
    Ref<GameObject> helicopter;
    Ref<HelicopterController> controller;
    Ref<FollowTargetCamera> rig;
    Ref<kit::Joystick> joystick;     // in the HUD's helicopter panel
    Ref<GameObject> controlsButton;  // opens the chooser
    Ref<VehicleSettings> chooser;    // on the chooser pop-up (hidden until asked for)
};

// The desktop keys of the helicopter (see the header comment); they write a flag only when its key
// changes, so they never fight a finger on the same button.
class HeliKeys : public Behaviour {
public:
    Ref<HelicopterController> helicopter;
    Ref<FollowTargetCamera> rig;

    void Update() override;

private:
    void PickButtonsScheme();

    bool up_ = false, down_ = false, fwd_ = false, back_ = false, left_ = false, right_ = false;
};

// Put the helicopter on the pad and wire it (see the header comment); `screens` is the canvas the
// chooser pop-up goes on. Runs inside the level's build.
HeliSetup SetUpHelicopter(CityScene& scene, GameObject* screens);

}  // namespace sky::city
