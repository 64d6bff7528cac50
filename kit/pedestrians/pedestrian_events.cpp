/*
 * Fetches the shared pedestrian event hub from the running engine's systems.
 */
#include "kit/pedestrians/pedestrian_events.h"

namespace sky::kit {

PedestrianEvents& PedestrianEvents::Get() { return Engine::Get().GetSystem<PedestrianEvents>(); }

}  // namespace sky::kit
