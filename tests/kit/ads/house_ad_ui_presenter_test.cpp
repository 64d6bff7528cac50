// The house ads drawn with the UI, driven by real taps through the input and the event system.
#include <gtest/gtest.h>

#include <optional>

#include "ads_test_support.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "kit/ads/ad_sdk_host.h"
#include "kit/ads/house_ad_ui_presenter.h"
#include "kit/ads/house_ads_network.h"
#include "support/engine_fixture.h"

using namespace sky;
using sky::test::EngineFixture;
using sky::test::EventJournal;

namespace {

// Joins the real network to its UI presenter, with a journal listening. A test taps a drawn button
// and then checks three ends: the network's state, the events raised and what is on screen.
class HouseAdUiTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto config = HouseAdsConfig::TestMode(9, 0.5f);
        config.firstInterstitialDelay = 0;  // the pacing has tests of its own
        // With a single promotion every card carries the same link, so the checks on the opened
        // address do not depend on which promotion is picked.
        config.promotions = {{"Skyline Heroes",
                              "Rate us!",
                              {0.1f, 0.2f, 0.4f, 1},
                              {1, 0.8f, 0.1f, 1},
                              "https://example.org/skyline"}};
        net = &InstallHouseAds(config);
        // Borrowed from the network, which supplies its own presenter. The assertion stops the
        // set-up here if that is some other kind, since the tests call UI-only methods on it.
        ui = dynamic_cast<UiHouseAdPresenter*>(net->presenter());
        ASSERT_TRUE(ui);
        // Added before Init so that events raised by initialising are journalled as well.
        net->AddListener(&events);
        net->Init("ui-test");
    }
    void TearDown() override {
        // The journal is a member of this fixture and dies with it, so the network must let go of
        // it first.
        net->RemoveListener(&events);
        EngineFixture::TearDown();
    }
    // Tap the centre of a control with the mouse: press in one frame, release in the next.
    void Tap(Component* c) {
        // In a helper a failed assertion returns from the helper only; the test that called it
        // goes on with the failure recorded.
        ASSERT_TRUE(c);
        const Vector2 at = RectTransform::Of(c->gameObject()).ScreenCenter();
        Input::FeedMouseMove(at);
        Input::FeedMouseButton(0, true);
        Frames(1);
        Input::FeedMouseButton(0, false);
        Frames(1);
    }
    // Needs a card that is already drawn: the button and its text are used without a check.
    std::string CloseLabel(HouseAdSlot s) const {
        return ui->closeButton(s)->gameObject().GetComponentInChildren<Text>(true)->text;
    }

    HouseAdsNetwork* net = nullptr;
    UiHouseAdPresenter* ui = nullptr;
    EventJournal events;
};

TEST_F(HouseAdUiTest, InterstitialCloseButtonCountsDownAndWorksAfterFiveSeconds) {
    net->LoadInterstitial();
    Seconds(1);
    net->ShowInterstitial();
    // The card is drawn by the presenter, so a frame is run after showing before its objects are
    // looked up.
    Frames(1);
    ASSERT_TRUE(ui->slotObject(HouseAdSlot::Interstitial));
    Canvas* canvas = ui->root()->GetComponent<Canvas>();
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->sortingOrder, UiHouseAdPresenter::kSortingOrder);
    EXPECT_EQ(CloseLabel(HouseAdSlot::Interstitial), "Close in 5");
    EXPECT_FALSE(ui->closeButton(HouseAdSlot::Interstitial)->interactable());

    Seconds(2.5f);
    // After 2.5 s there are 2.5 s left, and the label rounds up to 3.
    EXPECT_EQ(CloseLabel(HouseAdSlot::Interstitial), "Close in 3");
    Tap(ui->closeButton(HouseAdSlot::Interstitial));
    EXPECT_TRUE(net->IsShowing(HouseAdSlot::Interstitial)) << "the close button is dead for 5 s";

    // 2.5 s and 2.6 s make 5.1 s, just past the limit, with the two frames of the tap on top.
    Seconds(2.6f);
    EXPECT_EQ(CloseLabel(HouseAdSlot::Interstitial), "Close");
    Tap(ui->closeButton(HouseAdSlot::Interstitial));
    EXPECT_FALSE(net->IsShowing(HouseAdSlot::Interstitial));
    EXPECT_EQ(events.Count("InterstitialClosed"), 1);
    // The network reports the close at once, while the drawn card is looked for only after another
    // frame.
    Frames(1);
    EXPECT_FALSE(ui->slotObject(HouseAdSlot::Interstitial));
}

TEST_F(HouseAdUiTest, TappingTheInterstitialsPromotionOpensItsLink) {
    net->LoadInterstitial();
    Seconds(1);
    net->ShowInterstitial();
    Frames(1);
    Tap(ui->actionButton(HouseAdSlot::Interstitial));
    EXPECT_EQ(events.Count("InterstitialClicked"), 1);
    EXPECT_EQ(Application::lastOpenedURL(), "https://example.org/skyline");
    EXPECT_TRUE(net->IsShowing(HouseAdSlot::Interstitial)) << "a click does not close the card";
}

