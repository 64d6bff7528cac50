// The front end's components on a bare engine: the loading screens' progress, activation and
// interstitial, the splash's timing and its one tap, the main menu's switches and back navigation,
// and the small pop-ups.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/store/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ads_fixture.h"
#include "game/core/prefs_keys.h"
#include "game/ui/fade_out_controller.h"
#include "game/ui/loading.h"
#include "game/ui/main_menu_script.h"
#include "game/ui/pop_ups.h"
#include "game/ui/splash.h"
#include "game/vehicles/game_control.h"
#include "kit/tween/tween_components.h"

namespace sky {
namespace {

// Registers three nearly empty scenes, counts how often each is built and begins in "Other", so
// that a switch to the menu or the game can be seen. Ad requests are read back from the calls the
// fixture's sdk records.
class FrontEndTest : public test::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        builds = {};
        for (const char* name : {"MainMenu", "Gameplay", "Other"})
            SceneManager::RegisterScene(name, [this, name] {
                ++builds[name];
                CreateGameObject(std::string("in") + name);
            });
        engine->LoadSceneNow(SceneManager::GetSceneByName("Other").buildIndex);
    }
    // An ads manager with an interstitial ready.
    AdsManager* ReadyAds() {
        // The calls made while the manager starts are cleared after one frame, so a test counts
        // just what its own steps cause.
        AdsManager* ads = MakeManager();
        sdk->interstitialReady = true;
        Frames(1);
        sdk->calls.clear();
        return ads;
    }
    int Interstitials() const { return sdk->Count("ShowInterstitial"); }

    std::map<std::string, int> builds;
};

TEST(LoadingPercentTextTest, HundredthsInTheShortestForm) {
    // The percentage is rounded to two decimals and trailing zeros go: 0.455 gives 45.5, and
    // 0.00001 is 0.001 per cent, which rounds to 0.
    const std::pair<float, const char*> cases[] = {{0.9f, "90 %"},   {0.455f, "45.5 %"}, {0.1234f, "12.34 %"},
                                                   {0.f, "0 %"},     {1.f, "100 %"},     {0.5f, "50 %"},
                                                   {0.00001f, "0 %"}};
    for (const auto& [progress, text] : cases) EXPECT_EQ(LoadingPercentText(progress), text) << progress;
}

TEST_F(FrontEndTest, LoadingTheGameAsksForOneInterstitialHalfWayAndShowsNinetyBeforeItLetsTheSceneIn) {
    for (const char* scene : {"Gameplay", "MainMenu"}) {
        SCOPED_TRACE(scene);
        ReadyAds();
        // The overlay survives here so the test can read it after the switch.
        GameObject* go = Make("Overlay");
        DontDestroyOnLoad(go);
        auto* loading = go->AddComponent<Loading>();
        loading->LoadingPercentage = Make("Pct", &go->transform())->AddComponent<Text>();
        loading->LoadScene(scene);
        const bool game = std::string(scene) == "Gameplay";
        EXPECT_EQ(loading->ShowAds, game);
        std::vector<std::pair<std::string, std::string>> seen;  // text and active scene after each frame
        std::string textAtAd;
        for (int i = 0; i < 12; ++i) {
            Frames(1);
            // Keeps the text of the first frame in which the ad request is seen; later frames
            // leave it alone.
            if (textAtAd.empty() && Interstitials() > 0) textAtAd = loading->LoadingPercentage->text;
            seen.emplace_back(loading->LoadingPercentage->text, SceneManager::GetActiveScene().name);
        }
        EXPECT_EQ(Interstitials(), game ? 1 : 0);
        // "90 %" for the single frame at whose end the new scene comes in.
        int ninety = 0;
        for (size_t i = 0; i < seen.size(); ++i) {
            if (seen[i].first != "90 %") continue;
            ++ninety;
            EXPECT_EQ(seen[i].second, scene);
            // Protects the read of seen[i - 1], whose unsigned index would wrap round at 0.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(seen[i - 1].second, "Other");
        }
        EXPECT_EQ(ninety, 1);
        // The first frame past half way: the engine's test load moves 0.15 a frame.
        if (game) {
            // 0.45 after three frames is still short of half; 0.6 after four is the first value
            // past it.
            EXPECT_EQ(textAtAd, "60 %");
        }
        // The overlay outlives scene switches, so it has to be removed by hand, and "Other" must
        // be active again because the next pass expects it before its own switch.
        Destroy(go);
        engine->LoadSceneNow(SceneManager::GetSceneByName("Other").buildIndex);
    }
}

