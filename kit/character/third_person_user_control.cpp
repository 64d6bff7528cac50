#include "kit/character/third_person_user_control.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "kit/character/third_person_character.h"
#include "kit/core/driving_input.h"

namespace sky::kit {
namespace {

// The tag of the volumes a flight may not pass.
constexpr std::string_view kHurdlesTag = "Hurdles";

}  // namespace

void ThirdPersonUserControl::Awake() {
    character_ = GetComponent<ThirdPersonCharacter>();
    animator_ = gameObject().GetComponentInChildren<Animator>(true);
}

void ThirdPersonUserControl::OnDisable() {
    horizontal = vertical = 0;
    run_ = jump_ = false;
    move_ = vec3::zero;
    if (character_) character_->Move(vec3::zero, false, false);
}

void ThirdPersonUserControl::Update() {
    // 1. Movement.
    bool useStick = false;
    float stickLen = 0;
    const Vector2 in = ReadMove(useStick, stickLen);
    horizontal = in.x;
    vertical = in.y;
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    run_ = shift || (useStick && stickLen >= runThreshold);

    // 2. Jump: latched until the next physics step hands it to the motor.
    if (Input::GetKeyDown(KeyCode::Space)) jump_ = true;
    if (DrivingInputFeed& feed = DrivingInputFeed::Get(); feed.Input().jump) {
        jump_ = true;
        feed.ConsumeJump();
    }

    // 3. Handed over now, not at the next physics step: the motor, added before this component, would
    // otherwise act on it a step late.
    Steer();

    // 4. Attacks: the first held control wins this frame.
    if (Animator* a = animator_.Get()) {
        for (const AttackControl& c : attacks) {
            if (!c.held || !c.held()) continue;
            a->SetTrigger(c.trigger);
            break;
        }
    }
}

Vector2 ThirdPersonUserControl::ReadMove(bool& fromStick, float& stickLength) const {
    // Keys or stick, whichever says more. Keys are read raw: the motor's acceleration already eases the
    // start, and the smoothed axis would add a third of a second before full speed.
    Vector2 keys(Input::GetAxisRaw("Horizontal"), Input::GetAxisRaw("Vertical"));
    Vector2 stick(Input::GetAxisRaw("HorizontalJoystick"), Input::GetAxisRaw("VerticalJoystick"));
    if (glm::length(keys) < 1e-3f) keys = {0, 0};
    stickLength = glm::length(stick);
    if (stickLength < deadZone) stick = {0, 0}, stickLength = 0;
    fromStick = stickLength > glm::length(keys);
    Vector2 in = fromStick ? stick : keys;
    if (const float len = glm::length(in); len > 1.f) in /= len;
    return in;
}

void ThirdPersonUserControl::FixedUpdate() {
    if (!isFlying || !shouldMove || !isFlying()) return;
    bool fromStick = false;
    float stickLength = 0;
    // Either way along the stick flies ahead: the character turns to the input, then goes.
    if (ReadMove(fromStick, stickLength).y == 0) return;
    transform().Translate({0, 0, flyingForwardSpeed * Time::fixedDeltaTime()}, Space::Self);
}

void ThirdPersonUserControl::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(kHurdlesTag)) return;
    LogDebug("Hurdle Collider Enter");
    shouldMove = false;
    flyingForwardSpeed = 0;
}

void ThirdPersonUserControl::OnTriggerExit(Collider& other) {
    if (!other.gameObject().CompareTag(kHurdlesTag)) return;
    LogDebug("Hurdle Collider Exit");
    flyingForwardSpeed = kFlyingForwardSpeed;
    Invoke(&ThirdPersonUserControl::ShouldMove, kHurdleRelease);
}

void ThirdPersonUserControl::ShouldMove() { shouldMove = true; }

Vector3 ThirdPersonUserControl::CameraRelative(float h, float v) const {
    GameObject* cam = cameraRig.Get();
    if (!cam)
        if (Camera* main = Camera::main()) cam = &main->gameObject();
    if (!cam) return {h, 0, v};
    const Transform& t = cam->transform();
    Vector3 fwd = t.forward();
    fwd.y = 0;
    // Looking straight down: the camera's up is where "away" is.
    if (glm::length(fwd) < 1e-3f) fwd = Flat(t.up());
    if (glm::length(fwd) < 1e-3f) return {h, 0, v};
    fwd = glm::normalize(fwd);
    const Vector3 right{fwd.z, 0, -fwd.x};
    return fwd * v + right * h;
}

void ThirdPersonUserControl::Steer() {
    move_ = CameraRelative(horizontal, vertical);
    if (character_) character_->Move(move_, run_, jump_);
    jump_ = false;
}

void ThirdPersonUserControl::SetPlayer(int v) {
    if (Animator* a = animator_.Get()) a->SetInteger("Player", v);
}

void ThirdPersonUserControl::PlayerPunchEnable() { SetPlayer(1); }
void ThirdPersonUserControl::PlayerPunchDisable() { SetPlayer(0); }
void ThirdPersonUserControl::PlayerKickEnable() { SetPlayer(5); }
void ThirdPersonUserControl::PlayerKickDisable() { SetPlayer(0); }

}  // namespace sky::kit
