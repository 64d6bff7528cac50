#pragma once
// The free-cash pop-up of the main menu: a timed reward of TimerReward cash, collectable once, then a
// countdown of TimeInSecondsToRewardAfter seconds that carries across restarts.
//
// The menu navigation controller makes a copy of the panel's template when its free-cash button is
// pressed; closing the main page destroys the copy. While open the countdown runs on frame time;
// between a close and the next opening on the wall clock: "RewardTimer" holds the seconds left when
// "LastGameTime" (binary form, see WallClock) was written. A missing, unreadable or future
// "LastGameTime" starts fresh (collectable at once); a stored countdown is read within
// 0..TimeInSecondsToRewardAfter, so a damaged value never gives a negative or endless wait.
//
// Pages (PanelSystem) are found by their object's name: "MainPanel", "TimerRewardPanel_timer_running",
// "TimerRewardPanel_No_Timer", "VideoCashPanel" and "MoondewPanel"; each title is typed out one
// character every msgSpeed seconds.
#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/wall_clock.h"

namespace sky {

class Animator;
class Text;

class FreeCashPanel : public Behaviour {
public:
    enum class rewards { Cash = 0, Gold = 1 };

    // One page of the panel.
    struct PanelSystem {
        Ref<GameObject> panel;  // its object's name identifies the page
        Ref<Text> TitleMsg;
        float msgSpeed = 0.2f;  // seconds per typed character

        void Enable();
        void Disable();
        // Type `message` into TitleMsg: cleared, then one character after each wait.
        Routine typeMessage(std::string message);
    };

    Ref<Animator> anim;  // found among the children at start; may be absent
    rewards RewardType = rewards::Cash;
    Ref<Text> FreeCashTimeTxt;  // the main page's collect message or countdown
    float TimeInSecondsToRewardAfter = 1800;
    int TimerReward = 100;
    int videoReward = 100;
    int moondewtype = 0;
    Ref<GameObject> MoonDewPanel;  // may be absent
    int VideoType = 0;
    float rewardTime = 0;  // seconds left of the countdown
    WallClock::Instant CurrentTime{}, PreviousTime{}, OldDate{};
    WallClock::Instant currentDate{};  // taken at start
    WallClock::Ticks Difference{};     // since "LastGameTime", at start
    bool canCollectReward = false;
    std::vector<PanelSystem> Panels;  // searched in this order
    std::string tempMsg;

    // Restore the countdown from the store, then open the main page.
    void Start() override;
    // Run the countdown.
    void Update() override;

    // Pay the timed reward and start the countdown; while counting, show the running-timer page.
    void CollectTimerReward();
    // Show page `name` with its title typed out and hide every other page but the main one.
    void OpenPanel(std::string_view name);
    // Hide page `name` and stop the typing; closing "MainPanel" stores the countdown and destroys the
    // whole panel.
    void ClosePanel(std::string_view name);
    void setTitleMessage(PanelSystem& CurrentPanel, const std::string& TitleMessage);
    void BrimPanel(bool enable);
    void MoonDewRewards() {}
    // The video page only announces its amount: no video, no pay.
    void VideoRewards() {}

    // Return the name of a reward kind: "Cash" or "Gold".
    static const char* NameOf(rewards r);
    // Return "HHh MMm SSs" of the hours, minutes and seconds of `seconds` (whole days dropped).
    static std::string FormatCountdown(float seconds);

private:
    std::string CollectText() const;
};

}  // namespace sky
