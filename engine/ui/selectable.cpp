/*
 * Turns pointer events into control state, looks and value changes. Down, up, enter and exit only
 * edit two lists of pointer ids; `currentState` derives the visual state from those lists plus
 * usability, and `RefreshVisual` passes it to the target graphic when it differs from the one last
 * shown. Toggle and Slider route value changes through a private `Set`, which stores the value and
 * updates the picture before listeners run. Toggles and their group call each other, so the order
 * of steps in `Toggle::Set` matters.
 */
#include "engine/ui/selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace sky {
namespace {
bool Has(const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); }
void Drop(std::vector<int>& v, int id) { std::erase(v, id); }
// Alpha is scaled too: a multiplier of 2 turns a disabled tint of alpha 0.5 into 1.
Color Scaled(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
}  // namespace

// ===== Selectable =====

RectTransform& Selectable::rectTransform() {
    if (!rect_) rect_ = &RectTransform::Of(gameObject());
    return *rect_;
}

// The first Selectable to wake on an object claims the rect's `selectable_` slot. Later ones leave
// it alone, and `OnDestroy` clears it only for its holder.
void Selectable::Awake() {
    rectTransform();
    if (!rect_->selectable_) rect_->selectable_ = this;
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { shownOnce_ = false; }

// Releases before dropping the hover list, so a held control still reports `onPointerUp`. Clearing
// `shownOnce_` makes the next `RefreshVisual` apply the state even if it equals the last one
// shown.
void Selectable::OnDisable() {
    ReleaseAll();
    hovering_.clear();
    // Back to the plain look, as a control nobody touches.
    if (transition == Transition::ColorTint) {
        if (Graphic* g = targetGraphic.Get()) g->CrossFadeColor(Color::White(), 0);
    } else if (transition == Transition::SpriteSwap) {
        if (auto* img = dynamic_cast<Image*>(targetGraphic.Get())) img->overrideSprite = nullptr;
    }
    shownOnce_ = false;
}

void Selectable::OnDestroy() {
    if (rect_ && rect_->selectable_ == this) rect_->selectable_ = nullptr;
}

// The flag changes before the release, so an `onPointerUp` listener already sees the control as
// unusable.
void Selectable::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    if (!on) ReleaseAll();
}

bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

void Selectable::CheckUsable() {
    if (!pressing_.empty() && !IsInteractable()) ReleaseAll();
}

// The list is emptied before the event fires: a listener sees `isPressed()` as false, and a nested
// call finds nothing held and stays silent. Several held pointers still give one event, matching
// the single `onPointerDown`.
void Selectable::ReleaseAll() {
    const bool held = !pressing_.empty();
    pressing_.clear();
    if (held) onPointerUp.Invoke();
}

SelectionState Selectable::currentState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    // The same pointer must be both pressing and hovering. If finger 1 went down here and slid off
    // while finger 2 hovers, the result is Highlighted, not Pressed.
    const bool pressedInside =
        std::any_of(pressing_.begin(), pressing_.end(), [this](int id) { return Has(hovering_, id); });
    if (pressedInside) return SelectionState::Pressed;
    if (!hovering_.empty()) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::RefreshVisual(bool instant) {
    const SelectionState state = currentState();
    // Called every frame, so an unchanged state ends here and a fade is requested once per change.
    if (shownOnce_ && state == shown_) return;
    // The first show after enabling snaps to its look instead of fading in from the plain one.
    instant = instant || !shownOnce_;
    shown_ = state;
    shownOnce_ = true;
    if (transition == Transition::ColorTint) {
        Graphic* g = targetGraphic.Get();
        if (!g) return;
        Color c = colors.normalColor;
        switch (state) {
            case SelectionState::Highlighted:
                c = colors.highlightedColor;
                break;
            case SelectionState::Pressed:
                c = colors.pressedColor;
                break;
            case SelectionState::Disabled:
                c = colors.disabledColor;
                break;
            case SelectionState::Normal:
                break;
        }
        g->CrossFadeColor(Scaled(c, colors.colorMultiplier), instant ? 0 : colors.fadeDuration);
    } else if (transition == Transition::SpriteSwap) {
        auto* img = dynamic_cast<Image*>(targetGraphic.Get());
        if (!img) return;
        switch (state) {
            case SelectionState::Highlighted:
                img->overrideSprite = spriteState.highlightedSprite;
                break;
            case SelectionState::Pressed:
                img->overrideSprite = spriteState.pressedSprite;
                break;
            case SelectionState::Disabled:
                img->overrideSprite = spriteState.disabledSprite;
                break;
            case SelectionState::Normal:
                img->overrideSprite = nullptr;
                break;
        }
    }
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable() || Has(pressing_, e.pointerId)) return;
    pressing_.push_back(e.pointerId);
    // One press per control: a second finger on a held control adds nothing.
    if (pressing_.size() == 1) onPointerDown.Invoke();
}

// A pointer already dropped by `ReleaseAll` is ignored, so its later release cannot fire a second
// `onPointerUp`. With two fingers down, only the last one to lift fires it.
void Selectable::OnPointerUp(PointerEventData& e) {
    if (!Has(pressing_, e.pointerId)) return;
    Drop(pressing_, e.pointerId);
    if (pressing_.empty()) onPointerUp.Invoke();
}

// Hover is tracked even while the control is unusable, so one that becomes usable under a resting
// pointer highlights without a new enter event.
void Selectable::OnPointerEnter(PointerEventData& e) {
    if (!Has(hovering_, e.pointerId)) hovering_.push_back(e.pointerId);
}

void Selectable::OnPointerExit(PointerEventData& e) { Drop(hovering_, e.pointerId); }

