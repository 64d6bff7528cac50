#pragma once
// A car's body proportions, shared by the car template and the kinds that add to it (the police car).
#include "engine/core/object.h"

namespace sky {
class MeshBuilder;
}  // namespace sky

namespace sky::kit::vehicle_parts {

// Metres, the root origin on the ground under the middle, +Z forward.
struct CarShape {
    float length, width, height;
    float clearance;            // body bottom above the ground
    float belt;                 // top of the lower body
    float cabinLength, cabinZ;  // roof part: length and centre along Z
    float cabinInset;           // narrower than the body by this much on each side
    float wheelRadius, wheelBase, track;
    Color paint;
};

// Return the police car's body: a sedan a little longer and wider, painted white.
CarShape PoliceShape();
// Add the police marks (black doors and bonnet, the light bar's base) to the car's trim mesh.
void AddPoliceMarks(MeshBuilder& b, const CarShape& s);
// Add the flashing roof lamps and their LightBar to the car's root.
void AddPoliceLightBar(GameObject& root, const CarShape& s);

}  // namespace sky::kit::vehicle_parts
