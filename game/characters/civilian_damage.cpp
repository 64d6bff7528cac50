/*
 * Two paths act on one character. Contacts, collisions and triggers alike, go through LimbArrived
 * and LimbLeft, which keep limbs_ up to date and stun or recover the character; recovery ends in a
 * delayed agentResume. Damage is the other path: it counts the hit points down and, when they run
 * out, runs the death once. Awake looks up the animator and the agent, and each use checks for
 * null, so a character lacking either still goes through the rest.
 */
#include "game/characters/civilian_damage.h"

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/audio/sound_controller.h"
#include "game/core/names.h"
#include "game/level/level_manager.h"
#include "kit/character/third_person_character.h"
#include "kit/pedestrians/pedestrian_control.h"

namespace sky {

bool IsLimbTag(std::string_view tag) { return tag == tags::Punch || tag == tags::Kick; }

void CivilianDamage::Awake() {
    sC = SoundController::Find();
    agent = GetComponent<NavMeshAgent>();
    anim = GetComponent<Animator>();
}

void CivilianDamage::OnCollisionEnter(const Collision& c) {
    if (c.collider) LimbArrived(*c.collider);
}

void CivilianDamage::OnCollisionExit(const Collision& c) {
    if (c.collider) LimbLeft(*c.collider);
}

void CivilianDamage::OnTriggerEnter(Collider& other) { LimbArrived(other); }

void CivilianDamage::OnTriggerExit(Collider& other) { LimbLeft(other); }

void CivilianDamage::Update() {
    // A volume that stops touching by being switched off sends no exit; without this the character would
    // stay stunned for good after a blow whose move ended inside him.
    for (size_t i = 0; i < limbs_.size();) {
        const Collider* c = limbs_[i].Get();
        if (c && c->isActiveAndEnabled()) {
            ++i;
            continue;
        }
        // The index stays put, since the erase moves the next entry into this place.
        limbs_.erase(limbs_.begin() + static_cast<std::ptrdiff_t>(i));
        Recover();
    }
}

void CivilianDamage::LimbArrived(Collider& limb) {
    if (!IsLimbTag(limb.gameObject().tag())) return;
    bool known = false;
    // A limb already listed is not added again, so Update finds one entry for it and recovers once
    // when it is switched off.
    for (const Ref<Collider>& l : limbs_) known |= l.Get() == &limb;
    if (!known) limbs_.emplace_back(&limb);
    if (Animator* a = anim.Get()) a->SetInteger("Civilian", 1);
    if (NavMeshAgent* nav = agent.Get()) {
        nav->SetStopped(true);
        nav->speed = 0;
    }
}

void CivilianDamage::LimbLeft(Collider& limb) {
    if (!IsLimbTag(limb.gameObject().tag())) return;
    std::erase_if(limbs_, [&limb](const Ref<Collider>& l) { return l.Get() == &limb; });
    Recover();
}

void CivilianDamage::Recover() {
    const LevelManager* level = LevelManager::_levelManager.Get();
    // Only the object LevelManager holds as `police` takes the short wait; another policeman
    // recovers as a civilian does, with the pose and the 3 s.
    if (level && level->police.Get() == &gameObject()) {
        Invoke(&CivilianDamage::agentResume, kPolicemanRecoverDelay);
        return;
    }
    if (Animator* a = anim.Get()) a->SetInteger("Civilian", 3);
    Invoke(&CivilianDamage::agentResume, kRecoverDelay);
}

void CivilianDamage::agentResume() {
    if (NavMeshAgent* nav = agent.Get()) {
        nav->SetStopped(false);
        nav->speed = 1;
    }
    if (Animator* a = anim.Get()) a->SetInteger("Civilian", 0);
}

void CivilianDamage::Damage(float dmg) {
    // Read before the blow, so that the fatal blow gets past the return below and later ones do
    // not. With 100 points, three blows of 40 leave 60, 20 and -20; the third sets 0 and runs the
    // death.
    const bool wasDead = isDied;
    if (!isDied) {
        civilianHealth -= dmg;
        // A body without an animator still takes the blow; there is just no flinch to show.
        if (Animator* a = anim.Get()) a->SetTrigger("Hit");
    }
    if (civilianHealth > 0 || wasDead) return;
    isDied = true;
    civilianHealth = 0;
    if (auto* gun = GetComponent<PoliceShootBase>()) {
        if (Animator* a = anim.Get()) {
            a->Rebind();
            a->SetTrigger("Die");
        }
        gun->SetEnabled(false);
        if (auto* motor = GetComponent<kit::ThirdPersonCharacter>()) motor->SetEnabled(false);
        SetEnabled(false);
        if (SoundController* s = sC.Get()) s->DeathSound();
        if (LevelManager* level = LevelManager::_levelManager.Get()) level->SpawnPolicarCar();
    }
    CivilianDied();
}

void CivilianDamage::CivilianDied() {
    if (auto* control = GetComponent<kit::PedestrianControl>()) control->PedestrianDeath();
}

}  // namespace sky
