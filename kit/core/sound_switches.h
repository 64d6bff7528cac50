#pragma once
// The game's sound-effects and music switches as the kit reads them (a pedestrian's death cry, a
// vehicle's engine). The game binds readers that look at its settings at each call; an unbound switch
// reads on.
#include <functional>

#include "engine/core/engine.h"

namespace sky::kit {

class SoundSwitches final : public EngineSystem {
public:
    // Return the running engine's switches, creating them on first use.
    static SoundSwitches& Get();

    // Readers of the switches; either may be left empty.
    std::function<bool()> soundOn;
    std::function<bool()> musicOn;

    // Return the switch now; on when nothing is bound.
    bool SoundOn() const { return soundOn ? soundOn() : true; }
    bool MusicOn() const { return musicOn ? musicOn() : true; }
};

}  // namespace sky::kit
