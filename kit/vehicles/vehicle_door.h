#pragma once
// A door: a trigger child of a vehicle, tagged "HandleTrigger" (the kit's vehicles have one on each
// side; any Boardable craft may have them too). When the player (the object tagged "Player", or a child of
// it) steps into it, the vehicle is reported as the one at hand (VehicleEvents::vehicleAtHand). While the
// player stands there and the shared input's `driving` is true, the player gets in, through the nearest door
// in reach when there are several; while the player drives, `driving` turning false gets them out (the
// controller does that too, and the door only stands in while the controller is disabled).
#include <vector>

#include "engine/core/object.h"

namespace sky {
class Collider;
}

namespace sky::kit {

class Boardable;

class VehicleDoor : public Behaviour {
public:
    // The vehicle this door belongs to: a component that is Boardable (a VehicleController, a boat);
    // found among the ancestors at Awake when left empty.
    Ref<Component> vehicle;

    // Return the vehicle as a Boardable, or nullptr.
    Boardable* craft() const;

    // Return the player standing in the door trigger, or nullptr.
    GameObject* playerAtDoor() const;
    // Return true when `player` stands here, its colliders still in the world, at a vehicle nobody drives.
    bool InReach(const GameObject& player);
    // Drop the player standing here (the player got in: its colliders left without an exit event).
    void ForgetPlayer();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void Prune();

    std::vector<Ref<Collider>> inside_;  // the player's colliders inside the trigger
    Ref<GameObject> player_;
};

// Return the object tagged "Player" that `c` belongs to (its own object or an ancestor), or nullptr.
GameObject* PlayerOwning(const Collider& c);
// Return the door of a vehicle nobody drives that `player` stands in, the nearest when there are
// several, or nullptr. Cheap enough for every frame: only doors the player walked into are looked at.
VehicleDoor* NearestDoorInReach(const GameObject& player);

}  // namespace sky::kit
