#pragma once
// The engine tone every vehicle template plays: a one-second loop of a low, uneven growl whose cycles
// fit the loop exactly, so it repeats without a click at any pitch. The controller bends its pitch
// with the revs.
#include "engine/audio/audio_clip.h"

namespace sky::kit {

// Return the shared engine loop clip ("vehicle_engine"), made on first use.
AudioClipPtr EngineLoopClip();

}  // namespace sky::kit

namespace sky::kit {

// Return the shared rotor loop clip ("helicopter_rotor"), made on first use: one second of blade slaps
// over a turbine whine, 24 slaps a second at pitch 1 (a hovering rotor plays it near pitch 0.3).
AudioClipPtr RotorLoopClip();

}  // namespace sky::kit
