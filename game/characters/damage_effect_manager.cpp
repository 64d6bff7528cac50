/*
 * Answers a collision with an object of one of three tags by an effect at the first contact point
 * and a randomly drawn hit sound; either is skipped by itself when it is not set up. A separate
 * method pins a rigidbody in place and releases the agent.
 */
#include "game/characters/damage_effect_manager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/random.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"

namespace sky {

void DamageEffectManager::Awake() {
    // A root without an audio source leaves aSource as it was.
    if (auto* src = transform().root().gameObject().GetComponent<AudioSource>()) aSource = src;
}

void DamageEffectManager::OnCollisionEnter(const Collision& c) {
    // The effect is placed at contacts[0], so a collision without contact points is dropped whole,
    // its sound included.
    if (!c.collider || c.contacts.empty()) return;
    const GameObject& other = c.collider->gameObject();
    if (!other.CompareTag("Enemy") && !other.CompareTag("FighterPlayer") &&
        !other.CompareTag("VehiclePlayer"))
        return;
    if (GameObject* fx = Effect ? Instantiate(Effect, c.contacts[0].point, kIdentity) : nullptr)
        Destroy(fx, kEffectLifetime);
    AudioSource* src = aSource.Get();
    if (!src || HitSounds.empty()) return;
    const AudioClipPtr& clip =
        HitSounds[static_cast<size_t>(Random::Range(0, static_cast<int>(HitSounds.size())))];
    if (clip) src->PlayOneShot(clip);
}

void DamageEffectManager::RigidbodyMakeCnstaints() {
    if (Rigidbody* body = rb.Get()) {
        body->SetConstraints(RigidbodyConstraints::FreezeAll);
        body->SetUseGravity(false);
        body->SetIsKinematic(true);
    }
    if (NavMeshAgent* a = navagent.Get()) a->SetStopped(false);
}

}  // namespace sky
