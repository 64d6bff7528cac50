#pragma once
// What the vehicle kit reports about the player and the vehicles: the game's level controller, the
// cameras and the HUD subscribe (see engine/core/event.h for the subscription rules). Raised on the main
// thread from the vehicles' updates, never from inside the physics step.
#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace sky::kit {

// How the player moves, as far as the kit knows it.
enum class PlayerMode { Walk, CarDrive, BikeDrive };

class VehicleEvents final : public EngineSystem {
public:
    // Return the running engine's vehicle events, creating them on first use.
    static VehicleEvents& Get();

    // The player got into a car or onto a bike, or out again.
    Event<PlayerMode> playerModeChanged;
    // The player stands at this vehicle's door.
    Event<GameObject&> vehicleAtHand;
    // An AI driver was thrown out of the vehicle the player takes; the figure is destroyed later.
    Event<GameObject&> aiDriverThrownOut;
};

}  // namespace sky::kit
