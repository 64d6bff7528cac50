/*
 * Runs the menu from mission mode to chosen level. UIController stores the mode in a static value,
 * slides the mode panels and has LevelSelection rebuild its grid from stored progress. A level
 * button then stores SelectedLevel and reveals the play button, which shows the loading object.
 * The mode must be set before the grid is built, because the progress key is made from it.
 */
#include "game/missions/level_selection.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/wall_clock.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/audio/sound_controller.h"
#include "game/core/link_settings.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "kit/tween/tween_components.h"

namespace sky {

// ---- UIController ----

void UIController::ButtonSound() {
    if (SoundController* s = soundController.Get()) s->ButtonSoundPlay();
}

void UIController::Start() {
    Time::SetTimeScale(1);
    UpdateTotalCashUI();
    // A link set in the scene wins; the search runs when there is none.
    if (!levelSelection) levelSelection = FindObjectOfType<LevelSelection>(true);
    soundController = SoundController::Find();
    if (SoundController* s = soundController.Get()) s->StopMusicCheck();
    TotalScoreUIUpdate();
    Prefs::SetInt(prefs_keys::isPlayerDieOnce, 0);
}

void UIController::OnApplicationQuit() {
    // The date-time's 64-bit binary form: ticks of 100 ns since 0001-01-01 (UTC).
    Prefs::SetString(prefs_keys::NowDate, std::to_string(BinaryTicks(WallClock::Now())));
}

void UIController::UpdateTotalCashUI() {
    if (totalCash) totalCash->text = std::to_string(Constant::GetTotalCash());
}

void UIController::TotalScoreUIUpdate() {
    if (totalScore) totalScore->text = std::to_string(Constant::GetTotalScore());
}

void UIController::PressedMissionMode(int val) {
    // Stored first, since CheckToUpdateLevelsUnlock reads it through Initialize.
    SelectedMissionMode = val;
    PlayTweenAnim(1);
    if (LevelSelection* ls = levelSelection.Get()) ls->CheckToUpdateLevelsUnlock();
    ButtonSound();
    Log("SelectedMissionMode ", val);
}

void UIController::PlayTweenAnim(int animMode) {
    // Play receives true for forwards, so mode 1 passes false and runs each tween backwards.
    for (const Ref<kit::PositionTween>& r : missionModeAnim)
        if (kit::PositionTween* t = r.Get()) t->Play(animMode != 1);
}

void UIController::ExitBtnClicked() { ButtonSound(); }
void UIController::SettingBtnClicked() { ButtonSound(); }
void UIController::DailyBonusBtnClicked() { ButtonSound(); }

void UIController::MoreGameBtnClicked() {
    ButtonSound();
    Application::OpenURL(link_settings::kDeveloperPage);
}

void UIController::FreeCashBtnClicked() {
    ButtonSound();
    // The check sits in the button handlers: while a pop-up exists, another press just makes the
    // sound.
    if (!PopUpObj) PopUpShow(freeCash);
}

void UIController::StoreBtnClicked() {
    ButtonSound();
    if (!PopUpObj) PopUpShow(storeUI);
}

void UIController::PopUpShow(const Template& popUp) {
    // The panel may not be in the game yet: nothing to show.
    if (!popUp) return;
    PopUpObj = Instantiate(popUp, &transform());
}

// ---- LevelSelection ----

namespace {
// Returns nullptr for a mode outside 1 to 3, which the caller turns into zero tasks.
const std::array<int, LevelSelection::kLevels>* TaskTable(const LevelSelection& ls, int mode) {
    switch (mode) {
        case 1:
            return &ls.EasyModeNoOfTask;
        case 2:
            return &ls.MediumModeNoOfTask;
        case 3:
            return &ls.HardModeNoOfTask;
        default:
            return nullptr;
    }
}

void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}
}  // namespace

void LevelSelection::Start() {
    Initialize();
    CheckToUpdateLevelsUnlock();
    uiController = FindObjectOfType<UIController>();
    soundController = SoundController::Find();
}

