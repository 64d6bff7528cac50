#pragma once
// The kit reports into the level through its modules' events (kit/pedestrians/pedestrian_events.h,
// kit/vehicles/vehicle_events.h); this subscribes to them. The kill reports raise the level controller's
// counters here, on the reporter's side: the controller only ever resets them. The vehicle events give
// the controller the player's way of moving and the vehicle at hand; the kit's sound switches are bound
// to the game's settings.
//
// Each report goes to LevelManager::_levelManager as it is at that moment and does nothing to the
// counters while there is none. Game components that report kills themselves (the AI motorbike
// rider's trigger) call the same operations.
#include "kit/vehicles/vehicle_events.h"

namespace sky {

class GameObject;

class KitBindings {
public:
    KitBindings() = delete;

    // Subscribe the operations below to the running engine's kit events, for as long as that engine
    // runs (a scene without a level controller still leaves cash at a body). Safe to call again: each
    // engine is subscribed once. Other subscribers (the cameras) hear the same events independently.
    static void BindKitHooks();

    // A pedestrian or policeman beaten to death: rampage_Counter + 1 in RampageStart, civilianCounter
    // + 1 in Default; a cash pick-up at the body unless it is named "Police(Clone)"; killCounter + 1.
    static void PedestrianDied(GameObject& body);
    // A pedestrian or policeman run over by a fast vehicle: a cash pick-up unless it is named
    // "Police(Clone)" (a policeman stops shooting); civilianCounter + 1 in Default or Start, and in
    // Start while driving a car the civilian-kill warning; rampage_Counter + 1 in RampageStart;
    // killCounter + 1.
    static void PedestrianRunOver(GameObject& body);
    // An AI motorbike rider knocked off (once per rider) or an AI driver thrown out of the vehicle the
    // player takes: killCounter + 1, civilianCounter + 1 in Default, rampage_Counter + 1 in RampageStart.
    static void RiderKnockedOff();
    static void AIDriverThrownOut(GameObject& driver);
    // Every frame of a live pedestrian: while the civilian-kill warning shows, ask for it to be hidden
    // 3 s later.
    static void PedestrianFrame(GameObject& pedestrian);
    // The player got into a car or onto a bike, or out again: playerState follows.
    static void PlayerModeChanged(kit::PlayerMode mode);
    // The player stands at this vehicle's door: it becomes tempVehicle.
    static void VehicleAtHand(GameObject& vehicle);
};

}  // namespace sky
