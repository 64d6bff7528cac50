#pragma once
// A splash point of a hull: 0.1 s after it is created and every 0.2 s after that it checks whether the
// point plunged into the water since the last check, moving fast enough, and if so registers an
// interaction with the ocean there (a splash ring), stronger the faster it went.
//
// Check: speed = 2 x the distance moved since the remembered position; below 3 nothing happens and
// the remembered position stays (so the next check measures from it). The splash point is the object's
// position plus its rotation applied to `offset`; it splashes when it is under the water while the
// remembered position was above it, with strength clamp01(speed / 15) x 0.5. Then the position is
// remembered.
#include "engine/core/object.h"

namespace sky {

namespace kit {
class Ocean;
}

class SplashGenerator : public Behaviour {
public:
    Vector3 offset{0, 0, 0};  // scene: the splash point in the object's own axes
    Ref<kit::Ocean> ocean;    // found when created
    Vector3 lastPosition{0, 0, 0};
    float speed = 0;

    // The periodic check (see the header comment).
    void Check();

    void Awake() override;
};

}  // namespace sky
