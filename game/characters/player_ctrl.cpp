/*
 * Drives a fighter's animator from control calls and animation events and keeps its hit points.
 * Awake finds the animator and the bar that the other methods use, and closes the limb volumes
 * that the event methods then switch. Damage leads through PlayerDead to the delayed removal. The
 * movement methods read the stance from the animator and the gun pose from ShootTypeIndex, so a
 * weapon or stance change shows in them from the next movement call on.
 */
#include "game/characters/player_ctrl.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "game/characters/enemy_locator.h"

namespace sky {
namespace {

void Switch(const Ref<SphereCollider>& c, bool on) {
    if (SphereCollider* s = c.Get()) s->SetEnabled(on);
}

}  // namespace

void PlayerCtrl::Awake() {
    myAnim = GetComponent<Animator>();
    HealthBar = gameObject().GetComponentInParent<EnemyLocator>();
    for (const Ref<SphereCollider>* c :
         {&RightHandCollider, &LeftHandCollider, &RightFootCollider, &LeftFootCollider})
        Switch(*c, false);
}

void PlayerCtrl::Damage(float dmg) {
    // Once dead, the hit points stay at 0, which is not below 0, so further blows in the 2 s
    // before removal cannot run the death again. With 10 left, a blow of 25 gives -15, which is
    // put back to 0.
    if (!isDead) totalHealth -= dmg;
    // Strictly below: 0 hit points is still alive.
    if (totalHealth < 0) {
        isDead = true;
        totalHealth = 0;
        PlayerDead();
        if (EnemyLocator* bar = HealthBar.Get()) bar->DestroyHealthBar();
    }
    // After a death DestroyHealthBar has already cleared the bar's references, so this call does
    // nothing; with 75 hit points left it fills the bar to 0.75.
    if (EnemyLocator* bar = HealthBar.Get()) bar->updateBarValue(totalHealth / 100.f);
}

void PlayerCtrl::PlayerDead() {
    if (Animator* a = myAnim.Get()) {
        a->Rebind();
        a->SetTrigger("Death");
    }
    Destroy(gameObject(), kRemoveDelay);
}

void PlayerCtrl::PunchRightEventActive() { Switch(RightHandCollider, true); }
void PlayerCtrl::PunchRightEventDisable() { Switch(RightHandCollider, false); }
void PlayerCtrl::PunchLeftEventActive() { Switch(LeftHandCollider, true); }
void PlayerCtrl::PunchLeftEventDisable() { Switch(LeftHandCollider, false); }
void PlayerCtrl::KickLeftEventActive() { Switch(LeftFootCollider, true); }
void PlayerCtrl::KickLeftEventDisable() { Switch(LeftFootCollider, false); }
void PlayerCtrl::KickRightEventActive() { Switch(RightFootCollider, true); }
void PlayerCtrl::KickRightEventDisable() { Switch(RightFootCollider, false); }

void PlayerCtrl::evade() {
    if (Animator* a = myAnim.Get()) a->SetTrigger("Evading");
}

void PlayerCtrl::Detach() {
    if (Animator* a = myAnim.Get()) a->Rebind();
    if (EnemyLocator* bar = HealthBar.Get()) bar->DestroyHealthBar();
    Destroy(gameObject());
}

void PlayerCtrl::StartIdle(float currentSpeed) {
    Animator* ap = myAnim.Get();
    if (!ap) return;
    Animator& a = *ap;
    if (a.GetBool("CombatMode")) {
        // Only the change into idle clears a pending "Evading". A repeated call finds "CombatType"
        // at 0 already and leaves an evade requested while idle alone.
        if (a.GetFloat("CombatType") != 0) {
            a.SetFloat("CombatType", 0);
            a.ResetTrigger("Evading");
        }
        if (a.GetFloat("IdleType") != static_cast<float>(ShootTypeIndex))
            a.SetFloat("IdleType", static_cast<float>(ShootTypeIndex));
        return;
    }
    // A blend that differs from the speed passed drops to 0, not to that speed.
    if (a.GetFloat("MeleeType") != currentSpeed) a.SetFloat("MeleeType", 0);
    if (a.GetBool("Melee")) {
        a.SetBool("Melee", false);
        a.ResetTrigger("Evading");
    }
}

void PlayerCtrl::StartWalking(float currentSpeed) { StartMoving(1, "WalkType", currentSpeed); }
void PlayerCtrl::StartRunning(float currentSpeed) { StartMoving(2, "RunType", currentSpeed); }

// In combat the speed is ignored: running with ShootTypeIndex 1 writes "CombatType" 2 and
// "RunType" 1. In melee, walking and running differ only by the speed passed.
void PlayerCtrl::StartMoving(float combatType, const char* typeName, float currentSpeed) {
    Animator* a = myAnim.Get();
    if (!a) return;
    if (a->GetBool("CombatMode")) {
        a->SetFloat("CombatType", combatType);
        a->SetFloat(typeName, static_cast<float>(ShootTypeIndex));
        return;
    }
    a->SetFloat("MeleeType", currentSpeed);
    if (!a->GetBool("Melee")) a->SetBool("Melee", true);
}

void PlayerCtrl::SwitchMyWeapon(int index, int w) {
    if (Animator* a = myAnim.Get()) a->SetFloat("ShootType", static_cast<float>(index));
    ShootTypeIndex = w;
}

void PlayerCtrl::shoot(bool shoot) {
    if (Animator* a = myAnim.Get())
        a->SetFloat("CombatType", shoot ? 3.f : static_cast<float>(ShootTypeIndex));
}

void PlayerCtrl::ChangePlayerMode(int index, int w) {
    ShootTypeIndex = w;
    CombatMode = !CombatMode;
    Animator* ap = myAnim.Get();
    if (!ap) return;
    Animator& a = *ap;
    // Rebind comes before the parameter writes, so that it cannot undo them; ChangeMode then sets
    // the idle flags from the flipped field.
    a.Rebind();
    a.SetBool("CombatMode", CombatMode);
    if (CombatMode) a.SetFloat("ShootType", static_cast<float>(index));
    ChangeMode();
}

void PlayerCtrl::ChangeMode() {
    Animator* ap = myAnim.Get();
    if (!ap) return;
    Animator& a = *ap;
    a.SetBool("IdleCombat", CombatMode);
    a.SetBool("IdleMelee", !CombatMode);
}

void PlayerCtrl::punch(bool p) {
    if (Animator* a = myAnim.Get()) a->SetBool("Punch", p);
}
void PlayerCtrl::kick(bool k) {
    if (Animator* a = myAnim.Get()) a->SetBool("Kick", k);
}

}  // namespace sky
