/*
 * Turns contacts of a hit volume into blows: collisions and triggers both end in Strike, which
 * checks the tag, then applies damage, push and sound independently.
 */
#include "game/characters/fight_damage_manager.h"

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/audio/sound_controller.h"
#include "game/characters/civilian_damage.h"
#include "game/core/names.h"

namespace sky {

void FightDamageManager::Start() { sC = SoundController::Find(); }

void FightDamageManager::OnCollisionEnter(const Collision& c) {
    if (c.collider) Strike(*c.collider);
}

void FightDamageManager::OnTriggerEnter(Collider& other) { Strike(other); }

void FightDamageManager::Strike(Collider& other) {
    GameObject& struck = other.gameObject();
    if (!struck.CompareTag(tags::Human)) return;
    if (auto* health = struck.GetComponent<CivilianDamage>()) health->Damage(dmgAmount);
    // The push goes to the body the collider is attached to; the tag and CivilianDamage were
    // looked up on the collider's own object.
    if (Rigidbody* rb = other.attachedRigidbody()) rb->AddForce({0, 0, kPush}, ForceMode::Impulse);
    if (SoundController* s = sC.Get()) s->PunchHitSound();
}

}  // namespace sky
