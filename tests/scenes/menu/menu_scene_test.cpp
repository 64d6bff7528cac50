// The menu scene on its own: every panel keeps apart and inside the safe area from 16:9 to 20:9 with its
// texts in their boxes, and the back key closes what is on top, one step at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/missions/level_selection.h"
#include "game/ui/main_menu_script.h"
#include "game/ui/pop_ups.h"
#include "kit/tween/tween_components.h"
#include "scenes/menu/menu_scene.h"
#include "support/engine_fixture.h"
#include "support/ui_clicks.h"
#include "support/ui_layout.h"

namespace sky {
namespace {

// Loads the real menu scene afresh for each test and closes the arrival pop-up, so each starts at
// the main panel. One test walks the panels at each phone-shaped screen, gathers the rectangles of
// their controls and has the layout helpers look for overlaps, controls outside the safe area and
// texts too big for their boxes. The other two move through the screens by direct calls, clicks
// and the Escape key, and check which panels are active after each step. Within the layout test
// one scene instance serves all the sizes, so whatever a round opens it must close again.
class MenuSceneTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        menu::RegisterMenuScene();
        ASSERT_TRUE(engine->LoadSceneNow(0));
        Frames(2);
        m = &menu::MenuScene::Current();
        // The policy pop-up of the first arrival.
        if (PopUp* p = FindObjectOfType<PopUp>()) p->BackBtn();
        Frames(1);
    }
    void Back() {
        // Press and release each get a frame of their own, so two calls in a row arrive as two
        // separate presses rather than one held key.
        Input::FeedKey(KeyCode::Escape, true);
        Frames(1);
        Input::FeedKey(KeyCode::Escape, false);
        Frames(1);
    }
    static std::vector<test::Piece> Pieces(std::initializer_list<Ref<Button>> buttons) {
        std::vector<test::Piece> out;
        for (const Ref<Button>& b : buttons) out.push_back(test::PieceOf(b->gameObject()));
        return out;
    }
    static ::testing::AssertionResult TextsFit(GameObject& root) {
        // Stops at the first text that does not fit and returns that result, so a run reports one
        // text per panel even if several are too big.
        for (Text* t : root.GetComponentsInChildren<Text>())
            if (auto r = test::FitsItsBox(*t); !r) return r;
        return ::testing::AssertionSuccess();
    }
    std::vector<test::ScreenCase> PhoneScreens() const {
        std::vector<test::ScreenCase> out;
        for (const test::ScreenCase& c : test::ScreenCases()) {
            const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
            // The limits come to about 1.77 and 2.32. A 1920x1080 screen (1.78) and a 2400x1080
            // one (2.22) stay in, while a 4:3 tablet (1.33) drops out. The slack keeps sizes that
            // only come close to the named ratios.
            if (aspect >= 16.f / 9.f - 0.01f && aspect <= 20.f / 9.f + 0.1f) out.push_back(c);
        }
        return out;
    }
    // Return where the house ads' bottom banner shows on this screen: 640 x 100 units of their own
    // canvas (the 1280x720 reference blended half by width, half by height) at the bottom centre.
    static Rect BannerRect() {
        const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
        // The square root of the product is the even blend of both scales. At 1920x1080 each is
        // 1.5, so s is 1.5 and the banner is 960 x 150 pixels with its corner at (480, 930); y
        // counts from the top, so it ends at 1080.
        const float s = std::sqrt((w / 1280.f) * (h / 720.f));
        return {w * 0.5f - 320 * s, h - 100 * s, 640 * s, 100 * s};
    }
    static ::testing::AssertionResult ClearOfTheBanner(const std::vector<test::Piece>& pieces) {
        for (const test::Piece& p : pieces)
            if (test::Overlap(p.rect, BannerRect()))
                return ::testing::AssertionFailure() << p.name << " lies under the banner ad";
        return ::testing::AssertionSuccess();
    }
    menu::MenuScene* m = nullptr;
};

