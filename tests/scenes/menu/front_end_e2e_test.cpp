// The front end end to end, headless, through the real scenes in the app's order and the player's own
// clicks: the splash, the menu, a mission mode and a level, the loading screen's bar rising while the
// level loads behind it, the garage level, and Home back to the menu with the wallet as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/carservice/ui_manager.h"
#include "game/core/prefs_keys.h"
#include "game/crosspromo/more_games_panels.h"
#include "game/missions/level_selection.h"
#include "game/ui/main_menu_script.h"
#include "game/ui/pop_ups.h"
#include "kit/ads/ad_sdk_host.h"
#include "kit/ads/ads_test_support.h"
#include "kit/hud/in_game_ui.h"
#include "scenes/city/city_scene.h"
#include "scenes/city/level_setup.h"
#include "scenes/menu/loading_screen.h"
#include "scenes/menu/menu_scene.h"
#include "scenes/service/service_scene.h"
#include "scenes/splash/splash_scene.h"
#include "support/engine_fixture.h"
#include "support/ui_clicks.h"

namespace sky {
namespace {

class FrontEndE2ETest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // An SDK with no ad ever ready: the house ads' own timing would put an interstitial over the
        // pause screen on a loaded machine now and then.
        engine->GetSystem<AdSdkHost>().Install(std::make_unique<test::FakeAdSdk>());
        splash_scene::RegisterSplashScene();
        menu::RegisterMenuScene();
        city::CityOptions city = city::GameplayCityOptions();
        city.navCacheFolder = std::filesystem::path(::testing::TempDir()) / "skyline-frontend-navcache";
        city.trafficCars = 0;
        city.pedestrians = 0;
        city::RegisterCityScene(city);
        service::RegisterServiceScene();
    }

    // Click where the player sees the control; it must be the top-most target there.
    void Click(Component* c) {
        EXPECT_TRUE(test::ClickShown(c, [this](int n) { Frames(n); }));
    }
    static Button* ButtonNamed(GameObject& under, std::string_view name) {
        return test::ButtonNamed(under, name);
    }
    static std::string Active() { return SceneManager::GetActiveScene().name; }
};

TEST_F(FrontEndE2ETest, SplashMenuModeLevelLoadingGarageAndHomeAgain) {
    Prefs::SetInt(prefs_keys::TotalCash, 1234);
    ASSERT_TRUE(engine->LoadSceneNow(0));
    ASSERT_EQ(Active(), "Splash");
    Frames(30);
    splash_scene::SplashScene& splash = splash_scene::SplashScene::Current();
    Click(splash.tap.Get());
    ASSERT_EQ(Active(), "MainMenu");

    // The policy pop-up greets the first arrival; its OK closes it.
    menu::MenuScene& m = menu::MenuScene::Current();
    Frames(2);
    PopUp* policy = FindObjectOfType<PopUp>();
    ASSERT_NE(policy, nullptr);
    Click(ButtonNamed(policy->gameObject(), "OkButton"));
    Frames(1);
    EXPECT_EQ(FindObjectOfType<PopUp>(), nullptr);
    EXPECT_EQ(m.mainMenu->cashTxt->text, "1234");

    // Missions, medium mode: a fresh mode opens level 1 only.
    Click(m.missions.Get());
    ASSERT_TRUE(m.selectionPanel->activeInHierarchy());
    Click(m.medium.Get());
    Frames(40);  // the modes slide out, the levels in
    EXPECT_EQ(UIController::SelectedMissionMode, 2);
    EXPECT_EQ(Prefs::GetInt(prefs_keys::MissionMode_(2), 0), 1);
    Click(m.levels[1].Get());  // locked: nothing happens
    EXPECT_FALSE(m.levelPlay->gameObject().activeSelf());
    Click(m.levels[0].Get());
    EXPECT_EQ(UIController::SelectedLevel, 1);
    ASSERT_TRUE(m.levelPlay->gameObject().activeInHierarchy());

    // Play: the loading screen's bar rises while the level's garage builds behind it, then it takes over.
    Click(m.levelPlay.Get());
    ASSERT_TRUE(m.levelLoading->activeInHierarchy());
    const Ref<Image> bar = menu::LoadingBarOf(*m.levelLoading);
    ASSERT_TRUE(bar);
    std::vector<float> fills;
    // Headless frames are quick: the navmesh's loading thread may take many of them.
    for (int i = 0; i < 100000 && Active() == "MainMenu"; ++i) {
        Frames(1);
        if (bar) fills.push_back(bar->fillAmount);
    }
    ASSERT_EQ(Active(), "CarService");
    EXPECT_EQ(service::ServiceScene::Current().plan.bays.size(), 2u) << "medium level 1 has two tasks";
    for (size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]) << "frame " << i;
    std::vector<float> steps = fills;
    steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
    EXPECT_GE(steps.size(), 5u) << "the bar moved in steps while the level loaded, not in one go";
    EXPECT_LT(fills.front(), 0.3f);
    EXPECT_GT(fills.back(), 0.75f);

    // Home from the pause screen: back in the menu with the wallet as it was.
    Frames(5);
    service::ServiceScene& level = service::ServiceScene::Current();
    if (Transform* ok = level.ui->transform().FindDeep("OkButton"))  // the first level's controls pop-up
        Click(ok->gameObject().GetComponent<Button>());
    Click(level.pause.Get());
    ASSERT_TRUE(level.pauseHome->gameObject().activeInHierarchy());
    Click(level.pauseHome.Get());
    Frames(1);
    ASSERT_EQ(Active(), "MainMenu");
    Frames(2);
    menu::MenuScene& again = menu::MenuScene::Current();
    EXPECT_TRUE(again.mainPanel->activeInHierarchy());
    EXPECT_EQ(again.mainMenu->cashTxt->text, "1234");
    EXPECT_EQ(UIController::SelectedMissionMode, 2) << "the choice outlives the scenes";
    EXPECT_EQ(Prefs::GetString(prefs_keys::RemoveAds), "false");
}

