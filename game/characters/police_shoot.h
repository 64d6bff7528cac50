#pragma once
// PoliceShoot: a policeman's chase and gunfire. The object also carries CivilianDamage (his health), a
// NavMeshAgent (the kit's pedestrian control moves the body after it) and, among its descendants, the
// weapon kit's launcher.
//
// Every frame he runs to the player's "pTarget" over the navigation mesh: at `speed` within 100 m, at
// 100 farther off (animator "Police" 1). Within 15 m, while alive, he shouts once, stops, turns to the
// target and aims ("Police" 2), pulling the trigger once a second. Alive 120 s and more than 50 m away,
// he is removed. Nothing moves him once he died or while the level's `isDead` is set.
//
// When enabled he also picks one of the matching texture variants for his upper body and legs.
#include <vector>

#include "engine/core/ref.h"
#include "engine/render/ui_draw_list.h"
#include "game/level/level_interfaces.h"

namespace sky {

class Animator;
class CivilianDamage;
class NavMeshAgent;
class SoundController;
namespace kit {
class CharacterOutfit;
class Launcher;
}  // namespace kit

class PoliceShoot : public PoliceShootBase {
public:
    // Metres: the chase at `speed` within kChaseRange, shooting within kShootRange; removal after
    // kLifetime seconds beyond kRemoveRange.
    static constexpr float kChaseRange = 100.f;
    static constexpr float kShootRange = 15.f;
    static constexpr float kFarChaseSpeed = 100.f;
    static constexpr float kLifetime = 120.f;
    static constexpr float kRemoveRange = 50.f;
    static constexpr float kShotInterval = 1.f;

    Ref<GameObject> target;                    // the object tagged "pTarget", found when enabled
    Ref<kit::Launcher> launcher;               // among the descendants, found when enabled
    float dist = 0;                            // metres to `target`, updated every frame
    float speed = 5;                           // chase speed within 100 m, m/s
    Ref<NavMeshAgent> agent;                   // own
    Ref<Animator> anim;                        // own: "Police" 1 run, 2 aim and shoot
    Ref<CivilianDamage> cD;                    // own health, taken when enabled
    Ref<SoundController> sC;                   // found when enabled
    float TimeAlive = 0;                       // game time when enabled
    std::vector<TextureId> LegMaterial;        // scene: leg texture variants
    std::vector<TextureId> UpperBodyMaterial;  // scene: the matching upper-body variants
    Ref<kit::CharacterOutfit> bodyMesh;        // scene: slot 0 takes the upper body, slot 1 the legs
    bool shouted = false;                      // the warning shout has been played
    float timer = 1;                           // seconds until the next shot

    void OnEnable() override;
    void Update() override;
};

}  // namespace sky
