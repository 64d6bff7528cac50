#pragma once
// CharacterBehaviour: the animation side of a hand-placed character (a bystander, a hostage, a guard).
// It never moves the character; it selects animations by writing animator parameters, and plays an
// alert reaction as timed steps (look around, then run, raise the hands, kneel, be hit or fall dead).
//
// Every variant is chosen by its name through one table (MovementOfCharacter, filled by setupIDS): the
// name's ID goes into the family's ID float and the family's bool is set; a name that is not in the table
// ("RunNormal") turns the family off and its ID to 0. Families: standing "CanStand"/"Stand_ID", walking
// "CanWalk"/"Walk_ID", running "CanRun"/"Run_ID", death "CanDead"/"Death_ID" ("CanShoot"/"Shoot_ID" is
// only ever cleared); the one-off hit is the trigger "Trigger" with "Trigger_ID". Each selection first
// clears the family that was on (resetAll).
//
// At start, without an animator on its object, it logs "Animation Not Found! ~Tovenhark" and stays inert:
// no operation selects anything, then or later. Otherwise it fills the table and returns to calm
// (_BeEasy). With `keyboardTestKeys` the key A alerts it and N calms it, each on the frame the key goes
// down. Reaction waits are game time.
#include <map>
#include <string>

#include "engine/core/object.h"

namespace sky {

class Animator;

class CharacterBehaviour : public Behaviour {
public:
    // The enumerations; the order of declaration gives the values, from 0.
    enum class kind { Civilian, Soldier };
    enum class InitialActivity { Standing, Walking, Running, Discussion, Walk_Discuss, Walk_Discus_Walk };
    enum class OnAlertActivity {
        None,
        Run_Away,
        Alert_Run_Away,
        Alert_Run_Hide_Run,
        Alert_Handsup,
        Alert_Handsup_Down,
        Alert_Run_Hitting_Dead,
        Alert_HandsUp_Dead
    };
    enum class standing {
        Talking_1,
        Talking_2,
        Listening,
        LookAround,
        Claping,
        HandsUp,
        KneelDown,
        HostageDown,
        HostageGun,
        Thinking,
        Cheering
    };
    enum class walking { Walk, WalkCarryBox, WalkPhone, WalkWithGun };
    enum class running { RunNormal, RunCarryBox, RunWithGun, RunHandBack };
    enum class shooting { ShootOnce, ShootBurst, ShootAdditive, ShootBurstLong, ShootGrenade };
    enum class death { DeadLeft, DeadRight, DeadBurst };
    enum class hit { HitLeft, HitRight, HitFront };
    enum class Movement {
        Talking_1,
        Talking_2,
        Listening,
        LookAround,
        Claping,
        HandsUp,
        KneelDown,
        HostageDown,
        HostageGun,
        Thinking,
        Cheering,
        Walk,
        WalkCarryBox,
        WalkPhone,
        WalkWithGun,
        RunCarryBox,
        RunWithGun,
        ShootOnce,
        ShootBurst,
        ShootAdditive,
        ShootBurstLong,
        ShootGrenade
    };

    // Return the name of a value as the ID table knows it ("Talking_1", "RunNormal", ...).
    static const char* NameOf(standing v);
    static const char* NameOf(walking v);
    static const char* NameOf(running v);
    static const char* NameOf(death v);
    static const char* NameOf(hit v);

    // ---- fields, in declaration order; "scene" ones are set up by the level designer ----
    Ref<Animator> Anim;                     // found at start
    bool Alert = false;                     // set by _Alerted, cleared by _BeEasy; recorded only
    kind TypeOfCharacter = kind::Civilian;  // scene; not read
    InitialActivity Initial_Activity = InitialActivity::Standing;  // scene: the calm activity
    OnAlertActivity OnAlert_Activity = OnAlertActivity::None;      // scene: the reaction
    standing Stand = standing::Talking_1;                          // scene
    walking Walk = walking::Walk;                                  // scene
    running Run = running::RunNormal;                              // scene
    hit Trigger = hit::HitLeft;                                    // scene: the hit reaction
    death Death = death::DeadLeft;                                 // scene
    std::map<std::string, int> MovementOfCharacter;                // the ID table, filled at start
    float walkSpeed = 0, runSpeed = 0, runDelay = 0, walkDelay = 0, standDelay = 0,
          OA_walkDelay = 0;   // not read
    float OA_standDelay = 0;  // scene: seconds each look-around and hands-up pose lasts in a reaction
    float OA_runDelay = 0;    // scene: seconds the run lasts before the next step of a reaction
    // The developer's keys: A alerts, N calms. Off where those keys already steer the player.
    bool keyboardTestKeys = true;

    // The game's own names, although a leading underscore before a capital is reserved in C++.
    // NOLINTBEGIN(bugprone-reserved-identifier)
    // Return to the calm activity (Initial_Activity); a running reaction goes on unless the activity
    // selects a family (which stops every routine first).
    void _BeEasy();
    // Start the reaction of OnAlert_Activity.
    void _Alerted();
    // Stop every routine of this component and select the configured standing, walking or running variant.
    void _Standing();
    void _Walking();
    void _Running();
    void _RunAway() { _Running(); }
    // NOLINTEND(bugprone-reserved-identifier)
    // resetAll, then bool `AnimName` = `boolOfAnim` and float `IDName` = `ID`.
    void SetCurrentMovement(const std::string& AnimName, bool boolOfAnim, const std::string& IDName, int ID);
    // Set trigger `TriggerName` and "Trigger_ID" = `ID`.
    void setTrigger(const std::string& TriggerName, int ID);
    // Clear the first family found on (CanStand, CanWalk, CanRun, CanDead, CanShoot, in this order) and its
    // ID; "Trigger_ID" = 0 always.
    void resetAll();
    // Fill the ID table.
    void setupIDS();
    // Hooks for animation events; they do nothing.
    void walker() {}
    void runner() {}
    void stoper() {}

    // The reactions, started by _Alerted.
    Routine Alert_Run_Away();
    Routine Alert_Run_Hide_Run();
    Routine Alert_Handsup();
    Routine Alert_Handsup_dead();
    Routine Alert_Handsup_Down_Up();
    Routine Alert_Run_Hitting_Dead();

    void Start() override;
    void Update() override;

private:
    // Select the variant `name` of the family (bool `family`, float `idName`).
    void Select(const char* family, const char* idName, const std::string& name);
    void StandAs(const std::string& name) { Select("CanStand", "Stand_ID", name); }
    void RunAsConfigured();
    void Die();
    // Stop the routines and start `r`.
    void Restart(Routine r);
    bool live() const { return Anim.Get() != nullptr; }
};

}  // namespace sky
