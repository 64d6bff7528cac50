/*
 * Turns one finger's drag on a UI circle into two virtual input axes. Follow converts the screen
 * point to a clamped offset from the centre, and Apply stores it, moves the thumb and writes the
 * axes. Release uses the same Apply with a zero offset, so value, thumb and axes change together.
 */
#include "kit/character/joystick.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_factory.h"

namespace sky::kit {

void Joystick::Awake() {
    if (!thumb)
        if (Transform* t = transform().Find("Thumb")) thumb = &t->gameObject();
}

float Joystick::effectiveRadius() {
    if (radius > 0) return radius;
    return RectTransform::Of(gameObject()).rect().width * 0.5f;
}

void Joystick::OnInitializePotentialDrag(PointerEventData& e) {
    // The thumb follows from the first pixel, not after the drag threshold.
    e.useDragThreshold = false;
}

void Joystick::OnPointerDown(PointerEventData& e) {
    if (pointer_ >= 0 && pointer_ != e.pointerId) return;
    pointer_ = e.pointerId;
    Follow(e.position);
}

void Joystick::OnDrag(PointerEventData& e) {
    if (e.pointerId == pointer_) Follow(e.position);
}

void Joystick::OnPointerUp(PointerEventData& e) {
    if (e.pointerId == pointer_) Release();
}

void Joystick::OnDisable() { Release(); }

void Joystick::Release() {
    pointer_ = -1;
    Apply({0, 0});
}

void Joystick::Follow(Vector2 screen) {
    RectTransform& rt = RectTransform::Of(gameObject());
    Vector2 local;
    // A point that cannot be converted leaves the last offset and axis values standing.
    if (!rt.ScreenToLocal(screen, local)) return;
    Vector2 offset = local - rt.rect().center();
    const float r = effectiveRadius();
    if (r <= 0) return;
    const float len = glm::length(offset);
    // Shortens the offset but keeps its direction: with r = 50, (60, 80) becomes (30, 40).
    if (len > r) offset *= r / len;
    Apply(offset);
}

void Joystick::Apply(Vector2 offset) {
    thumbPosition_ = offset;
    const float r = effectiveRadius();
    // Release gets here even with a zero radius, which Follow turns away, so the division needs
    // its own guard.
    Vector2 v = r > 0 ? offset / r : Vector2(0, 0);
    // Nothing is rescaled past the dead zone: at 0.2 the value jumps from 0 to 0.2, while the
    // thumb still shows smaller offsets.
    if (glm::length(v) < deadZone) v = {0, 0};
    value_ = v;
    if (GameObject* t = thumb.Get()) RectTransform::Of(*t).SetAnchoredPosition(offset);
    Input::SetAxisValue(horizontalAxisName, v.x);
    Input::SetAxisValue(verticalAxisName, v.y);
}

Joystick* CreateJoystick(Transform* parent, Vector2 position, float size, Vector2 anchor) {
    Engine::BuildScope build;
    Image* base = ui::CreateImage("Joystick", parent, {size, size}, Color(1, 1, 1, 0.35f), sprites::Circle());
    RectTransform& rt = base->rectTransform();
    rt.SetAnchors(anchor, anchor);
    rt.SetAnchoredPosition(position);
    Image* knob = ui::CreateImage("Thumb", &base->transform(), {size * 0.45f, size * 0.45f},
                                  Color(1, 1, 1, 0.8f), sprites::Circle());
    // The base takes the finger; the thumb moving under it must not.
    knob->raycastTarget = false;
    auto* stick = base->gameObject().AddComponent<Joystick>();
    stick->thumb = &knob->gameObject();
    // The thumb's centre can reach the rim: size 200 gives 100, so the 90-wide knob overhangs by
    // 45.
    stick->radius = size * 0.5f;
    return stick;
}

}  // namespace sky::kit
