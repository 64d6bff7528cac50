// The level-complete tally, stars and energy, the rate-us step of a plain BaseUI, and the lucky draw.
#include <gtest/gtest.h>

#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "game/carservice/ui_manager.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/missions/game_state_panel.h"
#include "game/missions/level_selection.h"
#include "game/ui/result_screens.h"
#include "support/engine_fixture.h"

namespace sky {
namespace {

class ResultScreensTest : public test::EngineFixture {};

// The expected totals fit 100 for the level, 50 for the star and 5 for a ring: the second case
// gives 100 + 50 + 7 * 5 = 185. Of three possible stars, dying once costs one and missing the star
// costs one. Energy goes from 9.5 to 10.5, so the sum is not cut off at 10, while the run that
// starts at 10 gains nothing.
TEST_F(ResultScreensTest, TallyStarsAndEnergy) {
    struct Case {
        bool died, star;
        int rings;
        float energy, energyAfter;
        const char* total;
        int starsAfter;
    };
    for (const Case c :
         {Case{false, true, 0, 9.5f, 10.5f, "150", 3}, Case{true, true, 7, 10.f, 10.f, "185", 2},
          Case{false, false, 0, 0.f, 1.f, "100", 2}}) {
        // Progress and energy live in the prefs, so a case that kept them would start from the
        // results of the one before.
        Prefs::DeleteAll();
        UIController::SelectedMissionMode = 1;
        UIController::SelectedLevel = 1;
        UIController::LevelStar = c.star ? 2 : 1;
        Prefs::SetInt("MissionMode_1", 1);
        Prefs::SetFloat(prefs_keys::Energy, c.energy);
        UIManager::isPlayerDieOnce = c.died;
        UIManager::isStarCollect = c.star;
        UIManager::RingCrossingCounter = c.rings;
        GameObject* panel = Make("LevelComplete");
        // The panel stays inactive until its label is assigned, because the component starts with
        // the activation and writes the total into that label.
        panel->SetActive(false);
        auto* lc = panel->AddComponent<LevelCompleteUI>();
        GameObject* canvas = &ui::CreateCanvas()->gameObject();
        lc->totalBonus_lbl = ui::CreateText("Total", &canvas->transform(), "", 20, {100, 30});
        panel->SetActive(true);
        Frames(1);
        EXPECT_EQ(lc->totalBonus_lbl->text, c.total);
        EXPECT_EQ(Constant::GetTotalScore(), std::stoi(c.total));
        EXPECT_FLOAT_EQ(Prefs::GetFloat(prefs_keys::Energy), c.energyAfter);
        // Level 1 was the furthest one reached, so finishing it moves the stored progress on to 2.
        EXPECT_EQ(Prefs::GetInt("MissionMode_1"), 2);
        EXPECT_EQ(LevelSelection::GetTotalStarsInEachLevel(1), c.starsAfter);
        Destroy(panel);
        Destroy(canvas);
        Frames(1);
    }
}

TEST_F(ResultScreensTest, PlainBaseUIShowsRateUsAfterThreeStartsUnlessAccepted) {
    for (const int status : {0, 1}) {
        Prefs::SetInt(prefs_keys::rate_us_popUp, 3);
        Prefs::SetInt(prefs_keys::rate_us_status, status);
        GameObject* screen = Make("Screen");
        auto* m = screen->AddComponent<UIManager>();
        m->Rate_us = Make("RateUs");
        m->Rate_us->SetActive(false);
        Frames(1);  // the start raises the counter to 4
        GameObject* pause = Make("Pause");
        // Inactive while the component is added, so that the activation below is the moment that
        // asks for the rating.
        pause->SetActive(false);
        pause->AddComponent<BaseUI>();
        pause->SetActive(true);
        // Checked without running a frame: the activation itself must show the popup and set the
        // counter back to 0. With status 1 both are left alone.
        EXPECT_EQ(m->Rate_us->activeSelf(), status == 0) << status;
        EXPECT_EQ(Prefs::GetInt(prefs_keys::rate_us_popUp), status == 0 ? 0 : 4) << status;
        Destroy(screen);
        Destroy(pause);
        Frames(1);
    }
}

TEST_F(ResultScreensTest, LuckyDrawStaysBelowThePictureCount) {
    for (const int pictures : {3, 4}) {
        int most = 0;
        for (int i = 0; i < 200; ++i) {
            auto* p = Make("Lucky")->AddComponent<GameStatePanel>();
            // The draw needs only the number of pictures, so null entries will do.
            p->ref_inventorySprites.assign(static_cast<size_t>(pictures), nullptr);
            p->showRewardPOP();
            EXPECT_GE(p->luckyNo, 1);
            most = std::max(most, p->luckyNo);
            Destroy(p->gameObject());
        }
        // Three pictures give draws of 1 to 2, four give 1 to 3. Two hundred draws make it
        // practically certain that the highest number turns up.
        EXPECT_EQ(most, pictures - 1) << pictures << " pictures";
    }
}

TEST_F(ResultScreensTest, LuckyButtonOnlyOnTheLevelClearScreenOfThatLevel) {
    UIController::SelectedLevel = 3;
    for (const bool clear : {false, true}) {  // the collecting run last
        auto* p = Make("Lucky")->AddComponent<GameStatePanel>();
        p->luckyLevels = {3, 6, 9};
        p->isLevelClearState = clear;
        GameObject* canvas = &ui::CreateCanvas()->gameObject();
        p->ref_Bonus_btn = ui::CreateButton("Bonus", &canvas->transform(), {10, 10});
        // Switched off first, so an interactable button later proves that the panel enabled it.
        p->ref_Bonus_btn->SetInteractable(false);
        p->ref_BonusText = ui::CreateText("Text", &canvas->transform(), "", 20, {100, 30});
        Frames(1);
        EXPECT_EQ(p->ref_Bonus_btn->interactable(), clear);
        EXPECT_EQ(p->ref_BonusText->text, "on Level: 3");
        if (clear) {
            p->disableCongratsPanel();
            // Index 0 is level 3 in luckyLevels. Once it is marked as taken, the text moves on to
            // the next entry, 6.
            EXPECT_EQ(Prefs::GetInt(prefs_keys::luckyLevelStatus(0)), 1);
            EXPECT_EQ(p->ref_BonusText->text, "On Level: 6");
        }
    }
}

}  // namespace
}  // namespace sky
