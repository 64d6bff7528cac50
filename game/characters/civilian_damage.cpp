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
    if (c.collider) LimbArrived(c.collider->gameObject());
}

void CivilianDamage::OnCollisionExit(const Collision& c) {
    if (c.collider) LimbLeft(c.collider->gameObject());
}

void CivilianDamage::OnTriggerEnter(Collider& other) { LimbArrived(other.gameObject()); }

void CivilianDamage::OnTriggerExit(Collider& other) { LimbLeft(other.gameObject()); }

void CivilianDamage::LimbArrived(const GameObject& limb) {
    if (!IsLimbTag(limb.tag())) return;
    if (Animator* a = anim.Get()) a->SetInteger("Civilian", 1);
    if (NavMeshAgent* nav = agent.Get()) {
        nav->SetStopped(true);
        nav->speed = 0;
    }
}

void CivilianDamage::LimbLeft(const GameObject& limb) {
    if (!IsLimbTag(limb.tag())) return;
    const LevelManager* level = LevelManager::_levelManager.Get();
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
