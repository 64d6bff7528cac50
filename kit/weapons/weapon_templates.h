#pragma once
// The weapon kit's own look: a bullet tracer, a brass casing, a muzzle flash and an impact burst, and a
// pistol round that uses them with the synthesised "gunshot" and the bullet "hit" sounds. Scenes that
// want a gun without art of their own start from PistolAmmunition.
#include "engine/core/engine.h"
#include "kit/weapons/ammunition.h"

namespace sky::kit {

// A thin glowing streak, 0.8 m long, trailing behind its origin along -Z. No collider.
Template BulletTracerTemplate();
// A brass casing, a 1.5 x 4 cm dynamic body on the "Ignore Raycast" layer (bullets and default
// queries pass it).
Template CasingTemplate();
// A yellow-white flare along +Z, 0.3 m long. No collider.
Template MuzzleFlashTemplate();
// Sparks and a puff of dust thrown along +Y; plays once on creation. No collider.
Template ImpactTemplate();

// Return a new pistol round: tracer, casing, flash and impact above, "gunshot" when fired and "hit" at the
// impact, 120 m/s (a visible tracer), 150 m range. Make one per scene and share it among its launchers:
// copies are pooled per ammunition.
AmmunitionPtr PistolAmmunition();

}  // namespace sky::kit
