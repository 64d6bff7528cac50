// Mission modes and the level grid: unlocks and stars in the store (tables), the grid's looks, task
// icons and stars, damaged stored values, and the one-at-a-time pop-ups of the menu's controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "game/core/prefs_keys.h"
#include "game/missions/level_selection.h"
#include "support/engine_fixture.h"

namespace sky {
namespace {

// Builds a level panel by hand, with a button and stars for each level, four looks and four task
// icons. SetUp runs no frame after adding the component, so each test can write its stored values
// first and then choose when the grid is built.
class LevelSelectionTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        for (int i = 0; i < 4; ++i) looks[i].name = "look" + std::to_string(i);
        GameObject* panel = Make("LevelPanel");
        Engine::BuildScope build;
        ls = panel->AddComponent<LevelSelection>();
        for (int i = 0; i < 4; ++i) ls->LevelImgList[static_cast<size_t>(i)] = &looks[i];
        for (int i = 0; i < LevelSelection::kLevels; ++i) {
            GameObject* b = Make("Level" + std::to_string(i + 1), &panel->transform());
            b->AddComponent<Image>();
            b->AddComponent<Button>();
            ls->levelList[static_cast<size_t>(i)] = b;
            // Bound by reference, so the assignment fills the list itself and not a copy.
            for (auto& star : ls->levelwiseStars[static_cast<size_t>(i)].totalStar) star = Make("Star");
        }
        for (int k = 0; k < 4; ++k) ls->totalObjectivesList.emplace_back(Make("Task"));
        ls->playBtn = Make("Play");
        // Hidden from the start, so a later check that it is active shows that a level click
        // revealed it.
        ls->playBtn->SetActive(false);
        ls->LevelUIPanel = panel;
    }
    // Mode and level are static fields of UIController, which LevelSelection reads without being
    // handed them. They must be set before the call under test.
    static void Select(int mode, int level) {
        UIController::SelectedMissionMode = mode;
        UIController::SelectedLevel = level;
    }
    // The look index of each level button (4 for none of the looks).
    std::vector<int> Looks() const {
        // Sprites are matched by address against the fixture's own array. The search stops at 4
        // when nothing matches, so an unexpected sprite shows up as a 4 in the list instead of
        // reading past the array.
        std::vector<int> out;
        for (const Ref<GameObject>& b : ls->levelList) {
            const Sprite* s = b->GetComponent<Image>()->sprite;
            int k = 0;
            while (k < 4 && s != &looks[k]) ++k;
            out.push_back(k);
        }
        return out;
    }
    std::vector<bool> Interactable() const {
        std::vector<bool> out;
        for (const Ref<GameObject>& b : ls->levelList)
            out.push_back(b->GetComponent<Button>()->interactable());
        return out;
    }
    // Levels count from 1 here, as in the stored keys, while the list counts from 0: level 7 reads
    // entry 6.
    int StarsShown(int level) const {
        int n = 0;
        for (const Ref<GameObject>& s : ls->levelwiseStars[static_cast<size_t>(level - 1)].totalStar)
            n += s->activeSelf() ? 1 : 0;
        return n;
    }
    int TasksShown() const {
        int n = 0;
        for (const Ref<GameObject>& t : ls->totalObjectivesList) n += t->activeSelf() ? 1 : 0;
        return n;
    }

    Sprite looks[4];
    LevelSelection* ls = nullptr;
};

