// The free-cash panel: the first collect, the countdown across a close and a reopen on the wall clock
// (a table of waits), a killed application, damaged stored values, the pages and the typed titles.
#include "game/rewards/free_cash_panel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/core/prefs_keys.h"
#include "reward_test_support.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace sky {
namespace {

using namespace std::chrono_literals;
// The order fixes the indexes that PageShown and Title take: 0 is the main page, 1 the page for a
// running countdown, 2 the page after a collect, 3 the video page and 4 the Moondew page.
const char* kPages[] = {"MainPanel", "TimerRewardPanel_timer_running", "TimerRewardPanel_No_Timer",
                        "VideoCashPanel", "MoondewPanel"};

class FreeCashPanelTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        test::SetRewardClock();
    }

    // Open a fresh copy of the panel and run its first frame.
    FreeCashPanel& Open() {
        GameObject* root = Make("FreeCash");
        {
            // Holds back the panel's start-up until the block ends, so it first runs with the
            // timer text and the pages in place.
            Engine::BuildScope build;
            panel = root->AddComponent<FreeCashPanel>();
            panel->FreeCashTimeTxt = Make("Timer", &root->transform())->AddComponent<Text>();
            for (const char* name : kPages) {
                GameObject* page = Make(name, &root->transform());
                // Pages start hidden, so one found shown later was opened by the panel itself.
                page->SetActive(false);
                panel->Panels.push_back({page, Make("Title", &root->transform())->AddComponent<Text>()});
            }
        }
        Frames(1);
        return *panel;
    }
    bool PageShown(int i) const { return panel->Panels[static_cast<size_t>(i)].panel->activeSelf(); }
    std::string Title(int i) const { return panel->Panels[static_cast<size_t>(i)].TitleMsg->text; }
    std::string TimerText() const { return panel->FreeCashTimeTxt->text; }
    // Destruction takes effect with a frame, hence the frame before the check. A failed ASSERT
    // leaves just this helper, not the test that called it.
    void Close() {
        panel->ClosePanel("MainPanel");
        Frames(1);
        ASSERT_FALSE(panel) << "closing the main page destroys the panel";
    }

    Ref<FreeCashPanel> panel;
};

TEST_F(FreeCashPanelTest, FirstOpeningPaysAtOnceThenCounts) {
    // A non-zero start shows that the collect adds to the balance: 7 + 100 = 107.
    Prefs::SetInt(prefs_keys::TotalCash, 7);
    FreeCashPanel& p = Open();
    // The fallback of -1 would show up here if the opening had not stored the full wait of 1800 s.
    EXPECT_FLOAT_EQ(Prefs::GetFloat(prefs_keys::RewardTimer, -1), 1800);
    EXPECT_TRUE(p.canCollectReward);
    EXPECT_EQ(TimerText(), "Collect!\n100 Cash");
    EXPECT_TRUE(PageShown(0));
    Seconds(1.7f);
    EXPECT_NE(Title(0), "Free Cash") << "nine characters take 1.8 s";
    Seconds(0.2f);
    EXPECT_EQ(Title(0), "Free Cash");

    p.CollectTimerReward();
    EXPECT_EQ(Prefs::GetInt(prefs_keys::TotalCash), 107);
    EXPECT_FALSE(p.canCollectReward);
    EXPECT_FLOAT_EQ(p.rewardTime, 1800);
    EXPECT_TRUE(PageShown(0)) << "the main page stays under the others";
    EXPECT_TRUE(PageShown(2));
    // One frame takes the wait just below 1800 s and the text drops the fraction, so it reads 29m
    // 59s.
    Frames(1);
    EXPECT_EQ(TimerText(), "Collect In:\n00h 29m 59s");
    Seconds(15);  // 72 characters
    EXPECT_EQ(Title(2), "Congratulations!\n You have earned 100 Cash\nCome back in: \n 30m 00s");

    // Collect again while counting: no pay, the running page with the countdown as it read then.
    const std::string countdown = TimerText();
    p.CollectTimerReward();
    EXPECT_EQ(Prefs::GetInt(prefs_keys::TotalCash), 107);
    EXPECT_TRUE(PageShown(1));
    EXPECT_FALSE(PageShown(2));
    // About 95 characters at 0.2 s each take 19 s, so 40 s leaves ample room.
    Seconds(40);
    EXPECT_EQ(Title(1),
              "Earn 100 Cash FREE! \n" + countdown + "\n \n Watch Video or Complete offer to earn more Gold");
}

struct WaitCase {
    const char* name;
    std::chrono::seconds away;
    bool collectable;
    const char* shown;  // the timer text's second line one frame after opening
};

class FreeCashWaitTest : public FreeCashPanelTest, public ::testing::WithParamInterface<WaitCase> {};

