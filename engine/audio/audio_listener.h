#pragma once
// The ears of the scene, usually on the main camera. Spatial sources are attenuated and panned by
// their distance and direction from the first enabled listener; with none, from the world origin.
// The two statics are the application-wide controls the game's settings drive.
#include "engine/core/object.h"

namespace sky {

class AudioListener : public Behaviour {
public:
    // Global pause: true silences every sound (music and effects) and holds their positions.
    inline static bool pause = false;
    // Master volume in [0, 1], applied after every source.
    inline static float volume = 1.f;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace sky