// The menu's more-games list slides its games; each loading screen promotes one of them over its bar and
// closes the promotion with it, so the next visit shows one again.
TEST_F(FrontEndE2ETest, TheMenuListsMoreGamesAndEveryLoadingScreenPromotesOne) {
    ASSERT_TRUE(engine->LoadSceneNow(1));
    ASSERT_EQ(Active(), "MainMenu");
    Frames(2);
    if (PopUp* policy = FindObjectOfType<PopUp>()) policy->BackBtn();
    const Ref<MoreGameData> data = menu::MenuScene::Current().moreGamesData;
    ASSERT_TRUE(data);
    for (int visit = 0; visit < 2; ++visit) {
        SCOPED_TRACE(visit);
        menu::MenuScene& m = menu::MenuScene::Current();
        EXPECT_EQ(m.moreGamesData.Get(), data.Get()) << "one catalogue a run";
        MoreGames_MainMenu& list = *m.moreGamesList;
        ASSERT_TRUE(FramesUntil([&] { return list.currentGame.Get() != nullptr; }));
        EXPECT_EQ(list.gamesList.size(), static_cast<size_t>(data->count));
        EXPECT_TRUE(list.GetComponent<Image>()->enabled());
        Frames(40);  // slid in
        MoreGamesList& shown = *list.currentGame;
        EXPECT_EQ(shown.title->text, shown.myData->name);
        Click(shown.Download.Get());
        EXPECT_EQ(Application::lastOpenedURL(), shown.myData->path);

        Click(m.missions.Get());
        Click(m.easy.Get());
        Frames(40);
        // The daily bonus may greet the day's first visit.
        if (m.dailyBonus->activeInHierarchy()) Click(ButtonNamed(*m.dailyBonus, "CloseButton"));
        Click(m.levels[0].Get());
        Click(m.levelPlay.Get());
        ASSERT_TRUE(m.levelLoading->activeInHierarchy());
        ASSERT_TRUE(data->tempInterstitial);
        auto* promo = data->tempInterstitial->GetComponent<MoreGames_Loading>();
        ASSERT_TRUE(FramesUntil([&] { return promo->myData.has_value(); }));
        EXPECT_EQ(promo->title->text, data->GameName[static_cast<size_t>(data->gameIndex)]);
        EXPECT_TRUE(test::IsTopMostAt(test::ScreenCentreOf(*promo->download), promo->download->gameObject()));
        for (int i = 0; i < 100000 && Active() == "MainMenu"; ++i) Frames(1);
        ASSERT_EQ(Active(), "CarService");
        EXPECT_FALSE(data->IsIntertitial);
        EXPECT_FALSE(data->tempInterstitial);
        engine->LoadSceneNow(1);
        Frames(2);
    }
}

}  // namespace
}  // namespace sky