TEST_F(LevelSelectionTest, AFirstVisitToAModeOpensLevelOneWithTheFirstLook) {
    Select(2, 1);
    Frames(1);  // the panel starts
    // The default of -1 tells a missing key from a stored one, so getting 1 proves that the first
    // visit wrote it.
    EXPECT_EQ(Prefs::GetInt(prefs_keys::MissionMode_(2), -1), 1);
    // Look 3 is the locked one. Looks 0 to 2 belong to open levels.
    EXPECT_EQ(Looks(), (std::vector<int>{0, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
    EXPECT_EQ(Interactable(),
              (std::vector<bool>{true, false, false, false, false, false, false, false, false, false}));
}

TEST_F(LevelSelectionTest, UnlockedLevelsTakeTheThreeLooksInTurnAndShowTheirStars) {
    Select(1, 1);
    Prefs::SetInt(prefs_keys::MissionMode_(1), 7);
    Prefs::SetInt(prefs_keys::MissionModeStars_(1, 2), 3);
    Prefs::SetInt(prefs_keys::MissionModeStars_(1, 7), 1);
    Prefs::SetInt(prefs_keys::MissionModeStars_(1, 8), 2);  // locked: its stars stay hidden
    ls->CheckToUpdateLevelsUnlock();
    // An open level's look is (level - 1) % 3, so level 7 gives 6 % 3 = 0. Levels 8 to 10 lie past
    // the stored 7 and take look 3.
    EXPECT_EQ(Looks(), (std::vector<int>{0, 1, 2, 0, 1, 2, 0, 3, 3, 3}));
    EXPECT_EQ(StarsShown(1), 0);
    EXPECT_EQ(StarsShown(2), 3);
    EXPECT_EQ(StarsShown(7), 1);
    EXPECT_EQ(StarsShown(8), 0);
    // Another mode rebuilds the grid from its own keys.
    Select(3, 1);
    ls->CheckToUpdateLevelsUnlock();
    EXPECT_EQ(Looks(), (std::vector<int>{0, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
    // The same star objects serve all modes, so the three lit for mode 1 must be switched off
    // again, not merely left alone.
    EXPECT_EQ(StarsShown(2), 0);
}

TEST_F(LevelSelectionTest, DamagedStoredValuesGiveASaneGrid) {
    struct Case {
        int unlocked, stars;  // stored for mode 1 and for its level 1
        int open, shown;      // levels open and level 1's stars shown
    };
    // The level count is held to 1..10 and the stars to 0..3: -3 opens one level and 99 opens ten,
    // while -1 stars show none and 7 show three.
    const Case cases[] = {{-3, -1, 1, 0}, {0, 2, 1, 2}, {99, 7, 10, 3}, {10, 3, 10, 3}};
    Select(1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unlocked << " levels, " << c.stars << " stars");
        Prefs::SetInt(prefs_keys::MissionMode_(1), c.unlocked);
        Prefs::SetInt(prefs_keys::MissionModeStars_(1, 1), c.stars);
        ls->CheckToUpdateLevelsUnlock();
        int open = 0;
        for (bool b : Interactable()) open += b ? 1 : 0;
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(StarsShown(1), c.shown);
        // The static getter must return the corrected count, not the raw stored number, so that it
        // agrees with the grid.
        EXPECT_EQ(LevelSelection::GetTotalUnlockLevels(), c.open);
    }
}

TEST(LevelUnlockTest, OnlyTheHighestUnlockedLevelBelowTenUnlocksTheNext) {
    struct Case {
        int stored, level, after;
    };
    // With 5 open, finishing 5 opens 6. Replaying 3 or naming the still locked 7 changes nothing,
    // and 10 stays at 10 because there is no level after it.
    const Case cases[] = {{1, 1, 2}, {5, 5, 6}, {9, 9, 10}, {10, 10, 10}, {5, 3, 5}, {5, 7, 5}};
    for (const Case& c : cases) {
        Engine engine;
        Prefs::UseMemory();
        Prefs::SetInt(prefs_keys::MissionMode_(2), c.stored);
        UIController::SelectedMissionMode = 2;
        UIController::SelectedLevel = c.level;
        LevelSelection::SetTotalUnlockLevels();
        EXPECT_EQ(Prefs::GetInt(prefs_keys::MissionMode_(2)), c.after)
            << c.stored << " open, level " << c.level;
    }
}

TEST(LevelStarsTest, StarsOnlyGrowAndStopAtThree) {
    struct Case {
        int stored, levelStar, newVal, after;
    };
    // The first row shows that stars are added, not replaced: 1 stored plus 2 new gives 3. In the
    // second, the stored 2 already matches LevelStar, so nothing is added and it stays 2.
    const Case cases[] = {{1, 2, 2, 3}, {2, 2, 2, 2}, {0, 1, 1, 1}, {0, 3, 3, 3}, {3, 3, 3, 3}, {0, 2, 2, 2}};
    for (const Case& c : cases) {
        Engine engine;
        Prefs::UseMemory();
        UIController::SelectedMissionMode = 1;
        UIController::SelectedLevel = 4;
        UIController::LevelStar = c.levelStar;
        Prefs::SetInt(prefs_keys::MissionModeStars_(1, 4), c.stored);
        LevelSelection::SetTotalStarsInEachLevel(c.newVal);
        EXPECT_EQ(Prefs::GetInt(prefs_keys::MissionModeStars_(1, 4)), c.after)
            << c.stored << " stored, LevelStar " << c.levelStar;
    }
}

TEST_F(LevelSelectionTest, ALevelShowsItsModesTaskCountAndThePlayButton) {
    struct Case {
        int mode, level, tasks;
    };
    // The rows share one set of icons and the counts go down as well as up, 3 then 1 then 3, so a
    // click has to hide surplus icons as well as show needed ones.
    const Case cases[] = {{4, 7, 0}, {1, 7, 3}, {1, 1, 1}, {2, 3, 3}, {3, 1, 3}, {3, 7, 4}};
    for (const Case& c : cases) {
        UIController::SelectedMissionMode = c.mode;
        ls->LevelsClick(c.level);
        EXPECT_EQ(TasksShown(), c.tasks) << "mode " << c.mode << " level " << c.level;
        EXPECT_EQ(UIController::SelectedLevel, c.level);
    }
    EXPECT_TRUE(ls->playBtn->activeSelf());
    ls->BackBtnClicked();
    EXPECT_FALSE(ls->playBtn->activeSelf());
    // Four is left over from the last row, mode 3 level 7. The play button goes at once, but the
    // icons need the short wait below.
    EXPECT_EQ(TasksShown(), 4) << "the icons go a moment later";
    Seconds(0.15f);
    EXPECT_EQ(TasksShown(), 0);
}

TEST_F(LevelSelectionTest, AModeButtonSelectsItAndRebuildsTheGrid) {
    auto* ui = Make("Canvas")->AddComponent<UIController>();
    // The controller looks for the level panel when it starts, so a frame has to pass before the
    // mode button can reach the grid.
    Frames(1);
    EXPECT_EQ(ui->levelSelection.Get(), ls) << "found at the menu's start";
    // Stored before the press, because the press itself rebuilds the grid. Two open levels give
    // looks 0 and 1, then locked.
    Prefs::SetInt(prefs_keys::MissionMode_(3), 2);
    ui->PressedMissionMode(3);
    EXPECT_EQ(UIController::SelectedMissionMode, 3);
    EXPECT_EQ(Looks(), (std::vector<int>{0, 1, 3, 3, 3, 3, 3, 3, 3, 3}));
}

// The store and free cash buttons share the single PopUpObj slot, and a click does nothing while
// it is filled. The counter rises each time the store screen is built, so it exposes a second copy
// that the slot alone would not.
TEST_F(LevelSelectionTest, OnePopUpAtATimeAndNoneWhileItsScreenIsMissing) {
    auto* ui = Make("Canvas")->AddComponent<UIController>();
    int made = 0;
    ui->StoreBtnClicked();  // no store screen yet: nothing
    EXPECT_FALSE(ui->PopUpObj);
    ui->storeUI = {"Store", [&made](GameObject&) { ++made; }};
    ui->StoreBtnClicked();
    ASSERT_TRUE(ui->PopUpObj);
    EXPECT_EQ(&ui->PopUpObj->transform().parent()->gameObject(), &ui->gameObject());
    ui->StoreBtnClicked();
    ui->FreeCashBtnClicked();
    EXPECT_EQ(made, 1);
    // The test never clears PopUpObj itself. Destroying the object and running a frame empties the
    // reference, which lets the next click open a new pop-up.
    Destroy(ui->PopUpObj.Get());
    Frames(1);
    ui->StoreBtnClicked();
    EXPECT_EQ(made, 2) << "once the pop-up closed itself";
}

}  // namespace
}  // namespace sky
