#pragma once
// Sounds of the sea, made in code like the others: loops that meet end to start, made once per process.
#include "engine/audio/audio_clip.h"

namespace sky::kit {

// Return the outboard motor's loop: a buzzing two-stroke tone (pitch it up with the engine speed).
AudioClipPtr BoatEngineClip();
// Return the hull's wash through the water: low rushing noise with a slow swell (louder with speed).
AudioClipPtr WaterWashClip();
// Return a splash: a short burst of bright noise that falls away.
AudioClipPtr SplashClip();

}  // namespace sky::kit