// What the game had set before an ad, what it set while the ad was up, and what it must find after.
struct PauseCase {
    const char* name;
    HouseAdSlot slot;
    float scaleBefore;
    bool soundPausedBefore;
    // An empty optional means the game leaves that setting alone while the ad is up; a value is
    // applied in the middle of the ad.
    std::optional<float> scaleSetUnder;
    std::optional<bool> soundPausedUnder;
    float scaleAfter;
    bool soundPausedAfter;
};

// The ad's hold lies on top of the game's own settings. A change made under the ad must not take
// effect yet, but must be what the game finds afterwards: in the fourth case the game starts at
// scale 1, sets 0 under the ad and gets 0 back, not 1.
TEST_F(HouseAdUiTest, FullScreenAdsHoldTheGameAndItsSoundAndGiveThemBackAsTheGameLeftThem) {
    const PauseCase cases[] = {
        {"interstitial over a running game", HouseAdSlot::Interstitial, 1, false, {}, {}, 1, false},
        {"video over a game it had paused", HouseAdSlot::Rewarded, 0, true, {}, {}, 0, true},
        {"video over a slowed game", HouseAdSlot::Rewarded, 0.5f, false, {}, {}, 0.5f, false},
        {"the game pauses itself under the ad", HouseAdSlot::Rewarded, 1, false, 0.f, true, 0, true},
        {"the game resumes itself under the ad", HouseAdSlot::Rewarded, 0, true, 1.f, false, 1, false},
    };
    AudioSystem& audio = AudioSystem::Get();
    for (const PauseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew in each round, since the round before leaves its own scale and sound state
        // behind.
        Time::SetTimeScale(c.scaleBefore);
        AudioListener::pause = c.soundPausedBefore;
        net->LoadInterstitial();
        Seconds(1);
        if (c.slot == HouseAdSlot::Interstitial)
            net->ShowInterstitial();
        else
            net->ShowRewardedVideo();
        ASSERT_TRUE(net->IsShowing(c.slot));
        Frames(1);
        // Compared exactly later on, without a tolerance: a held clock must not gain even one
        // frame.
        const float held = Time::time();
        Seconds(2);
        EXPECT_EQ(Time::time(), held) << "game time stands still under the ad";
        EXPECT_EQ(Time::timeScale(), 0.f);
        EXPECT_TRUE(audio.isSilenced());
        if (c.scaleSetUnder) Time::SetTimeScale(*c.scaleSetUnder);
        if (c.soundPausedUnder) AudioListener::pause = *c.soundPausedUnder;
        // Together with the 2 s above this makes 5.5 s, enough for the interstitial's close button
        // to come alive. For a video the same tap is a skip.
        Seconds(3.5f);
        EXPECT_EQ(Time::time(), held) << "the game's own calls do not free it";
        EXPECT_TRUE(audio.isSilenced());

        Tap(ui->closeButton(c.slot));
        ASSERT_FALSE(net->IsShowing(c.slot));
        EXPECT_EQ(Time::timeScale(), c.scaleAfter);
        EXPECT_EQ(AudioListener::pause, c.soundPausedAfter);
        // With the ad gone, silence depends on the game's own pause flag alone.
        EXPECT_EQ(audio.isSilenced(), c.soundPausedAfter);
        const float after = Time::time();
        Seconds(1);
        // One real second must add as much game time as the scale says: 0.5 for the slowed game
        // and nothing for a paused one. The tolerance leaves room for whole frames.
        EXPECT_NEAR(Time::time() - after, c.scaleAfter, 0.05f);
    }
}

TEST_F(HouseAdUiTest, RewardedCardCountsDownOnRealTimeWhilePaused) {
    Seconds(1);
    // Stopped before the ad is shown, so a countdown that used game time would stay at 15.
    Time::SetTimeScale(0);
    net->ShowRewardedVideo("Skins");
    Frames(1);
    Text* countdown = ui->countdownText(HouseAdSlot::Rewarded);
    ASSERT_TRUE(countdown);
    EXPECT_EQ(countdown->text, "Reward in 15 s");
    EXPECT_EQ(CloseLabel(HouseAdSlot::Rewarded), "Skip");
    Seconds(5);
    EXPECT_EQ(countdown->text, "Reward in 10 s");
    // Five of fifteen seconds fill a third of the bar; the tolerance of 0.02 is about 0.3 s.
    EXPECT_NEAR(ui->progressBar(HouseAdSlot::Rewarded)->fillAmount, 5.f / 15.f, 0.02f);
    // Brings the total to 15.1 s, just past the end of the countdown.
    Seconds(10.1f);
    EXPECT_EQ(countdown->text, "Reward earned!");
    EXPECT_EQ(CloseLabel(HouseAdSlot::Rewarded), "Close");
    // The reward is earned when the countdown ends and does not wait for the card to be closed.
    EXPECT_EQ(events.Count("RewardedVideoRewarded:Skins"), 1);
    Tap(ui->closeButton(HouseAdSlot::Rewarded));
    EXPECT_EQ(events.Count("RewardedVideoClosed"), 1);
}

