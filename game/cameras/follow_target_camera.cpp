/*
 * Moves the rig after its target each physics step and passes on-screen button presses to the
 * helicopter as flags. Start claims the shared instance and looks up the helicopter; the control
 * mode and the pointer handlers depend on that lookup. Each use resolves the reference again and
 * skips a missing helicopter, so the layout and the handlers can be called at any time.
 */
#include "game/cameras/follow_target_camera.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/vehicles/helicopter_controller.h"

namespace sky {
namespace {

void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}

// Below this the forward's ground shadow is rounding, not a direction (a target pitched a right angle).
constexpr float kNoHeading = 1e-5f;

}  // namespace

void FollowTargetCamera::SetButtonsPosition() {
    const std::string scheme = Constant::GetVehicleControl();
    // The button layout is the fallback, so a stored scheme that matches neither name below still
    // leaves the player something to fly with.
    int mode = 1;
    if (scheme == prefs_values::tilt)
        mode = 3;
    else if (scheme == prefs_values::joystick)
        mode = 2;
    if (HelicopterController* h = helicontrol.Get()) h->controlMode = mode;
    const bool buttons = mode == 1;
    for (const Ref<GameObject>* b : {&forward, &backward, &leftBtn, &rightBtn}) Show(*b, buttons);
    Show(joystick, mode == 2);
}

Vector3 FollowTargetCamera::HeadingOf(const Quaternion& rotation) {
    const Vector3 f = Flat(rotation * vec3::forward);
    const float len = glm::length(f);
    // Dividing by the length undoes the shortening that pitch causes: a target pitched 60 degrees
    // casts a shadow 0.5 long, which becomes 1 again. For a near-zero length the division would
    // blow rounding noise up into an arbitrary heading.
    return len > kNoHeading ? f / len : vec3::forward;
}

void FollowTargetCamera::OnEnable() { SetButtonsPosition(); }

void FollowTargetCamera::Start() {
    instance.Claim(*this);
    helicontrol = FindObjectOfType<HelicopterController>();
    SetButtonsPosition();
}

void FollowTargetCamera::OnDestroy() { instance.Release(*this); }

void FollowTargetCamera::FixedUpdate() {
    const GameObject* target = Target.Get();
    if (!target) return;
    const float dt = Time::deltaTime();
    const Transform& t = target->transform();
    const Vector3 heading = HeadingOf(t.rotation());
    // Closes a share of the remaining gap, so the rig slows as it arrives: at force 5 and a step
    // of 0.02 s it covers a tenth of the distance.
    transform().SetPosition(Lerp(transform().position(), t.position(), PositionFolowForce * dt));
    transform().SetRotation(
        Slerp(transform().rotation(), LookRotation(heading, vec3::up), RotationFolowForce * dt));
}

// Taking the flag as a pointer to member lets all the handlers below share one null check. A press
// sets the flag and its paired release clears it, so a button needs both wired.
void FollowTargetCamera::SetFlag(bool HelicopterController::*flag, bool on) {
    if (HelicopterController* h = helicontrol.Get()) h->*flag = on;
}

void FollowTargetCamera::speedup_pointerdown() { SetFlag(&HelicopterController::Move_up, true); }
void FollowTargetCamera::speedup_pointerup() { SetFlag(&HelicopterController::Move_up, false); }
void FollowTargetCamera::speeddown_pointerdown() { SetFlag(&HelicopterController::Move_Down, true); }
void FollowTargetCamera::speeddown_pointerup() { SetFlag(&HelicopterController::Move_Down, false); }
void FollowTargetCamera::Forward_move_pointerdown() { SetFlag(&HelicopterController::Forward_move, true); }
void FollowTargetCamera::Forward_move_pointerdoUp() { SetFlag(&HelicopterController::Forward_move, false); }
void FollowTargetCamera::Backward_move_pointerdown() { SetFlag(&HelicopterController::Backward_move, true); }
void FollowTargetCamera::Backward_move_pointerdoUp() { SetFlag(&HelicopterController::Backward_move, false); }
void FollowTargetCamera::Right_move_pointerdown() { SetFlag(&HelicopterController::Right_move, true); }
void FollowTargetCamera::Right_move_pointerdoUp() { SetFlag(&HelicopterController::Right_move, false); }
void FollowTargetCamera::Left_move_pointerdown() { SetFlag(&HelicopterController::Left_move, true); }
void FollowTargetCamera::Left_move_pointerdoUp() { SetFlag(&HelicopterController::Left_move, false); }

}  // namespace sky