void LevelSelection::Initialize() {
    const std::string key = prefs_keys::MissionMode_(UIController::SelectedMissionMode);
    // Written when the key is absent, so progress already stored for the mode is kept.
    if (!Prefs::HasKey(key)) Prefs::SetInt(key, 1);
}

void LevelSelection::DisableAllStars() {
    for (Stars& s : levelwiseStars)
        for (const Ref<GameObject>& star : s.totalStar) Show(star, false);
}

// Rebuilds the whole grid, because buttons, looks and stars may still show another mode.
// Everything is locked and cleared first, then the unlocked levels are filled in.
void LevelSelection::CheckToUpdateLevelsUnlock() {
    Initialize();
    for (const Ref<GameObject>& level : levelList) {
        if (!level) continue;
        if (auto* b = level->GetComponent<Button>()) b->SetInteractable(false);
        if (auto* img = level->GetComponent<Image>()) img->sprite = LevelImgList[3];
    }
    // The count must not exceed kLevels, since it indexes levelList and levelwiseStars directly.
    const int unlocked = GetTotalUnlockLevels();
    DisableAllStars();
    // Restarting at 0 gives each level the same look on every rebuild.
    LocalCounter = 0;
    for (int i = 0; i < unlocked; ++i) {
        if (GameObject* level = levelList[static_cast<size_t>(i)].Get()) {
            if (auto* img = level->GetComponent<Image>()) {
                img->sprite = LevelImgList[static_cast<size_t>(LocalCounter)];
                if (img->sprite) img->SetNativeSize();
            }
            if (auto* b = level->GetComponent<Button>()) b->SetInteractable(true);
        }
        // Looks repeat in threes: levels 1, 2 and 3 get 0, 1 and 2, and level 4 gets 0 again. The
        // counter advances even when a button is gone, which keeps the pattern tied to the level
        // number.
        LocalCounter = (LocalCounter + 1) % 3;
        // Levels are numbered from 1 in the stored progress but from 0 in the arrays. The star
        // count must stay within the three icons of a level.
        const int stars = GetTotalStarsInEachLevel(i + 1);
        for (int k = 0; k < stars; ++k)
            Show(levelwiseStars[static_cast<size_t>(i)].totalStar[static_cast<size_t>(k)], true);
    }
}

void LevelSelection::LevelObjectiveDescription(int val) {
    const auto* table = TaskTable(*this, UIController::SelectedMissionMode);
    // Easy mode with level 7 reads entry 6 and gives 3 icons. A level outside 1 to 10 gives 0.
    const int n = table && val >= 1 && val <= kLevels ? (*table)[static_cast<size_t>(val - 1)] : 0;
    // All icons go off first, otherwise a level with 4 tasks followed by one with 2 would leave 4
    // showing.
    for (const Ref<GameObject>& icon : totalObjectivesList) Show(icon, false);
    for (int i = 0; i < n && static_cast<size_t>(i) < totalObjectivesList.size(); ++i)
        Show(totalObjectivesList[static_cast<size_t>(i)], true);
}

void LevelSelection::LevelsClick(int val) {
    LevelObjectiveDescription(val);
    UIController::SelectedLevel = val;
    Show(playBtn, true);
    ButtonSound();
}

void LevelSelection::PlayBtnClicked() {
    ButtonSound();
    Show(Loading, true);
}

void LevelSelection::BackBtnClicked() {
    // The routine hides the icons after its wait, while the panel moves and the mode tweens start
    // right away.
    StartRoutine(HideTasksSoon());
    if (GameObject* panel = LevelUIPanel.Get()) {
        const Vector3 p = panel->transform().localPosition();
        // Height is kept, while local z is set to 0.
        panel->transform().SetLocalPosition({kBackX, p.y, 0});
    }
    if (UIController* ui = uiController.Get()) ui->PlayTweenAnim(2);
    Show(playBtn, false);
    ButtonSound();
}

Routine LevelSelection::HideTasksSoon() {
    co_await Wait(0.1f);
    for (const Ref<GameObject>& icon : totalObjectivesList) Show(icon, false);
}

void LevelSelection::ButtonSound() {
    if (SoundController* s = soundController.Get()) s->ButtonSoundPlay();
}

}  // namespace sky
