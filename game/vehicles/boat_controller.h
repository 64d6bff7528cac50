#pragma once
// The player's boat: reads the steering and throttle (the on-screen boat buttons or the keyboard, by
// GameControl::controlMode) every frame and works the propulsion with them, and takes the player aboard
// and off again.
//
// Controls, per frame while enabled:
//   mode 2 (buttons: GameControl's steerLeft, steerRight, accelForward, accelBackward) and mode 1 (keys
//   Q, D, Z, S held) steer the rudder, push the throttle up in the gear the boat is in and, held the
//   other way, throttle down and brake; with neither held the throttle falls. Only at an engine speed
//   of exactly 0 does the gear change (in mode 1 only on the frame the key goes down). Any other mode
//   reads nothing.
//
// Aboard, the player is a child of the boat at `playerStandingPosition` with its on-foot motor, input,
// collider and physics off; the HUD shows the boat controls and the chase camera follows the boat.
// The controller is enabled only while someone is aboard. The kit's door (VehicleDoor on a
// "HandleTrigger" child) takes the player aboard through Boardable::GetIn; leaving goes through
// GameControl::GetOutBoat.
#include <vector>

#include "engine/core/object.h"
#include "kit/vehicles/boardable.h"

namespace sky {

class GameControl;
class PropellerBoats;

class BoatController : public Behaviour, public kit::Boardable {
public:
    Ref<PropellerBoats> ship;                // scene: the boat's propulsion
    bool forward = true;                     // the gear it believes the boat is in: true forward
    Ref<GameControl> gameControl;            // found when enabled
    Ref<GameObject> playerStandingPosition;  // scene: where the player stands aboard
    // Scene: where a player leaving this boat outside a boat route steps ashore; the one nearest the
    // boat is taken (the boat stays where it is, so the player lands where the boat was brought).
    std::vector<Ref<GameObject>> landingPoints;

    // Take `player` aboard: see the header comment. Enables this component.
    void GetInBoat(GameObject& player);
    // Put `player` ashore: at the running boat route's get-out point, else at the nearest landing point.
    // Disables this component.
    void GetOutBoat(GameObject& player);

    // Return the boat `player` is aboard, or nullptr.
    static BoatController* Carrying(const GameObject& player);

    // Boardable: the kit's door takes the player aboard here.
    GameObject* driver() const override { return aboard_.Get(); }
    bool GetIn(GameObject& player, GameObject* door = nullptr) override;

    void OnEnable() override;
    void Update() override;

private:
    // Work the propulsion with this frame's four directions; `gearDown*` say whether the gear may
    // change to reverse or forward on this frame.
    void Steer(bool left, bool right, bool ahead, bool back, bool gearDownBack, bool gearDownAhead);
    GameObject* LandingPoint() const;

    Ref<GameObject> aboard_;
};

}  // namespace sky
