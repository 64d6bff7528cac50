/*
 * Decides what one press of back does on the menu, and keeps two captions and the banner in line
 * with the screen. A back press is matched against MenuScene::Current(): the first open layer
 * found takes it, and the rest wait for the next press. The captions are compared each frame with
 * the sound setting and UIController::SelectedMissionMode, so code that changes either need not
 * tell the menu.
 */
#include "scenes/menu/menu_components.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/level/constant.h"
#include "game/missions/level_selection.h"
#include "game/ui/main_menu_script.h"
#include "game/ui/pop_ups.h"
#include "kit/tween/tween_components.h"
#include "scenes/menu/menu_scene.h"

namespace sky::menu {
namespace {
bool Up(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }
}  // namespace

const char* ModeName(int mode) {
    switch (mode) {
        case 1:
            return "EASY";
        case 2:
            return "MEDIUM";
        case 3:
            return "HARD";
        default:
            return "";
    }
}

void MenuBackAction::Back() {
    MenuScene& m = MenuScene::Current();
    MainMenuScript* menu = m.mainMenu.Get();
    if (!menu || Up(m.loading)) return;
    // 1. A pop-up copy over everything: the navigation's store or free cash, then a message pop-up.
    if (UIController* ui = m.navigation.Get(); ui && ui->PopUpObj) {
        Destroy(ui->PopUpObj.Get());
        return;
    }
    if (PopUp* p = FindObjectOfType<PopUp>()) {
        p->BackBtn();
        return;
    }
    if (Up(m.garage) || Up(m.dailyBonus)) {
        for (GameObject* g : {m.garage.Get(), m.dailyBonus.Get()})
            if (g) g->SetActive(false);
        return;
    }
    // 2. The panels.
    if (Up(m.privacyPanel)) {
        menu->PrivacyCancel();
        return;
    }
    // The mode slide rests forward with the modes in view, so a slide that is not forward means
    // the level grid is up. With the modes in view the press falls through to QuitButton.
    if (Up(m.selectionPanel) && m.navigation && !m.navigation->missionModeAnim.empty()) {
        const kit::PositionTween* modes = m.navigation->missionModeAnim.front().Get();
        if (modes && !modes->isForward() && m.levelSelection) {
            m.levelSelection->BackBtnClicked();  // the level grid back to the modes
            return;
        }
    }
    menu->QuitButton();
}

void MenuBackAction::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) Back();
}

void HideBannerWhileShown::OnEnable() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->HideBanner();
}

void MenuCaptions::LateUpdate() {
    if (Text* t = sound.Get()) {
        const char* want = Constant::isSoundOn() ? "SOUND ON" : "SOUND OFF";
        // Assign only on a difference, so the text is left alone in frames where the setting has
        // not changed.
        if (t->text != want) t->text = want;
    }
    if (Text* t = levelTitle.Get()) {
        const std::string want = std::string(ModeName(UIController::SelectedMissionMode)) + " MODE";
        if (t->text != want) t->text = want;
    }
}

}  // namespace sky::menu