TEST_F(FrontEndTest, LoadingWithoutAnAdsManagerStillLoads) {
    auto* loading = Make("Overlay")->AddComponent<Loading>();
    // Here the scene is given by build index. ShowAds is set for the game scene even with no
    // manager to ask, and the load must not wait for one.
    loading->LoadScene(SceneManager::GetSceneByName("Gameplay").buildIndex);
    EXPECT_TRUE(loading->ShowAds);
    Frames(20);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Gameplay");
}

TEST_F(FrontEndTest, ALoadingScreenEnabledAgainLoadsAgain) {
    GameObject* go = Make("LoadingScreen");
    {
        // The object is switched off before the scope ends, so the first enabling is the
        // SetActive(true) below, with OnStart and the scene name already set.
        Engine::BuildScope build;
        auto* l = go->AddComponent<LaodingScene>();
        l->OnStart = true;
        l->LoadSceneName = "Gameplay";
        go->SetActive(false);
    }
    go->SetActive(true);
    auto* l = go->GetComponent<LaodingScene>();
    // Enabling starts the load at once, before a frame has run, so its handle can be kept here and
    // compared with the second one.
    const auto first = l->asop;
    ASSERT_TRUE(first);
    EXPECT_TRUE(l->isLoading);
    EXPECT_TRUE(l->isAddShowing);
    Frames(1);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_NE(l->asop, first) << "a second load";
    Frames(5);
    EXPECT_FALSE(l->isAddShowing) << "cleared once the load passes half way";
    Frames(10);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Gameplay");
    // Two loads were begun, yet the scene comes in once.
    EXPECT_EQ(builds["Gameplay"], 1);
}

TEST_F(FrontEndTest, AnOldLoadingBarGoesWhenItsLoadIsDone) {
    GameObject* go = Make("Bar");
    // Kept across the switch, so that its disappearance is the bar's own doing and not the scene
    // change's.
    DontDestroyOnLoad(go);
    auto* bar = go->AddComponent<Loding_>();
    bar->SceneName = "MainMenu";
    const Ref<GameObject> keep = go;
    Frames(6);
    EXPECT_TRUE(bar->isAdd);
    Frames(10);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
    EXPECT_FALSE(keep) << "removed itself";
}

// ---- the splash ----

class SplashTest : public FrontEndTest {
protected:
    // The base set-up comes first because it loads "Other"; the splash objects made after it
    // belong to that scene and go with it when the menu loads.
    void SetUp() override {
        FrontEndTest::SetUp();
        frameTime = 0.05f;
        GameObject* go = Make("Splash");
        // The scope lasts to the end of this method, so the sequence starts with its text, cover
        // and art wired.
        Engine::BuildScope build;
        sequence = go->AddComponent<splash>();
        ui = go->AddComponent<SplashUI>();
        ui->Loading_txt = Make("Text")->AddComponent<Text>();
        cover = Make("Cover")->AddComponent<Image>();
        auto* fade = cover->gameObject().AddComponent<FadeOutController>();
        fade->SetEnabled(false);
        sequence->fadeOut = fade;
        auto* grow = Make("Art")->AddComponent<kit::ScaleTween>();
        grow->to = {2, 2, 2};
        grow->SetEnabled(false);
        sequence->scaler = grow;
    }
    splash* sequence = nullptr;
    SplashUI* ui = nullptr;
    Image* cover = nullptr;
};

