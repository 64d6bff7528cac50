#pragma once
// FollowTargetCamera: a smoothed chase rig and the owner of the helicopter's on-screen flight buttons.
//
// Every physics step its object glides onto `Target` (no offset: where a camera sits on the rig is
// scene set-up) closing PositionFolowForce x step of the gap, and turns about the vertical only towards
// the target's heading, RotationFolowForce x step of the angle (both factors clamped to 1). A target
// pointing straight up or down has no heading: the world forward stands in.
//
// On enable, at start and whenever the control scheme changes (VehicleSettings), SetButtonsPosition lays
// the flight controls out for the scheme stored in "VehicleControl": "tilt" hides the four direction
// buttons and the joystick and flies by tilt (mode 3), "joystick" shows only the joystick (mode 2), any
// other scheme only the buttons (mode 1). Climb and descend always show. The helicopter's mode is
// written only once `helicontrol` is known (start finds it), so the first enable lays out the buttons
// alone.
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/vehicles/control_buttons_layout.h"

namespace sky {

class HelicopterController;

class FollowTargetCamera : public Behaviour, public ControlButtonsLayout {
public:
    // ---- fields, in declaration order; "scene" ones are set up by the level designer ----
    Ref<GameObject> forward;       // scene: the fly-forward button
    Ref<GameObject> backward;      // scene: the fly-backward button
    Ref<GameObject> leftBtn;       // scene: the turn-left button
    Ref<GameObject> rightBtn;      // scene: the turn-right button
    Ref<GameObject> joystick;      // scene: the on-screen joystick
    Ref<GameObject> Target;        // scene: the object whose transform the rig follows (the helicopter)
    float PositionFolowForce = 5;  // position smoothing rate, per second
    float RotationFolowForce = 5;  // rotation smoothing rate, per second
    Ref<HelicopterController> helicontrol;  // found at start: the first helicopter in the scene

    // The first rig that started; later ones leave it.
    static inline InstanceRef<FollowTargetCamera> instance;

    // Lay the flight controls out for the stored control scheme (see the header comment).
    void SetButtonsPosition() override;

    // Return the rig's heading for a target turned by `rotation`: its forward on the ground plane, unit
    // length; the world forward when it points straight up or down.
    static Vector3 HeadingOf(const Quaternion& rotation);

    // ---- pointer handlers of the on-screen buttons: each presses or releases one flag of helicontrol ----
    void speedup_pointerdown();
    void speedup_pointerup();
    void speeddown_pointerdown();
    void speeddown_pointerup();
    void Forward_move_pointerdown();
    void Forward_move_pointerdoUp();
    void Backward_move_pointerdown();
    void Backward_move_pointerdoUp();
    void Right_move_pointerdown();
    void Right_move_pointerdoUp();
    void Left_move_pointerdown();
    void Left_move_pointerdoUp();

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    // Set one flag of helicontrol; nothing without a helicopter.
    void SetFlag(bool HelicopterController::*flag, bool on);
};

}  // namespace sky
