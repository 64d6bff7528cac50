// The menu's rewards end to end, headless, through the real menu scene and the player's clicks, with
// the wall clock moved between visits: the daily bonus on two days, the free cash twice half an hour
// apart, and the wallet on the main panel after each.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "engine/core/scene_manager.h"
#include "engine/core/wall_clock.h"
#include "engine/store/prefs.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/prefs_keys.h"
#include "game/missions/level_selection.h"
#include "game/rewards/free_cash_panel.h"
#include "game/ui/main_menu_script.h"
#include "game/ui/pop_ups.h"
#include "kit/ads/ad_sdk_host.h"
#include "kit/ads/ads_test_support.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/menu/reward_screens.h"
#include "support/engine_fixture.h"
#include "support/ui_clicks.h"

namespace sky {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

class RewardsE2ETest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->GetSystem<AdSdkHost>().Install(std::make_unique<test::FakeAdSdk>());
        WallClock::Set(WallClock::Instant(sys_days(2026y / 5 / 4).time_since_epoch() + 18h), 1h);
        menu::RegisterMenuScene();
    }
    // Arrive at the menu (again) and close the privacy pop-up if it greets us.
    menu::MenuScene& Arrive() {
        EXPECT_TRUE(engine->LoadSceneNow(0));
        Frames(2);
        if (PopUp* p = FindObjectOfType<PopUp>()) Click(ButtonNamed(p->gameObject(), "OkButton"));
        return menu::MenuScene::Current();
    }
    // Click where the player sees the control; it must be the top-most target there.
    void Click(Component* c) {
        EXPECT_TRUE(test::ClickShown(c, [this](int n) { Frames(n); }));
    }
    static Button* ButtonNamed(GameObject& under, std::string_view name) {
        return test::ButtonNamed(under, name);
    }
    static Button* Day(menu::MenuScene& m, int n) {
        return ButtonNamed(*m.dailyBonus, "Day" + std::to_string(n));
    }
    static std::string Wallet(menu::MenuScene& m) { return m.mainMenu->cashTxt->text; }
};

TEST_F(RewardsE2ETest, DailyBonusOnTwoDaysAndFreeCashHalfAnHourApart) {
    // Day 1: the pop-up comes up a second after the menu starts.
    menu::MenuScene* m = &Arrive();
    Seconds(1.1f);
    ASSERT_TRUE(m->dailyBonus->activeInHierarchy());
    EXPECT_FALSE(Day(*m, 2)->IsInteractable());
    Click(Day(*m, 1));
    EXPECT_EQ(Prefs::GetInt(prefs_keys::TotalCash), menu::kDailyAmounts[0]);
    EXPECT_FALSE(Day(*m, 1)->IsInteractable());
    Click(ButtonNamed(*m->dailyBonus, "CloseButton"));
    EXPECT_FALSE(m->dailyBonus->activeInHierarchy());
    EXPECT_EQ(Wallet(*m), std::to_string(menu::kDailyAmounts[0]));

    // Later that day the menu asks nothing; a day on, day 2 is the one to press.
    WallClock::Advance(duration_cast<WallClock::Ticks>(5h));
    m = &Arrive();
    Seconds(1.5f);
    EXPECT_FALSE(m->dailyBonus->activeInHierarchy());
    WallClock::Advance(duration_cast<WallClock::Ticks>(24h));
    m = &Arrive();
    Seconds(1.1f);
    ASSERT_TRUE(m->dailyBonus->activeInHierarchy());
    EXPECT_FALSE(Day(*m, 1)->IsInteractable());
    Click(Day(*m, 2));
    const int afterBonus = menu::kDailyAmounts[0] + menu::kDailyAmounts[1];
    EXPECT_EQ(Prefs::GetInt(prefs_keys::TotalCash), afterBonus);
    Click(ButtonNamed(*m->dailyBonus, "CloseButton"));

    // Free cash: collect, close; 31 minutes on, collect again.
    auto collect = [&](int expected) {
        Click(m->freeCash.Get());
        ASSERT_TRUE(m->navigation->PopUpObj);
        GameObject& pop = *m->navigation->PopUpObj;
        Click(ButtonNamed(pop, "CollectButton"));
        EXPECT_EQ(Prefs::GetInt(prefs_keys::TotalCash), expected);
        Click(ButtonNamed(pop.transform().Find("TimerRewardPanel_No_Timer")->gameObject(), "OkButton"));
        Click(ButtonNamed(pop, "CloseButton"));
        EXPECT_FALSE(m->navigation->PopUpObj) << "closing the main page removes the copy";
    };
    collect(afterBonus + 100);
    WallClock::Advance(duration_cast<WallClock::Ticks>(10min));
    Click(m->freeCash.Get());
    ASSERT_TRUE(m->navigation->PopUpObj);
    Click(ButtonNamed(*m->navigation->PopUpObj, "CollectButton"));
    EXPECT_EQ(Prefs::GetInt(prefs_keys::TotalCash), afterBonus + 100) << "still counting: nothing paid";
    Click(
        ButtonNamed(m->navigation->PopUpObj->transform().Find("TimerRewardPanel_timer_running")->gameObject(),
                    "OkButton"));
    Click(ButtonNamed(*m->navigation->PopUpObj, "CloseButton"));
    WallClock::Advance(duration_cast<WallClock::Ticks>(21min));
    collect(afterBonus + 200);
    Frames(1);
    EXPECT_EQ(Wallet(*m), std::to_string(afterBonus + 200));
}

}  // namespace
}  // namespace sky
