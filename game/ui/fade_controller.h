#pragma once
// The switch of a screen fader: starts the fade-in or the fade-out on the same object by enabling it.
#include "engine/core/object.h"

namespace sky {

class FadeController : public Behaviour {
public:
    // Enable the FadeInController on this object (no-op without one).
    void FadeIn();
    // Enable the FadeOutController on this object (no-op without one).
    void FadeOut();
};

}  // namespace sky
