#pragma once
// Slides a UI element from a start position to a target position (anchored positions), optionally
// fading it out on the way. Enabling the element puts it at the start; with OnEveryEnable the slide
// follows startWait seconds later. The slide's tweens belong to the tween system and run to their end
// even if the element is disabled meanwhile; they die with the element.
#include "engine/core/object.h"
#include "kit/tween/ease.h"

namespace sky {

class UIComponentAnimation : public Behaviour {
public:
    Vector3 startPos{0, 0, 0};            // anchored start position (x and y are used)
    Vector3 moveToPos{0, 0, 0};           // anchored target position (x, y and the local z)
    float speed = 0.1f;                   // duration of the slide and of the fade, in seconds
    float startWait = 0;                  // delay before the slide starts, in seconds
    kit::Ease type = kit::Ease::OutBack;  // easing curve of the slide
    bool fadeAnimation = false;           // fade the element out while it slides
    bool OnEveryEnable = false;           // start the slide each time the element is enabled

    void OnEnable() override;

    // Slide the anchored position to moveToPos over `speed` seconds; also FadeObject() when fading.
    void MoveObject();
    // Fade the element's canvas group to alpha 0 over `speed` seconds (no-op without a group).
    void FadeObject();
    // Put the element back at the start position, fully visible.
    void ResetPosition();

private:
    void PlaceAtStart();
};

}  // namespace sky
