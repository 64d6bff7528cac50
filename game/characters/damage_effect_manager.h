#pragma once
// DamageEffectManager: on a body that can be struck (a character or a vehicle). A collision with an
// object tagged "Enemy", "FighterPlayer" or "VehiclePlayer" leaves a copy of `Effect` at the first
// contact point for 2 s and plays one of `HitSounds`, picked at random, through the audio source of the
// body's root (found when created). Other contacts do nothing.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"

namespace sky {

class AudioSource;
class NavMeshAgent;
class Rigidbody;

class DamageEffectManager : public Behaviour {
public:
    static constexpr float kEffectLifetime = 2.f;

    float damageValue = 25;               // not read
    Template Effect;                      // scene: the impact effect
    std::vector<AudioClipPtr> HitSounds;  // scene
    Ref<AudioSource> aSource;             // the root's, found when created
    Ref<Rigidbody> rb;                    // scene
    Ref<NavMeshAgent> navagent;           // scene, may be empty

    // Pin the body where it is: every axis frozen, no gravity, kinematic; the agent walks on. Bound to an
    // animation event or a control.
    void RigidbodyMakeCnstaints();

    void Awake() override;
    void OnCollisionEnter(const Collision& c) override;
};

}  // namespace sky
