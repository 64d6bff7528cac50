#pragma once
// FightDamageManager: the damage of one of the player's hit volumes (a hand, a foot, the sword). When the
// volume meets a body tagged "Human" (a pedestrian or a policeman) while it is open, that body's
// CivilianDamage takes `dmgAmount`, its rigid body gets an impulse of 100 along the world's +Z, whatever
// the way of the blow, and the sound controller plays PunchHitSound. Other tags are ignored; a body
// without CivilianDamage or rigid body skips that part. The kit's hit volumes are triggers, so trigger
// contacts count the same as collisions.
#include "engine/core/object.h"

namespace sky {

class Collider;
class SoundController;

class FightDamageManager : public Behaviour {
public:
    // The impulse a blow gives the body it lands on, N*s along world +Z.
    static constexpr float kPush = 100.f;

    float dmgAmount = 0;      // scene: the hit points one blow takes
    Ref<SoundController> sC;  // found at start

    // Land a blow on `other`'s object (what a contact with it does).
    void Strike(Collider& other);

    void Start() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace sky
