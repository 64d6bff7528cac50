// The task panel's clock, resume and paid skip, and its once-per-installation and rate-us keys.
#include <gtest/gtest.h>

#include "engine/store/prefs.h"
#include "game/carservice/ui_manager.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "support/engine_fixture.h"

namespace sky {
namespace {

class UIManagerTest : public test::EngineFixture {
protected:
    // Hides the fixture's own Make, hence the qualified call inside. The pop-up prefab, with an
    // empty builder, is set before the frame so that Start has it to create.
    UIManager& Make() {
        GameObject* go = EngineFixture::Make("Screen");
        auto* m = go->AddComponent<UIManager>();
        m->controlSettings = {"ControlSettings", [](GameObject&) {}};
        Frames(1);
        return *m;
    }
};

TEST_F(UIManagerTest, ClockShowsHoursMinutesAndTruncatedSeconds) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Fractions are cut, not rounded, so 8.99 shows 08, and a negative time shows zero. 3725
    // splits into 3600 + 120 + 5, one hour, two minutes and five seconds.
    for (const Case c : {Case{8.99f, "00h:00m:08s"}, Case{0.4f, "00h:00m:00s"}, Case{-1.f, "00h:00m:00s"},
                         Case{3725.f, "01h:02m:05s"}})
        EXPECT_EQ(UIManager::ClockText(c.seconds), c.text) << c.seconds;
}

TEST_F(UIManagerTest, ANewTaskDrawsFiveToNineSecondsAndAPausedOneResumes) {
    UIManager& m = Make();
    m.TaskTimerShow();
    EXPECT_TRUE(m.istasktimerStart);
    EXPECT_GE(m.localtasktimer, 5.f);
    EXPECT_LE(m.localtasktimer, 9.f);
    EXPECT_EQ(m.localtasktimer, std::floor(m.localtasktimer));
    Seconds(2);
    // Clearing the flag pauses the countdown and keeps the time left; the next TaskTimerShow
    // continues from it instead of drawing a new time.
    m.istasktimerStart = false;  // the car left the bay
    const float left = m.localtasktimer;
    Seconds(1);
    m.TaskTimerShow();
    EXPECT_FLOAT_EQ(m.localtasktimer, left) << "re-entry resumes the time left";
    Seconds(left + 0.1f);
    EXPECT_FALSE(m.istasktimerStart);
    EXPECT_EQ(m.counterOfTaskDone, 1);
}

TEST_F(UIManagerTest, SkipNeedsMoreThanTenCash) {
    for (const int cash : {10, 11}) {
        UIManager& m = Make();
        Prefs::SetInt(prefs_keys::TotalCash, cash);
        m.TaskTimerShow();
        m.SkipToContinueClick();
        Frames(1);
        // The price is 10, but the balance must exceed it: with 10 nothing is taken and no task is
        // counted, with 11 one coin remains and the task counts as done.
        EXPECT_EQ(Constant::GetTotalCash(), cash == 10 ? 10 : 1) << cash;
        EXPECT_EQ(m.counterOfTaskDone, cash == 10 ? 0 : 1) << cash;
        Destroy(m.gameObject());
        Frames(1);
    }
}

TEST_F(UIManagerTest, ControlSettingsOncePerInstallationAndEveryStartCountsForRateUs) {
    // The pop-up is the screen's one child here. The first start stores the shown key, which keeps
    // the second start from creating it again.
    EXPECT_EQ(Make().transform().children().size(), 1u) << "a fresh installation shows the pop-up";
    EXPECT_EQ(Prefs::GetInt(prefs_keys::ControlsPopUpOnceShow), 1);
    EXPECT_EQ(Make().transform().children().size(), 0u) << "and only on its first level";
    EXPECT_EQ(Prefs::GetInt(prefs_keys::rate_us_popUp), 2);
    EXPECT_EQ(Prefs::GetInt(prefs_keys::rate_us_status), 0);
}

TEST_F(UIManagerTest, GameOverOnceClearsTheStoredFlagAndTheNextStartClearsTheStatic) {
    UIManager& m = Make();
    m.GameOver();
    EXPECT_TRUE(UIManager::isPlayerDieOnce);
    // The default of 7 tells a stored 0 from a missing key, so this proves GameOver wrote the
    // value.
    EXPECT_EQ(Prefs::GetInt(prefs_keys::isPlayerDieOnce, 7), 0);
    Make();
    EXPECT_FALSE(UIManager::isPlayerDieOnce) << "the stored 0 clears it at the next level start";
}

}  // namespace
}  // namespace sky
