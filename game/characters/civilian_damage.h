#pragma once
// CivilianDamage: the hit points of a pedestrian or a policeman on foot (its object is tagged "Human").
//
// A limb hit volume of the player (tagged "Punch" or "Kick") that touches the character stuns it: the
// animator's "Civilian" goes to 1 and its agent stops. When the limb leaves it recovers ("Civilian" 3)
// and walks again 3 s later; the policeman spawned last skips the recovering pose and walks again after
// 0.5 s. The kit's limb volumes are triggers, so the same rule answers trigger contacts. A limb volume
// switched off (its move ended) or removed while it touches counts as leaving: the physics reports no
// exit for it.
//
// Damage (called by the melee's damage component) takes the hit points; at 0 the character dies. A
// policeman (one carrying PoliceShoot) first falls ("Die"), stops shooting and calls for a police car
// (LevelManager::SpawnPolicarCar); every character is then handed to the kit's pedestrian death, which
// raises the level's kill counters and leaves cash at a civilian. Dead is final.
//
// Animator parameters: integer "Civilian" (0 normal, 1 stunned, 3 recovering), triggers "Hit", "Die".
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class Animator;
class NavMeshAgent;
class SoundController;

class CivilianDamage : public Behaviour {
public:
    // Seconds from a limb leaving until the character walks again; the latest policeman's shorter wait.
    static constexpr float kRecoverDelay = 3.f;
    static constexpr float kPolicemanRecoverDelay = 0.5f;

    float civilianHealth = 100;  // hit points
    bool isDied = false;         // the character has died
    Ref<Animator> anim;          // own; found when created
    Ref<NavMeshAgent> agent;     // own, may be absent; found when created
    Ref<SoundController> sC;     // for the policeman's death sound; found when created

    // Take a blow of `dmg` hit points: "Hit", and the death at 0 or below. A blow on the dead changes
    // nothing.
    void Damage(float dmg);
    // Hand the body to the kit's pedestrian death, when the object has the kit's pedestrian control.
    void CivilianDied();
    // Let the character walk again: its agent released at speed 1, "Civilian" 0.
    void agentResume();

    void Awake() override;
    void OnCollisionEnter(const Collision& c) override;
    void OnCollisionExit(const Collision& c) override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void Update() override;

private:
    void LimbArrived(Collider& limb);
    void LimbLeft(Collider& limb);
    void Recover();

    std::vector<Ref<Collider>> limbs_;  // limb volumes touching now
};

// Return true when `tag` is one of the player's limb hit volumes ("Punch" or "Kick").
bool IsLimbTag(std::string_view tag);

}  // namespace sky
