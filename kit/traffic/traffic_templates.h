#pragma once
// The kit's AI vehicles: the vehicle kit's templates with an AIVehicle on the root and, for traffic, a
// seated driver the player can throw out.
#include <vector>

#include "engine/core/engine.h"

namespace sky::kit {

struct AIVehicleSetup {
    float speed = 12;           // cruising speed, m/s
    bool obeyJunctions = true;  // wait for a free junction
    bool seatDriver = true;     // put a driver figure in the seat at Start
};

// Return `base` with an AIVehicle on its root set up by `setup` (its status stays EmptyOff until
// someone calls DriveLanes). The name is the base's.
Template WithAIVehicle(Template base, const AIVehicleSetup& setup = {});
// Return the city traffic: sedan, taxi, sports car and van, each with AI and a driver, cruising at
// 8.5..9.5 m/s: a walker they bump into is shoved, never killed (that takes more than 10 m/s).
std::vector<Template> TrafficCarTemplates();
// Return the police car: the kit's police sedan with AI at 18 m/s that drives through junctions.
Template PoliceCarTemplate();
// Return the race opponent's ATV: AI at 20 m/s with a rider.
Template AIAtvTemplate();

}  // namespace sky::kit
