#pragma once
// The garage's line-up, shared by the garage screen and the levels: five vehicles by garage index and
// five paint colours by colour index. GarageVehicle::Build makes a drivable copy; BuildShowroomCopy a
// still one for a preview (no physics, no engine, no doors). PlayerGarageVehicle, on a level's root,
// parks the vehicle chosen in the garage in its colour beside the player at the level's start.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"

namespace sky {

struct GarageVehicle {
    std::string name;  // shown on the stats panel
    Template make;
    float topSpeed = 0;  // m/s, for the stats
    float mass = 0;      // kg
};

// Return the garage vehicles, index 0 first (the one every player owns).
const std::vector<GarageVehicle>& GarageVehicles();
// Return the paint materials by colour index (one set per engine).
const std::vector<MaterialPtr>& GaragePaints();
// Return the paint part of a vehicle copy (its "Body"), or nullptr.
GameObject* PaintPartOf(GameObject& vehicle);
// Make a still copy of garage vehicle `index` under `parent`; nullptr for an index outside the list.
GameObject* BuildShowroomCopy(int index, Transform* parent);
// Make `model` a still one: no physics, no behaviour (no driving, walking, sound or doors).
void MakeStill(GameObject& model);

// Return the garage index of the vehicle chosen in the garage ("SelectedVehicle") when the player owns
// it, else -1.
int ChosenGarageVehicle();
// Paint `vehicle`'s body with the colour chosen in the garage ("SelectedVehicleColor"); absent or
// outside the list leaves the vehicle's own paint.
void PaintWithChosenColour(GameObject& vehicle);

class PlayerGarageVehicle : public Behaviour {
public:
    Ref<GameObject> player;   // set in the scene
    float sideOffset = 3.2f;  // m to the player's side where the vehicle stands
    Ref<GameObject> vehicle;  // the vehicle parked, once there

    // When "SelectedVehicle" names an unlocked garage vehicle, park it beside the player, painted with
    // "SelectedVehicleColor" (absent or outside the list: the vehicle's own paint). Runs on the
    // first frame, after the level has put the player at a start.
    void Update() override;

private:
    bool done_ = false;
};

}  // namespace sky
