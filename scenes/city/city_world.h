#pragma once
// The city's static world: ground, roads, blocks, buildings, parks, harbour, helipad, police posts and
// street furniture, built from a handful of shared meshes and materials, merged into static batches
// per material and cell once built, and given static box colliders. Scene-internal: called by BuildCity
// inside its build scope.
#include "scenes/city/city_layout.h"
#include "scenes/city/city_plan.h"

namespace sky {
class GameObject;
}

namespace sky::city {

struct CityScene;

// Build the static world under a new root "City" and return that root. Fills the scene's helipad.
GameObject* BuildStaticWorld(const CityLayout& layout, const CityPlan& plan, CityScene& scene);
// Start painting the world's textures on the background workers, ahead of BuildStaticWorld. Any thread.
void PreloadWorldArt();

}  // namespace sky::city
