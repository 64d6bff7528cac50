/*
 * Places a UI element, then hands its slide and optional fade to tweens of equal duration.
 */
#include "game/ui/ui_component_animation.h"

#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "kit/tween/tween.h"

namespace sky {

void UIComponentAnimation::OnEnable() {
    PlaceAtStart();
    // Without this flag the element waits at the start until MoveObject is called.
    if (OnEveryEnable) Invoke(&UIComponentAnimation::MoveObject, startWait);
}

void UIComponentAnimation::PlaceAtStart() {
    RectTransform::Of(gameObject()).SetAnchoredPosition({startPos.x, startPos.y});
}

void UIComponentAnimation::MoveObject() {
    kit::Tween::AnchoredPosition3D(RectTransform::Of(gameObject()), moveToPos, speed).SetEase(type);
    if (fadeAnimation) FadeObject();
}

void UIComponentAnimation::FadeObject() {
    if (auto* group = GetComponent<CanvasGroup>()) kit::Tween::Alpha(*group, 0.f, speed);
}

void UIComponentAnimation::ResetPosition() {
    PlaceAtStart();
    // A finished fade leaves alpha at 0, so moving the element back would not make it visible.
    if (auto* group = GetComponent<CanvasGroup>()) group->alpha = 1;
}

}  // namespace sky
