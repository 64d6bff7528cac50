#pragma once
// PlayerDamage: the health of the player character on foot, on the player's object.
//
// It owns the hit points the level's HUD shows (PlayerHealth), takes the police gun's damage, plays the
// flinch ("Hit") only while the player stands still on the ground, and at 0 hit points in Default,
// Start or RampageStart kills the player: "Player" = 2, the player-killed screen, every spawned
// policeman removed (when police were called), and the level Failed. In other level states the hit
// points may fall below 0 and the player lives on until the level puts them back.
//
// It also owns the limb hit volumes of every selectable player character; each array is indexed by
// GameControl::Instance's `selectedplayer` - 1, and the attack animations' events call the toggles.
// An index outside an array (bad scene data) switches nothing.
//
// Expects the level controller, the kit's third-person input and GameControl::Instance in the scene;
// without them the parts that need them are skipped (no flinch, no death without a level controller,
// skin 1's volumes without a GameControl).
#include <vector>

#include "engine/core/ref.h"
#include "game/level/level_interfaces.h"

namespace sky {

class Animator;
class BoxCollider;
class Collider;
class SphereCollider;
namespace kit {
class ThirdPersonUserControl;
}

class PlayerDamage : public PlayerHealth {
public:
    // Hit points a live shot of the police gun takes.
    static constexpr float kShotDamage = 2.f;

    // playerHealth and isDied come first, from PlayerHealth.
    Ref<Animator> anim;     // own; found at start
    Ref<GameObject> arrow;  // scene: shown only while driving a car during a running mission
    std::vector<Ref<BoxCollider>> rightHandCollider;     // scene: one per selectable character
    std::vector<Ref<BoxCollider>> leftHandCollider;      // scene
    std::vector<Ref<BoxCollider>> swordCollider;         // scene
    std::vector<Ref<SphereCollider>> rightFootCollider;  // scene
    std::vector<Ref<SphereCollider>> leftFootCollider;   // scene
    Ref<kit::ThirdPersonUserControl> tpcu;               // found at start: the movement input
    Ref<GameObject> SwordObj;                            // scene: not read
    bool once = false;                                   // not read

    // Take `dmg` hit points (not while died) and decide the death; see the header comment.
    void Damage(float dmg);
    // The death's effects; called by Damage.
    void PlayerDied();
    // Switch off the chosen character's hand and foot volumes (the sword's is left alone).
    void DisableCollider();

    // Limb toggles, bound to the attack animations' events: each switches one volume of the chosen
    // character.
    void RightHandPunchEnable();
    void RightHandPunchDisable();
    void LeftHandPunchEnable();
    void LeftHandPunchDisable();
    void RightFootKickEnable();
    void RightFootKickDisable();
    void LeftFootKickEnable();
    void LeftFootKickDisable();
    void SwordEnable();
    void SwordDisable();

    // Run the limb toggle named like the animation event (e.g. "RightHandPunchEnable"); false for any
    // other name.
    bool HandleAnimationEvent(std::string_view event);

    Animator* playerAnimator() const override;

    void Start() override;
    void Update() override;

private:
    template <class C>
    void Switch(const std::vector<Ref<C>>& volumes, bool on);
};

}  // namespace sky
