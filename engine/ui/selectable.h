#pragma once
// Controls: the Selectable base with its visual states, Button, Toggle (with ToggleGroup) and Slider.
//
// A control is usable when `interactable`, active and enabled, and every CanvasGroup above allows
// interaction. Its state shows on its target graphic (by default the object's own Graphic) as a colour
// tint faded over fadeDuration seconds of real time, or as a sprite swap on a target Image:
// disabled when not usable, pressed while a pointer that went down on it is over it, highlighted while
// a pointer hovers, normal otherwise.
//
// Hold-to-act controls listen to onPointerDown / onPointerUp. The two always come in pairs: a control
// that is disabled, deactivated or destroyed while held reports its release right then, so a flag set
// on the press is always cleared.
#include <vector>

#include "engine/ui/event_system.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_event.h"

namespace sky {

class Graphic;
class Image;
class RectTransform;

enum class SelectionState : uint8_t { Normal, Highlighted, Pressed, Disabled };
enum class Transition : uint8_t { None, ColorTint, SpriteSwap };

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

struct SpriteState {
    const Sprite* highlightedSprite = nullptr;
    const Sprite* pressedSprite = nullptr;
    const Sprite* disabledSprite = nullptr;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Graphic> targetGraphic;  // set at Awake to the object's Graphic when left empty

    // Fired when a pointer goes down on a usable control, and when that pointer lets go (or the
    // control stops being usable while held).
    UiEvent<> onPointerDown;
    UiEvent<> onPointerUp;

    RectTransform& rectTransform();

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Return true when the control can be used now (see the header comment).
    bool IsInteractable() const;
    // Return true while some pointer holds the control.
    bool isPressed() const { return !pressing_.empty(); }
    SelectionState currentState() const;

    // Show the current state on the target graphic (the UI system calls this every frame).
    virtual void RefreshVisual(bool instant = false);
    // Release the held pointers if the control stopped being usable without being told (a CanvasGroup
    // above turned non-interactable). The UI system calls this at the start of every frame.
    void CheckUsable();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Release every pointer now, reporting onPointerUp once when something was held.
    void ReleaseAll();

private:
    Ref<RectTransform> rect_;
    std::vector<int> pressing_, hovering_;
    bool interactable_ = true;
    bool wasUsable_ = true;
    SelectionState shown_ = SelectionState::Normal;
    bool shownOnce_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
public:
    // Fired when a pointer is released over the button it went down on, while the button is usable.
    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& e) override;
};

class Toggle;

// Keeps at most one toggle of a set on (exactly one unless allowSwitchOff).
class ToggleGroup final : public Component {
public:
    bool allowSwitchOff = false;

    // Return true when some active toggle of the group is on.
    bool AnyTogglesOn() const;
    // Return the toggles of the group that are on.
    std::vector<Toggle*> ActiveToggles() const;
    // Turn every toggle of the group off (allowed only with allowSwitchOff).
    void SetAllTogglesOff();

private:
    friend class Toggle;
    void Add(Toggle* t);
    void Remove(Toggle* t);
    void TurnOffOthers(Toggle* on);
    std::vector<Ref<Toggle>> toggles_;
};

class Toggle : public Selectable, public IPointerClickHandler {
public:
    // Shown while on (its alpha fades with fadeDuration); often a check mark.
    Ref<Graphic> graphic;
    // Fired with the new value on every real change.
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Set the value; fires onValueChanged only when it changes. In a group that does not allow
    // switching off, the last toggle on stays on.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(PointerEventData& e) override;
    void RefreshVisual(bool instant = false) override;
    void Awake() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify, bool instant);
    void ShowGraphic(bool instant);
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value picked by pressing or dragging along the control. The fill stretches from the start to the
// value and the handle sits at the value; both are placed by their anchors inside their parents, and
// the handle's parent (else the fill's, else the slider's own rect) is the track the pointer maps to.
class Slider : public Selectable, public IInitializePotentialDragHandler, public IDragHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    // Set the value (clamped, rounded for wholeNumbers); fires onValueChanged when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnPointerDown(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void Awake() override;

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void MoveTo(const PointerEventData& e);
    float value_ = 0;
};

}  // namespace sky
