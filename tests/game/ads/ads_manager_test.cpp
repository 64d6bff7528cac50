/*
 * Drives an AdsManager against a fake ad SDK that records its calls as strings, and checks what
 * reaches that SDK, which reward handlers run, and what ends up in the preferences, the event
 * record and the scene. A typical test makes the manager, steps frames or seconds so that start-up
 * and delayed routines run, raises SDK events by hand, and then reads the recorded calls or a
 * journal of probe names. After raising an event the tests step at least one frame before they
 * look at its result. The call list fills from start-up on, so tests that compare it exactly clear
 * it first.
 */
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/core/time.h"
#include "engine/store/prefs.h"
#include "game/ads/analytics_record.h"
#include "game/ads/loading_overlay.h"
#include "game/core/prefs_keys.h"

using namespace sky;
using sky::test::AdsFixture;
using sky::test::RewardProbe;

namespace {

using AdsManagerTest = AdsFixture;

// ---- start-up and the singleton ----

TEST_F(AdsManagerTest, StartInitialisesTheSdkAndLoadsAfterOneSecond) {
    // MakeManager returns before the SDK is initialised, so a key set here, ahead of the first
    // frame, is still the one that Init receives.
    AdsManager* m = MakeManager();
    m->AppKey = "scene-key";
    Frames(1);
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"Init:scene-key"}));
    // The load is due one second after start-up. One frame plus 0.9 s stays short of that, and the
    // further 0.15 s brings the total to about 1.05 s, just past it.
    Seconds(0.9f);
    EXPECT_EQ(sdk->Count("LoadInterstitial"), 0);
    Seconds(0.15f);
    EXPECT_EQ(sdk->Count("LoadInterstitial"), 1);
    EXPECT_EQ(sdk->Count("LoadBanner:Bottom"), 1);
}

TEST_F(AdsManagerTest, DefaultAppKeyComesFromTheSettings) {
    MakeManager();
    Frames(1);
    EXPECT_EQ(sdk->Count("Init:" + std::string(ads_settings::kAppKey)), 1);
}

TEST_F(AdsManagerTest, SecondManagerDestroysItselfWhenCreated) {
    AdsManager* first = MakeManager();
    AdsManager* second = MakeManager("SecondAds");
    // A Ref is kept because the object is destroyed in the frames below. The Ref then tests false,
    // where the raw pointer would be left dangling.
    Ref<GameObject> secondObject = &second->gameObject();
    EXPECT_EQ(AdsManager::Instance.Get(), first);
    Frames(2);
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(sdk->ListenerCount(), 1u) << "the second one never listened to the SDK";
    EXPECT_EQ(sdk->CountPrefix("Init:"), 1) << "nor started";

    // Once the live one is gone, the next one created takes over.
    Destroy(first->gameObject());
    // Instance is expected to be empty only after this frame, once the destruction has taken
    // effect.
    Frames(1);
    EXPECT_FALSE(AdsManager::Instance);
    AdsManager* third = MakeManager("ThirdAds");
    EXPECT_EQ(AdsManager::Instance.Get(), third);
}

TEST_F(AdsManagerTest, DisabledManagerHearsNoSdkEvents) {
    std::vector<std::string> j;
    AdsManager* m = MakeManager();
    Frames(1);
    RewardProbe* p = MakeProbe("menu", &j);
    p->Register();
    m->SetEnabled(false);
    EXPECT_EQ(sdk->ListenerCount(), 0u);
    // A reward raised while the manager is disabled is lost, not queued. After re-enabling, the
    // journal holds a single "menu", which comes from the second raise.
    sdk->RaiseReward("DefaultRewardedVideo");
    Frames(1);
    EXPECT_TRUE(j.empty());
    m->SetEnabled(true);
    sdk->RaiseReward("DefaultRewardedVideo");
    Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"menu"}));
}

TEST_F(AdsManagerTest, ReplacedSdkKeepsTheManagerListening) {
    std::vector<std::string> j;
    MakeManager();
    Frames(1);
    MakeProbe("menu", &j)->Register();
    auto platform = std::make_unique<sky::test::FakeAdSdk>();
    // The raw pointer is taken before the move, since platform is empty once the host owns the
    // SDK.
    sky::test::FakeAdSdk* next = platform.get();
    engine->GetSystem<AdSdkHost>().Install(std::move(platform));
    sdk = nullptr;  // gone with the old SDK
    next->RaiseReward("x");
    Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"menu"}));
    EXPECT_EQ(next->ListenerCount(), 1u);
}

// ---- interstitials ----

