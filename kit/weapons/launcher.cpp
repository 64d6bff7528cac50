/*
 * Fires by handing this object, as the muzzle, to its ammunition's Spawn.
 */
#include "kit/weapons/launcher.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace sky::kit {

void Launcher::Fire() {
    if (!ammo) return;
    ammo->Spawn(&gameObject(), nullptr, 0, 0, 0, GetComponent<AudioSource>());
}

}  // namespace sky::kit
