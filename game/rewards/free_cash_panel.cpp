/*
 * Keeps a cash reward on a countdown and shows the pages around it. Start turns the stored seconds
 * and time into rewardTime and canCollectReward, which the other steps then share. Update runs
 * rewardTime down while canCollectReward is false, and CollectTimerReward pays and starts the next
 * countdown. Pages are shown through OpenPanel, which picks the title and starts a routine that
 * types it. ClosePanel on the main page writes the remaining time back for the next Start.
 */
#include "game/rewards/free_cash_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/missions/level_selection.h"

namespace sky {
namespace {

constexpr std::string_view kMainPanel = "MainPanel";

// The typing runs on copies: the page record may move while the routine waits.
Routine TypeInto(Ref<Text> title, float speed, std::string message) {
    // The reference is resolved again after each wait, because the text can go away in between;
    // its characters are then skipped. "Free Cash" has 9 characters, so at 0.2 s each it takes
    // about 1.8 s.
    if (Text* t = title.Get()) t->text.clear();
    for (char c : message) {
        co_await Wait(speed);
        if (Text* t = title.Get()) t->text.push_back(c);
    }
}

}  // namespace

// ---- PanelSystem ----

void FreeCashPanel::PanelSystem::Enable() {
    if (GameObject* p = panel.Get()) p->SetActive(true);
}

void FreeCashPanel::PanelSystem::Disable() {
    if (GameObject* p = panel.Get()) p->SetActive(false);
}

Routine FreeCashPanel::PanelSystem::typeMessage(std::string message) {
    return TypeInto(TitleMsg, msgSpeed, std::move(message));
}

// ---- FreeCashPanel ----

const char* FreeCashPanel::NameOf(rewards r) { return r == rewards::Gold ? "Gold" : "Cash"; }

// Drops the fraction of a second, and time below zero reads as zero: 3725.4 gives 3725400 ms, then
// 3725 s, then "01h 02m 05s".
std::string FreeCashPanel::FormatCountdown(float seconds) {
    // Whole milliseconds first, as the time span the countdown is read through has them.
    const auto ms = static_cast<long long>(std::llround(std::max(0.f, seconds) * 1000.0));
    const long long s = ms / 1000;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lldh %02lldm %02llds", (s / 3600) % 24, (s / 60) % 60, s % 60);
    return buf;
}

std::string FreeCashPanel::CollectText() const {
    return "Collect!\n" + std::to_string(TimerReward) + " " + NameOf(RewardType);
}

void FreeCashPanel::Start() {
    anim = gameObject().GetComponentInChildren<Animator>(true);
    const float full = std::max(0.f, TimeInSecondsToRewardAfter);
    bool counting = false;
    if (Prefs::HasKey(prefs_keys::RewardTimer)) {
        currentDate = WallClock::Now();
        // The result is empty when the text can't be parsed, so it is tested before it is
        // dereferenced.
        const auto last = ParseBinaryLocal(Prefs::GetString(prefs_keys::LastGameTime));
        // No readable past moment to measure from: start fresh, measured from now on.
        if (last && *last <= currentDate) {
            Difference = currentDate - *last;
            float stored = Prefs::GetFloat(prefs_keys::RewardTimer, 0);
            // The finite test comes first because clamp would let a NaN through; a non-finite
            // value counts as no time left.
            stored = std::isfinite(stored) ? std::clamp(stored, 0.f, full) : 0.f;
            const double left =
                static_cast<double>(stored) - std::chrono::duration<double>(Difference).count();
            // With 1200 s stored and 300 s gone by, 900 s are left and the countdown goes on;
            // after 1500 s the result is -300 and the reward is due.
            rewardTime = static_cast<float>(left);
            counting = rewardTime > 0;
        } else {
            Prefs::SetString(prefs_keys::LastGameTime, FormatBinaryLocal(currentDate));
        }
    } else {
        Prefs::SetFloat(prefs_keys::RewardTimer, TimeInSecondsToRewardAfter);
    }
    if (counting) {
        // The label is left alone here, since Update writes the countdown on its next run.
        canCollectReward = false;
    } else {
        // Drops a negative remainder from the time away.
        rewardTime = 0;
        canCollectReward = true;
        if (Text* t = FreeCashTimeTxt.Get()) t->text = CollectText();
    }
    // Only matters when no timer was stored; the branch above has otherwise found or written this
    // key.
    if (!Prefs::HasKey(prefs_keys::LastGameTime))
        Prefs::SetString(prefs_keys::LastGameTime, FormatBinaryLocal(WallClock::Now()));
    OpenPanel(kMainPanel);
}

void FreeCashPanel::Update() {
    if (canCollectReward) return;
    // The step that reaches zero still shows the countdown, at 00h 00m 00s; the next Update
    // switches to the collect text and makes the reward collectable.
    if (rewardTime > 0) {
        rewardTime -= Time::deltaTime();
        if (Text* t = FreeCashTimeTxt.Get()) t->text = "Collect In:\n" + FormatCountdown(rewardTime);
        return;
    }
    rewardTime = 0;
    if (Text* t = FreeCashTimeTxt.Get()) t->text = CollectText();
    canCollectReward = true;
}

void FreeCashPanel::CollectTimerReward() {
    if (!canCollectReward) {
        OpenPanel("TimerRewardPanel_timer_running");
        return;
    }
    Constant::AddCash(TimerReward);
    if (UIController* ui = FindObjectOfType<UIController>()) ui->UpdateTotalCashUI();
    // From here Update counts again, and another press leads to the running-timer page instead of
    // a second payment.
    canCollectReward = false;
    Prefs::SetFloat(prefs_keys::RewardTimer, TimeInSecondsToRewardAfter);
    rewardTime = Prefs::GetFloat(prefs_keys::RewardTimer, TimeInSecondsToRewardAfter);
    OpenPanel("TimerRewardPanel_No_Timer");
}

void FreeCashPanel::OpenPanel(std::string_view name) {
    // A page whose name has no case below gets an empty title.
    tempMsg.clear();
    const std::string kind = NameOf(RewardType);
    for (PanelSystem& page : Panels) {
        GameObject* obj = page.panel.Get();
        if (!obj) continue;
        if (obj->name() == name) {
            page.Enable();
            if (name == "MoondewPanel") {
                tempMsg = "Complete offers to earn \n Free Gold";
            } else if (name == "VideoCashPanel") {
                tempMsg = "Watch video to earn \n" + std::to_string(videoReward) + " " + kind;
            } else if (name == "TimerRewardPanel_timer_running") {
                // Copies the label as it stands now, so the time in the typed title does not tick
                // on.
                const Text* timer = FreeCashTimeTxt.Get();
                tempMsg = "Earn " + std::to_string(TimerReward) + " " + kind + " FREE! \n" +
                          (timer ? timer->text : std::string()) +
                          "\n \n Watch Video or Complete offer to earn more Gold";
            } else if (name == "TimerRewardPanel_No_Timer") {
                tempMsg = "Congratulations!\n You have earned " + std::to_string(TimerReward) + " " + kind +
                          "\nCome back in: \n 30m 00s";
            } else if (name == kMainPanel) {
                tempMsg = "Free Cash";
            }
            setTitleMessage(page, tempMsg);
        } else if (obj->name() != kMainPanel) {
            // The main page is left as it is, so it stays behind whichever other page opens.
            page.Disable();
        }
    }
}

void FreeCashPanel::ClosePanel(std::string_view name) {
    for (PanelSystem& page : Panels) {
        GameObject* obj = page.panel.Get();
        if (!obj || obj->name() != name) continue;
        page.Disable();
        // Stops the typing of every page, not just this one, because all the routines run on this
        // component.
        StopAllRoutines();
    }
    if (name != kMainPanel) return;
    if (Animator* a = anim.Get()) a->SetTrigger("In");
    // Time and seconds are written as a pair, because Start subtracts the time since the first
    // from the second. Nothing is written while the reward is collectable.
    if (!canCollectReward) {
        Prefs::SetString(prefs_keys::LastGameTime, FormatBinaryLocal(WallClock::Now()));
        Prefs::SetFloat(prefs_keys::RewardTimer, rewardTime);
    }
    Destroy(gameObject());
}

void FreeCashPanel::setTitleMessage(PanelSystem& CurrentPanel, const std::string& TitleMessage) {
    StartRoutine(CurrentPanel.typeMessage(TitleMessage));
}

void FreeCashPanel::BrimPanel(bool enable) {
    if (GameObject* p = MoonDewPanel.Get()) p->SetActive(enable);
}

}  // namespace sky
