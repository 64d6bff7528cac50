#pragma once
// The finish line of a route mission, a trigger below the mission's marker. The first racer across
// decides an ATV race: the player's vehicle (its AIVehicle status Player) wins it, the opponent loses
// it. A boat or the helicopter crossing ends its route as completed.
//
// Only the two racers count in a race: a traffic or police car driving across the line is not the
// opponent and decides nothing.
#include "engine/core/object.h"

namespace sky {

class Collider;

class MissionCompleteCheckPoint : public Behaviour {
public:
    // True once an ATV race has been decided; shared by every finish line and cleared when an ATV race
    // starts.
    static inline bool alreadyTriggered = false;

    void OnTriggerEnter(Collider& other) override;
};

}  // namespace sky
