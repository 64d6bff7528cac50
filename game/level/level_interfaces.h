#pragma once
// What the level controller needs from components that live in other folders (the player's health,
// the route missions, the start points, the route-point sets, the police gun). Each is a small base
// those components derive from, so the controller finds them by type and holds them in a Ref without
// depending on the folders they live in.
#include <cstdint>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class BoxCollider;

// The player's hit points as the level sees them. The combat side's PlayerDamage derives from it and
// takes the damage; the level shows `playerHealth` on the HUD, puts it back to 100 after a failure or a
// completion, and clears `isDied` when the player-killed screen is closed.
class PlayerHealth : public Behaviour {
public:
    float playerHealth = 100;  // hit points; a death leaves 0
    bool isDied = false;       // set when the player died; damage is not taken while set

    // Return the animator whose integer "Player" is put back to 0 when the player is revived; the one
    // on this object by default.
    virtual Animator* playerAnimator() const { return GetComponent<Animator>(); }
};

// Which kind of route a mission runs.
enum class MissionType : int32_t { ATV_Quad = 0, Boat = 1, Helicopter = 2 };

// A route mission marker whose objective the level shows. The objective's OK button starts it by its
// type (only for mission numbers above 7). The route mission component derives from it.
class RouteMission : public Behaviour {
public:
    MissionType missionType = MissionType::ATV_Quad;

    // Start the route of each type: place the vehicle and put the player in it.
    virtual void StartATVMission() = 0;
    virtual void StartBoatMission() = 0;
    virtual void StartHeliMission() = 0;
    // End the boat ride: the player leaves the boat and the mission can be taken again (the vehicle
    // control's boat exit calls it).
    virtual void EndBoatMission() {}
    // Return the boat route's get-out point when `boat` is the boat this route made, or nullptr (no
    // boat route, another boat): where a player leaving that boat is put.
    virtual GameObject* BoatGetOutPoint(const GameObject& /*boat*/) const { return nullptr; }
    // Return where the player is put on leaving the helicopter of a helicopter route, or nullptr.
    virtual Transform* HeliGetOutPosition() const { return nullptr; }
    // End the helicopter ride: completed when the route's finish was reached, failed otherwise (the
    // helicopter calls it as the player gets out).
    virtual void EndHeliMission() {}
};

// A route's point set among the level controller's descendants. A failed route mission hides every
// point of the set of the mission that failed, then the set itself.
class LevelPointsBase : public Behaviour {
public:
    // Return the route's points in order (entry 0 is shown when the mission starts).
    virtual const std::vector<Ref<GameObject>>& routePoints() const = 0;
};

// A mission start point among the level controller's descendants. A failed route mission re-opens the
// start point whose number is the mission that failed, so that mission can be taken again.
class MissionStartPointBase : public Behaviour {
public:
    // Return the number of the mission this point starts.
    virtual int missionNumber() const = 0;
    // Return the box collider switched off once the mission starts, or nullptr when there is none.
    virtual BoxCollider* startCollider() const = 0;
    // Make the point usable and seen again: its box collider and its icon back on.
    virtual void Reopen() = 0;
    // Return this point's route set (shown while its mission runs), or nullptr when it has none.
    virtual LevelPointsBase* routeSet() const = 0;
};

// The policeman's chase-and-shoot component: a character carrying it is a policeman. A policeman run
// over by a vehicle has it disabled, so he stops shooting.
class PoliceShootBase : public Behaviour {};

}  // namespace sky
