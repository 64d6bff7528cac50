// The daily bonus: due checks against the wall clock (tables of spans and damaged stamps), one pressable
// button, the seven-day cycle, the pay and the coin burst.
#include "game/rewards/daily_bonus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_system.h"
#include "engine/store/prefs.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/prefs_keys.h"
#include "reward_test_support.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace sky {
namespace {

using namespace std::chrono_literals;
// Rebuilds the menu's checker and pop-up for each simulated start, moves a controlled wall clock
// between starts, and reads the outcome from prefs and button states. About a second after a
// start, the checker compares the stored stamp with the clock and, if the bonus is due, opens the
// panel with the button that CurrentGiftCollected selects. Collecting pays that day's amount,
// advances the index modulo seven and writes a new stamp. Prefs survive StartMenu and so carry the
// cycle from one start to the next. The amounts below are in button order, day one first.
const std::vector<int> kAmounts{100, 200, 300, 400, 500, 750, 1000};

class DailyBonusTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A known starting time lets the tests compare stamps as exact text.
        test::SetRewardClock();
    }

    // A menu start: a fresh checker and pop-up, as the menu scene builds them.
    void StartMenu() {
        if (root) Destroy(root.Get());
        // Lets the old menu's destruction finish before a new one is built.
        Frames(1);
        root = Make("Menu");
        Engine::BuildScope build;
        GameObject* panel = Make("DailyBonus", &root->transform());
        ui = panel->AddComponent<DailyBonusUiController>();
        ui->RewardAmount = kAmounts;
        ui->CoinSound = AudioClips::Get("coin");
        ui->CoinsEffect = {"Coins", [this](GameObject&) { ++bursts; }};
        for (int i = 0; i < 7; ++i) {
            GameObject* b = Make("Day" + std::to_string(i + 1), &panel->transform());
            ui->RewardImages.emplace_back(b->AddComponent<Button>());
            // Child order matters: "Collected" is child 0 and "Amount" child 1, and the tests look
            // both up by index. The mark starts hidden, so a visible one was set by the pop-up.
            Make("Collected", &b->transform())->SetActive(false);
            Make("Amount", &b->transform())->AddComponent<Text>();
        }
        panel->SetActive(false);
        // Placed beside the panel and not inside it, so the checker stays active while the panel
        // is hidden and can open it.
        check = Make("Check", &root->transform())->AddComponent<CheckDailyBonuns>();
        check->DailyBonus = panel;
    }
    // Returns zero-based indices: {2} means that day three can be pressed.
    std::vector<int> Pressable() const {
        std::vector<int> out;
        for (int i = 0; i < 7; ++i)
            if (ui->RewardImages[static_cast<size_t>(i)]->interactable()) out.push_back(i);
        return out;
    }
    std::vector<int> Marked() const {
        std::vector<int> out;
        for (int i = 0; i < 7; ++i)
            if (ui->RewardImages[static_cast<size_t>(i)]->transform().GetChild(0)->gameObject().activeSelf())
                out.push_back(i);
        return out;
    }
    bool Shown() const { return ui->gameObject().activeSelf(); }
    // Collect the day whose button is pressable, as its button would.
    void CollectNext() {
        const std::vector<int> p = Pressable();
        // Guards p[0] below. A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_EQ(p.size(), 1u);
        using Op = void (DailyBonusUiController::*)();
        // Listed in day order, so the index of the pressable button selects its own handler.
        const Op ops[] = {
            &DailyBonusUiController::RewardCollected_Day1, &DailyBonusUiController::RewardCollected_Day2,
            &DailyBonusUiController::RewardCollected_Day3, &DailyBonusUiController::RewardCollected_Day4,
            &DailyBonusUiController::RewardCollected_Day5, &DailyBonusUiController::RewardCollected_Day6,
            &DailyBonusUiController::RewardCollected_Day7};
        (ui.Get()->*ops[p[0]])();
    }

    Ref<GameObject> root;
    Ref<DailyBonusUiController> ui;
    Ref<CheckDailyBonuns> check;
    int bursts = 0;
};

TEST_F(DailyBonusTest, FirstStartShowsDayOneAfterASecondAndCollectingPaysIt) {
    Prefs::SetInt(prefs_keys::TotalCash, 50);
    StartMenu();
    // 0.9 s and then 0.2 s more bracket the one-second delay before the pop-up.
    Seconds(0.9f);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Prefs::GetString(prefs_keys::LoginDayTime), "2026-03-01 11:00:00") << "written at that start";
    Seconds(0.2f);
    ASSERT_TRUE(Shown());
    EXPECT_EQ(Pressable(), std::vector<int>{0});
    EXPECT_EQ(ui->RewardImages[4]->transform().GetChild(1)->gameObject().GetComponent<Text>()->text, "X500");

    auto& audio = engine->GetSystem<AudioSystem>();
    // Forgets clips started earlier, so the "coin" found below was played by this collection.
    audio.ClearStartedClips();
    // Moves the clock so that the stamp written by the collection differs from the one written at
    // the start.
    test::MoveClock(3min);
    CollectNext();
    EXPECT_EQ(Prefs::GetInt(prefs_keys::TotalCash), 150);
    EXPECT_EQ(Prefs::GetInt(prefs_keys::CurrentGiftCollected), 1);
    EXPECT_TRUE(Prefs::HasKey(prefs_keys::HasLogin));
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Prefs::GetInt(prefs_keys::HasLogin, -1), 0);
    EXPECT_EQ(Prefs::GetString(prefs_keys::LoginDayTime), "2026-03-01 11:03:00");
    EXPECT_TRUE(Pressable().empty()) << "a collected button cannot be pressed again, and no other one can";
    EXPECT_EQ(Marked(), std::vector<int>{0});
    EXPECT_EQ(bursts, 1);
    EXPECT_NE(std::find(audio.startedClips().begin(), audio.startedClips().end(), "coin"),
              audio.startedClips().end());
    // The mark and the amount text make two children, and the burst is the third.
    ASSERT_EQ(ui->RewardImages[0]->transform().childCount(), 3) << "the burst sits on the collected button";
    Seconds(2.1f);
    EXPECT_EQ(ui->RewardImages[0]->transform().childCount(), 2) << "gone after 2 s";
}

