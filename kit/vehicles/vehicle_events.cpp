/*
 * Looks the events up in the engine on each call, caching nothing.
 */
#include "kit/vehicles/vehicle_events.h"

namespace sky::kit {

VehicleEvents& VehicleEvents::Get() { return Engine::Get().GetSystem<VehicleEvents>(); }

}  // namespace sky::kit
