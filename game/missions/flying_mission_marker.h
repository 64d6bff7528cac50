#pragma once
// A flying-mission marker as the completion point sees it: after a completed flight the marker's box
// collider is switched on again so the mission can be flown once more. The flying-mission marker
// component derives from it.
#include "engine/core/object.h"

namespace sky {

class BoxCollider;

class FlyingMissionMarker : public Behaviour {
public:
    // Return the box collider switched off when the flight starts, or nullptr when there is none.
    virtual BoxCollider* markerCollider() const = 0;
};

}  // namespace sky
