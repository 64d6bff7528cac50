#pragma once
// The harbour's motor boats: the boat as a template (hull, cabin, two outboard propellers and a rudder,
// floating on the ocean, with splash points, doors on both sides, engine and wash sounds, and a wake),
// and the two boats moored at the middle pier with the landings where a player stepping off one goes
// ashore.
//
// The boat's root is tagged "Boat"; its origin is the middle of the hull at the water line, +Z the bow.
// Children: "Helm" (where the player stands aboard), "Propeller L"/"Propeller R", "Rudder", the splash
// points, "HandleTrigger"/"HandleTriggerRight" (the kit's doors, reaching up over a pier's rail), "Hull
// Proxy" (the buoyancy hull, hidden when the boat wakes), "Wake" and "Spray" (foam particles).
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/mesh.h"
#include "scenes/city/city_layout.h"

namespace sky {
class ParticleSystem;
class AudioSource;
class PropellerBoats;
class GameEntity;
}  // namespace sky

namespace sky::city {

// The boat's numbers: metres, kilograms.
struct BoatLook {
    float length = 4.6f, beam = 1.9f;
    float keel = -0.45f, deck = 0.45f;  // below and above the water line
    float mass = 350;
};

// Return the closed hull the boat floats on (about 30 triangles, wound outwards).
MeshPtr BoatHullMesh(const BoatLook& look = {});
// Return the boat (see the header comment). Its BoatController starts disabled.
Template BoatTemplate(const BoatLook& look = {});

// Follows a boat's engine and speed with its sounds and its wake: the engine tone's pitch and volume go
// with the engine speed, the wash and the foam with the speed through the water.
class BoatEffects : public Behaviour {
public:
    Ref<PropellerBoats> ship;
    Ref<GameEntity> hull;
    Ref<AudioSource> engine, wash;
    Ref<ParticleSystem> wake, spray;
    float wakeRate = 9;    // foam particles per second per m/s
    float sprayFrom = 3;   // m/s from which the bow throws spray
    float sprayRate = 18;  // spray particles per second per m/s over that

    void LateUpdate() override;
};

// The moorings: where each boat lies at the pier and where players leaving it go ashore.
struct Moorings {
    std::vector<Placement> boats;     // two, alongside the middle pier, bows out to sea
    std::vector<Placement> landings;  // on the piers' decks, inside the rails, facing the land
};
Moorings HarbourMoorings(const CityLayout& layout);

// Moor the two boats and give them their landings; return them.
std::vector<Ref<GameObject>> BuildHarbourBoats(const CityLayout& layout);

}  // namespace sky::city