// ===== Button =====

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

// ===== ToggleGroup =====

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (t && t->isOn()) out.push_back(t.Get());
    return out;
}

// Lifts `allowSwitchOff` for the duration, since `Toggle::Set` would otherwise refuse to turn off
// the last toggle that is on. Works on a copy because listeners may change the group's list.
void ToggleGroup::SetAllTogglesOff() {
    const bool allow = allowSwitchOff;
    allowSwitchOff = true;
    std::vector<Ref<Toggle>> copy = toggles_;
    for (auto& t : copy)
        if (t) t->SetIsOn(false);
    allowSwitchOff = allow;
}

void ToggleGroup::Add(Toggle* t) {
    if (std::none_of(toggles_.begin(), toggles_.end(), [t](const Ref<Toggle>& r) { return r.Get() == t; }))
        toggles_.emplace_back(t);
}

// Also sweeps out references whose toggle is gone.
void ToggleGroup::Remove(Toggle* t) {
    std::erase_if(toggles_, [t](const Ref<Toggle>& r) { return !r || r.Get() == t; });
}

void ToggleGroup::TurnOffOthers(Toggle* on) {
    // Copy: a value-changed listener may regroup toggles.
    std::vector<Ref<Toggle>> copy = toggles_;
    for (auto& r : copy) {
        Toggle* t = r.Get();
        if (t && t != on && t->isOn()) t->Set(false, true, false);
    }
}

// ===== Toggle =====

void Toggle::Awake() {
    Selectable::Awake();
    ShowGraphic(true);
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->Remove(this);
    Selectable::OnDestroy();
}

// Leaves the old group before joining the new one. A toggle that arrives switched on wins: the
// others in the new group go off.
void Toggle::SetGroup(ToggleGroup* g) {
    if (ToggleGroup* old = group_.Get()) old->Remove(this);
    group_ = g;
    if (!g) return;
    g->Add(this);
    if (isOn_) g->TurnOffOthers(this);
}

void Toggle::SetIsOn(bool on) { Set(on, true, false); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false, true); }

// `isOn_` must be stored before `TurnOffOthers`. With A on and B being set, A's own `Set(false)`
// looks for another toggle that is on and finds B; stored later, A would refuse. Listeners hear
// A's false first, then B's true.
void Toggle::Set(bool on, bool notify, bool instant) {
    if (on == isOn_) return;
    ToggleGroup* g = group_.Get();
    if (!on && g && !g->allowSwitchOff) {
        const bool anotherOn =
            std::any_of(g->toggles_.begin(), g->toggles_.end(),
                        [this](const Ref<Toggle>& r) { return r && r.Get() != this && r->isOn(); });
        if (!anotherOn) return;  // the group keeps one toggle on
    }
    isOn_ = on;
    ShowGraphic(instant);
    if (on && g) g->TurnOffOthers(this);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic(bool instant) {
    if (Graphic* g = graphic.Get()) g->CrossFadeAlpha(isOn_ ? 1.f : 0.f, instant ? 0.f : colors.fadeDuration);
}

// The check mark is refreshed even when the base call returns early on an unchanged state.
void Toggle::RefreshVisual(bool instant) {
    Selectable::RefreshVisual(instant);
    ShowGraphic(instant);  // also catches a check mark assigned after Awake
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

// ===== Slider =====

void Slider::Awake() {
    Selectable::Awake();
    Set(value_, false);
    UpdateVisuals();
}

// An empty range gives 0 instead of dividing by zero. A reversed range works: min 10, max 0 and
// value 7.5 give -2.5 / -10 = 0.25.
float Slider::normalizedValue() const {
    return maxValue == minValue ? 0.f : Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * Clamp01(n)); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

// The limits may come in either order. An unchanged value still redraws, because the limits or
// direction may have changed, but does not notify.
void Slider::Set(float v, bool notify) {
    v = Clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    if (v == value_) {
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

// Equal handle anchors along the axis pin it to one point, while the fill spans from its start
// edge. RightToLeft at 0.25 puts the fill on 0.75..1 and the handle at 0.75.
void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int axis =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    const bool reverse =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    if (RectTransform* fill = fillRect.Get()) {
        Vector2 lo(0, 0), hi(1, 1);
        if (reverse)
            lo[axis] = 1 - n;
        else
            hi[axis] = n;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.Get()) {
        Vector2 lo(0, 0), hi(1, 1);
        lo[axis] = hi[axis] = reverse ? 1 - n : n;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::MoveTo(const PointerEventData& e) {
    RectTransform* track = handleRect ? handleRect->parentRect()
                           : fillRect ? fillRect->parentRect()
                                      : nullptr;
    if (!track) track = &RectTransform::Of(gameObject());
    Vector2 local;
    if (!track->ScreenToLocal(e.position, local)) return;
    const Rect r = track->rect();
    const int axis =
        direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
    const bool reverse =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float span = axis == 0 ? r.width : r.height;
    if (span <= 0) return;
    // On a track 200 wide with `r.x` = -100, a pointer at local x -50 gives 50 / 200 = 0.25, or
    // 0.75 when reversed. Positions past the ends are clamped by `SetNormalizedValue`.
    float t = ((axis == 0 ? local.x - r.x : local.y - r.y)) / span;
    if (reverse) t = 1 - t;
    SetNormalizedValue(t);
}

// The base call comes first, so press listeners run before the value moves. Usability is then
// checked again, as a listener may have disabled the slider.
void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) MoveTo(e);
}

// Without the threshold, small movements after the press already count as dragging.
void Slider::OnInitializePotentialDrag(PointerEventData& e) { e.useDragThreshold = false; }

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) MoveTo(e);
}

}  // namespace sky
