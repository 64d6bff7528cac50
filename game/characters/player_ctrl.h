#pragma once
// PlayerCtrl: a fighter character's animator driver, limb hit volumes and hit points. Nothing in the
// game calls it: every operation is for an on-screen control or an animation event of the character
// that carries it.
//
// Two stances: melee (CombatMode false) and combat with a gun (true). Animator parameters written
// (the controller declares them): bools "CombatMode", "IdleCombat", "IdleMelee", "Melee", "Punch",
// "Kick"; floats "ShootType", "CombatType" (0 idle, 1 walk, 2 run, 3 shoot), "IdleType", "WalkType",
// "RunType", "MeleeType"; triggers "Evading", "Death". The movement operations read the stance from the
// animator's "CombatMode", which only ChangePlayerMode writes (together with the field), so they agree.
//
// When created it takes its object's animator, the EnemyLocator on its object or a parent (the
// floating bar; may be absent) and switches its four limb hit volumes off. Damage below 0 hit points
// (0 is still alive) kills it: the "Death" trigger on a rebound animator, the bar removed, the object
// destroyed 2 s later. The car-service HUD's game over belongs to that death too, in the scenes that
// have one; the open city has none.
#include "engine/core/object.h"

namespace sky {

class Animator;
class EnemyLocator;
class SphereCollider;

class PlayerCtrl : public Behaviour {
public:
    // Seconds from the death until the object is destroyed.
    static constexpr float kRemoveDelay = 2.f;

    // ---- fields, in declaration order ----
    bool isDead = false;
    float totalHealth = 100;  // hit points
    Ref<EnemyLocator> HealthBar;
    Ref<SphereCollider> RightHandCollider, LeftHandCollider, RightFootCollider, LeftFootCollider;  // scene
    int ShootTypeIndex = 0;  // the weapon pose of the combat stance
    int WalkTypeIndex = 0;   // not read
    int RunTypeIndex = 0;    // not read
    Ref<Animator> myAnim;
    bool CombatMode = false;  // false melee, true combat (gun)

    // Return isDead.
    bool getDeathInfo() const { return isDead; }
    // Take `dmg` hit points; below 0 the character dies (see the header comment); the bar shows hit
    // points / 100.
    void Damage(float dmg);
    // The death: "Death" on a rebound animator (when there is one), the object destroyed 2 s later.
    void PlayerDead();

    // Animation events: each opens or closes one limb hit volume.
    void PunchRightEventActive();
    void PunchRightEventDisable();
    void PunchLeftEventActive();
    void PunchLeftEventDisable();
    void KickLeftEventActive();
    void KickLeftEventDisable();
    void KickRightEventActive();
    void KickRightEventDisable();
    void BatEventActive() {}
    void BatEventDisactive() {}

    // Set the trigger "Evading".
    void evade();
    // Rebind the animator (when there is one), remove the bar and destroy the object at once.
    void Detach();
    // Idle, walking and running in the current stance; `currentSpeed` is the melee movement blend.
    void StartIdle(float currentSpeed);
    void StartWalking(float currentSpeed);
    void StartRunning(float currentSpeed);
    // "ShootType" = index; ShootTypeIndex = w.
    void SwitchMyWeapon(int index, int w);
    // "CombatType" = 3 while shooting, else ShootTypeIndex.
    void shoot(bool shoot);
    // Flip the stance with weapon pose `w` (and "ShootType" `index` in combat), on a rebound animator.
    void ChangePlayerMode(int index, int w);
    bool getPlayerMode() const { return CombatMode; }
    // Put the idle flags of the current stance back.
    void ChangeMode();
    void punch(bool p);
    void kick(bool k);

    void Awake() override;

private:
    // Walking (combat type 1, "WalkType") or running (2, "RunType").
    void StartMoving(float combatType, const char* typeName, float currentSpeed);
};

}  // namespace sky
