/*
 * Turns a character's configured activity or alert reaction into animator parameters. Pose changes
 * go through Select, which looks the variant's name up in MovementOfCharacter and hands the result
 * to SetCurrentMovement, where the previous family is cleared before the new one is set. Timed
 * reactions are coroutines that make the same selections between waits. Start must find the
 * animator and fill the table before a request has any effect; until then Anim is empty and
 * requests return early.
 */
#include "game/characters/character_behaviour.h"

#include <array>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/input/input.h"

namespace sky {
namespace {

using CB = CharacterBehaviour;

// Indexed by enumerator value, so the order must be that of `standing` in the header: LookAround
// is value 3 and the fourth name here. Moving a name in one place alone would select another pose
// without a compile error.
constexpr std::array kStandingNames{"Talking_1",  "Talking_2", "Listening", "LookAround",
                                    "Claping",    "HandsUp",   "KneelDown", "HostageDown",
                                    "HostageGun", "Thinking",  "Cheering"};
constexpr std::array kWalkingNames{"Walk", "WalkCarryBox", "WalkPhone", "WalkWithGun"};
constexpr std::array kRunningNames{"RunNormal", "RunCarryBox", "RunWithGun", "RunHandBack"};
constexpr std::array kDeathNames{"DeadLeft", "DeadRight", "DeadBurst"};
constexpr std::array kHitNames{"HitLeft", "HitRight", "HitFront"};

template <class E, size_t N>
const char* Name(const std::array<const char*, N>& names, E v) {
    const auto i = static_cast<size_t>(v);
    return i < N ? names[i] : "";
}

// The animation IDs of the animator's blend trees, by name. They do not follow the enumerations' order,
// and "RunNormal" has none.
struct IdRow {
    const char* name;
    int id;
};
// IDs restart at 0 in each family, so Listening, Walk and RunCarryBox share 0. The names must be
// unique over the whole table, because setupIDS puts them into one map, where emplace keeps the
// first entry of a repeated key.
constexpr IdRow kIds[] = {
    // standing
    {"Listening", 0},
    {"LookAround", 1},
    {"HandsUp", 2},
    {"KneelDown", 3},
    {"HostageDown", 4},
    {"HostageGun", 5},
    {"Claping", 6},
    {"Talking_2", 7},
    {"Talking_1", 8},
    {"Thinking", 9},
    {"Cheering", 10},
    // walking
    {"Walk", 0},
    {"WalkCarryBox", 1},
    {"WalkWithGun", 2},
    {"WalkPhone", 3},
    // running
    {"RunCarryBox", 0},
    {"RunWithGun", 1},
    {"RunHandBack", 2},
    // shooting
    {"ShootOnce", 0},
    {"ShootAdditive", 1},
    {"ShootBurst", 2},
    {"ShootBurstLong", 3},
    {"ShootGrenade", 4},
    // death
    {"DeadLeft", 0},
    {"DeadRight", 1},
    {"DeadBurst", 2},
    // hit
    {"HitFront", 0},
    {"HitLeft", 1},
    {"HitRight", 2},
};

// resetAll's families in the order it looks at them.
struct Family {
    const char* flag;
    const char* id;
};
constexpr Family kFamilies[] = {{"CanStand", "Stand_ID"},
                                {"CanWalk", "Walk_ID"},
                                {"CanRun", "Run_ID"},
                                {"CanDead", "Death_ID"},
                                {"CanShoot", "Shoot_ID"}};

}  // namespace

const char* CB::NameOf(standing v) { return Name(kStandingNames, v); }
const char* CB::NameOf(walking v) { return Name(kWalkingNames, v); }
const char* CB::NameOf(running v) { return Name(kRunningNames, v); }
const char* CB::NameOf(death v) { return Name(kDeathNames, v); }
const char* CB::NameOf(hit v) { return Name(kHitNames, v); }

void CB::Start() {
    Animator* a = GetComponent<Animator>();
    if (!a) {
        LogAt(LogLevel::Warning, "Animation Not Found! ~Tovenhark");
        return;
    }
    Anim = a;
    setupIDS();
    _BeEasy();
}

void CB::Update() {
    if (!keyboardTestKeys) return;
    if (Input::GetKeyDown(KeyCode::A))
        _Alerted();
    else if (Input::GetKeyDown(KeyCode::N))
        _BeEasy();
}

void CB::setupIDS() {
    for (const IdRow& r : kIds) MovementOfCharacter.emplace(r.name, r.id);
}

void CB::SetCurrentMovement(const std::string& AnimName, bool boolOfAnim, const std::string& IDName, int ID) {
    Animator* a = Anim.Get();
    if (!a) return;
    // Must come before the writes below: afterwards it would find the family just selected and
    // switch it off again.
    resetAll();
    a->SetBool(AnimName, boolOfAnim);
    a->SetFloat(IDName, static_cast<float>(ID));
}

void CB::setTrigger(const std::string& TriggerName, int ID) {
    Animator* a = Anim.Get();
    if (!a) return;
    // There is no resetAll here, so the current family stays on during the hit; the next selection
    // puts Trigger_ID back to 0.
    a->SetTrigger(TriggerName);
    a->SetFloat("Trigger_ID", static_cast<float>(ID));
}

void CB::resetAll() {
    Animator* a = Anim.Get();
    if (!a) return;
    for (const Family& f : kFamilies) {
        if (!a->GetBool(f.flag)) continue;
        a->SetBool(f.flag, false);
        a->SetFloat(f.id, 0);
        // Stopping at one is enough, since SetCurrentMovement clears the old family before it sets
        // a new one.
        break;
    }
    a->SetFloat("Trigger_ID", 0);
}

void CB::Select(const char* family, const char* idName, const std::string& name) {
    // RunWithGun is found with ID 1, giving CanRun true and Run_ID 1; a name that is missing gives
    // false and 0.
    const auto it = MovementOfCharacter.find(name);
    const bool found = it != MovementOfCharacter.end();
    SetCurrentMovement(family, found, idName, found ? it->second : 0);
}

void CB::RunAsConfigured() { Select("CanRun", "Run_ID", NameOf(Run)); }
void CB::Die() { Select("CanDead", "Death_ID", NameOf(Death)); }

// NOLINTBEGIN(bugprone-reserved-identifier): the game's own names
void CB::_BeEasy() {
    if (!live()) return;
    resetAll();
    Alert = false;
    switch (Initial_Activity) {
        case InitialActivity::Standing:
            _Standing();
            break;
        case InitialActivity::Walking:
            _Walking();
            break;
        case InitialActivity::Running:
            _Running();
            break;
        // These select nothing, so what the resetAll above leaves in the animator stands.
        case InitialActivity::Discussion:
        case InitialActivity::Walk_Discuss:
        case InitialActivity::Walk_Discus_Walk:
            break;
    }
}

void CB::_Standing() {
    if (!live()) return;
    // Otherwise a reaction still in one of its waits would wake later and replace this pose.
    StopAllRoutines();
    StandAs(NameOf(Stand));
}

void CB::_Walking() {
    if (!live()) return;
    StopAllRoutines();
    Select("CanWalk", "Walk_ID", NameOf(Walk));
}

void CB::_Running() {
    if (!live()) return;
    StopAllRoutines();
    RunAsConfigured();
}

// NOLINTEND(bugprone-reserved-identifier)

void CB::Restart(Routine r) {
    // Alerting again during a timed reaction therefore starts it over from its first pose instead
    // of running two side by side.
    StopAllRoutines();
    StartRoutine(std::move(r));
}

// NOLINTNEXTLINE(bugprone-reserved-identifier)
void CB::_Alerted() {
    if (!live()) return;
    Alert = true;
    switch (OnAlert_Activity) {
        case OnAlertActivity::None:
            break;
        case OnAlertActivity::Run_Away:
            _Running();
            break;
        case OnAlertActivity::Alert_Run_Away:
            Restart(Alert_Run_Away());
            break;
        case OnAlertActivity::Alert_Run_Hide_Run:
            // The routine exists for this value; a reaction that does nothing would leave a guard frozen.
            Restart(Alert_Run_Hide_Run());
            break;
        case OnAlertActivity::Alert_Handsup:
            Restart(Alert_Handsup());
            break;
        case OnAlertActivity::Alert_Handsup_Down:
            Restart(Alert_Handsup_Down_Up());
            break;
        case OnAlertActivity::Alert_Run_Hitting_Dead:
            Restart(Alert_Run_Hitting_Dead());
            break;
        case OnAlertActivity::Alert_HandsUp_Dead:
            Restart(Alert_Handsup_dead());
            break;
    }
}

Routine CB::Alert_Run_Away() {
    StandAs("LookAround");
    co_await Wait(OA_standDelay);
    RunAsConfigured();
}

Routine CB::Alert_Handsup() {
    StandAs("LookAround");
    co_await Wait(OA_standDelay);
    StandAs("HandsUp");
}

// With OA_standDelay at 2 the hands go up at 2 s and the character kneels at 4 s, where the
// routine ends; it stays kneeling.
Routine CB::Alert_Handsup_Down_Up() {
    StandAs("LookAround");
    co_await Wait(OA_standDelay);
    StandAs("HandsUp");
    co_await Wait(OA_standDelay);
    StandAs("KneelDown");
}

Routine CB::Alert_Handsup_dead() {
    StandAs("LookAround");
    co_await Wait(OA_standDelay);
    StandAs("HandsUp");
    co_await Wait(OA_standDelay);
    Die();
}

// With OA_standDelay at 1 and OA_runDelay at 3 the run starts at 1 s, the hit comes at 4 s and the
// fall at 5 s.
Routine CB::Alert_Run_Hitting_Dead() {
    StandAs("LookAround");
    co_await Wait(OA_standDelay);
    RunAsConfigured();
    co_await Wait(OA_runDelay);
    const auto it = MovementOfCharacter.find(NameOf(Trigger));
    setTrigger("Trigger", it != MovementOfCharacter.end() ? it->second : 0);
    // Gives the hit a second to show. Die goes through resetAll, which zeroes Trigger_ID, so
    // without the wait the hit's ID would be gone at once.
    co_await Wait(1.f);
    Die();
}

// Does not end by itself: it goes round until StopAllRoutines is called, by Restart for a new
// reaction or by _Standing, _Walking or _Running.
Routine CB::Alert_Run_Hide_Run() {
    for (;;) {
        StandAs("LookAround");
        co_await Wait(OA_standDelay);
        RunAsConfigured();
        co_await Wait(OA_runDelay);
        // The hiding pose: crouched down where the run ended.
        StandAs("KneelDown");
        co_await Wait(OA_standDelay);
    }
}

}  // namespace sky
