/*
 * Listeners join the AudioSystem when enabled and leave it when disabled; a statics reset lifts
 * the pause and restores full volume.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/statics.h"

namespace sky {

SKY_STATIC_RESET {
    AudioListener::pause = false;
    AudioListener::volume = 1.f;
}

void AudioListener::OnEnable() { Engine::Get().GetSystem<AudioSystem>().AddListener(this); }
void AudioListener::OnDisable() { Engine::Get().GetSystem<AudioSystem>().RemoveListener(this); }

}  // namespace sky
