#pragma once
// The stand of a start point as a vehicle meets it. The solid stand is low enough to walk onto, and
// every vehicle's chassis rides above it, so a car or bike driven into the marker would never touch it
// and the "get off" hints could not show. This trigger rises over the stand, as tall as a chassis, and
// a vehicle part (tag "Vehicle") entering it counts as a collision with the marker: checkPoint's
// collision arrival, judged by the vehicle body's tag. People pass through it, and the queries that
// skip triggers (ground probes, camera and wheel casts) do not see it.
//
// Layout: a child of the marker carrying a trigger BoxCollider; `point` is the marker's checkPoint. It
// counts only while the marker's solid stand is on, as the stand's own contacts would.
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class checkPoint;
class Collider;

class MarkerStand : public Behaviour {
public:
    Ref<checkPoint> point;

    // Hand a vehicle part's entry to the marker as a collision.
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace sky
