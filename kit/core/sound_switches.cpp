/*
 * Fetches the switches through the engine at each call, caching nothing.
 */
#include "kit/core/sound_switches.h"

namespace sky::kit {

SoundSwitches& SoundSwitches::Get() { return Engine::Get().GetSystem<SoundSwitches>(); }

}  // namespace sky::kit