TEST_F(AdsManagerTest, AdFreeModeNeverReachesTheSdk) {
    struct Case {
        const char* removeAds;  // nullptr: key absent
        bool shows;
    };
    // Only the exact text "true" stops the ads. "TRUE" and an absent key both still show them, so
    // the comparison is case-sensitive. Each of the four values runs with both settings of
    // sceneSwitch, which makes eight rounds.
    for (const Case c : {Case{"true", false}, Case{"false", true}, Case{nullptr, true}, Case{"TRUE", true}}) {
        for (bool sceneSwitch : {false, true}) {
            Prefs::DeleteAll();
            if (c.removeAds) Prefs::SetString(prefs_keys::RemoveAds, c.removeAds);
            // The first round makes the manager and later rounds reuse it, because a second
            // manager would destroy itself. The loop steps no frames, so start-up calls cannot
            // slip into the cleared list.
            AdsManager* m = AdsManager::Instance ? AdsManager::Instance.Get() : MakeManager();
            sdk->interstitialReady = true;
            sdk->calls.clear();
            m->ShowInterstitial("LevelEnd", sceneSwitch);
            m->ShowInterstitialTest("LevelEnd");
            const std::string which = c.removeAds ? c.removeAds : "(absent)";
            if (c.shows) {
                // One show is expected from each of the two calls above. The prefix count covers
                // both the bare "ShowInterstitial" and the form with a placement after the colon.
                EXPECT_EQ(sdk->CountPrefix("ShowInterstitial"), 2) << which << " sceneSwitch " << sceneSwitch;
            } else {
                // The message is built only when the expectation fails, that is when the list has
                // an entry, so front() is not reached on an empty list.
                EXPECT_TRUE(sdk->calls.empty()) << "ad-free mode asked the SDK: " << sdk->calls.front();
            }
        }
    }
}

TEST_F(AdsManagerTest, NothingShowsWhileNoInterstitialIsReady) {
    AdsManager* m = MakeManager();
    Frames(1);
    sdk->calls.clear();
    // Start-up may still have a routine waiting, so the count is compared with this baseline and
    // not with zero.
    const size_t routines = m->RoutineCount();
    m->ShowInterstitial("", false);
    m->ShowInterstitial("Pause", true);
    m->ShowInterstitialTest("Pause");
    EXPECT_EQ(sdk->CountPrefix("ShowInterstitial"), 0);
    EXPECT_EQ(m->RoutineCount(), routines) << "no delayed routine either";
}

TEST_F(AdsManagerTest, SceneSwitchShowsThePlacementAtOnceOtherwiseTheDefault) {
    AdsManager* m = MakeManager();
    Frames(1);
    sdk->interstitialReady = true;
    m->ShowInterstitial("MenuToLevel", true);
    EXPECT_EQ(sdk->Count("ShowInterstitial:MenuToLevel"), 1);
    // No frame passes between this call and the checks, so the delayed routine must show the ad
    // within the call itself. What it delays is the step after the show.
    m->ShowInterstitial("Ignored", false);
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 1) << "the delayed routine shows the default placement";
    EXPECT_EQ(sdk->Count("ShowInterstitial:Ignored"), 0);
}

TEST_F(AdsManagerTest, DelayedInterstitialRemovesTheLoaderAfterTwoRealSecondsAtTimeScaleZero) {
    AdsManager* m = MakeManager();
    Frames(1);
    sdk->interstitialReady = true;
    m->ShowAdLoader();
    ASSERT_TRUE(m->LoaderObj);
    // A separate Ref follows the loader object itself, so the checks do not depend on what the
    // manager later does with LoaderObj.
    Ref<GameObject> loader = m->LoaderObj;
    // At time scale zero the game clock stands still while Seconds still passes real time. The
    // loader is there at 1.9 s and gone at 2.05 s, which can only happen if the wait counts real
    // seconds. The final check confirms that game time never moved.
    Time::SetTimeScale(0);
    const float gameTime = Time::time();
    m->ShowInterstitial();
    Seconds(1.9f);
    EXPECT_TRUE(loader) << "removed too early";
    Seconds(0.15f);
    EXPECT_FALSE(loader) << "a game-time wait would never end while paused";
    EXPECT_EQ(Time::time(), gameTime);
}

