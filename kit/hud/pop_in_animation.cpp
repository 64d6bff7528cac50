#include "kit/hud/pop_in_animation.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace sky::kit {

void PopInAnimation::Awake() {
    rect_ = &RectTransform::Of(gameObject());
    CanvasGroup* g = GetComponent<CanvasGroup>();
    if (!g) g = gameObject().AddComponent<CanvasGroup>();
    // Only a fade: the countdown never catches a finger meant for the controls below it.
    g->blocksRaycasts = false;
    group_ = g;
    PlaceAtStart();
}

void PopInAnimation::Kill() {
    // The tweens die with the element on their own; here only a pop that is still wanted is stopped.
    for (Tween* t : {&move_, &scale_, &fade_}) {
        if (t->id()) t->Kill();
        *t = Tween();
    }
}

void PopInAnimation::PlaceAtStart() {
    if (!rect_ || !group_) return;
    rect_->SetAnchoredPosition(restPosition + startOffset);
    transform().SetLocalScale({startScale, startScale, 1});
    group_->alpha = 0;
}

void PopInAnimation::MoveObject() {
    if (!rect_ || !group_) return;
    Kill();
    PlaceAtStart();
    move_ = Tween::AnchoredPosition(*rect_, restPosition, duration)
                .SetFrom(restPosition + startOffset)
                .SetEase(ease);
    scale_ = Tween::Scale(transform(), {1, 1, 1}, duration)
                 .SetFrom(Vector3(startScale, startScale, 1))
                 .SetEase(ease);
    fade_ = Tween::Alpha(*group_, 1.f, fadeDuration).SetFrom(0.f).SetEase(Ease::OutQuad);
}

void PopInAnimation::ResetPosition() {
    Kill();
    PlaceAtStart();
}

bool PopInAnimation::isPlaying() const {
    for (const Tween* t : {&move_, &scale_, &fade_})
        if (t->id() && t->IsPlaying()) return true;
    return false;
}

}  // namespace sky::kit
