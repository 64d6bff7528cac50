#pragma once
// What a vehicle door (VehicleDoor) lets the player into. The kit's wheeled vehicles are one kind;
// craft driven by the game itself (a boat, the helicopter) take the player the same way by deriving a
// component from this as well, so the door, the entry prompt and the vehicle-at-hand report work for
// them unchanged.
#include "engine/core/object.h"

namespace sky::kit {

class Boardable {
public:
    virtual ~Boardable() = default;

    // Return the player aboard, or nullptr.
    virtual GameObject* driver() const = 0;
    // Take the player aboard through `door` (one of ours, or nullptr). False when it cannot now.
    virtual bool GetIn(GameObject& player, GameObject* door = nullptr) = 0;
    // Let the player off once the shared input asks for it (the door calls this while the craft's own
    // component is disabled); craft with their own way off leave it empty.
    virtual void PollDriver() {}
};

}  // namespace sky::kit
