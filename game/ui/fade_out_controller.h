#pragma once
// Fades a black cover out: each time the component is enabled the object's image turns opaque black
// and its alpha falls by 0.5 a second of game time (2 s in all); at 0 the component switches off.
#include "engine/core/object.h"

namespace sky {

class FadeOutController : public Behaviour {
public:
    // Alpha lost per second of game time.
    static constexpr float kRate = 0.5f;

    void OnEnable() override;

private:
    Routine Fade();
};

}  // namespace sky
