#pragma once
// What the pedestrians report: the counters and pick-ups of a death and of a run-over belong to the
// game, which subscribes (see engine/core/event.h for the subscription rules).
#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace sky::kit {

class PedestrianEvents final : public EngineSystem {
public:
    // Return the running engine's pedestrian events, creating them on first use.
    static PedestrianEvents& Get();

    // A pedestrian (or policeman) was beaten to death; raised once, with the body.
    Event<GameObject&> died;
    // A pedestrian was run over by a fast vehicle; raised once, before the body dies.
    Event<GameObject&> runOver;
    // Every frame of a live pedestrian.
    Event<GameObject&> frame;
};

}  // namespace sky::kit
