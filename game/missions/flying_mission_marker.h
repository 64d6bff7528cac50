#pragma once
// A flying-mission marker as the completion point and the level controller see it: after a completed
// flight the marker's box collider is switched on again so the mission can be flown once more, and
// a failed flight re-opens it as a failed route re-opens its start point. The flying-mission marker
// component derives from it.
#include "game/level/level_interfaces.h"

namespace sky {

class BoxCollider;

class FlyingMissionMarker : public MissionStartPointBase {
public:
    // Return the box collider switched off when the flight starts, or nullptr when there is none.
    virtual BoxCollider* markerCollider() const = 0;
    BoxCollider* startCollider() const override { return markerCollider(); }
};

}  // namespace sky
