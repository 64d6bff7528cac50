/*
 * Fills, creates, hides and destroys small menu panels, and applies the chosen player's avatar and
 * model. The policy pop-up is paced by a counter shared between its instances, which moves on each
 * enabling until the player has agreed. Model selection runs from OnEnable, which turns the
 * controller's number into a list index and hands it to SelectPlayer for the range check.
 */
#include "game/ui/pop_ups.h"

#include "engine/anim/animator.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/statics.h"
#include "engine/store/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/core/link_settings.h"
#include "game/core/names.h"
#include "game/core/prefs_keys.h"
#include "game/vehicles/game_control.h"
#include "kit/tween/tween_components.h"

namespace sky {

int PolicyPopUp::PopUpEnablingCounter = 0;
SKY_STATIC_RESET { PolicyPopUp::PopUpEnablingCounter = 0; }

// ---- PopUp ----

void PopUp::InitPopUp(const std::string& title, const std::string& msg, const std::string& btnText,
                      const std::string&) {
    if (title_txt) title_txt->text = title;
    if (msg_txt) msg_txt->text = msg;
    if (btn_txt) btn_txt->text = btnText;
}

void PopUp::BackBtn() { Destroy(gameObject()); }

// ---- PolicyPopUp ----

void PolicyPopUp::OnEnable() {
    // Leaves before the counter is touched, so enablings after agreement are not counted.
    if (Prefs::GetFloat(prefs_keys::PolicyAgreed, 0.f) != 0.f) return;
    if (PopUpEnablingCounter == 0) {
        GameObject* copy = Instantiate(popUpPrefab);
        // The canvas found here is kept in popUpParent, so later pop-ups reuse it; with no canvas
        // the copy stays unparented.
        if (!popUpParent)
            if (Canvas* c = FindObjectOfType<Canvas>()) popUpParent = &c->gameObject();
        if (copy && popUpParent) copy->transform().SetParent(&popUpParent->transform(), false);
        PopUpEnablingCounter = 1;
        return;
    }
    // With DelayNextToShow 3, the showing sets 1, the next three enablings make it 2, 3 and 4, and
    // 4 wraps to 0, so the fifth shows again.
    if (++PopUpEnablingCounter > DelayNextToShow) PopUpEnablingCounter = 0;
}

// ---- PolicyUI ----

void PolicyUI::PrivacyPolicyBtn() {
    if (accountName == Accounts::Zarnel) Application::OpenURL(link_settings::kPrivacyPolicyPage);
}

// ---- Store ----

void menu::Store::Start() {
    kit::PositionTween* t = tweenPos.Get();
    if (!t) return;
    t->SetEnabled(true);
    t->ResetToBeginning();
    t->PlayForward();
}

void menu::Store::BackBtnClicked() {
    if (SceneManager::GetActiveScene().name == scene_names::MainMenu)
        Destroy(gameObject());
    else
        gameObject().SetActive(false);
}

void menu::Store::Back_BtnClicked() { gameObject().SetActive(false); }

// ---- PlayerSelection ----

void PlayerSelection::OnEnable() {
    animator = GetComponent<Animator>();
    // Player 2 becomes index 1; a selectedplayer of 0 becomes -1, which SelectPlayer logs and
    // rejects.
    if (GameControl* gc = GameControl::Instance.Get()) SelectPlayer(gc->selectedplayer - 1);
}

void PlayerSelection::SelectPlayer(int index) {
    // The negative test comes first because a negative index cast to size_t turns into a huge
    // number. Both lists are checked since their lengths may differ: with three models and two
    // avatars, index 2 is refused.
    if (index < 0 || static_cast<size_t>(index) >= playerList.size() ||
        static_cast<size_t>(index) >= playerAvatars.size()) {
        Log("PlayerSelection: no model ", index);
        return;
    }
    if (Animator* a = animator.Get()) a->avatar = playerAvatars[static_cast<size_t>(index)];
    if (GameObject* model = playerList[static_cast<size_t>(index)].Get()) model->SetActive(true);
}

}  // namespace sky