// The first collect starts the 1800 s wait and the clock then moves while no panel exists, so what
// the second opening shows comes from the stored values. After 10 min, 1800 - 600 leaves 1200 s,
// and the frame in Open brings the text to 19m 59s.
TEST_P(FreeCashWaitTest, CountdownRunsOnTheWallClockWhileClosed) {
    Open().CollectTimerReward();
    Close();
    test::MoveClock(GetParam().away);
    FreeCashPanel& p = Open();
    EXPECT_EQ(p.canCollectReward, GetParam().collectable);
    EXPECT_GE(p.rewardTime, 0);
    const std::string timer = TimerText();
    EXPECT_EQ(timer.substr(timer.find('\n') + 1), GetParam().shown);
    if (!GetParam().collectable) return;
    p.CollectTimerReward();
    EXPECT_EQ(Prefs::GetInt(prefs_keys::TotalCash), 200);
}

// A clock set back makes the time away negative; the panel then pays instead of lengthening the
// wait.
INSTANTIATE_TEST_SUITE_P(Waits, FreeCashWaitTest,
                         ::testing::Values(WaitCase{"TenMinutes", 10min, false, "00h 19m 59s"},
                                           WaitCase{"TwentyNineMinutes", 29min, false, "00h 00m 59s"},
                                           WaitCase{"ThirtyOneMinutes", 31min, true, "100 Cash"},
                                           WaitCase{"ADay", 24h, true, "100 Cash"},
                                           WaitCase{"ClockSetBack", -2h, true, "100 Cash"}),
                         test::CaseName());

TEST_F(FreeCashPanelTest, KilledWithoutClosingMeasuresFromTheOlderTime) {
    Open();  // writes "LastGameTime" at this first opening
    test::MoveClock(20min);
    panel->CollectTimerReward();
    // Bypasses ClosePanel. The result needs the stored time to remain that of the opening: 20 + 11
    // = 31 min, past the 30 min wait.
    Destroy(&panel->gameObject());  // the application ends with the panel open
    Frames(1);
    test::MoveClock(11min);
    EXPECT_TRUE(Open().canCollectReward) << "31 min since the stored time, though 11 since the collect";
}

TEST_F(FreeCashPanelTest, DamagedStoredValuesStartFreshOrWithinTheFullWait) {
    struct Case {
        const char* last;  // nullptr: keep the valid one written now
        float timer;
        bool collectable;
    };
    // These strings must outlive the table, which keeps bare pointers into them.
    const std::string now = FormatBinaryLocal(WallClock::Now());
    const std::string future =
        FormatBinaryLocal(WallClock::Now() + std::chrono::duration_cast<WallClock::Ticks>(48h));
    const std::string utc = std::to_string(BinaryTicks(WallClock::Now()));
    // A time that is unreadable, in the future or a plain tick count makes the reward collectable
    // even with 600 s stored. With a good time the stored wait decides: 1e9 is cut to 1800 and
    // must be waited out, while -50 and NaN count as no wait.
    const Case cases[] = {{"garbage", 600, true},
                          {"", 600, true},
                          {future.c_str(), 600, true},
                          {utc.c_str(), 600, true},
                          {now.c_str(), 1e9f, false},
                          {now.c_str(), -50, true},
                          {now.c_str(), std::numeric_limits<float>::quiet_NaN(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.last) + " / " + std::to_string(c.timer));
        Prefs::SetString(prefs_keys::LastGameTime, c.last);
        Prefs::SetFloat(prefs_keys::RewardTimer, c.timer);
        FreeCashPanel& p = Open();
        EXPECT_EQ(p.canCollectReward, c.collectable);
        // A NaN fails both comparisons, so these bounds also catch one that reached rewardTime.
        EXPECT_GE(p.rewardTime, 0);
        EXPECT_LE(p.rewardTime, 1800);
        // An opening replaces a damaged time with one that can be read again.
        EXPECT_TRUE(ParseBinaryLocal(Prefs::GetString(prefs_keys::LastGameTime)));
        Destroy(&p.gameObject());
        Frames(1);
    }
}

TEST_F(FreeCashPanelTest, OpeningASubPageKeepsTheMainPageAndHidesTheRest) {
    FreeCashPanel& p = Open();
    // The video page's title names this type, so it must read "100 Gold" below.
    p.RewardType = FreeCashPanel::rewards::Gold;
    p.OpenPanel("MoondewPanel");
    p.OpenPanel("VideoCashPanel");
    EXPECT_TRUE(PageShown(0));
    EXPECT_TRUE(PageShown(3));
    for (int i : {1, 2, 4}) EXPECT_FALSE(PageShown(i)) << kPages[i];
    Seconds(10);
    EXPECT_EQ(Title(3), "Watch video to earn \n100 Gold");
    p.ClosePanel("VideoCashPanel");
    EXPECT_FALSE(PageShown(3));
    EXPECT_TRUE(panel) << "only the main page's close destroys the panel";
}

}  // namespace
}  // namespace sky
