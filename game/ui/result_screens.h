#pragma once
// The panels on top of a level: level complete with its bonus tally and energy refill, level failed
// with its message, game complete, pause and the quit confirmation. Each acts when its panel becomes
// active or inactive and when one of its buttons is pressed; the task panel (UIManager) shows them.
//
// A plain BaseUI (a panel that only needs its buttons) runs the rate-us step when enabled: with
// "rate_us_status" 0 and "rate_us_popUp" above 2 the counter goes back to 0 and the task panel's rate-us
// prompt shows. LevelCompleteUI and GameOverUI replace that step. Every button that leaves or resumes
// the level puts the time scale back to 1.
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class SoundController;
class Text;
class UIManager;

class BaseUI : public Behaviour {
public:
    static constexpr std::string_view kHomeScene = "MainMenu";

    Ref<SoundController> soundController;  // looked up at start; may be absent
    Ref<UIManager> uiManager;              // looked up at start and again by some buttons

    void OnEnable() override { Increment(); }
    void Start() override;

    // The rate-us occasion (see the header comment).
    void Increment();
    void Replay();
    void Home();
    void Resume();
    void VehicleSettingsClicked();
    void StoreBtnClicked();

protected:
    void ClickSound();
};

class LevelCompleteUI : public BaseUI {
public:
    static constexpr int kLevelBonus = 100;
    static constexpr int kStarBonus = 50;
    static constexpr int kRingBonus = 5;  // per ring crossed

    Ref<Text> levelBonus_lbl, starCollectBonus_lbl, ringBonus_lbl, totalBonus_lbl;
    int levelBonus = 0, starBonus = 0, ringBonus = 0, totalBonus = 0;
    Ref<GameObject> doubleBonusBtn;  // not used by the operations

    // Energy refill: below 10 units, one more.
    void OnEnable() override;
    // Stars into the level selection (the survival star first), the next level unlocked, the tally.
    void Start() override;
    // The bonus tally onto the labels and into the score; the wallet is left alone.
    void UpdateUI();
    void NextPressed();
};

class GameOverUI : public BaseUI {
public:
    static constexpr std::string_view kDefaultMessage = "You killed the civilians during your mission";

    Ref<Text> failedText;

    void SetFailedText(const std::string& failedMsg);
    // Hide the mini-map (replaces the rate-us step).
    void OnEnable() override;
    // Show the mini-map again and put the default message back for the next failure.
    void OnDisable() override;
};

class GameCompleteUI : public Behaviour {
public:
    static inline bool RemoveAdss = false;
    static inline int Rateus = 1;  // raised each time the screen shows; nothing reads it

    void OnEnable() override;
    void OnDisable() override;
};

class PauseGameUI : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
};

class QuitUIController : public Behaviour {
public:
    Ref<SoundController> soundController;  // looked up at start

    void Start() override;
    void YesPressed();
    // Hiding the panel is the button's own scene binding.
    void NoPressed();
};

}  // namespace sky
