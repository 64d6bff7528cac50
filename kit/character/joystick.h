#pragma once
// The on-screen joystick: a base circle (the UI object carrying this component and an Image) and a
// thumb (a child) that follows the finger within `radius` of the centre.
//
// The finger that goes down on the base owns the stick until it lifts; other fingers pressing it in
// the meantime are ignored, so a thumb on the stick and another on the buttons never fight. While held
// the stick writes its value (thumb offset / radius, -1..1 on each axis, y up) into the virtual input
// axes "HorizontalJoystick" and "VerticalJoystick" (Input::SetAxisValue) after every move; letting go,
// disabling or destroying it recentres the thumb and writes 0.
#include <string>

#include "engine/ui/event_system.h"

namespace sky::kit {

class Joystick : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IDragHandler,
                 public IInitializePotentialDragHandler {
public:
    // Canvas units the thumb may leave the centre by; 0 or less: half the base's width.
    float radius = 0;
    // Travel (fraction of the radius) below which the value reads 0.
    float deadZone = 0;
    std::string horizontalAxisName = "HorizontalJoystick";
    std::string verticalAxisName = "VerticalJoystick";
    // The knob; the child named "Thumb" when left empty.
    Ref<GameObject> thumb;

    // Return the thumb's offset from the centre in canvas units (y up).
    Vector2 thumbPosition() const { return thumbPosition_; }
    // Return the stick's value, -1..1 on each axis, length at most 1.
    Vector2 value() const { return value_; }
    bool isHeld() const { return pointer_ >= 0; }
    // Return the finger (pointer id) holding the stick, or -1.
    int pointerId() const { return pointer_; }
    // Return the radius in use, canvas units.
    float effectiveRadius();

    // Let go now: recentre and write 0.
    void Release();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

    void Awake() override;
    void OnDisable() override;

private:
    void Follow(Vector2 screen);
    void Apply(Vector2 offset);

    Vector2 thumbPosition_{0, 0};
    Vector2 value_{0, 0};
    int pointer_ = -1;
};

// Build a joystick under a canvas object: a translucent base of `size` canvas units anchored at `anchor`
// of the parent, offset by `position`, with a thumb of 45 % of its size.
Joystick* CreateJoystick(Transform* parent, Vector2 position, float size, Vector2 anchor = {0, 0});

}  // namespace sky::kit
