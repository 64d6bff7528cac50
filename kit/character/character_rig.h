#pragma once
// A procedural animator for a character made of parts (CharacterTemplate): every frame it reads the
// Animator's parameters and turns the joints to walk, run, stand, fall, sit, fight, flinch and die.
//
// Joints it drives, found by name under its object: "Model" (the visual root), "Body" (falls over on
// death), "Hips", "Spine", "Head", "LeftUpperArm", "LeftForearm", "RightUpperArm", "RightForearm",
// "LeftThigh", "LeftShin", "RightThigh", "RightShin". In the bind pose limbs hang straight down and the
// body faces +Z; missing joints are skipped.
//
// Parameters read (the names the game's components write):
//   locomotion  "Forward" (0 idle, 0.5 walk, 1 run; without it the rig measures how fast its object
//               moves), "OnGround", "Jump" (vertical speed), "Seated"; "CanWalk"/"CanRun", "Melee" with
//               "MeleeType", "CombatType" 1/2 walk or run on the spot
//   stances     "Player" 10 flying, 11 hovering, 2 dead; "Police" 2 aiming; "CombatType" 3 aiming;
//               "Civilian" 1 stunned, 3 recovering; "CanStand" with "Stand_ID" 0 listen (arms folded),
//               1 look around, 2 hands up, 3 kneel, 4 kneel with the hands on the head, 5 hold a gun
//               (the aiming pose), 6 clap, 7/8 talk, 9 think, 10 cheer; "CanDead" dead
//   one-shots   triggers "PunchCombo" (or bool "Punch": alternate jabs), "KickComobo" (or "KickCombo", bool
//               "Kick"), "SwordCombo", "Evading"; "Hit" or "Trigger" flinch; "Die" or "Death" fall dead
//               until the animator is rebound
// Triggers are consumed. A rebind (Animator::Rebind) puts the rig back on its feet.
//
// The attack moves raise animation events at set times, for the game to open and close the limb hit
// volumes: a right jab sends "PlayerPunchEnable", "RightHandPunchEnable", "RightHandPunchDisable",
// "PlayerPunchDisable" (left: "LeftHand..."); a kick "PlayerKickEnable", "RightFootKickEnable",
// "RightFootKickDisable", "PlayerKickDisable" ("LeftFoot..." for the left); a sword swing "SwordEnable",
// "SwordDisable". A move cut short (death, rebind) still sends its closing events.
//
// The body moves at the 50 Hz physics rate; the rig places "Model" between the last two physics poses
// so the character glides at any frame rate (dynamic bodies only).
#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace sky {
class Animator;
class Rigidbody;
}  // namespace sky

namespace sky::kit {

class CharacterRig : public Behaviour {
public:
    using EventListener = std::function<void(std::string_view event)>;

    float walkCadence = 1.0f;  // strides (two steps) per second at walk speed
    float runCadence = 1.45f;  // at run speed
    float walkSpeed = 2.f;     // m/s that read as walking when the rig measures its own speed
    float runSpeed = 6.f;
    float blendRate = 8.f;  // 1/s: how fast stances and gait follow their parameters
    bool interpolate = true;

    // Call `fn` with the name of every animation event.
    void AddEventListener(EventListener fn) { listeners_.push_back(std::move(fn)); }

    // State after the last frame.
    bool isDead() const { return dead_; }
    // Return how far the fall has gone, 0 standing .. 1 lying.
    float deathBlend() const { return death_; }
    // Return the move playing ("PunchRight", "KickLeft", "Sword", "Evade", ...) or "".
    std::string_view actionName() const;
    float gait() const { return gait_; }
    float airBlend() const { return air_; }
    float flinchBlend() const;

    void Awake() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    // Joints in pose order.
    enum Joint {
        kHips,
        kSpine,
        kHead,
        kLUpperArm,
        kLForearm,
        kRUpperArm,
        kRForearm,
        kLThigh,
        kLShin,
        kRThigh,
        kRShin,
        kJointCount
    };
    struct Pose {
        std::array<Vector3, kJointCount> rot{};  // local Euler angles, degrees
        float hipY = 0;                          // metres the hips move up (negative: sink)
    };

private:
    enum class Action { None, PunchRight, PunchLeft, KickRight, KickLeft, Sword, Evade };
    enum Stance {
        kSeated,
        kFly,
        kHover,
        kStunned,
        kRecovering,
        kAim,
        kHandsUp,
        kKneel,
        kLookAround,
        kCheer,
        kClap,
        kTalk,
        kListen,
        kThink,
        kHostageDown,
        kStanceCount
    };

    void Bind();
    void ReadTriggers(Animator* a);
    void StartAction(Action act, bool chained);
    void EndAction(bool fireClosing);
    void AdvanceAction(float dt);
    Stance ActiveStance(Animator* a) const;
    float TargetGait(Animator* a, float dt);
    Pose Locomotion() const;
    Pose StancePose(Stance s) const;
    Pose ActionPose(float u) const;
    void Interpolate();
    void Apply(const Pose& p);
    void Emit(std::string_view e);

    std::vector<EventListener> listeners_;
    Ref<Animator> animator_;
    Ref<Rigidbody> rb_;
    std::array<Ref<GameObject>, kJointCount> joints_;
    Ref<GameObject> model_, body_;
    float hipBase_ = 0.95f;
    bool bound_ = false;

    // Time and cycles.
    float clock_ = 0;  // seconds of rig time (idle breathing, gestures)
    float phase_ = 0;  // stride phase 0..1
    float gait_ = 0, air_ = 0, airRise_ = 0;
    std::array<float, kStanceCount> stanceW_{};
    Vector3 lastPos_{0, 0, 0};
    bool hasLastPos_ = false;
    float measured_ = 0;  // m/s, smoothed

    // One-shot moves.
    Action action_ = Action::None, queued_ = Action::None;
    float actionTime_ = 0;
    bool actionChained_ = false;
    size_t nextEvent_ = 0;
    int punchSide_ = 0, kickSide_ = 0;
    float flinch_ = -1;  // seconds into the flinch, < 0 when none

    // Death.
    bool dead_ = false, deadByTrigger_ = false;
    float death_ = 0;
    unsigned rebinds_ = 0;

    // Interpolation of the physics pose.
    Vector3 prevPos_{0, 0, 0};
    Quaternion prevRot_{1, 0, 0, 0};
    bool havePrev_ = false;
};

}  // namespace sky::kit
