#pragma once
// The city's violence and its answer: the player's health with the limb hit volumes of every selectable
// skin (the four skins dress one model, so each entry is that model's volume), the health of every
// pedestrian, the policeman the level calls, the police cars, and motorbikes with riders in the traffic.
#include <vector>

#include "engine/core/engine.h"

namespace sky {
class LevelManager;
}

namespace sky::city {

struct CityScene;

// Selectable player skins: each limb array of PlayerDamage holds one entry per skin.
inline constexpr int kPlayerSkins = 4;

// Give the built city its combat: see the header comment. Runs inside SetUpLevel, before anything wakes.
void SetUpCombat(CityScene& scene, LevelManager& level);
// Return the policeman the level spawns at its posts (and who rides hidden in a police car): the kit's
// policeman look with health, a navmesh agent he runs after, a pistol (BasicLauncher) in his right hand,
// the chase (PoliceShoot) with three uniform variants, and a red blip on the mini-map while he lives.
Template PolicemanTemplate();
// Return the police cars: the kit's police sedan on AI, a policeman at the wheel, the one who gets out
// (PoliceCar) and a red blip until he is out.
std::vector<Template> PoliceCarTemplates();
// Return a motorbike of the traffic: AI at 9 m/s and a rider who is knocked off (bikerTrigger) by a punch
// or a vehicle, counted as a kill once. SetUpCombat adds it to the traffic's templates.
Template AIMotorbikeTemplate();

}  // namespace sky::city