TEST_F(SplashTest, WithoutATapTheMenuComesSixSecondsAfterTheStart) {
    Seconds(0.9f);
    EXPECT_FALSE(sequence->fadeOut->enabled());
    // The waits add up to 0.9, 1.2, 5.8 and 6.2 s, on either side of the 1 s and 6 s marks by at
    // least two frames of 0.05 s.
    Seconds(0.3f);
    EXPECT_TRUE(sequence->scaler->enabled()) << "the picture grows after 1 s";
    Seconds(4.6f);  // 5.8 s
    EXPECT_EQ(builds["MainMenu"], 0);
    Seconds(0.4f);
    EXPECT_EQ(builds["MainMenu"], 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
}

TEST_F(SplashTest, TwoQuickTapsAskForTheMenuOnce) {
    Seconds(0.5f);
    ui->SceneChange();
    ui->SceneChange();
    EXPECT_EQ(ui->Loading_txt->text, "Loading...");
    Frames(1);
    EXPECT_EQ(builds["MainMenu"], 1);
    // 0.5 + 8 s is well past the 6 s mark, where a sequence still running would load the menu a
    // second time.
    Seconds(8);
    EXPECT_EQ(builds["MainMenu"], 1) << "the splash and its sequence went with the load";
}

// ---- the main menu ----

class MainMenuTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // These are static and keep what an earlier test left in them.
        AudioListener::pause = false;
        AudioListener::volume = 1;
    }
    MainMenuScript* MakeMenu() {
        GameObject* go = Make("MainCanvas");
        Engine::BuildScope build;
        menu = go->AddComponent<MainMenuScript>();
        // The first pair gives the list its type and the other braces convert to it, so a new
        // entry must be a member of the same type.
        for (auto [field, name] : {std::pair{&MainMenuScript::mainMenuPanel, "Main"},
                                   {&MainMenuScript::settingPanel, "Settings"},
                                   {&MainMenuScript::quitPanel, "Quit"},
                                   {&MainMenuScript::selectionPanel, "Selection"},
                                   {&MainMenuScript::privacyPanel, "Privacy"},
                                   {&MainMenuScript::MusicOn, "MusicOn"},
                                   {&MainMenuScript::MusicOff, "MusicOff"},
                                   {&MainMenuScript::loading, "Loading"}}) {
            GameObject* p = Make(name, &go->transform());
            p->SetActive(std::string(name) == "Main");
            menu->*field = p;
        }
        menu->can = go;
        return menu;
    }
    // The four panels that replace one another. Privacy, loading and the music icons are left out,
    // so Shown does not report them.
    std::vector<GameObject*> Panels() const {
        return {menu->mainMenuPanel.Get(), menu->settingPanel.Get(), menu->quitPanel.Get(),
                menu->selectionPanel.Get()};
    }
    // Only `name` of the four panels shown.
    void ShowOnly(const char* name) {
        for (GameObject* p : Panels()) p->SetActive(p->name() == name);
    }
    // Joins the names, so two panels open at once read as "MainSettings" and fail a comparison
    // with a single name.
    std::string Shown() const {
        std::string s;
        for (GameObject* p : Panels())
            if (p->activeSelf()) s += p->name();
        return s;
    }
    MainMenuScript* menu = nullptr;
};

TEST_F(MainMenuTest, StartsWithTheBannerItsCanvasAndTheAdFreeModeEnded) {
    AdsManager* ads = ReadyAds();
    // Both values are stored before the menu exists, because its start acts on them.
    Prefs::SetString(prefs_keys::RemoveAds, "true");
    Prefs::SetInt(prefs_keys::Music, 1);
    MakeMenu();
    EXPECT_EQ(ads->CanvasObj.Get(), &menu->gameObject()) << "its own object when created";
    Frames(1);
    EXPECT_EQ(sdk->Count("DisplayBanner"), 1);
    EXPECT_EQ(ads->CanvasObj.Get(), menu->can.Get());
    EXPECT_EQ(Prefs::GetString(prefs_keys::RemoveAds), "false");
    EXPECT_TRUE(menu->MusicOn->activeSelf());
    EXPECT_FALSE(menu->MusicOff->activeSelf());
    // Interstitials are back at once.
    menu->SettingButton();
    EXPECT_EQ(Interstitials(), 1);
    EXPECT_EQ(Shown(), "Settings");
}

// True flips the stored switch and false turns it off whatever it was. From 0, {true, false, true}
// goes 1, 0, 1; a stored 7 counts as on, so one flip gives 0. The listener and the two icons must
// follow the stored value.
TEST_F(MainMenuTest, MusicSwitchTable) {
    struct Case {
        int stored;
        std::vector<bool> calls;
        int music;  // "Music" after the calls
    };
    const Case cases[] = {
        {0, {true}, 1},  {1, {true}, 0},       {0, {false}, 0},
        {1, {false}, 0}, {0, {true, true}, 0}, {0, {true, false, true}, 1},
        {7, {true}, 0},  // any non-zero reads as on
    };
    MakeMenu();
    Frames(1);
    for (const Case& c : cases) {
        Prefs::SetInt(prefs_keys::Music, c.stored);
        for (bool b : c.calls) menu->ChangeMusicSettings(b);
        const bool on = c.music == 1;
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", " << c.calls.size() << " calls");
        EXPECT_EQ(Prefs::GetInt(prefs_keys::Music), c.music);
        EXPECT_EQ(AudioListener::pause, !on);
        EXPECT_FLOAT_EQ(AudioListener::volume, on ? 1.f : 0.f);
        EXPECT_EQ(menu->MusicOn->activeSelf(), on);
        EXPECT_EQ(menu->MusicOff->activeSelf(), !on);
    }
    EXPECT_EQ(Prefs::GetInt(prefs_keys::music, 0), 0) << "the vehicles' switch is another key";
}

