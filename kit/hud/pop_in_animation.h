#pragma once
// Pops a UI element in: from a start pose (larger, a little above its place, transparent) to its
// resting place at full size and full opacity, with an overshooting ease. The race countdown plays it
// for each of "3", "2", "1", "GO": MoveObject() pops the new value in, ResetPosition() puts the
// element back at the start pose, out of sight, ready for the next one.
//
// The element needs a RectTransform; a CanvasGroup is added for the fade when it has none.
#include "engine/core/object.h"
#include "kit/tween/ease.h"
#include "kit/tween/tween.h"

namespace sky {
class CanvasGroup;
class RectTransform;
}  // namespace sky

namespace sky::kit {

class PopInAnimation : public Behaviour {
public:
    Vector2 restPosition{0, 0};  // anchored position at the end
    Vector2 startOffset{0, 90};  // where it starts, from the resting place (canvas units, y up)
    float startScale = 2.4f;
    float duration = 0.4f;       // seconds of the pop (game time)
    float fadeDuration = 0.15f;  // seconds of the fade-in, from the start of the pop
    Ease ease = Ease::OutBack;

    // Play the pop from the start pose.
    void MoveObject();
    // Stop any pop and put the element at the start pose, transparent.
    void ResetPosition();
    // Return true while the pop is under way.
    bool isPlaying() const;

    void Awake() override;

private:
    void Kill();
    void PlaceAtStart();

    Ref<RectTransform> rect_;
    Ref<CanvasGroup> group_;
    Tween move_, scale_, fade_;
};

}  // namespace sky::kit
