#pragma once
// Mission modes and level selection in the menu scene.
//
// UIController (on the menu canvas) picks the mission mode (1 easy, 2 medium, 3 hard), shows the wallet
// and the score, and opens the free-cash and store pop-ups (one at a time). Its three static values
// (MenuChoice, game/level/level_progress.h) are the menu's choice that the level scenes read.
// LevelSelection (on the level-selection panel) builds the grid of ten level buttons of the chosen mode
// from the stored progress (LevelProgress): "MissionMode_" + m is created as 1 on the first visit.
#include <array>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/ui/sprite.h"
#include "game/level/level_progress.h"

namespace sky {

class Button;
class Image;
class LevelSelection;
class SoundController;
class Text;
namespace kit {
class PositionTween;
}

// SelectedMissionMode, SelectedLevel and LevelStar come from MenuChoice.
class UIController : public Behaviour, public MenuChoice {
public:
    Ref<Text> totalCash, totalScore;
    std::vector<Ref<kit::PositionTween>> missionModeAnim;  // slide the mode panels in (forward) and out
    Ref<LevelSelection> levelSelection;                    // found when the menu starts
    Ref<SoundController> soundController;                  // found when the menu starts
    Template storeUI, freeCash;                            // the pop-ups; an empty one is not there yet
    Ref<GameObject> moreGames;                             // not used
    Ref<GameObject> PopUpObj;                              // the pop-up shown, if any

    // Menu start: time scale 1, the wallet and score shown, the level selection and the sound
    // controller found, "isPlayerDieOnce" = 0.
    void Start() override;
    // Write the close time to "NowDate".
    void OnApplicationQuit() override;

    void UpdateTotalCashUI();
    void TotalScoreUIUpdate();
    // A mode button (1..3): select it, slide the mode panels out and build its level grid.
    void PressedMissionMode(int val);
    // 1 plays every mode tween backwards (out); anything else forwards (in).
    void PlayTweenAnim(int animMode);
    void ExitBtnClicked();
    void SettingBtnClicked();
    void DailyBonusBtnClicked();
    // Open the maker's developer page in the store.
    void MoreGameBtnClicked();
    void FreeCashBtnClicked();
    void StoreBtnClicked();
    // Create a copy of `popUp` under this object unless a pop-up is up; an empty template does nothing.
    void PopUpShow(const Template& popUp);

private:
    void ButtonSound();
};

// One level's star icons.
struct Stars {
    std::string name;
    std::array<Ref<GameObject>, 3> totalStar;
};

// kLevels and the stored progress for the level-complete screen (Get/SetTotalUnlockLevels,
// Get/SetTotalStarsInEachLevel) come from LevelProgress.
class LevelSelection : public Behaviour, public LevelProgress {
public:
    std::array<Stars, kLevels> levelwiseStars;
    Ref<GameObject> Loading;                         // shown by the play button; it loads the level
    std::array<Ref<GameObject>, kLevels> levelList;  // the level buttons (a Button and an Image each)
    std::array<const Sprite*, 4> LevelImgList{};     // 0..2 the alternating unlocked looks, 3 locked
    int LocalCounter = 0;                            // which unlocked look comes next
    std::array<int, kLevels> EasyModeNoOfTask{1, 2, 2, 2, 2, 2, 3, 3, 3, 3};
    std::array<int, kLevels> MediumModeNoOfTask{2, 2, 3, 3, 3, 3, 4, 4, 4, 4};
    std::array<int, kLevels> HardModeNoOfTask{3, 3, 3, 4, 4, 4, 4, 4, 4, 4};
    std::vector<Ref<GameObject>> totalObjectivesList;  // the task icons, at least 4
    Ref<GameObject> LevelUIPanel;
    Ref<UIController> uiController;        // found when the panel starts
    Ref<SoundController> soundController;  // found when the panel starts
    Ref<GameObject> playBtn;

    void Start() override;
    // Create "MissionMode_" + mode with 1 when absent.
    void Initialize();
    // Build the grid: every button locked, then the unlocked ones with their looks and stars.
    void CheckToUpdateLevelsUnlock();
    void DisableAllStars();
    // A level button (1..10): its task icons, SelectedLevel, the play button shown.
    void LevelsClick(int val);
    // Show the first n task icons, n from the selected mode's table (0 for an unknown mode).
    void LevelObjectiveDescription(int val);
    void PlayBtnClicked();
    // Back to the mode choice: the task icons go after 0.1 s, the panel steps aside, the modes slide in.
    void BackBtnClicked();

    // Local x the panel moves to on the way back.
    static constexpr float kBackX = 440;

private:
    Routine HideTasksSoon();
    void ButtonSound();
};

}  // namespace sky