TEST_F(MainMenuTest, SoundButtonTwiceGivesBackTheSwitch) {
    MakeMenu();
    for (int start : {0, 1}) {
        Prefs::SetInt(prefs_keys::sound, start);
        // Each call flips the stored value at once, with no frame needed: 0 goes to 1 and back to
        // 0.
        menu->setSound();
        EXPECT_EQ(Prefs::GetInt(prefs_keys::sound), start == 0 ? 1 : 0);
        menu->setSound();
        EXPECT_EQ(Prefs::GetInt(prefs_keys::sound), start);
    }
}

TEST_F(MainMenuTest, BackGoesOnePanelUpAndOnlyTheMainPanelAsksToQuitAfterAnAd) {
    ReadyAds();
    MakeMenu();
    Frames(1);
    struct Case {
        const char* shown;
        const char* after;
        int interstitials;
    };
    // The last row shows none of the four panels, and back must then neither open one nor ask for
    // an ad.
    const Case cases[] = {{"Main", "Quit", 1},
                          {"Settings", "Main", 0},
                          {"Quit", "Main", 0},
                          {"Selection", "Main", 0},
                          {"", "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        ShowOnly(c.shown);
        // Cleared for each row, or the ad from "Main" would count in the rows after it.
        sdk->calls.clear();
        // QuitButton doubles as the back action: from the main panel it opens the quit question,
        // from the other three it returns to the main panel.
        menu->QuitButton();
        EXPECT_EQ(Shown(), c.after);
        EXPECT_EQ(Interstitials(), c.interstitials);
    }
}

TEST_F(MainMenuTest, PanelsPlayRateAndQuit) {
    ReadyAds();
    MakeMenu();
    Frames(1);
    menu->SelectionPanelBtn();
    EXPECT_EQ(Shown(), "Selection");
    EXPECT_EQ(Interstitials(), 0);
    menu->PrivacyPolicy();
    EXPECT_TRUE(menu->privacyPanel->activeSelf());
    menu->PrivacyCancel();
    EXPECT_FALSE(menu->privacyPanel->activeSelf());
    menu->GamePlayButton();
    EXPECT_TRUE(menu->loading->activeSelf());
    // The calls have not been cleared since ReadyAds, so 1 also shows that the privacy panel
    // brought no ad.
    EXPECT_EQ(Interstitials(), 1);
    menu->RateUs();
    EXPECT_EQ(Application::lastOpenedURL(), "market://details?id=com.skylineheroes.game");
    EXPECT_FALSE(Application::isQuitRequested());
    menu->YesQuit();
    EXPECT_TRUE(Application::isQuitRequested());
}

TEST_F(MainMenuTest, TheAdFreeModeComesWithAWatchedVideoAndItsHandlerGoes) {
    AdsManager* ads = ReadyAds();
    MakeMenu();
    Frames(1);
    sdk->rewardedAvailable = true;
    // The request itself just shows the video; the ad-free value is checked after the SDK reports
    // the reward and a frame has run.
    menu->RemoveAds("any");
    EXPECT_EQ(sdk->Count("ShowRewardedVideo"), 1);
    sdk->RaiseReward("DefaultRewardedVideo");
    Frames(1);
    EXPECT_EQ(Prefs::GetString(prefs_keys::RemoveAds), "true");
    // A handler left in the list could run again for the next rewarded video.
    EXPECT_TRUE(ads->onRewardedVideoCallBack.items().empty());
    menu->SettingButton();
    EXPECT_EQ(Interstitials(), 0) << "ad-free now";
}

// ---- small pop-ups ----

TEST_F(FrontEndTest, ThePolicyPopUpComesEveryFourthEnablingInARun) {
    int made = 0;
    GameObject* canvas = Make("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* go = Make("Panel");
    PolicyPopUp* policy = nullptr;
    {
        Engine::BuildScope build;
        policy = go->AddComponent<PolicyPopUp>();
        // The prefab is a name and a function that builds the object, so counting its calls counts
        // the pop-ups. It has to be set inside the scope, because the first enabling comes when
        // the scope ends.
        policy->popUpPrefab = {"Policy", [&made](GameObject&) { ++made; }};
    }
    EXPECT_EQ(made, 1) << "the first enabling";
    EXPECT_EQ(policy->popUpParent.Get(), canvas) << "the first canvas of the scene";
    // With one pop-up in four enablings, the 1st is followed by the 5th and then the 9th, so eight
    // give two.
    for (int i = 2; i <= 8; ++i) {
        go->SetActive(false);
        go->SetActive(true);
    }
    EXPECT_EQ(made, 2) << "the 1st and 5th of eight";

    Prefs::SetFloat(prefs_keys::PolicyAgreed, 1.f);
    // Once the policy is agreed, an enabling neither shows the pop-up nor moves the counter.
    const int counter = PolicyPopUp::PopUpEnablingCounter;
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(PolicyPopUp::PopUpEnablingCounter, counter);
}

TEST_F(FrontEndTest, AfterARestartTheNextEnablingBringsThePolicyUpAgain) {
    // The counter is static and would outlive an engine. Left at 2 it would keep the next enabling
    // quiet, so a new engine has to start the count afresh.
    PolicyPopUp::PopUpEnablingCounter = 2;
    // The old engine must be gone before the next is made; assigning directly would build the new
    // one while the old still lived.
    engine.reset();
    engine = std::make_unique<Engine>();
    Prefs::UseMemory();
    int made = 0;
    {
        Engine::BuildScope build;
        Make("Panel")->AddComponent<PolicyPopUp>()->popUpPrefab = {"Policy",
                                                                   [&made](GameObject&) { ++made; }};
    }
    EXPECT_EQ(made, 1);
}

TEST_F(FrontEndTest, TheStorePanelGoesInTheMenuAndOnlyHidesInALevel) {
    for (const char* scene : {"MainMenu", "Gameplay"}) {
        // The active scene decides what the back button does, so it is switched before the store
        // is made.
        engine->LoadSceneNow(SceneManager::GetSceneByName(scene).buildIndex);
        GameObject* go = Make("Store");
        auto* store = go->AddComponent<menu::Store>();
        // The Ref turns null when the object is destroyed, which tells a removed panel from a
        // hidden one.
        const Ref<GameObject> keep = go;
        store->BackBtnClicked();
        Frames(1);
        const bool menuScene = std::string(scene) == "MainMenu";
        EXPECT_EQ(static_cast<bool>(keep), !menuScene) << scene;
        if (!menuScene) {
            EXPECT_FALSE(keep->activeSelf());
        }
    }
}

TEST_F(FrontEndTest, PlayerSelectionShowsTheSkinTheControllerHolds) {
    Avatar avatars[4] = {{"a1"}, {"a2"}, {"a3"}, {"a4"}};
    // Made before the selection, so that it can be found when the selection starts at the end of
    // the scope.
    auto* control = Make("GameControl")->AddComponent<GameControl>();
    control->selectedplayer = 3;
    GameObject* go = Make("Models");
    Animator* animator = nullptr;
    PlayerSelection* select = nullptr;
    {
        Engine::BuildScope build;
        animator = go->AddComponent<Animator>();
        select = go->AddComponent<PlayerSelection>();
        for (int i = 0; i < 4; ++i) {
            GameObject* model = Make("Model" + std::to_string(i));
            model->SetActive(false);
            select->playerList.emplace_back(model);
            select->playerAvatars.push_back(&avatars[i]);
        }
    }
    // Player numbers start at 1 and list positions at 0, so 3 picks avatars[2] and playerList[2].
    EXPECT_EQ(animator->avatar, &avatars[2]);
    EXPECT_TRUE(select->playerList[2]->activeSelf());
    EXPECT_FALSE(select->playerList[0]->activeSelf());
    select->SelectPlayer(9);  // a damaged skin number: nothing changes
    EXPECT_EQ(animator->avatar, &avatars[2]);
}

}  // namespace
}  // namespace sky