TEST_F(AdsManagerTest, InterstitialReloadRules) {
    struct Case {
        std::vector<AdEventType> events;
        int loads;
    };
    // Each row raises its events back to back and counts the loads that follow. The second row
    // expects two loads from two events, so reload requests made together are neither merged nor
    // replaced by one another. The last row lists events that must cause no load at all.
    const Case cases[] = {
        {{AdEventType::InterstitialLoadFailed}, 1},
        {{AdEventType::InterstitialShowSucceeded, AdEventType::InterstitialClosed}, 2},
        {{AdEventType::InterstitialReady, AdEventType::InterstitialShowFailed,
          AdEventType::InterstitialOpened, AdEventType::InterstitialClicked, AdEventType::BannerLoadFailed,
          AdEventType::RewardedVideoShowFailed},
         0},
    };
    MakeManager();
    // Without this wait the load due at one second would be counted in the first row.
    Seconds(1.5f);  // past the start-up load
    for (const Case& c : cases) {
        sdk->calls.clear();
        for (AdEventType t : c.events) {
            AdEvent e;
            e.type = t;
            e.error = {AdErrorCode::NoFill, "no fill"};
            sdk->Raise(e);
        }
        Frames(1);
        EXPECT_EQ(sdk->Count("LoadInterstitial"), 0) << "the reload waits a second";
        Seconds(1.05f);
        EXPECT_EQ(sdk->Count("LoadInterstitial"), c.loads) << AdEventName(c.events.front());
    }
}

TEST_F(AdsManagerTest, FailingLoadIsRetriedEverySecond) {
    MakeManager();
    Seconds(1.05f);
    // One load from start-up and one for each of the five failures make 1 + 5 = 6. Every round
    // waits out the one-second delay before the next failure, so the reloads do not overlap.
    for (int i = 0; i < 5; ++i) {
        AdEvent e;
        e.type = AdEventType::InterstitialLoadFailed;
        sdk->Raise(e);
        Seconds(1.05f);
    }
    EXPECT_EQ(sdk->Count("LoadInterstitial"), 6);
}

// ---- rewarded videos ----

TEST_F(AdsManagerTest, UnavailableVideoAsksNothingAndItsHandlerRunsAtTheNextRewardElsewhere) {
    std::vector<std::string> j;
    MakeManager();
    Frames(1);
    RewardProbe* menu = MakeProbe("menu", &j);
    menu->grant = [] { Prefs::SetString(prefs_keys::RemoveAds, "true"); };
    RewardProbe* store = MakeProbe("store", &j);

    sdk->rewardedAvailable = false;
    // The request leaves the handler registered even though no video can play. It therefore runs
    // at the reward that store asks for later, ahead of store's own handler because it was
    // registered first.
    menu->Request();
    EXPECT_EQ(sdk->CountPrefix("ShowRewardedVideo"), 0);
    Seconds(1);
    EXPECT_TRUE(j.empty()) << "nobody is told about an unavailable video";

    sdk->rewardedAvailable = true;
    store->Request();
    EXPECT_EQ(sdk->Count("ShowRewardedVideo"), 1);
    sdk->RaiseReward("DefaultRewardedVideo");
    Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"menu", "store"})) << "registration order";
    EXPECT_EQ(Prefs::GetString(prefs_keys::RemoveAds), "true") << "the ad-free mode is granted too";
    EXPECT_TRUE(AdsManager::Instance->onRewardedVideoCallBack.empty());
}

TEST_F(AdsManagerTest, DoubleRegistrationRunsTwiceAndRemovesBoth) {
    std::vector<std::string> j;
    MakeManager();
    Frames(1);
    RewardProbe* menu = MakeProbe("menu", &j);
    menu->Register();
    menu->Register();
    sdk->RaiseReward("DefaultRewardedVideo");
    Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"menu", "menu"}));
    EXPECT_TRUE(AdsManager::Instance->onRewardedVideoCallBack.empty());
    sdk->RaiseReward("DefaultRewardedVideo");
    Frames(1);
    EXPECT_EQ(j.size(), 2u) << "nothing left registered";
}

