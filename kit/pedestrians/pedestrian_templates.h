#pragma once
// Town people for the streets: the character kit's pedestrian looks on the joint hierarchy its rig
// animates, fitted out to wander (PedestrianControl, NavMeshAgent). Their motor (ThirdPersonCharacter)
// is switched off: the pedestrian control moves the body after the agent without ground probes, so
// hundreds of them stay cheap. The capsule stands 0.2 m clear of the ground so a walker never rubs on it.
#include <vector>

#include "engine/core/engine.h"

namespace sky::kit {

// Return the pedestrian of look `variant` (any integer; wraps over the character kit's looks), named
// "Pedestrian", tagged "Human", walking at 1.5..2 m/s (picked as each copy is built).
Template PedestrianTemplate(int variant);
// Return one template per pedestrian look.
std::vector<Template> PedestrianTemplates();

}  // namespace sky::kit