struct SpanCase {
    const char* name;
    // How far the clock moves from the last collection; negative values set it back.
    std::chrono::minutes after;
    bool due;
};

class DailyBonusSpanTest : public DailyBonusTest, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(DailyBonusSpanTest, NextStartIsDueOnlyMoreThanADayAfterTheLastCollection) {
    // Writes what an earlier collection leaves behind: two gifts taken, the login key holding 0,
    // and a stamp equal to the fixture's starting time, so the clock's shift is exactly the span
    // under test.
    Prefs::SetInt(prefs_keys::CurrentGiftCollected, 2);
    Prefs::SetInt(prefs_keys::HasLogin, 0);
    Prefs::SetString(prefs_keys::LoginDayTime, "2026-03-01 11:00:00");
    test::MoveClock(GetParam().after);
    StartMenu();
    Seconds(1.1f);
    ASSERT_EQ(Shown(), GetParam().due);
    if (!GetParam().due) return;
    EXPECT_EQ(Pressable(), std::vector<int>{2});
    EXPECT_EQ(Marked(), (std::vector<int>{0, 1}));
}

// The limit is strict: 24 h is not due, 24 h 1 min is. A negative span counts as due, so a clock
// set back does not hold up the bonus until it catches up with the stamp.
INSTANTIATE_TEST_SUITE_P(Spans, DailyBonusSpanTest,
                         ::testing::Values(SpanCase{"SameMinute", 0min, false},
                                           SpanCase{"OneMinuteShortOfADay", 23h + 59min, false},
                                           SpanCase{"ExactlyADay", 24h, false},
                                           SpanCase{"ADayAndAMinute", 24h + 1min, true},
                                           SpanCase{"AWeekLater", 24h * 7, true},
                                           SpanCase{"ClockSetBackAnHour", -1h, true},
                                           SpanCase{"ClockSetBackAYear", -24h * 365, true}),
                         test::CaseName());

TEST_F(DailyBonusTest, UnreadableStampOrGiftIndexGivesTheGiftOnceNotEveryStart) {
    // An empty text, a word, a day that does not exist and a different date format; each must
    // count as due instead of blocking the bonus.
    for (const char* stamp : {"", "yesterday", "2026-02-30 11:00:00", "3/1/2026 11:00:00 AM"}) {
        SCOPED_TRACE(stamp);
        Prefs::SetInt(prefs_keys::HasLogin, 0);
        Prefs::SetInt(prefs_keys::CurrentGiftCollected, 42);  // damaged: reads as the first gift
        Prefs::SetString(prefs_keys::LoginDayTime, stamp);
        StartMenu();
        Seconds(1.1f);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(Pressable(), std::vector<int>{0});
        EXPECT_TRUE(Marked().empty());
        CollectNext();
        EXPECT_EQ(Prefs::GetInt(prefs_keys::CurrentGiftCollected), 1);
        // The clock has not moved since the collection, so this start sees a span of zero and
        // stays closed, provided the new stamp can be read.
        StartMenu();
        Seconds(1.1f);
        EXPECT_FALSE(Shown()) << "the collection wrote a readable stamp";
    }
}

TEST_F(DailyBonusTest, SeventhDayStartsTheCycleAgain) {
    int expectedCash = 0;
    // Eight starts for seven gifts: the last has index 7 % 7 = 0 and pays day one again, for a
    // total of 3250 + 100 = 3350.
    for (int day = 0; day < 8; ++day) {
        SCOPED_TRACE(day);
        StartMenu();
        Seconds(1.1f);
        ASSERT_TRUE(Shown());
        EXPECT_EQ(Pressable(), std::vector<int>{day % 7});
        EXPECT_EQ(static_cast<int>(Marked().size()), day % 7);
        CollectNext();
        expectedCash += kAmounts[static_cast<size_t>(day % 7)];
        EXPECT_EQ(Prefs::GetInt(prefs_keys::CurrentGiftCollected), (day + 1) % 7);
        // One minute over the limit, the smallest step the span table shows as due.
        test::MoveClock(24h + 1min);
    }
    EXPECT_EQ(Prefs::GetInt(prefs_keys::TotalCash), expectedCash);
}

TEST_F(DailyBonusTest, ReopeningTheClosedPopUpDoesNotPrepareItAgain) {
    StartMenu();
    Seconds(1.1f);
    CollectNext();
    ui->ClosePress();
    EXPECT_FALSE(Shown());
    // Opens the panel directly, without the due check. If the pop-up prepared its buttons again,
    // day two would become pressable and could be collected on the same day.
    check->ShowDailyBonusPopUp();
    Frames(1);
    EXPECT_TRUE(Pressable().empty());
    EXPECT_EQ(Marked(), std::vector<int>{0});
}

}  // namespace
}  // namespace sky
