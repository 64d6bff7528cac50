/*
 * Poses a character from code each frame, driven by Animator parameters rather than clips.
 * LateUpdate reads triggers and parameters, advances timers and eased weights, then layers
 * locomotion, air, stances, the current move, the flinch and the fall into one Pose, which Apply
 * writes to the joints. One-shot moves also run a timeline of named events sent to listeners,
 * which may change the rig while being called. FixedUpdate records the root's pose before each
 * physics step so that Interpolate can place the model smoothly between steps.
 */
#include "kit/character/character_rig.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"

namespace sky::kit {
namespace {

using Pose = CharacterRig::Pose;
constexpr float kTau = 6.2831853f;
constexpr int kJoints = CharacterRig::kJointCount;

// Bind looks up entry j to fill joints_[j], so the order here must follow the joint indices of
// CharacterRig.
constexpr const char* kJointNames[kJoints] = {"Hips",        "Spine",         "Head",         "LeftUpperArm",
                                              "LeftForearm", "RightUpperArm", "RightForearm", "LeftThigh",
                                              "LeftShin",    "RightThigh",    "RightShin"};

// Which joints a layer drives; bit kJoints stands for the hip height.
constexpr uint32_t Bit(int j) { return 1u << j; }
// The hip height is a single offset and not a rotation in rot, so it takes the first bit after the
// joints.
constexpr uint32_t kHipBit = 1u << kJoints;
constexpr uint32_t kArms = Bit(CharacterRig::kLUpperArm) | Bit(CharacterRig::kLForearm) |
                           Bit(CharacterRig::kRUpperArm) | Bit(CharacterRig::kRForearm);
// kUpper and kLegs share no bit. LateUpdate relies on this to blend a move into the two halves
// with separate weights, without touching a joint twice.
constexpr uint32_t kUpper = kArms | Bit(CharacterRig::kSpine) | Bit(CharacterRig::kHead);
constexpr uint32_t kLegs = Bit(CharacterRig::kLThigh) | Bit(CharacterRig::kLShin) |
                           Bit(CharacterRig::kRThigh) | Bit(CharacterRig::kRShin) | Bit(CharacterRig::kHips) |
                           kHipBit;
constexpr uint32_t kFull = kUpper | kLegs;

// Eases from 0 to 1 with zero slope at both ends; 0.25 gives 0.0625 * 2.5 = 0.156. The clamp
// matters because callers pass times from before and after the ramp.
float Smooth(float x) {
    x = Clamp01(x);
    return x * x * (3.f - 2.f * x);
}

// 0 before a, rising to 1 at p, back to 0 at b.
float Bump(float u, float a, float p, float b) {
    // With a <= p <= b this return also keeps the divisions below from dividing by zero, even when
    // the peak lies on one of the ends.
    if (u <= a || u >= b) return 0;
    return u < p ? Smooth((u - a) / (p - a)) : 1.f - Smooth((u - p) / (b - p));
}

// Piecewise smooth curve through (u, value) keys sorted by u.
float Keys(float u, std::initializer_list<Vector2> keys) {
    // Needs at least one key. Outside the keys the first or last value holds, and each segment
    // eases to a stop at its keys. With keys (0.3, 100) and (0.45, 5), u = 0.375 is halfway and
    // gives 52.5.
    const Vector2* prev = keys.begin();
    if (u <= prev->x) return prev->y;
    for (const Vector2* k = keys.begin() + 1; k != keys.end(); prev = k, ++k)
        if (u <= k->x) return prev->y + (k->y - prev->y) * Smooth((u - prev->x) / (k->x - prev->x));
    return prev->y;
}

// Exponential easing that doesn't depend on the frame rate: two steps of dt / 2 land where one
// step of dt does. At rate 10 a step of 0.1 s covers 63% of the gap, and it can't overshoot.
float Approach(float cur, float target, float rate, float dt) {
    return cur + (target - cur) * (1.f - std::exp(-rate * dt));
}

// Joints outside the mask keep a's values. Angles are mixed as plain degrees per axis, without
// wrapping, so a turn from -120 to -5 sweeps through -62.5 at t = 0.5. A t above 1 isn't clamped
// and would overshoot b.
Pose Blend(const Pose& a, const Pose& b, float t, uint32_t mask = kFull) {
    if (t <= 0) return a;
    Pose out = a;
    for (int j = 0; j < kJoints; ++j)
        if (mask & Bit(j)) out.rot[j] = a.rot[j] + (b.rot[j] - a.rot[j]) * t;
    if (mask & kHipBit) out.hipY = a.hipY + (b.hipY - a.hipY) * t;
    return out;
}

// Swap left and right (the mirrored move): joints trade places, turns and rolls change sign.
Pose Mirror(const Pose& p) {
    using R = CharacterRig;
    // Starts from a full copy, so the swaps below can read the untouched p, and the hip height and
    // the middle joints carry over.
    Pose m = p;
    auto swap = [&](int l, int r) {
        m.rot[l] = p.rot[r];
        m.rot[r] = p.rot[l];
    };
    swap(R::kLUpperArm, R::kRUpperArm);
    swap(R::kLForearm, R::kRForearm);
    swap(R::kLThigh, R::kRThigh);
    swap(R::kLShin, R::kRShin);
    // Covers the middle joints too: a spine turned by -22 turns by 22. Pitch, the x angle, is the
    // same on both sides and stays.
    for (Vector3& v : m.rot) v.y = -v.y, v.z = -v.z;
    return m;
}

// The arms up in front of the face, the stance every attack starts and ends in.
void Guard(Pose& p) {
    using R = CharacterRig;
    // Sets just the arms, so callers add the legs, spine and hips themselves. In these poses a
    // negative x swings a limb forward and up.
    p.rot[R::kLUpperArm] = {-50, 0, 12};
    p.rot[R::kLForearm] = {-115, 0, 0};
    p.rot[R::kRUpperArm] = {-35, 0, -10};
    p.rot[R::kRForearm] = {-120, 0, 0};
}

struct ActionEvent {
    // Seconds from the start of the move. Events must be listed in ascending time and none later
    // than the duration, since AdvanceAction stops at the first one not yet due.
    float time;
    const char* name;
    bool closes;  // sent even when the move is cut short
};
// The timeline of a move; ActionPose supplies its shape. Durations are in seconds, while
// ActionPose works on the fraction of the duration elapsed.
struct ActionDef {
    const char* name;
    float duration;
    bool wholeBody;  // the legs follow the move even while walking
    std::array<ActionEvent, 4> events;
    // How many entries of the array are in use. The rest have null names and must not be sent.
    size_t eventCount;
};

// Cut short at 0.2 s, this move has sent its first two events, and EndAction(true) then sends both
// Disable events. Cut at 0.05 s it sends the same two, although RightHandPunchEnable never went
// out, so listeners must accept a Disable without its Enable.
const ActionDef kPunchRight{"PunchRight",
                            0.42f,
                            false,
                            {{{0.f, "PlayerPunchEnable", false},
                              {0.08f, "RightHandPunchEnable", false},
                              {0.3f, "RightHandPunchDisable", true},
                              {0.42f, "PlayerPunchDisable", true}}},
                            4};
const ActionDef kPunchLeft{"PunchLeft",
                           0.42f,
                           false,
                           {{{0.f, "PlayerPunchEnable", false},
                             {0.08f, "LeftHandPunchEnable", false},
                             {0.3f, "LeftHandPunchDisable", true},
                             {0.42f, "PlayerPunchDisable", true}}},
                           4};
// A kick needs its legs even while the character walks, hence wholeBody; for punches and the sword
// the walk keeps the legs.
const ActionDef kKickRight{"KickRight",
                           0.6f,
                           true,
                           {{{0.f, "PlayerKickEnable", false},
                             {0.15f, "RightFootKickEnable", false},
                             {0.36f, "RightFootKickDisable", true},
                             {0.6f, "PlayerKickDisable", true}}},
                           4};
const ActionDef kKickLeft{"KickLeft",
                          0.6f,
                          true,
                          {{{0.f, "PlayerKickEnable", false},
                            {0.15f, "LeftFootKickEnable", false},
                            {0.36f, "LeftFootKickDisable", true},
                            {0.6f, "PlayerKickDisable", true}}},
                          4};
const ActionDef kSword{
    "Sword", 0.6f, false, {{{0.19f, "SwordEnable", false}, {0.36f, "SwordDisable", true}}}, 2};
const ActionDef kEvade{"Evade", 0.5f, true, {}, 0};

// The case numbers must equal the values of CharacterRig's Action enumerators, which callers cast
// to int. Null means that there is no move to play, and callers test for it.
const ActionDef* DefOf(int action) {
    switch (action) {
        case 1:
            return &kPunchRight;
        case 2:
            return &kPunchLeft;
        case 3:
            return &kKickRight;
        case 4:
            return &kKickLeft;
        case 5:
            return &kSword;
        case 6:
            return &kEvade;
        default:
            return nullptr;
    }
}
}  // namespace

std::string_view CharacterRig::actionName() const {
    const ActionDef* d = DefOf(static_cast<int>(action_));
    return d ? d->name : "";
}

// A negative flinch_ means none is running. The jolt peaks a quarter of the way through its 0.35 s
// and then fades: at 0.175 s u is 0.5, a third of the way down, which gives about 0.74.
float CharacterRig::flinchBlend() const { return flinch_ < 0 ? 0.f : Bump(flinch_ / 0.35f, 0, 0.25f, 1); }

void CharacterRig::Awake() { Bind(); }

void CharacterRig::Bind() {
    for (int j = 0; j < kJoints; ++j) {
        Transform* t = transform().FindDeep(kJointNames[j]);
        // A joint missing from the hierarchy is left null; Apply skips it and poses the rest.
        joints_[static_cast<size_t>(j)] = t ? &t->gameObject() : nullptr;
    }
    // Two separate nodes: Interpolate moves the model to smooth physics, Apply tips the body over
    // in death. Either may be absent.
    if (Transform* m = transform().FindDeep("Model")) model_ = &m->gameObject();
    if (Transform* b = transform().FindDeep("Body")) body_ = &b->gameObject();
    // The rest height that Apply adds the pose's hipY to. It has to be read before the first
    // Apply, or an already lowered hip would count as the rest.
    if (GameObject* hips = joints_[kHips].Get()) hipBase_ = hips->transform().localPosition().y;
    animator_ = gameObject().GetComponentInChildren<Animator>(true);
    rb_ = GetComponent<Rigidbody>();
    bound_ = true;
}

void CharacterRig::FixedUpdate() {
    // The pose before this step's physics: LateUpdate blends from it to the pose after.
    prevPos_ = transform().position();
    prevRot_ = transform().rotation();
    // Until the first physics step there is no earlier pose to blend from, and Interpolate leaves
    // the model on the root.
    havePrev_ = true;
}

void CharacterRig::Emit(std::string_view e) {
    // Index loop: a listener may add listeners.
    for (size_t i = 0; i < listeners_.size(); ++i) {
        // Calls a copy, because a listener that adds another may make the list move its elements
        // while this one is still running. The size is read again on each pass, so a listener
        // added now also gets this event.
        EventListener fn = listeners_[i];
        if (fn) fn(e);
    }
}

// ---- one-shot moves ----

void CharacterRig::StartAction(Action act, bool chained) {
    // The whole state is set before any event goes out, since listeners may look at it or end the
    // move.
    action_ = act;
    actionTime_ = 0;
    actionChained_ = chained;
    nextEvent_ = 0;
    queued_ = Action::None;
    // Sends the events due at time 0 at once, such as PlayerPunchEnable, instead of a frame later.
    AdvanceAction(0);
}

void CharacterRig::EndAction(bool fireClosing) {
    const ActionDef* d = DefOf(static_cast<int>(action_));
    // Starts at nextEvent_, so closing events already sent aren't repeated. The action is cleared
    // only after the loop, so listeners can still ask for its name.
    if (d && fireClosing)
        for (size_t i = nextEvent_; i < d->eventCount; ++i)
            if (d->events[i].closes) Emit(d->events[i].name);
    action_ = Action::None;
    queued_ = Action::None;
    nextEvent_ = 0;
}

void CharacterRig::AdvanceAction(float dt) {
    const ActionDef* d = DefOf(static_cast<int>(action_));
    if (!d) return;
    actionTime_ += dt;
    // One long frame can pass several events; they go out one by one in order. The small tolerance
    // absorbs rounding in the summed frame times.
    while (d && nextEvent_ < d->eventCount && d->events[nextEvent_].time <= actionTime_ + 1e-5f) {
        const char* name = d->events[nextEvent_].name;
        // Stepped on before the call: if the listener ends the move, EndAction then begins after
        // this event and doesn't send it twice.
        ++nextEvent_;
        Emit(name);
        d = DefOf(static_cast<int>(action_));  // a listener may have cut the move short
    }
    if (!d || actionTime_ < d->duration) return;
    // EndAction clears the queue, so the follow-up is saved first. At a natural end the loop above
    // has already sent every event, and EndAction(true) finds none left to close.
    const Action next = queued_;
    EndAction(true);
    if (next != Action::None) StartAction(next, true);
}

void CharacterRig::ReadTriggers(Animator* a) {
    if (!a) return;
    // Consume every trigger this frame even when it cannot play, so none fires late.
    const bool punchTrigger = a->ConsumeTrigger("PunchCombo");
    const bool kickTrigger = a->ConsumeTrigger("KickComobo");
    const bool kickTrigger2 = a->ConsumeTrigger("KickCombo");
    const bool sword = a->ConsumeTrigger("SwordCombo");
    const bool evade = a->ConsumeTrigger("Evading");
    const bool hitTrigger = a->ConsumeTrigger("Hit");
    const bool reactTrigger = a->ConsumeTrigger("Trigger");
    const bool dieTrigger = a->ConsumeTrigger("Die");
    const bool deathTrigger = a->ConsumeTrigger("Death");
    // The bools are levels and stay true while held, unlike the triggers consumed above, so a held
    // button asks for another blow every frame.
    const bool punch = punchTrigger || a->GetBool("Punch");
    const bool kick = kickTrigger || kickTrigger2 || a->GetBool("Kick");
    const bool hit = hitTrigger || reactTrigger;
    const bool die = dieTrigger || deathTrigger;
    // Stays set until LateUpdate sees a rebind; no parameter going back to false clears it.
    if (die) deadByTrigger_ = true;
    // Another hit during a flinch starts it over.
    if (hit && !dead_) flinch_ = 0;
    // The dead and those more than half way into the seat drop the request. The triggers are
    // already consumed, so it isn't played after standing up either.
    if (dead_ || deadByTrigger_ || stanceW_[kSeated] > 0.5f) return;

    // When several are asked for at once, the order is punch, kick, sword, evade. The side
    // counters pick the right limb at 0 and the left at 1.
    const Action want = punch   ? (punchSide_ == 0 ? Action::PunchRight : Action::PunchLeft)
                        : kick  ? (kickSide_ == 0 ? Action::KickRight : Action::KickLeft)
                        : sword ? Action::Sword
                        : evade ? Action::Evade
                                : Action::None;
    if (want == Action::None) return;
    const bool isPunch = want == Action::PunchRight || want == Action::PunchLeft;
    const bool isKick = want == Action::KickRight || want == Action::KickLeft;
    if (action_ == Action::None) {
        StartAction(want, false);
    } else if (queued_ == Action::None) {
        // Held attack buttons chain: the next blow waits for the second half of this one.
        const ActionDef* d = DefOf(static_cast<int>(action_));
        const bool samePunch = isPunch && (action_ == Action::PunchRight || action_ == Action::PunchLeft);
        const bool sameKick = isKick && (action_ == Action::KickRight || action_ == Action::KickLeft);
        // Only punch after punch or kick after kick can queue. For a 0.42 s punch the queue opens
        // at 0.21 s; anything asked earlier, or of another sort, is dropped.
        if ((samePunch || sameKick) && d && actionTime_ >= d->duration * 0.5f)
            queued_ = want;
        else
            return;
    } else {
        return;
    }
    // Reached only when a blow was started or queued, so ignored requests don't disturb the
    // alternation of right and left.
    if (isPunch) punchSide_ ^= 1;
    if (isKick) kickSide_ ^= 1;
}

// ---- what to show ----

CharacterRig::Stance CharacterRig::ActiveStance(Animator* a) const {
    // kStanceCount stands for no stance: in LateUpdate no index equals it, so all the weights fade
    // out. The tests below run in priority order and the first match wins.
    if (!a) return kStanceCount;
    if (a->GetBool("Seated")) return kSeated;
    const int player = a->GetInteger("Player");
    if (player == 10) return kFly;
    if (player == 11) return kHover;
    const int civilian = a->GetInteger("Civilian");
    if (civilian == 1) return kStunned;
    if (civilian == 3) return kRecovering;
    const bool stand = a->GetBool("CanStand");
    // Stand_ID is a float parameter, so it is rounded to the nearest number: 2.6 reads as 3.
    const int standId = static_cast<int>(std::lround(a->GetFloat("Stand_ID")));
    // Tested ahead of the aim below, so a kneeling or held character doesn't raise its arm even
    // when the other parameters ask for it.
    if (stand && standId == 3) return kKneel;
    if (stand && standId == 4) return kHostageDown;
    if (a->GetInteger("Police") == 2 || static_cast<int>(std::lround(a->GetFloat("CombatType"))) == 3 ||
        (stand && standId == 5))
        return kAim;
    // Ids 3, 4 and 5 have returned above. An id without a case here shows no stance.
    if (stand) {
        switch (standId) {
            case 0:
                return kListen;
            case 9:
                return kThink;
            case 1:
                return kLookAround;
            case 2:
                return kHandsUp;
            case 6:
                return kClap;
            case 7:
            case 8:
                return kTalk;
            case 10:
                return kCheer;
            default:
                break;
        }
    }
    return kStanceCount;
}

float CharacterRig::TargetGait(Animator* a, float dt) {
    // Measured speed for characters that nobody reports on (agent-driven pedestrians).
    const Vector3 pos = transform().position();
    // The first call has no earlier position, and a zero dt can't be divided by; both just record
    // the position.
    if (hasLastPos_ && dt > 0) {
        const Vector3 d = pos - lastPos_;
        // Ground speed only: falling or climbing straight up doesn't make the legs run.
        const float inst = std::sqrt(d.x * d.x + d.z * d.z) / dt;
        // At dt = 0.02 a jump of 1 m reads as 50 m/s, so the previous estimate is kept.
        measured_ = inst > 30.f ? measured_ : Approach(measured_, inst, 8.f, dt);  // a teleport is no run
    }
    lastPos_ = pos;
    hasLastPos_ = true;

    float g;
    if (a && a->HasParameter("Forward")) {
        g = a->GetFloat("Forward");
    } else {
        const float s = measured_;
        // Gait is 0 standing, 0.5 at walkSpeed and 1 at runSpeed, linear in between, so runSpeed
        // must be above walkSpeed. With speeds 2 and 6, moving at 4 gives 0.75.
        g = s < 0.1f         ? 0.f
            : s <= walkSpeed ? 0.5f * s / walkSpeed
                             : 0.5f + 0.5f * (s - walkSpeed) / (runSpeed - walkSpeed);
    }
    if (a) {
        // These flags set a floor and don't slow anyone down: with CanWalk a gait of 0.8 stays
        // 0.8.
        if (a->GetBool("CanWalk")) g = std::max(g, 0.5f);
        if (a->GetBool("CanRun")) g = std::max(g, 1.f);
        const int combat = static_cast<int>(std::lround(a->GetFloat("CombatType")));
        if (combat == 1) g = std::max(g, 0.5f);
        if (combat == 2) g = std::max(g, 1.f);
        if (a->GetBool("Melee")) g = std::max(g, Clamp01(a->GetFloat("MeleeType")));
    }
    // Speeds above runSpeed and a negative Forward are brought back into the 0 to 1 that
    // Locomotion expects.
    return Clamp01(g);
}

Pose CharacterRig::Locomotion() const {
    Pose idle;
    // One breath takes 3.5 s and tilts the spine by a degree each way; the head gives back half of
    // it.
    const float breath = std::sin(kTau * clock_ / 3.5f);
    idle.rot[kSpine] = {2.f + breath, 0, 0};
    idle.rot[kHead] = {-1.f - breath * 0.5f, 0, 0};
    idle.rot[kLUpperArm] = {2, 0, -6};
    idle.rot[kRUpperArm] = {2, 0, 6};
    idle.rot[kLForearm] = idle.rot[kRForearm] = {-10, 0, 0};
    idle.rot[kLShin] = idle.rot[kRShin] = {3, 0, 0};
    idle.rot[kLThigh] = idle.rot[kRThigh] = {-2, 0, 0};
    if (gait_ < 0.01f) return idle;

    // One phase cycle is two steps. At 0.25 s is 1, with the left leg furthest forward and the
    // right furthest back; at 0.75 they have changed places.
    const float s = std::sin(kTau * phase_), c = std::cos(kTau * phase_);
    Pose walk;
    walk.rot[kLThigh] = {-28.f * s, 0, 0};
    walk.rot[kRThigh] = {28.f * s, 0, 0};
    walk.rot[kLShin] = {5.f + 50.f * std::max(0.f, c), 0, 0};  // the leg swinging forward bends
    walk.rot[kRShin] = {5.f + 50.f * std::max(0.f, -c), 0, 0};
    // Each arm swings against the leg on its own side, and the forearm bends further while its arm
    // is in front.
    walk.rot[kLUpperArm] = {22.f * s, 0, -6};
    walk.rot[kRUpperArm] = {-22.f * s, 0, 6};
    walk.rot[kLForearm] = {-15.f - 15.f * std::max(0.f, -s), 0, 0};
    walk.rot[kRForearm] = {-15.f - 15.f * std::max(0.f, s), 0, 0};
    // The peak turns of hips, spine and head, 8, -12 and 4, add up to zero, so a head carried by
    // the other two keeps facing ahead.
    walk.rot[kHips] = {0, 8.f * s, 0};
    walk.rot[kSpine] = {5, -12.f * s, 0};
    walk.rot[kHead] = {-3, 4.f * s, 0};
    // Highest when the thighs pass each other (c is 1 or -1) and 0.035 lower at full stride, so
    // the hips dip twice per cycle.
    walk.hipY = 0.035f * (std::abs(c) - 1.f);

    Pose run;
    run.rot[kLThigh] = {-10.f - 50.f * s, 0, 0};
    run.rot[kRThigh] = {-10.f + 50.f * s, 0, 0};
    run.rot[kLShin] = {15.f + 85.f * std::max(0.f, c), 0, 0};
    run.rot[kRShin] = {15.f + 85.f * std::max(0.f, -c), 0, 0};
    run.rot[kLUpperArm] = {45.f * s, 0, -10};
    run.rot[kRUpperArm] = {-45.f * s, 0, 10};
    run.rot[kLForearm] = run.rot[kRForearm] = {-85, 0, 0};
    run.rot[kHips] = {0, 10.f * s, 0};
    run.rot[kSpine] = {14, -16.f * s, 0};
    run.rot[kHead] = {-10, 5.f * s, 0};
    run.hipY = 0.05f * (std::abs(c) - 1.f) - 0.02f;

    // Both branches give exactly the walk at gait 0.5, so crossing it shows no jump. At 0.75 the
    // result is halfway between walk and run.
    if (gait_ <= 0.5f) return Blend(idle, walk, Smooth(gait_ / 0.5f));
    return Blend(walk, run, Smooth((gait_ - 0.5f) / 0.5f));
}

Pose CharacterRig::StancePose(Stance st) const {
    // Starts with every joint at zero. A stance sets just what it needs, and the masks in
    // LateUpdate decide which joints count; a masked joint left unset here is straightened.
    Pose p;
    const float t = clock_;
    switch (st) {
        case kSeated:
            p.rot[kLThigh] = p.rot[kRThigh] = {-85, 0, 0};
            p.rot[kLShin] = p.rot[kRShin] = {85, 0, 0};
            // The roll goes in after the line that assigns both thighs, which would reset it.
            p.rot[kLThigh].z = -6, p.rot[kRThigh].z = 6;
            p.rot[kSpine] = {-5, 0, 0};
            p.rot[kLUpperArm] = {-45, 0, 5};
            p.rot[kRUpperArm] = {-45, 0, -5};
            p.rot[kLForearm] = p.rot[kRForearm] = {-35, 0, 0};
            p.hipY = -0.45f;
            break;
        case kFly:
            // Leaning into the flight rather than lying flat: seen from the chase camera behind, a body
            // level with the view shrinks to its soles, while this leaves the fist up front, the head
            // and shoulders over it and the legs trailing towards the camera.
            p.rot[kHips] = {45, 0, 0};
            p.rot[kSpine] = {10, 0, 0};
            // Leans back against the 55 degrees of hips and spine, leaving the head about 10
            // degrees down, close to the line of flight.
            p.rot[kHead] = {-45, 0, 0};
            p.rot[kRUpperArm] = {-150, 0, 6};
            p.rot[kRForearm] = {-5, 0, 0};
            p.rot[kLUpperArm] = {-20, 0, -35};
            p.rot[kLForearm] = {-20, 0, 0};
            p.rot[kLThigh] = {18, 0, -6}, p.rot[kRThigh] = {26, 0, 6};
            p.rot[kLShin] = {20, 0, 0}, p.rot[kRShin] = {35, 0, 0};
            break;
        case kHover: {
            // One sway lasts 1.5 s; the arms beat by 8 degrees around 70 while the legs paddle in
            // opposition.
            const float sway = std::sin(kTau * t / 1.5f);
            p.rot[kLUpperArm] = {0, 0, -70.f - 8.f * sway};
            p.rot[kRUpperArm] = {0, 0, 70.f + 8.f * sway};
            p.rot[kLForearm] = p.rot[kRForearm] = {-15, 0, 0};
            p.rot[kLThigh] = {-10.f + 6.f * sway, 0, 0}, p.rot[kRThigh] = {5.f - 6.f * sway, 0, 0};
            p.rot[kLShin] = {25, 0, 0}, p.rot[kRShin] = {15, 0, 0};
            break;
        }
        case kStunned:
            p.rot[kSpine] = {25, 0, 0};
            p.rot[kHead] = {20, 0, 0};
            p.rot[kLUpperArm] = {-140, 0, -35};
            p.rot[kRUpperArm] = {-140, 0, 35};
            p.rot[kLForearm] = p.rot[kRForearm] = {-110, 0, 0};
            p.rot[kLThigh] = p.rot[kRThigh] = {-15, 0, 0};
            p.rot[kLShin] = p.rot[kRShin] = {25, 0, 0};
            p.hipY = -0.06f;
            break;
        case kRecovering:
            p.rot[kSpine] = {35, 0, 0};
            p.rot[kHead] = {-10, 0, 0};
            p.rot[kLUpperArm] = {-35, 0, -8};
            p.rot[kRUpperArm] = {-35, 0, 8};
            p.rot[kLForearm] = p.rot[kRForearm] = {-15, 0, 0};
            p.rot[kLThigh] = p.rot[kRThigh] = {-30, 0, 0};
            p.rot[kLShin] = p.rot[kRShin] = {40, 0, 0};
            p.hipY = -0.12f;
            break;
        case kAim:
            p.rot[kRUpperArm] = {-88, 0, 0};
            p.rot[kRForearm] = {0, 0, 0};
            p.rot[kLUpperArm] = {-75, 0, 25};
            p.rot[kLForearm] = {-35, 0, 0};
            p.rot[kSpine] = {3, -10, 0};
            p.rot[kHead] = {0, 10, 0};
            break;
        case kHandsUp:
            p.rot[kLUpperArm] = {0, 0, -90};
            p.rot[kLForearm] = {0, 0, -95};
            p.rot[kRUpperArm] = {0, 0, 90};
            p.rot[kRForearm] = {0, 0, 95};
            break;
        case kKneel:
            // The right knee is on the ground with its shin laid back. On the left, -90 and 90
            // cancel, so that shin stands upright.
            p.rot[kRThigh] = {0, 0, 0};
            p.rot[kRShin] = {90, 0, 0};
            p.rot[kLThigh] = {-90, 0, 0};
            p.rot[kLShin] = {90, 0, 0};
            p.rot[kSpine] = {5, 0, 0};
            p.rot[kLUpperArm] = {-140, 0, -35};
            p.rot[kRUpperArm] = {-140, 0, 35};
            p.rot[kLForearm] = p.rot[kRForearm] = {-110, 0, 0};
            p.hipY = -0.44f;
            break;
        case kLookAround:
            p.rot[kHead] = {5, 55.f * std::sin(kTau * t / 3.f), 0};
            break;
        case kCheer: {
            const float wave = 15.f * std::sin(kTau * t * 2.f);
            p.rot[kLUpperArm] = {0, 0, -150.f - wave};
            p.rot[kRUpperArm] = {0, 0, 150.f + wave};
            p.rot[kLForearm] = p.rot[kRForearm] = {-20, 0, 0};
            break;
        }
        case kClap: {
            // The absolute value doubles the rate of the sine: 1.25 cycles a second make 2.5
            // claps, the arms closing from 15 to 30 degrees.
            const float inward = 15.f + 15.f * std::abs(std::sin(kTau * t * 1.25f));
            p.rot[kLUpperArm] = {-60, 0, inward};
            p.rot[kRUpperArm] = {-60, 0, -inward};
            p.rot[kLForearm] = p.rot[kRForearm] = {-60, 0, 0};
            break;
        }
        case kTalk: {
            const float g = std::sin(kTau * t / 1.2f);
            p.rot[kRUpperArm] = {-35.f + 10.f * g, 0, 10};
            p.rot[kRForearm] = {-70.f + 15.f * g, 0, 0};
            break;
        }
        case kListen: {
            // Arms folded across the chest, a slow nod.
            p.rot[kLUpperArm] = {-15, 0, 10};
            p.rot[kRUpperArm] = {-15, 0, -10};
            p.rot[kLForearm] = {-95, 70, 0};
            p.rot[kRForearm] = {-95, -70, 0};
            p.rot[kHead] = {6.f + 4.f * std::sin(kTau * t / 1.8f), 8, 0};
            break;
        }
        case kThink:
            // A hand at the chin, the other arm across under it.
            p.rot[kRUpperArm] = {-35, 0, -10};
            p.rot[kRForearm] = {-125, -40, 0};
            p.rot[kLUpperArm] = {-15, 0, 10};
            p.rot[kLForearm] = {-90, 60, 0};
            p.rot[kHead] = {10, -10.f + 6.f * std::sin(kTau * t / 4.f), 6};
            break;
        case kHostageDown:
            // On both knees, the hands on the head.
            p.rot[kLThigh] = p.rot[kRThigh] = {0, 0, 0};
            p.rot[kLShin] = p.rot[kRShin] = {90, 0, 0};
            p.rot[kLUpperArm] = {-10, 0, -125};
            p.rot[kRUpperArm] = {-10, 0, 125};
            p.rot[kLForearm] = {0, 0, -120};
            p.rot[kRForearm] = {0, 0, 120};
            p.rot[kHead] = {15, 0, 0};
            p.hipY = -0.44f;
            break;
        case kStanceCount:
            break;
    }
    return p;
}

Pose CharacterRig::ActionPose(float u) const {
    Pose p;
    switch (action_) {
        case Action::PunchRight:
        case Action::PunchLeft: {
            Guard(p);
            // The fist is furthest out at u = 0.38, which is 0.16 s into the 0.42 s punch and
            // between its hand events at 0.08 and 0.3 s. A change to either must keep the two in
            // step.
            const float k = Bump(u, 0.12f, 0.38f, 0.85f);
            p.rot[kRUpperArm] = p.rot[kRUpperArm] + (Vector3(-88, 0, -8) - p.rot[kRUpperArm]) * k;
            p.rot[kRForearm] = {-120.f + 115.f * k, 0, 0};
            p.rot[kSpine] = {6, -22.f * k, 0};
            p.rot[kHips] = {0, -8.f * k, 0};
            p.rot[kLThigh] = {-18, 0, 0}, p.rot[kLShin] = {12, 0, 0};
            p.rot[kRThigh] = {12, 0, 0}, p.rot[kRShin] = {14, 0, 0};
            p.hipY = -0.04f;
            // Only the right-handed punch is written out; the left is its mirror image, with the
            // same timing.
            return action_ == Action::PunchLeft ? Mirror(p) : p;
        }
        case Action::KickRight:
        case Action::KickLeft: {
            Guard(p);
            // The knee comes up folded, then the shin snaps from 100 to 5 degrees at u = 0.45, or
            // 0.27 s, between the foot events at 0.15 and 0.36 s, and folds again.
            p.rot[kRThigh] = {Keys(u, {{0, 0}, {0.3f, -70}, {0.45f, -95}, {0.7f, -70}, {1, 0}}), 0, 0};
            p.rot[kRShin] = {Keys(u, {{0, 0}, {0.3f, 100}, {0.45f, 5}, {0.7f, 100}, {1, 0}}), 0, 0};
            p.rot[kLThigh] = {-5, 0, 0}, p.rot[kLShin] = {12, 0, 0};
            p.rot[kSpine] = {-15.f * Bump(u, 0, 0.45f, 1), 0, 0};
            p.hipY = -0.03f;
            return action_ == Action::KickLeft ? Mirror(p) : p;
        }
        case Action::Sword:
            Guard(p);
            // Raised highest at 0.21 s and down again at 0.33 s, so the cut falls between the
            // sword events at 0.19 and 0.36 s.
            p.rot[kRUpperArm] = {Keys(u, {{0, -30}, {0.35f, -170}, {0.55f, -40}, {1, -30}}), 0, -5};
            p.rot[kRForearm] = {Keys(u, {{0, -60}, {0.35f, -40}, {0.55f, -10}, {1, -60}}), 0, 0};
            p.rot[kSpine] = {Keys(u, {{0, 0}, {0.35f, -10}, {0.55f, 20}, {1, 0}}), 0, 0};
            p.rot[kLThigh] = {-15, 0, 0}, p.rot[kLShin] = {10, 0, 0};
            p.rot[kRThigh] = {10, 0, 0}, p.rot[kRShin] = {12, 0, 0};
            return p;
        case Action::Evade: {
            // Everything in the dodge scales with k, so it starts and ends in the neutral pose and
            // is deepest at 0.2 s.
            const float k = Bump(u, 0, 0.4f, 1);
            p.rot[kHips] = {0, 0, 25.f * k};
            p.rot[kLThigh] = {-45.f * k, 0, 0}, p.rot[kLShin] = {70.f * k, 0, 0};
            p.rot[kRThigh] = {-10.f * k, 0, 0}, p.rot[kRShin] = {40.f * k, 0, 0};
            p.rot[kLUpperArm] = {0, 0, -50.f * k}, p.rot[kRUpperArm] = {0, 0, 50.f * k};
            p.hipY = -0.25f * k;
            return p;
        }
        case Action::None:
            break;
    }
    return p;
}

// ---- the frame ----

void CharacterRig::LateUpdate() {
    // Covers a frame that comes before Awake has bound the joints.
    if (!bound_) Bind();
    const float dt = Time::deltaTime();
    Animator* a = animator_.Get();
    if (!a) {
        // Looked for again every frame until one turns up. Without an Animator the rig still walks
        // by its measured speed.
        animator_ = gameObject().GetComponentInChildren<Animator>(true);
        a = animator_.Get();
    }

    // 1. A rebind starts over: on the feet, no move, moves cut short close their hit volumes.
    if (a && a->rebindCount() != rebinds_) {
        rebinds_ = a->rebindCount();
        if (action_ != Action::None) EndAction(true);
        deadByTrigger_ = false;
        flinch_ = -1;
    }

    // 2. State from the parameters.
    ReadTriggers(a);
    const bool deadNow = deadByTrigger_ || (a && (a->GetInteger("Player") == 2 || a->GetBool("CanDead")));
    // Only on the frame of dying: the running move is cut and its closing events go out once.
    if (deadNow && !dead_ && action_ != Action::None) EndAction(true);
    dead_ = deadNow;
    const Stance stance = dead_ ? kStanceCount : ActiveStance(a);
    // Stances that hold the legs or leave the ground: the gait eases to zero so that no walk shows
    // through.
    const bool still = stance == kSeated || stance == kStunned || stance == kRecovering || stance == kKneel ||
                       stance == kHostageDown || stance == kFly || stance == kHover || dead_;
    const float moving = TargetGait(a, dt);  // measured every frame, so it is current when wanted
    const float gaitTarget = still ? 0.f : moving;
    // While time stands still the last pose stays on the joints, and only the model's place is
    // brought up to date.
    if (dt <= 0) {
        Interpolate();
        return;
    }
    clock_ += dt;
    gait_ = Approach(gait_, gaitTarget, blendRate, dt);
    // Steps quicken with the gait: half of walkCadence at 0, all of it at 0.5, runCadence at 1.
    // Both formulas agree at 0.5.
    const float cadence =
        gait_ <= 0.5f ? walkCadence * (0.5f + gait_) : Lerp(walkCadence, runCadence, (gait_ - 0.5f) * 2.f);
    // The phase is accumulated rather than computed from the clock, so a change of cadence alters
    // the pace without making the legs jump.
    phase_ = std::fmod(phase_ + cadence * dt, 1.f);
    // All the weights ease together, so the old stance fades out while the new one fades in.
    for (int k = 0; k < kStanceCount; ++k)
        stanceW_[static_cast<size_t>(k)] =
            Approach(stanceW_[static_cast<size_t>(k)], k == stance ? 1.f : 0.f, blendRate, dt);
    // A character without the OnGround parameter counts as standing on the ground.
    const bool airborne = a && a->HasParameter("OnGround") && !a->GetBool("OnGround") && stance != kSeated &&
                          stance != kFly && stance != kHover && !dead_;
    air_ = Approach(air_, airborne ? 1.f : 0.f, 10.f, dt);
    // Maps Jump from -1..3 to 0..1, from the falling pose to the rising one; a Jump of 1 gives an
    // even mix.
    airRise_ = Approach(airRise_, Clamp01(((a ? a->GetFloat("Jump") : 0.f) + 1.f) / 4.f), 10.f, dt);
    // Falling takes 0.7 s and getting up again 0.5 s, at a steady rate; the easing is applied
    // where the value is used.
    death_ = dead_ ? std::min(1.f, death_ + dt / 0.7f) : std::max(0.f, death_ - dt / 0.5f);
    AdvanceAction(dt);
    // The 0.35 s must match the divisor in flinchBlend, or the jolt would be cut off or stretched.
    if (flinch_ >= 0 && (flinch_ += dt) > 0.35f) flinch_ = -1;

    // 3. Pose: locomotion, the air, stances, the move, the flinch, the fall.
    Pose pose = Locomotion();
    if (air_ > 0.001f) {
        Pose rise, fall;
        rise.rot[kLThigh] = {-45, 0, 0}, rise.rot[kLShin] = {70, 0, 0};
        rise.rot[kRThigh] = {-15, 0, 0}, rise.rot[kRShin] = {30, 0, 0};
        rise.rot[kLUpperArm] = {-40, 0, -40}, rise.rot[kRUpperArm] = {-40, 0, 40};
        rise.rot[kLForearm] = rise.rot[kRForearm] = {-30, 0, 0};
        rise.rot[kSpine] = {5, 0, 0};
        fall.rot[kLThigh] = {-20, 0, 0}, fall.rot[kLShin] = {25, 0, 0};
        fall.rot[kRThigh] = {10, 0, 0}, fall.rot[kRShin] = {20, 0, 0};
        fall.rot[kLUpperArm] = {-20, 0, -70}, fall.rot[kRUpperArm] = {-20, 0, 70};
        fall.rot[kLForearm] = fall.rot[kRForearm] = {-20, 0, 0};
        pose = Blend(pose, Blend(fall, rise, airRise_), air_);
    }
    // Indexed by stance number, so a stance added or moved in the enum needs its mask moved here
    // too. Narrow masks let the character walk while gesturing with head or arms.
    static constexpr uint32_t kMasks[kStanceCount] = {kFull,
                                                      kFull,
                                                      kFull,
                                                      kFull,
                                                      kFull,
                                                      kUpper,
                                                      kArms,
                                                      kFull,
                                                      Bit(kHead),
                                                      kArms,
                                                      kArms,
                                                      Bit(kRUpperArm) | Bit(kRForearm),
                                                      kArms | Bit(kHead),
                                                      kArms | Bit(kHead),
                                                      kFull};
    for (int k = 0; k < kStanceCount; ++k)
        if (const float w = stanceW_[static_cast<size_t>(k)]; w > 0.001f)
            pose = Blend(pose, StancePose(static_cast<Stance>(k)), w, kMasks[k]);
    if (const ActionDef* d = DefOf(static_cast<int>(action_))) {
        const float u = Clamp01(actionTime_ / d->duration);
        const float in = actionChained_ ? 1.f : Smooth(actionTime_ / 0.07f);
        // Fades out over the last 0.1 s: a 0.42 s punch holds until 0.32 s, is at half weight at
        // 0.37 s and gone at the end.
        const float env = in * (1.f - Smooth((actionTime_ - (d->duration - 0.1f)) / 0.1f));
        const Pose act = ActionPose(u);
        pose = Blend(pose, act, env, kUpper);
        // While walking, the legs of a punch keep walking; a kick takes them.
        const float legs = d->wholeBody ? env : env * (1.f - Clamp01(gait_ * 2.f));
        pose = Blend(pose, act, legs, kLegs);
    }
    if (const float f = flinchBlend(); f > 0) {
        // Added on top rather than blended, so the jolt shows over whatever pose is playing
        // without replacing it.
        pose.rot[kSpine].x -= 16.f * f;
        pose.rot[kHead].x -= 18.f * f;
        pose.rot[kLUpperArm] += Vector3(18, 0, -15) * f;
        pose.rot[kRUpperArm] += Vector3(18, 0, 15) * f;
        pose.hipY -= 0.03f * f;
    }
    if (death_ > 0) {
        Pose limp;
        limp.rot[kLUpperArm] = {-20, 0, -75}, limp.rot[kRUpperArm] = {-20, 0, 75};
        limp.rot[kLForearm] = limp.rot[kRForearm] = {-10, 0, 0};
        limp.rot[kLThigh] = {-10, 0, -10}, limp.rot[kRThigh] = {-10, 0, 10};
        limp.rot[kLShin] = limp.rot[kRShin] = {10, 0, 0};
        limp.rot[kHead] = {-10, 0, 0};
        // Comes last, so at full weight the limp body hides every layer below it.
        pose = Blend(pose, limp, Smooth(death_));
    }
    Apply(pose);
    Interpolate();
}

void CharacterRig::Apply(const Pose& p) {
    for (int j = 0; j < kJoints; ++j)
        if (GameObject* g = joints_[static_cast<size_t>(j)].Get())
            g->transform().SetLocalRotation(Euler(p.rot[j]));
    if (GameObject* hips = joints_[kHips].Get()) {
        Vector3 lp = hips->transform().localPosition();
        // Set from the rest height each frame and not added to the current one, so the offset
        // can't build up.
        lp.y = hipBase_ + p.hipY;
        hips->transform().SetLocalPosition(lp);
    }
    if (GameObject* b = body_.Get()) {
        // Fall backwards about the feet, faster as it goes, and rest on the back rather than in the ground.
        b->transform().SetLocalRotation(Euler(-90.f * death_ * death_, 0, 0));
        b->transform().SetLocalPosition({0, 0.13f * Smooth(death_), 0});
    }
}

void CharacterRig::Interpolate() {
    GameObject* m = model_.Get();
    if (!m) return;
    Rigidbody* rb = rb_.Get();
    const Transform& root = transform();
    // A kinematic body, or none in the world, isn't moved between steps by the simulation, so the
    // model just follows its root.
    if (interpolate && havePrev_ && rb && rb->isInWorld() && !rb->isKinematic()) {
        const Vector3 cur = root.position();
        const bool still = Distance(cur, prevPos_) < 1e-5f && Angle(prevRot_, root.rotation()) < 1e-3f;
        // A move of 3 m or more in one step is taken as a teleport: the model jumps there instead
        // of sliding across.
        if (!still && Distance(cur, prevPos_) < 3.f) {
            const float step = Time::fixedDeltaTime();
            // How far the frame lies past the last physics step: 0.015 s into a 0.02 s step gives
            // 0.75. The shown pose therefore trails the physics by up to one step.
            const float alpha = step > 0 ? Clamp01((Time::time() - Time::fixedTime()) / step) : 1.f;
            // Sets the world pose of the model alone. The root stays where the physics put it, so
            // collisions and game logic don't see the smoothing.
            m->transform().SetPositionAndRotation(Lerp(prevPos_, cur, alpha),
                                                  Slerp(prevRot_, root.rotation(), alpha));
            return;
        }
    }
    // Puts the model back on its root after an interpolated frame; the comparison avoids writing
    // transforms that are already in place.
    if (m->transform().localPosition() != vec3::zero) m->transform().SetLocalPosition(vec3::zero);
    if (m->transform().localRotation() != kIdentity) m->transform().SetLocalRotation(kIdentity);
}

}  // namespace sky::kit
