#pragma once
// The seven-day login bonus of the main menu.
//
// CheckDailyBonuns decides at menu start whether the pop-up is due and keeps the bookkeeping in the
// store: "HasLogin" (presence only: a gift was ever collected), "LoginDayTime" (local text of the last
// collection, or of the first menu start before any), "CurrentGiftCollected" (the next gift, 0..6) and
// "TotalCash". The pop-up is due at every start until the first collection, then at the first start
// more than 24 hours after the last one. A missing, unreadable or future "LoginDayTime" (a damaged
// store, the clock set back) makes it due, so the player is never locked out; the collection writes
// the time anew, so that gives one gift, not one a start. A stored gift index outside 0..6 reads as 0.
//
// DailyBonusUiController is the pop-up on the DailyBonus panel: when the panel first shows it makes
// every day button unpressable, writes the amounts ("X500") and marks the days collected; then the
// checker makes the next gift's button pressable. Pressing it pays, marks the day and bursts coins.
// Every date and time comes from WallClock.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class Button;
class DailyBonusUiController;
class UIController;

class CheckDailyBonuns : public Behaviour {
public:
    static constexpr int kDays = 7;

    Ref<GameObject> DailyBonus;                             // the pop-up panel, inactive at scene start
    Ref<DailyBonusUiController> refDailyBonusUIController;  // taken from DailyBonus when created
    Ref<UIController> uiController;                         // looked up at start: the wallet display

    // Take the pop-up component of DailyBonus.
    void Awake() override;
    // The due check; when due, the pop-up shows 1 s later and its next gift turns pressable after it.
    void Start() override;

    void ShowDailyBonusPopUp();
    // Make the next gift's button pressable on the pop-up (nothing without one).
    void ShowRewardButton();
    // Return the next gift's index, "CurrentGiftCollected" (default 0); a value outside 0..6 reads 0.
    int CurrentGiftStatus() const;
    // Pay `reward` into the wallet, move to the next gift (after the seventh back to the first), store
    // the time and refresh the wallet display.
    void RewardCollected(int reward);
    // Store "LoginDayTime" = now as local text.
    void ResetTime();
    // Return true when the pop-up is due now (read from the store; writes nothing).
    static bool IsDue();
};

class DailyBonusUiController : public Behaviour {
public:
    Ref<CheckDailyBonuns> refCheckDailyBonus;  // looked up when created
    // The day buttons, day 1 first: child 0 the collected mark, child 1 holds the amount's text.
    std::vector<Ref<Button>> RewardImages;
    std::vector<int> RewardAmount;  // the seven amounts, day 1 first
    Template CoinsEffect;           // the burst on a collected button, gone after 2 s
    AudioClipPtr CoinSound;         // played once at the main camera, whatever the sound switch says

    // Prepare the buttons (once a visit to the menu: the first time the panel shows).
    void Awake() override;
    // Make the button of the next gift pressable.
    void ActiveRewardImage();
    void RewardCollected_Day1();
    void RewardCollected_Day2();
    void RewardCollected_Day3();
    void RewardCollected_Day4();
    void RewardCollected_Day5();
    void RewardCollected_Day6();
    void RewardCollected_Day7();
    // Burst coins over button `id` and play the coin sound.
    void ShowCoins_Effect_And_Sound(int id);
    void ClosePress();

private:
    // Collect gift `i` (0-based) through its button.
    void Collect(int i);
    Button* DayButton(int i) const;
};

}  // namespace sky
