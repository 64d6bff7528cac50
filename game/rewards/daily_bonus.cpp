/*
 * Offers a gift when more than 24 hours have passed since the last one and pays it into the stored
 * total cash. CheckDailyBonuns decides on start whether one is due and owns the stored progress,
 * time stamp and cash; DailyBonusUiController prepares the day buttons, and a press goes through
 * Collect back to RewardCollected. The panel's Awake looks up the checker, so it must have run
 * before ActiveRewardImage or Collect can do anything.
 */
#include "game/rewards/daily_bonus.h"

#include <chrono>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/wall_clock.h"
#include "engine/render/camera.h"
#include "engine/store/prefs.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/missions/level_selection.h"

namespace sky {

// ---- CheckDailyBonuns ----

void CheckDailyBonuns::Awake() {
    if (GameObject* panel = DailyBonus.Get())
        refDailyBonusUIController = panel->GetComponent<DailyBonusUiController>();
}

bool CheckDailyBonuns::IsDue() {
    // Until a gift has been collected the key is absent, so each start offers one whatever the
    // stamp says.
    if (!Prefs::HasKey(prefs_keys::HasLogin)) return true;
    const auto last = ParseLocalText(Prefs::GetString(prefs_keys::LoginDayTime));
    const WallClock::Local now = WallClock::LocalNow();
    // An unreadable or future stamp cannot be measured from: the player gets the gift, and collecting it
    // writes a stamp that can.
    if (!last || *last > now) return true;
    // Elapsed time counts, not the calendar date: a gift taken at 20:00 is not due at 08:00 next
    // morning, 12 h later, and at exactly 24 h it is still not due.
    return now - *last > std::chrono::hours(24);
}

void CheckDailyBonuns::Start() {
    const bool firstEver = !Prefs::HasKey(prefs_keys::HasLogin);
    const bool due = IsDue();
    if (firstEver) ResetTime();
    if (due) {
        // Same delay, scheduled after: the panel is prepared before its next gift turns pressable.
        Invoke(&CheckDailyBonuns::ShowDailyBonusPopUp, 1.f);
        Invoke(&CheckDailyBonuns::ShowRewardButton, 1.f);
    }
    uiController = FindObjectOfType<UIController>();
}

void CheckDailyBonuns::ShowDailyBonusPopUp() {
    if (GameObject* panel = DailyBonus.Get()) panel->SetActive(true);
}

void CheckDailyBonuns::ShowRewardButton() {
    if (DailyBonusUiController* ui = refDailyBonusUIController.Get()) ui->ActiveRewardImage();
}

int CheckDailyBonuns::CurrentGiftStatus() const {
    const int g = Prefs::GetInt(prefs_keys::CurrentGiftCollected, 0);
    // A stored value outside 0 to kDays - 1 restarts the cycle at the first day, so callers can
    // use the result as a day index.
    return g >= 0 && g < kDays ? g : 0;
}

void CheckDailyBonuns::RewardCollected(int reward) {
    // IsDue and Start test only that the key exists, so the value 0 still marks a first gift as
    // taken.
    Prefs::SetInt(prefs_keys::HasLogin, 0);
    const int a = CurrentGiftStatus();
    Prefs::SetInt(prefs_keys::CurrentGiftCollected, a + 1);
    Prefs::SetInt(prefs_keys::TotalCash, SaturatingAdd(Prefs::GetInt(prefs_keys::TotalCash, 0), reward));
    // Wraps the cycle: with a at kDays - 1 the first write stored kDays, which becomes 0 here;
    // with a at 2 the stored 3 stays.
    if (a >= kDays - 1) Prefs::SetInt(prefs_keys::CurrentGiftCollected, 0);
    // The next 24 h run from the moment of collecting, not from when the panel opened.
    ResetTime();
    if (UIController* ui = uiController.Get()) ui->UpdateTotalCashUI();
}

void CheckDailyBonuns::ResetTime() {
    Prefs::SetString(prefs_keys::LoginDayTime, FormatLocalText(WallClock::LocalNow()));
}

// ---- DailyBonusUiController ----

namespace {
GameObject* ChildOf(Button* b, int i) {
    // Child 0 of a day button is its collected mark and child 1 holds the amount; a button without
    // that child gives null.
    if (!b || b->transform().childCount() <= i) return nullptr;
    return &b->transform().GetChild(i)->gameObject();
}
}  // namespace

Button* DailyBonusUiController::DayButton(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= RewardImages.size()) return nullptr;
    return RewardImages[static_cast<size_t>(i)].Get();
}