TEST_F(MenuSceneTest, EveryPanelFitsFrom16By9To20By9) {
    // Guards against a hollow pass: if the filter let no screens through, the loop below would
    // check nothing and still succeed.
    ASSERT_GE(PhoneScreens().size(), 4u);
    for (const test::ScreenCase& c : PhoneScreens()) {
        SCOPED_TRACE(test::CaseName(c));
        // Size and insets go in before the frame runs, so the rectangles measured below belong to
        // this screen and not to the previous one.
        Screen::Set(c.width, c.height, 400);
        Screen::SetSafeAreaInsets(c.insets);
        Frames(1);
        std::vector<test::Piece> main =
            Pieces({m->play, m->missions, m->settings, m->rateUs, m->removeAds, m->privacy, m->moreGames,
                    m->quit, m->freeCash, m->store, m->garageButton, m->dailyBonusButton});
        // These pieces are looked up by object name, so renaming them in the scene means changing
        // the names here too.
        main.push_back(test::PieceOf(m->mainPanel->transform().FindDeep("Wallet")->gameObject()));
        main.push_back(test::PieceOf(m->mainPanel->transform().FindDeep("Title")->gameObject()));
        main.push_back(test::PieceOf(m->mainPanel->transform().FindDeep("MoreGamesPanel")->gameObject()));
        EXPECT_TRUE(test::ApartAndInside(main, test::SafeAreaRect()));
        EXPECT_TRUE(ClearOfTheBanner(main));
        EXPECT_TRUE(TextsFit(*m->mainPanel));

        // The level grid with its stars, tasks and buttons.
        m->mainMenu->SelectionPanelBtn();
        m->navigation->PressedMissionMode(1);
        m->levelSelection->LevelsClick(1);
        // The grid is measured only after these frames, to give the panel changes time to finish;
        // earlier, pieces could still be on the move.
        Frames(40);
        std::vector<test::Piece> grid = Pieces({m->levelBack, m->levelPlay, m->selectionBack});
        for (const Ref<Button>& b : m->levels) grid.push_back(test::PieceOf(b->gameObject()));
        for (Transform* t : m->levelPanel->transform().children())
            if (t->gameObject().name() == "StarSlot") grid.push_back(test::PieceOf(t->gameObject()));
        for (const char* name : {"LevelTitle", "TasksLabel", "Task4", "Stats", "Heading"})
            grid.push_back(test::PieceOf(m->selectionPanel->transform().FindDeep(name)->gameObject()));
        EXPECT_TRUE(test::ApartAndInside(grid, test::SafeAreaRect()));
        EXPECT_TRUE(ClearOfTheBanner(grid));
        EXPECT_TRUE(TextsFit(*m->levelPanel));
        // The grid is closed and given time to settle, because the garage check and the next
        // screen size reuse this same scene.
        m->levelSelection->BackBtnClicked();
        m->mainMenu->QuitButton();
        Frames(40);

        // The garage's controls over its turntable.
        m->garage->SetActive(true);
        Frames(1);
        std::vector<test::Piece> garage;
        // Hidden buttons are left out: one may share its place with a visible button without the
        // player ever seeing them overlap.
        for (Button* b : m->garage->GetComponentsInChildren<Button>())
            if (b->gameObject().activeInHierarchy()) garage.push_back(test::PieceOf(b->gameObject()));
        for (const char* name : {"Title", "Cash", "Stats1", "CenterLock"})
            garage.push_back(test::PieceOf(m->garage->transform().FindDeep(name)->gameObject()));
        EXPECT_TRUE(test::ApartAndInside(garage, test::SafeAreaRect()));
        EXPECT_TRUE(TextsFit(*m->garage));
        m->garage->SetActive(false);

        // These four panels get the text check only, one at a time, each switched off before the
        // next is shown.
        for (GameObject* panel :
             {m->settingPanel.Get(), m->quitPanel.Get(), m->privacyPanel.Get(), m->dailyBonus.Get()}) {
            panel->SetActive(true);
            Frames(1);
            EXPECT_TRUE(TextsFit(*panel)) << panel->name();
            panel->SetActive(false);
        }
    }
}

TEST_F(MenuSceneTest, BackClosesWhatIsOnTopOneStepAtATime) {
    m->mainMenu->SelectionPanelBtn();
    m->navigation->PressedMissionMode(2);
    Frames(40);
    Back();  // the level grid goes back to the modes
    EXPECT_TRUE(m->selectionPanel->activeSelf());
    // The selection panel stays active through this step, so its flag alone cannot tell the modes
    // from the level grid; the direction of the first mode tween does.
    EXPECT_TRUE(m->navigation->missionModeAnim.front()->isForward());
    Back();  // the selection goes
    EXPECT_TRUE(m->mainPanel->activeSelf());
    EXPECT_FALSE(m->selectionPanel->activeSelf());
    m->mainMenu->PrivacyPolicy();
    Back();
    EXPECT_FALSE(m->privacyPanel->activeSelf());
    EXPECT_TRUE(m->mainPanel->activeSelf());
    Back();  // the main panel asks to quit
    EXPECT_TRUE(m->quitPanel->activeSelf());
    Back();  // and back again closes the question
    EXPECT_FALSE(m->quitPanel->activeSelf());
    EXPECT_TRUE(m->mainPanel->activeSelf());
    // Escape on the main panel must only raise the question, and Escape on the question must only
    // close it, so neither press may have requested a quit.
    EXPECT_FALSE(Application::isQuitRequested());
}

TEST_F(MenuSceneTest, EachTopButtonOpensItsScreenAndBackClosesIt) {
    auto click = [this](const Ref<Button>& b) {
        EXPECT_TRUE(test::Click(*b, [this](int n) { Frames(n); })) << b->gameObject().name();
    };
    for (const Ref<Button>& b : {m->store, m->freeCash}) {
        click(b);
        // PopUpObj is set while a page is open and empty once Back has closed it, so one loop can
        // check both buttons the same way.
        EXPECT_TRUE(m->navigation->PopUpObj) << b->gameObject().name();
        Back();
        EXPECT_FALSE(m->navigation->PopUpObj) << b->gameObject().name();
    }
    click(m->garageButton);
    EXPECT_TRUE(m->garage->activeInHierarchy());
    EXPECT_FALSE(m->mainPanel->activeSelf()) << "the garage shows its stage instead";
    Back();
    // Opening is checked with activeInHierarchy, which needs the ancestors active as well. Closing
    // is checked with activeSelf, which shows that the panel itself was switched off and not
    // merely a parent.
    EXPECT_FALSE(m->garage->activeSelf());
    EXPECT_TRUE(m->mainPanel->activeInHierarchy());
    click(m->dailyBonusButton);
    EXPECT_TRUE(m->dailyBonus->activeInHierarchy());
    Back();
    EXPECT_FALSE(m->dailyBonus->activeSelf());
    EXPECT_TRUE(m->mainPanel->activeInHierarchy());
}

}  // namespace
}  // namespace sky
