/*
 * Runs the panels shown over a level: it pays out and records a finished level, hides the mini-map
 * behind some panels, and handles the buttons that leave or resume play. Work tied to a panel
 * being visible sits in OnEnable and OnDisable, so activating or deactivating the object is what
 * triggers it. Results come in through statics of UIManager and MenuChoice and go out to the
 * stored progress, the score and the labels.
 */
#include "game/ui/result_screens.h"

#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/audio/sound_controller.h"
#include "game/carservice/ui_manager.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/level/level_progress.h"
#include "kit/hud/in_game_ui.h"

namespace sky {

// These repeat the initial values in the class, so the two places must be changed together.
SKY_STATIC_RESET {
    GameCompleteUI::RemoveAdss = false;
    GameCompleteUI::Rateus = 1;
}

namespace {
// The vehicle kit's mini-map, when its UI and map are there.
void ShowMiniMap(bool on) {
    if (kit::InGameUI* ui = kit::InGameUI::Instance())
        if (ui->miniMapObject) ui->ShowMiniMap(on);
}
}  // namespace

// ---- BaseUI ----

void BaseUI::Start() {
    soundController = SoundController::Find();
    uiManager = FindObjectOfType<UIManager>();
}

void BaseUI::ClickSound() {
    if (SoundController* s = soundController.Get()) s->ButtonSoundPlay();
}

// Raises no counter itself; it only tests one and spends it. Both keys read as 0 when missing, so
// a new store gives no prompt, and a count of 2 is still too low while 3 shows it.
void BaseUI::Increment() {
    if (Prefs::GetInt(prefs_keys::rate_us_status, 0) != 0) return;
    if (Prefs::GetInt(prefs_keys::rate_us_popUp, 0) <= 2) return;
    Prefs::SetInt(prefs_keys::rate_us_popUp, 0);
    // Looked up here because this step runs from OnEnable and must not depend on Start having run.
    uiManager = FindObjectOfType<UIManager>();
    if (UIManager* ui = uiManager.Get())
        if (GameObject* r = ui->Rate_us.Get()) r->SetActive(true);
}

void BaseUI::Replay() {
    ClickSound();
    // The time scale is global, so a paused value would carry over into the reloaded scene.
    Time::SetTimeScale(1);
    SceneManager::LoadScene(SceneManager::GetActiveScene().buildIndex);
}

void BaseUI::Home() {
    ClickSound();
    Time::SetTimeScale(1);
    SceneManager::LoadScene(std::string(kHomeScene));
}

void BaseUI::Resume() {
    ClickSound();
    if (UIManager* ui = uiManager.Get()) ui->MainCamStatus(true);
    Time::SetTimeScale(1);
    gameObject().SetActive(false);
}

void BaseUI::VehicleSettingsClicked() {
    uiManager = FindObjectOfType<UIManager>();
    if (UIManager* ui = uiManager.Get()) ui->InstantiatePopUp(ui->controlSettings);
}

void BaseUI::StoreBtnClicked() {
    uiManager = FindObjectOfType<UIManager>();
    if (UIManager* ui = uiManager.Get())
        if (GameObject* s = ui->storeUI.Get()) s->SetActive(true);
}

// ---- LevelCompleteUI ----

void LevelCompleteUI::OnEnable() {
    const float energy = Prefs::GetFloat(prefs_keys::Energy, 0.f);
    // The limit is tested before adding: 9.5 becomes 10.5, while 10 stays as it is.
    if (energy < 10.f) Prefs::SetFloat(prefs_keys::Energy, energy + 1.f);
}

void LevelCompleteUI::Start() {
    // The survival star must be added before the comparison below, or it would be missing from the
    // saved result.
    if (!UIManager::isPlayerDieOnce) ++MenuChoice::LevelStar;
    LevelProgress::SetTotalUnlockLevels();
    // Only a better result is written: a stored 2 gives way to 3, but a stored 3 is kept when this
    // run earned 2.
    if (LevelProgress::GetTotalStarsInEachLevel(MenuChoice::SelectedLevel) < MenuChoice::LevelStar)
        LevelProgress::SetTotalStarsInEachLevel(MenuChoice::LevelStar);
    UpdateUI();
}

void LevelCompleteUI::UpdateUI() {
    levelBonus = kLevelBonus;
    starBonus = UIManager::isStarCollect ? kStarBonus : 0;
    ringBonus = kRingBonus * UIManager::RingCrossingCounter;
    // With the star collected and four rings crossed this is 100 + 50 + 20 = 170; with neither it
    // is 100.
    totalBonus = levelBonus + starBonus + ringBonus;
    const auto show = [](const Ref<Text>& label, int value) {
        if (Text* t = label.Get()) t->text = std::to_string(value);
    };
    show(levelBonus_lbl, levelBonus);
    show(starCollectBonus_lbl, starBonus);
    show(ringBonus_lbl, ringBonus);
    show(totalBonus_lbl, totalBonus);
    Constant::SetTotalScore(totalBonus);
}

// Goes back to the menu scene through Home and loads no level itself.
void LevelCompleteUI::NextPressed() {
    Time::SetTimeScale(1);
    Home();
}

// ---- GameOverUI ----

void GameOverUI::SetFailedText(const std::string& failedMsg) {
    if (Text* t = failedText.Get()) t->text = failedMsg;
}

void GameOverUI::OnEnable() { ShowMiniMap(false); }

void GameOverUI::OnDisable() {
    ShowMiniMap(true);
    // Reset on hiding rather than on showing, so a message set just before the panel appears is
    // not overwritten.
    SetFailedText(std::string(kDefaultMessage));
}

// ---- GameCompleteUI, PauseGameUI ----

void GameCompleteUI::OnEnable() {
    ++Rateus;
    ShowMiniMap(false);
}

void GameCompleteUI::OnDisable() { ShowMiniMap(true); }

void PauseGameUI::OnEnable() { ShowMiniMap(false); }

void PauseGameUI::OnDisable() { ShowMiniMap(true); }

// ---- QuitUIController ----

void QuitUIController::Start() { soundController = SoundController::Find(); }

void QuitUIController::YesPressed() {
    if (SoundController* s = soundController.Get()) s->ButtonSoundPlay();
    Application::Quit();
}

void QuitUIController::NoPressed() {
    // Assets here are shared pointers: whatever no object holds is already released.
    if (SoundController* s = soundController.Get()) s->ButtonSoundPlay();
}

}  // namespace sky