void DailyBonusUiController::Awake() {
    refCheckDailyBonus = FindObjectOfType<CheckDailyBonuns>();
    CheckDailyBonuns* check = refCheckDailyBonus.Get();
    if (!check) return;
    const int g = check->CurrentGiftStatus();
    for (int i = 0; i < CheckDailyBonuns::kDays; ++i) {
        Button* b = DayButton(i);
        if (!b) continue;
        // Stays off until ActiveRewardImage; if this ran after that call, it would turn the
        // current day's button off again.
        b->SetInteractable(false);
        if (GameObject* amount = ChildOf(b, 1); amount && static_cast<size_t>(i) < RewardAmount.size())
            if (Text* t = amount->GetComponentInChildren<Text>(true))
                t->text = "X" + std::to_string(RewardAmount[static_cast<size_t>(i)]);
    }
    // With g at 3, indices 0 to 2 get their mark and index 3 is the next gift.
    for (int i = 0; i < g; ++i)
        if (GameObject* mark = ChildOf(DayButton(i), 0)) mark->SetActive(true);
}

void DailyBonusUiController::ActiveRewardImage() {
    CheckDailyBonuns* check = refCheckDailyBonus.Get();
    if (!check) return;
    if (Button* b = DayButton(check->CurrentGiftStatus())) b->SetInteractable(true);
}

void DailyBonusUiController::Collect(int i) {
    CheckDailyBonuns* check = refCheckDailyBonus.Get();
    Button* b = DayButton(i);
    // A negative i has already given a null button, so the cast is not reached with one. A day
    // with no amount set pays nothing and leaves the progress alone.
    if (!check || !b || static_cast<size_t>(i) >= RewardAmount.size()) return;
    check->RewardCollected(RewardAmount[static_cast<size_t>(i)]);
    if (GameObject* mark = ChildOf(b, 0)) mark->SetActive(true);
    // Off after the payment, so a second press cannot collect again.
    b->SetInteractable(false);
    ShowCoins_Effect_And_Sound(i);
}

void DailyBonusUiController::RewardCollected_Day1() { Collect(0); }
void DailyBonusUiController::RewardCollected_Day2() { Collect(1); }
void DailyBonusUiController::RewardCollected_Day3() { Collect(2); }
void DailyBonusUiController::RewardCollected_Day4() { Collect(3); }
void DailyBonusUiController::RewardCollected_Day5() { Collect(4); }
void DailyBonusUiController::RewardCollected_Day6() { Collect(5); }
void DailyBonusUiController::RewardCollected_Day7() { Collect(6); }

void DailyBonusUiController::ShowCoins_Effect_And_Sound(int id) {
    Button* b = DayButton(id);
    if (!b) return;
    if (CoinsEffect) {
        GameObject* burst = Instantiate(CoinsEffect, transform().position(), kIdentity, nullptr);
        burst->transform().SetParent(&b->transform(), true);
        const Vector3 at = b->transform().position();
        // Centres the burst on the button in x and y and keeps the burst's own depth.
        burst->transform().SetPosition({at.x, at.y, burst->transform().position().z});
        burst->transform().SetEulerAngles({0, -180, 0});
        Destroy(burst, 2.f);
    }
    if (CoinSound) {
        const Camera* cam = Camera::main();
        // Without a main camera the sound plays at the world origin.
        AudioSource::PlayClipAtPoint(CoinSound, cam ? cam->transform().position() : Vector3{});
    }
}

void DailyBonusUiController::ClosePress() { gameObject().SetActive(false); }

}  // namespace sky
