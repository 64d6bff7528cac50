#pragma once
// The player's input for the on-foot motor (ThirdPersonCharacter on the same object).
//
// Every frame it reads the movement input: the key axes "Horizontal"/"Vertical" or the on-screen
// joystick's "HorizontalJoystick"/"VerticalJoystick", whichever is pushed further. `horizontal` and
// `vertical` hold the result and read exactly 0 without input (small values are cut by a dead zone).
// A jump comes from Space or from the shared driving input's `jump` (DrivingInputFeed); taking the
// latter reports it through the feed's ConsumeJump so the game clears its request. The character runs while
// Shift is held or while the stick is pushed past `runThreshold`.
//
// Every frame the input is turned into a world direction relative to the camera (the main camera unless
// `cameraRig` is set) and handed to the motor at once: up on the stick walks away from the camera.
//
// Flying: while `isFlying` reports true (the game's flying hero is up, its body kinematic) and the
// forward or backward input is held, every physics step moves the character along its own forward axis
// by `flyingForwardSpeed`; it turns towards the camera-relative input as on foot. A trigger volume
// tagged "Hurdles" stops that: entering one sets `shouldMove` false and the speed 0, leaving it gives
// the speed back at once and `shouldMove` 2 s later.
//
// Attack controls: each frame the first entry of `attacks` whose `held` reports true sets its animator
// trigger (at most one per frame). The Player*Enable/Disable operations are the attack animations'
// events: they write the animator integer "Player" (1 while a punch plays, 5 while a kick plays, 0 after).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace sky {
class Animator;
}

namespace sky::kit {

class ThirdPersonCharacter;

class ThirdPersonUserControl : public Behaviour {
public:
    struct AttackControl {
        std::function<bool()> held;  // the on-screen button (or key) is held
        std::string trigger;         // the animator trigger it sets
    };

    // This frame's movement input, -1..1 each (x right, y away from the camera); 0 without input.
    float horizontal = 0;
    float vertical = 0;
    // Stick travel below this counts as none.
    float deadZone = 0.08f;
    // Stick travel (0..1) from which the character runs.
    float runThreshold = 0.9f;
    // Whose facing makes the movement camera-relative; the main camera when empty.
    Ref<GameObject> cameraRig;
    // Checked every frame, in order.
    std::vector<AttackControl> attacks;
    // Flying forward: metres per second, and whether it may move at all (see the header comment).
    static constexpr float kFlyingForwardSpeed = 15.f;
    float flyingForwardSpeed = kFlyingForwardSpeed;
    bool shouldMove = true;
    // Seconds after leaving a "Hurdles" volume before the flight moves on.
    static constexpr float kHurdleRelease = 2.f;
    // Reports whether the character flies now; set by the game (empty: never).
    std::function<bool()> isFlying;

    // Return whether the character runs this frame, and the world direction handed to the motor last.
    bool running() const { return run_; }
    Vector3 moveDirection() const { return move_; }

    // Attack animation events.
    void PlayerPunchEnable();
    void PlayerPunchDisable();
    void PlayerKickEnable();
    void PlayerKickDisable();

    // Delayed, 2 s after leaving a "Hurdles" volume: the flight may move on.
    void ShouldMove();

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    // Flying forward, see the header comment.
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    void SetPlayer(int v);
    // Return this frame's movement input: keys or stick, whichever is pushed further (length at most 1),
    // and whether it came from the stick.
    Vector2 ReadMove(bool& fromStick, float& stickLength) const;
    void Steer();
    Vector3 CameraRelative(float h, float v) const;

    Ref<ThirdPersonCharacter> character_;
    Ref<Animator> animator_;
    Vector3 move_{0, 0, 0};
    bool run_ = false;
    bool jump_ = false;
};

}  // namespace sky::kit