TEST_F(AdsManagerTest, RemovalTakesTheLastMatchingPairOnly) {
    std::vector<std::string> j;
    AdsManager* m = MakeManager();
    RewardProbe* a = MakeProbe("a", &j);
    RewardProbe* b = MakeProbe("b", &j);
    const OnRewardedVideoCallBack aMain = a->callBack(), bMain = b->callBack();
    // Entries match only when object and method both agree. This one shares its object with aMain
    // but not its method, while bMain comes from the same accessor on another object.
    const OnRewardedVideoCallBack aOther(a, &RewardProbe::OnOther);
    auto& list = m->onRewardedVideoCallBack;
    list += aMain;
    list += aOther;
    list += bMain;
    list += aMain;
    list += aOther;
    // The list is aMain, aOther, bMain, aMain, aOther. The search starts from the back, so index 3
    // goes and index 0 stays, leaving aMain, aOther, bMain, aOther. A search from the front would
    // leave aOther at index 0, which the checks below would catch.
    list -= aMain;
    ASSERT_EQ(list.size(), 4u);
    EXPECT_TRUE(list.items()[0] == aMain);
    EXPECT_TRUE(list.items()[1] == aOther);
    EXPECT_TRUE(list.items()[2] == bMain);
    EXPECT_TRUE(list.items()[3] == aOther);
    EXPECT_FALSE(list.Remove(OnRewardedVideoCallBack(b, &RewardProbe::OnOther))) << "never registered";
    EXPECT_EQ(list.size(), 4u);
}

TEST_F(AdsManagerTest, HandlersRunOverTheListAsItStoodWhenTheRewardCame) {
    std::vector<std::string> j;
    MakeManager();
    Frames(1);
    RewardProbe* late = MakeProbe("late", &j);
    RewardProbe* first = MakeProbe("first", &j);
    RewardProbe* second = MakeProbe("second", &j);
    // The first handler removes the second and registers a newcomer: neither change touches this reward.
    first->grant = [&] {
        // This runs in the middle of the reward. The journal still gets "second" and does not get
        // "late", so the walk uses a copy of the list. The list itself does change, and late is
        // its only entry afterwards.
        AdsManager::Instance->onRewardedVideoCallBack -= second->callBack();
        late->Register();
    };
    first->Register();
    second->Register();
    sdk->RaiseReward("x");
    Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"first", "second"}));
    ASSERT_EQ(AdsManager::Instance->onRewardedVideoCallBack.size(), 1u);
    EXPECT_TRUE(AdsManager::Instance->onRewardedVideoCallBack.items()[0] == late->callBack());
}

TEST_F(AdsManagerTest, FailingHandlerSkipsTheRestWithALogLine) {
    std::vector<std::string> j;
    MakeManager();
    Frames(1);
    RewardProbe* bad = MakeProbe("bad", &j);
    bad->throws = true;
    RewardProbe* good = MakeProbe("good", &j);
    bad->Register();
    good->Register();
    // The capture starts just before the raise, so a line found in it belongs to this reward and
    // not to start-up.
    LogCapture log;
    sdk->RaiseReward("x");
    Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"bad"}));
    EXPECT_TRUE(log.ContainsPart("Rewarded video handler failed"));
    EXPECT_EQ(AdsManager::Instance->onRewardedVideoCallBack.size(), 2u) << "nobody got to unregister";
}

TEST_F(AdsManagerTest, RewardWithoutSubscriberOnlyLogs) {
    MakeManager();
    Frames(1);
    LogCapture log;
    sdk->RaiseReward("x");
    Frames(1);
    EXPECT_TRUE(log.Contains("Rewarded video completed with no subscriber"));
}

TEST_F(AdsManagerTest, DestroyedSubscriberIsSkippedAndDropped) {
    std::vector<std::string> j;
    MakeManager();
    Frames(1);
    RewardProbe* gone = MakeProbe("gone", &j);
    RewardProbe* stays = MakeProbe("stays", &j);
    gone->Register();
    stays->Register();
    // After the next frame the list holds an entry whose object is gone. Unlike a handler that
    // throws, such an entry does not end the walk: "stays" still runs, and the list is empty
    // afterwards.
    Destroy(gone->gameObject());
    Frames(1);
    sdk->RaiseReward("x");
    Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"stays"}));
    EXPECT_TRUE(AdsManager::Instance->onRewardedVideoCallBack.empty());
}

TEST_F(AdsManagerTest, BannerAndVideoRequestsGoToTheSdk) {
    AdsManager* m = MakeManager();
    Frames(1);
    sdk->calls.clear();
    m->ShowBanner();
    m->HideBanner();
    m->LoadInterStitials();
    EXPECT_FALSE(m->HasRewardedVideo());
    m->ShowRewardedAd();
    // The whole list is compared, so order matters and an extra call would fail. HasRewardedVideo
    // and ShowRewardedAd each ask about availability once, and as the answer is no, no show
    // request follows.
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{"DisplayBanner", "HideBanner", "LoadInterstitial",
                                                    "IsRewardedVideoAvailable", "IsRewardedVideoAvailable"}));
}

// ---- analytics, consent, loader, loading overlay ----