TEST_F(HouseAdUiTest, SkippingTheRewardedCardEarnsNothing) {
    Seconds(1);
    net->ShowRewardedVideo();
    Frames(1);
    Seconds(7);
    Tap(ui->closeButton(HouseAdSlot::Rewarded));
    // Runs well past the moment at which the skipped countdown would have ended, so a reward that
    // came late would be caught. The prefix count below covers any placement name.
    Seconds(20);
    EXPECT_EQ(events.CountPrefix("RewardedVideoRewarded"), 0);
    EXPECT_EQ(events.Count("RewardedVideoClosed"), 1);
}

TEST_F(HouseAdUiTest, BannerSitsAtTheBottomSurvivesASceneLoadAndOpensTheLandingCard) {
    int menu = SceneManager::RegisterScene("AdsUiMenu", [] { CreateGameObject("MenuThing"); });
    SceneManager::RegisterScene("AdsUiLevel", [] { CreateGameObject("LevelThing"); });
    // Loads the first scene directly, so the banner is put up over a scene that the later load
    // replaces.
    engine->LoadSceneNow(menu);
    net->LoadBanner(BannerSize::Banner, BannerPosition::Bottom);
    net->DisplayBanner();
    Seconds(0.6f);
    GameObject* strip = ui->slotObject(HouseAdSlot::Banner);
    ASSERT_TRUE(strip);
    const Rect r = RectTransform::Of(*strip).ScreenRect();
    // The screen is 1280 by 720 with y growing downwards, so the bottom edge is at 720 and the
    // centre at 640.
    EXPECT_NEAR(r.y + r.height, 720.f, 0.5f) << "touches the bottom edge";
    EXPECT_NEAR(r.x + r.width * 0.5f, 640.f, 0.5f) << "centred";

    SceneManager::LoadScene("AdsUiLevel");
    Frames(2);
    // Proves that the new scene really came up; without it, finding the banner afterwards would
    // say nothing about surviving a load.
    ASSERT_TRUE(FindGameObject("LevelThing"));
    ASSERT_TRUE(ui->slotObject(HouseAdSlot::Banner)) << "the ads canvas is carried across loads";

    Tap(ui->actionButton(HouseAdSlot::Banner));
    EXPECT_TRUE(net->IsShowing(HouseAdSlot::Landing));
    Frames(1);
    Tap(ui->actionButton(HouseAdSlot::Landing));
    EXPECT_EQ(Application::lastOpenedURL(), "https://example.org/skyline");
    EXPECT_EQ(events.Count("BannerLeftApplication"), 1);
    // The landing card closes when its link is followed, unlike the interstitial, which stays up
    // after a click.
    EXPECT_FALSE(net->IsShowing(HouseAdSlot::Landing));
}

TEST_F(HouseAdUiTest, FullScreenCardTakesTheTapsMeantForTheGame) {
    GameObject* game = CreateGameObject("GameCanvas");
    game->AddComponent<Canvas>();
    GameObject* buttonObj = CreateGameObject("Play", &game->transform());
    RectTransform::Of(*buttonObj).SetSizeDelta({400, 400});
    buttonObj->AddComponent<Image>();
    int clicks = 0;
    buttonObj->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    Frames(1);
    Seconds(1);
    net->ShowRewardedVideo();
    Frames(1);
    // Tap() works on a screen position, not on the button, so the press goes to whatever lies on
    // top there, which is the card.
    Tap(buttonObj->GetComponent<Button>());
    EXPECT_EQ(clicks, 0);
    // Closed through the network and not by a tap, so the only taps in this test are the two aimed
    // at the game's button. The second one counts, which shows that the button could be reached
    // and the card had been in the way.
    net->RequestClose(HouseAdSlot::Rewarded);
    Frames(1);
    Tap(buttonObj->GetComponent<Button>());
    EXPECT_EQ(clicks, 1);
}

TEST_F(HouseAdUiTest, DestroyedCardIsRedrawnWhileTheAdIsStillUp) {
    Seconds(1);
    net->ShowRewardedVideo();
    Frames(1);
    // Removes the whole ads canvas behind the network's back. The network still holds the video as
    // showing, so the presenter has to build the canvas and the card again within the two frames
    // below.
    Destroy(ui->root());
    Frames(2);
    ASSERT_TRUE(ui->slotObject(HouseAdSlot::Rewarded));
    EXPECT_TRUE(ui->root());
}

}  // namespace
