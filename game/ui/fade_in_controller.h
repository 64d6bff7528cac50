#pragma once
// Fades the object's image (or, without one, its text) in from transparent, each time the
// component is enabled. The alpha rises by 0.9 a second of game time, so it stands still while the
// time scale is 0. An image ends fully opaque and switches the component off; a text ends at its own
// alpha and leaves the component on.
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace sky {

class FadeInController : public Behaviour {
public:
    Ref<Text> text;         // the faded text, when the object has no image
    Ref<Image> image;       // the faded image, when the object has one
    Color col;              // current colour being applied
    float targetAlpha = 0;  // alpha at which the fade ends

    // Alpha gained per second of game time.
    static constexpr float kRate = 0.9f;

    void OnEnable() override;

private:
    Routine ImageFade();
    Routine TextFade();
};

}  // namespace sky