TEST_F(AdsManagerTest, SetEventKeepsTheNamesOnTheDevice) {
    AdsManager* m = MakeManager();
    m->SetEvent("Start");
    m->SetEvent("Start_Level_03");
    // The first argument is stored as the screen, the second as the event name and the third as
    // the value, so the name recorded here is "SettingScreen" and not "Menu".
    m->SetEventWithParam("Menu", "SettingScreen", 4);
    EXPECT_EQ(AnalyticsRecord::Names(),
              (std::vector<std::string>{"Start", "Start_Level_03", "SettingScreen"}));
    EXPECT_EQ(AnalyticsRecord::Events().back().screen, "Menu");
    EXPECT_EQ(AnalyticsRecord::Events().back().value, 4);
    EXPECT_EQ(sdk->calls.size(), 0u) << "analytics never reaches the ad SDK";
}

TEST_F(AdsManagerTest, AnalyticsRecordStaysBounded) {
    AdsManager* m = MakeManager();
    // The record drops its oldest events while Total goes on counting. With E44 at the front and
    // E299 at the back, 299 - 44 + 1 = 256 events are kept and E0 to E43 are gone. A change to
    // kCapacity also moves the expected front name.
    for (int i = 0; i < 300; ++i) m->SetEvent("E" + std::to_string(i));
    EXPECT_EQ(AnalyticsRecord::Events().size(), AnalyticsRecord::kCapacity);
    EXPECT_EQ(AnalyticsRecord::Total(), 300u);
    EXPECT_EQ(AnalyticsRecord::Events().front().name, "E44");
    EXPECT_EQ(AnalyticsRecord::Events().back().name, "E299");
}

TEST_F(AdsManagerTest, SetConsentWritesTheCapitalisedAnswer) {
    AdsManager* m = MakeManager();
    // The two keys differ in spelling. The answer is stored as "True" or "False" with a capital,
    // while ConsentReceived becomes the lower-case "true" for either answer. Code that compares
    // these strings has to match the case.
    for (bool consent : {true, false}) {
        Prefs::DeleteAll();
        m->SetConsent(consent);
        EXPECT_EQ(Prefs::GetString(prefs_keys::UserConsent), consent ? "True" : "False");
        EXPECT_EQ(Prefs::GetString(prefs_keys::ConsentReceived), "true");
    }
}

TEST_F(AdsManagerTest, AdLoaderIsCreatedOnceUnderTheCanvas) {
    AdsManager* m = MakeManager();
    GameObject* canvas = Make("MainCanvas");
    m->SetCanvas(canvas);
    EXPECT_EQ(m->GetCanvas(), canvas);
    m->ShowAdLoader();
    Ref<GameObject> first = m->LoaderObj;
    m->ShowAdLoader();
    EXPECT_EQ(m->LoaderObj.Get(), first.Get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform().parent(), &canvas->transform());
    EXPECT_EQ(canvas->transform().childCount(), 1);
}

// A component that is also a loading overlay and only notes which scene it was asked for. An index
// is stored with "#" in front, so a load by number cannot be mistaken for a load by name.
struct OverlayProbe : Behaviour, LoadingOverlay {
    std::string loaded;
    void LoadScene(const std::string& s) override { loaded = s; }
    void LoadScene(int i) override { loaded = "#" + std::to_string(i); }
};

TEST_F(AdsManagerTest, LoadSceneStartsTheOverlayUnderTheCanvas) {
    AdsManager* m = MakeManager();
    // The overlay sits on a child of the template's root, so the manager has to search below the
    // root to find it.
    m->Loading = {"Loading", [](GameObject& root) {
                      GameObject* inner = CreateGameObject("Inner", &root.transform());
                      inner->AddComponent<OverlayProbe>();
                  }};
    GameObject* canvas = Make("MainCanvas");
    m->SetCanvas(canvas);
    m->LoadScene("Gameplay");
    // Each call makes an overlay of its own, so the canvas has two children, in the order of the
    // calls.
    m->LoadScene(3);
    ASSERT_EQ(canvas->transform().childCount(), 2);
    auto* a = canvas->transform().GetChild(0)->gameObject().GetComponentInChildren<OverlayProbe>();
    auto* b = canvas->transform().GetChild(1)->gameObject().GetComponentInChildren<OverlayProbe>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->loaded, "Gameplay");
    EXPECT_EQ(b->loaded, "#3");

    m->SetCanvas(nullptr);
    LogCapture log;
    m->LoadScene("Gameplay");  // no canvas: created without a parent
    EXPECT_EQ(canvas->transform().childCount(), 2);
    EXPECT_FALSE(log.ContainsPart("no loading component"));
}

}  // namespace
