/*
 * Takes the player's damage through to the failed level, and opens and closes the limb volumes of
 * the chosen character. Damage lowers the hit points and, when the level state allows a death,
 * runs PlayerDied and sets the level to Failed. Separately, HandleAnimationEvent maps an event
 * name to a toggle, and the toggles go through Switch, which looks up the chosen character anew on
 * each call. Start must run before Damage can flinch, as it finds the animator and the movement
 * input.
 */
#include "game/characters/player_damage.h"

#include <array>
#include <string_view>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/ui/text.h"
#include "game/level/level_manager.h"
#include "game/vehicles/game_control.h"
#include "kit/character/third_person_user_control.h"

namespace sky {
namespace {

// The chosen character's entry in a limb array, or -1 when there is none.
int SelectedIndex() {
    // The selection counts from 1 and the arrays from 0: character 3 gives 2, no GameControl gives
    // 0, and a selection of 0 gives -1, which Switch rejects.
    const GameControl* control = GameControl::Instance.Get();
    return (control ? control->selectedplayer : 1) - 1;
}

// Failed is not among these states, so the state Damage sets on a death also keeps a later hit
// from running the death again.
bool CanDieIn(LevelState s) {
    return s == LevelState::Default || s == LevelState::Start || s == LevelState::RampageStart;
}

}  // namespace

template <class C>
void PlayerDamage::Switch(const std::vector<Ref<C>>& volumes, bool on) {
    // An Enable and its Disable reach the same volume only while the selection stays the same.
    // With three entries, a selection of 4 gives index 3 and switches nothing.
    const int i = SelectedIndex();
    if (i < 0 || static_cast<size_t>(i) >= volumes.size()) return;
    if (C* c = volumes[static_cast<size_t>(i)].Get()) c->SetEnabled(on);
}

// Until Start has found an animator, or when the object has none, the base class answers instead.
Animator* PlayerDamage::playerAnimator() const { return anim ? anim.Get() : PlayerHealth::playerAnimator(); }

void PlayerDamage::Start() {
    if (LevelManager* level = LevelManager::_levelManager.Get())
        if (Text* t = level->healthTxt.Get()) t->text = LevelManager::HealthText(playerHealth);
    DisableCollider();
    anim = GetComponent<Animator>();
    tpcu = FindObjectOfType<kit::ThirdPersonUserControl>();
    if (GameObject* a = arrow.Get()) a->SetActive(false);
}

void PlayerDamage::Update() {
    GameObject* a = arrow.Get();
    const LevelManager* level = LevelManager::_levelManager.Get();
    if (!a || !level) return;
    // Both conditions are tested every frame, so the arrow goes out in the first update after the
    // player leaves the car or the mission stops running.
    if (level->levelState == LevelState::Start && level->playerState == PlayerState::CarDrive)
        a->SetActive(true);
    else if (a->activeSelf())
        a->SetActive(false);
}

void PlayerDamage::Damage(float dmg) {
    if (!isDied) {
        playerHealth -= dmg;
        const Animator* a = anim.Get();
        const kit::ThirdPersonUserControl* input = tpcu.Get();
        // Only a player standing still on the ground flinches; a moving or airborne one runs on.
        if (a && input && a->GetBool("OnGround") && input->horizontal == 0 && input->vertical == 0)
            anim->SetTrigger("Hit");
    }
    // Exactly 0 is already fatal here: with 2 hit points left, one shot of 2 kills.
    if (playerHealth > 0) return;
    LevelManager* level = LevelManager::_levelManager.Get();
    if (!level || !CanDieIn(level->levelState)) return;
    // Set only once the level state allows a death. A player brought to -4 in another state still
    // takes damage, and dies at the first Damage call made in a state that allows it.
    isDied = true;
    playerHealth = 0;
    PlayerDied();
    level->levelState = LevelState::Failed;
}

void PlayerDamage::PlayerDied() {
    if (Animator* a = anim.Get()) a->SetInteger("Player", 2);
    LevelManager* level = LevelManager::_levelManager.Get();
    if (!level) return;
    if (GameObject* panel = level->playerKilledObj.Get()) panel->SetActive(true);
    level->RemovePolicemen();
}

// Only the chosen character's volumes are closed; those of the other characters keep the state
// they had.
void PlayerDamage::DisableCollider() {
    Switch(leftFootCollider, false);
    Switch(rightFootCollider, false);
    Switch(leftHandCollider, false);
    Switch(rightHandCollider, false);
}

void PlayerDamage::RightHandPunchEnable() { Switch(rightHandCollider, true); }
void PlayerDamage::RightHandPunchDisable() { Switch(rightHandCollider, false); }
void PlayerDamage::LeftHandPunchEnable() { Switch(leftHandCollider, true); }
void PlayerDamage::LeftHandPunchDisable() { Switch(leftHandCollider, false); }
void PlayerDamage::RightFootKickEnable() { Switch(rightFootCollider, true); }
void PlayerDamage::RightFootKickDisable() { Switch(rightFootCollider, false); }
void PlayerDamage::LeftFootKickEnable() { Switch(leftFootCollider, true); }
void PlayerDamage::LeftFootKickDisable() { Switch(leftFootCollider, false); }
void PlayerDamage::SwordEnable() { Switch(swordCollider, true); }
void PlayerDamage::SwordDisable() { Switch(swordCollider, false); }

bool PlayerDamage::HandleAnimationEvent(std::string_view event) {
    // Plain functions rather than member pointers: the sanitizer build misreads calls through those.
    using Toggle = void (*)(PlayerDamage&);
    // The array size must match the rows: one row too many does not compile, and one too few
    // leaves an entry with a null function.
    static constexpr std::array<std::pair<std::string_view, Toggle>, 10> kToggles{{
        {"RightHandPunchEnable", [](PlayerDamage& d) { d.RightHandPunchEnable(); }},
        {"RightHandPunchDisable", [](PlayerDamage& d) { d.RightHandPunchDisable(); }},
        {"LeftHandPunchEnable", [](PlayerDamage& d) { d.LeftHandPunchEnable(); }},
        {"LeftHandPunchDisable", [](PlayerDamage& d) { d.LeftHandPunchDisable(); }},
        {"RightFootKickEnable", [](PlayerDamage& d) { d.RightFootKickEnable(); }},
        {"RightFootKickDisable", [](PlayerDamage& d) { d.RightFootKickDisable(); }},
        {"LeftFootKickEnable", [](PlayerDamage& d) { d.LeftFootKickEnable(); }},
        {"LeftFootKickDisable", [](PlayerDamage& d) { d.LeftFootKickDisable(); }},
        {"SwordEnable", [](PlayerDamage& d) { d.SwordEnable(); }},
        {"SwordDisable", [](PlayerDamage& d) { d.SwordDisable(); }},
    }};
    for (const auto& [name, toggle] : kToggles)
        if (name == event) {
            toggle(*this);
            return true;
        }
    return false;
}

}  // namespace sky
