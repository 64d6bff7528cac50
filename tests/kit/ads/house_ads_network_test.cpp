/*
 * Steps a house ads network through loads, shows, rewards and closes on a clock that the tests
 * move by hand, so minutes of pacing run without waiting. A frame moves the clock, then updates
 * the network, then dispatches its queued events to a journal; what the presenter is told to draw
 * goes to a separate list. A show, click or close made between frames therefore needs another
 * frame, or its own dispatch, before the journal has its events. Tests that build several networks
 * in turn set the clock and the journal back first. The last three tests leave the network out and
 * check the event queue alone, through a fake SDK.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <set>
#include <thread>

#include "ads_test_support.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "kit/ads/house_ads_network.h"

using namespace sky;
using sky::test::EventJournal;
using sky::test::RecordingPresenter;

namespace {

// Has to pass the key check in Init: it keeps to letters, digits, a hyphen and an underscore,
// while RefusedKeyLeavesTheNetworkUninitialised shows spaces, a semicolon, non-ASCII letters and
// an empty key being turned down.
constexpr const char* kKey = "skyline-test_key1";

// Drives a network on a hand-held clock, without an engine.
class HouseAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogEcho(false);
        ResetProcessState();
    }

    // Replaces the network but leaves `now`, `events` and `screen` as they are, so a test calling
    // it again resets what it compares. The result still needs Init. By default a load takes
    // exactly 0.5 s.
    HouseAdsNetwork& Make(HouseAdsConfig config = HouseAdsConfig::TestMode(7, 0.5f)) {
        net = std::make_unique<HouseAdsNetwork>(std::move(config));
        // Reads the fixture's `now` at each call, so time moved between two frames counts at once,
        // without an Update.
        net->SetClock([this] { return now; });
        auto p = std::make_unique<RecordingPresenter>();
        p->journal = &screen;
        // Taken before the move, which leaves `p` null. The network owns the presenter, so this
        // pointer is good only until the next Make.
        presenter = p.get();
        net->SetPresenter(std::move(p));
        net->AddListener(&events);
        return *net;
    }
    // Advance the clock to `until` in frames of `step` seconds, running the SDK and its dispatch each frame.
    void RunUntil(double until, double step = 0.05) {
        // The tolerance absorbs rounding: twenty steps of 0.05 may stop a hair short of 1, which
        // would otherwise add a tiny extra frame. The min makes the last frame land on `until`, so
        // Run(0.12) from 0 steps to 0.05, 0.10 and 0.12. A time already reached runs no frame and
        // dispatches nothing.
        while (now + 1e-9 < until) {
            now = std::min(until, now + step);
            // Updating first lets events raised in this frame reach the listener in the same
            // frame.
            net->Update(now);
            net->DispatchEvents();
        }
    }
    void Run(double seconds, double step = 0.05) { RunUntil(now + seconds, step); }

    double now = 0;
    std::unique_ptr<HouseAdsNetwork> net;
    RecordingPresenter* presenter = nullptr;
    EventJournal events;
    std::vector<std::string> screen;
};

// Walks each case through two pacing windows. In the tuned case the first show is refused up to
// 19.9 s and allowed at 20.05 s; the second is refused at 64.95 s and allowed at 65.15 s, 45 s
// after the first.
TEST_F(HouseAdsTest, InterstitialsWaitOutTheFirstDelayThenComeAtMostOncePerInterval) {
    struct Case {
        const char* name;
        std::optional<float> first, interval;  // set in the config; empty: its default
        double expectFirst, expectInterval;
    };
    for (const Case& c :
         {Case{"three minutes by default", {}, {}, 180, 180}, Case{"tuned", 20.f, 45.f, 20, 45}}) {
        SCOPED_TRACE(c.name);
        auto config = HouseAdsConfig::TestMode(7, 0.5f);
        if (c.first) config.firstInterstitialDelay = *c.first;
        if (c.interval) config.interstitialInterval = *c.interval;
        // The first delay counts from Init, so the clock goes back to zero before the network is
        // made.
        now = 0;
        events.Clear();
        Make(config).Init(kKey);
        net->LoadInterstitial();
        Run(1);
        ASSERT_TRUE(net->IsInterstitialLoaded());
        EXPECT_FALSE(net->IsInterstitialReady());
        EXPECT_EQ(events.Count("InterstitialReady"), 0) << "ready must wait for the pacing window";

        // A request while capped is refused with the capped error, up to the end of the window.
        net->ShowInterstitial();
        RunUntil(c.expectFirst - 0.1);
        EXPECT_FALSE(net->IsInterstitialReady());
        net->ShowInterstitial();
        // RunUntil has already delivered the first refusal; the second was raised after the last
        // frame and needs this dispatch to make the count two.
        net->DispatchEvents();
        EXPECT_EQ(events.Count("InterstitialShowFailed:525"), 2);
        EXPECT_FALSE(net->IsShowing(HouseAdSlot::Interstitial));
        RunUntil(c.expectFirst + 0.05);
        EXPECT_TRUE(net->IsInterstitialReady());
        EXPECT_EQ(events.Count("InterstitialReady"), 1);

        // The interval runs from the show, not from the close about six seconds later: measured
        // from the close, the check at the end of this case would still find the window shut.
        const double shownAt = now;
        net->ShowInterstitial();
        net->LoadInterstitial();  // the next one loads while this one is up
        // Six seconds outlast both the five-second close lock and the half-second load of the next
        // ad, so from here pacing alone holds it back.
        Run(6);
        ASSERT_TRUE(net->RequestClose(HouseAdSlot::Interstitial));
        Run(1);
        ASSERT_TRUE(net->IsInterstitialLoaded());
        EXPECT_FALSE(net->IsInterstitialReady()) << "a second interstitial within the interval";
        RunUntil(shownAt + c.expectInterval - 0.1);
        net->ShowInterstitial();
        net->DispatchEvents();
        EXPECT_EQ(events.Count("InterstitialShowFailed:525"), 3);
        RunUntil(shownAt + c.expectInterval + 0.1);
        EXPECT_TRUE(net->IsInterstitialReady()) << "the window reopens";
        EXPECT_EQ(events.Count("InterstitialReady"), 2);
        EXPECT_EQ(net->stats().interstitialImpressions, 1);
    }
}

// The ad opens at time 0 of this trace. At 2 s about 3 s of the lock are left, at 4.9 s a close is
// refused and the ad stays up, and at 5.05 s it is accepted.
TEST_F(HouseAdsTest, InterstitialRefusesToCloseForFiveSeconds) {
    Make().Init(kKey);
    net->LoadInterstitial();
    RunUntil(house_ads::kFirstInterstitialDelay + 1);
    net->ShowInterstitial("LevelEnd");
    net->DispatchEvents();
    // The whole list is compared, which fixes the order too: opened comes before show succeeded.
    // The first entry appears without a request, because rewarded videos load by themselves after
    // Init.
    EXPECT_EQ(events.lines,
              (std::vector<std::string>{"RewardedVideoAvailabilityChanged:true", "InterstitialReady",
                                        "InterstitialOpened", "InterstitialShowSucceeded"}));
    Run(2);
    // The presenter's last views are indexed by slot: 0 is the interstitial, 1 the rewarded video
    // and 2 the banner.
    EXPECT_GT(presenter->last[0].closableIn, 2.9f);
    EXPECT_LT(presenter->last[0].closableIn, 3.1f);
    Run(2.9);
    EXPECT_FALSE(net->RequestClose(HouseAdSlot::Interstitial));
    EXPECT_TRUE(net->IsShowing(HouseAdSlot::Interstitial));
    Run(0.15);
    EXPECT_TRUE(net->RequestClose(HouseAdSlot::Interstitial));
    net->DispatchEvents();
    EXPECT_EQ(events.Count("InterstitialClosed"), 1);
    EXPECT_EQ(screen, (std::vector<std::string>{"Show:Interstitial", "Hide:Interstitial"}));
}

TEST_F(HouseAdsTest, RewardedVideoClosedEarlyEarnsNothing) {
    Make().Init(kKey);
    Run(1);
    ASSERT_TRUE(net->IsRewardedVideoAvailable());
    net->ShowRewardedVideo("SkinStore");
    // Just short of the 15 s at which the reward is earned. Unlike an interstitial, the video may
    // be closed before its end, at the price of the reward.
    Run(14.9);
    EXPECT_TRUE(net->RequestClose(HouseAdSlot::Rewarded));
    // Delivers the close and leaves time for the next video's half-second load, which the last
    // check relies on.
    Run(1);
    EXPECT_EQ(events.CountPrefix("RewardedVideoRewarded"), 0);
    EXPECT_EQ(events.Count("RewardedVideoEnded"), 0);
    EXPECT_EQ(events.Count("RewardedVideoClosed"), 1);
    EXPECT_TRUE(net->IsRewardedVideoAvailable()) << "the next video loads after a close";
}

TEST_F(HouseAdsTest, RewardedVideoRunToTheEndAlwaysRewards) {
    Make().Init(kKey);
    Run(1);
    net->ShowRewardedVideo("SkinStore");
    Run(15.05);
    EXPECT_EQ(events.Count("RewardedVideoRewarded:SkinStore"), 1);
    ASSERT_EQ(events.placements.size(), 1u);
    EXPECT_EQ(events.placements[0].rewardAmount, house_ads::kRewardAmount);
    EXPECT_TRUE(presenter->last[1].rewardEarned);
    // The reward came when the video ended, so neither this wait nor the close may add a second
    // one.
    Run(30);  // the end card waits for the player
    EXPECT_TRUE(net->RequestClose(HouseAdSlot::Rewarded));
    Run(0.1);
    EXPECT_EQ(events.CountPrefix("RewardedVideoRewarded"), 1) << "exactly one reward";
    const auto& l = events.lines;
    // Gives the index of the first match, or the list's size if there is none, so a missing
    // earlier event fails its comparison.
    auto at = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) - l.begin(); };
    EXPECT_LT(at("RewardedVideoStarted"), at("RewardedVideoEnded"));
    EXPECT_LT(at("RewardedVideoEnded"), at("RewardedVideoRewarded:SkinStore"));
    EXPECT_LT(at("RewardedVideoRewarded:SkinStore"), at("RewardedVideoClosed"));
}

TEST_F(HouseAdsTest, RewardReachedBetweenFramesIsNotLostByTheClose) {
    Make().Init(kKey);
    Run(1);
    net->ShowRewardedVideo();
    // Leaves the video 14.99 s in. The 0.02 s added next brings it to 15.01 s with no Update in
    // between, so RequestClose itself has to read the clock and grant the reward before closing.
    Run(14.99, 0.01);
    now += 0.02;  // the player's tap lands after the end but before the next frame
    EXPECT_TRUE(net->RequestClose(HouseAdSlot::Rewarded));
    net->DispatchEvents();
    // Shown without a placement name, the video reports the default one.
    EXPECT_EQ(events.Count("RewardedVideoRewarded:DefaultRewardedVideo"), 1);
}

TEST_F(HouseAdsTest, OfflineNothingFillsAndRewardedRetriesUntilOnline) {
    bool online = false;
    auto config = HouseAdsConfig::TestMode(3, 0.5f);
    // Captures the local by reference, so flipping `online` later also reaches the config copy
    // held by the network.
    config.isOnline = [&] { return online; };
    config.rewardedRetryDelay = 2;
    Make(config).Init(kKey);
    net->LoadInterstitial();
    net->LoadBanner(BannerSize::Banner, BannerPosition::Bottom);
    Run(1);
    EXPECT_EQ(events.Count("InterstitialLoadFailed:520"), 1);
    EXPECT_EQ(events.Count("BannerLoadFailed:520"), 1);
    Run(10);
    EXPECT_FALSE(net->IsRewardedVideoAvailable());
    // A try takes about 2.5 s, 0.5 loading and 2 waiting, so the 11 s so far hold starts at 0,
    // 2.5, 5, 7.5 and 10. Asking for four leaves room for frame rounding.
    EXPECT_GE(net->stats().rewardedLoads, 4) << "rewarded loads retry on their own";
    online = true;
    // Longer than one 2.5 s retry cycle, so a rewarded load begins and fills in this time wherever
    // the cycle stood.
    Run(3);
    EXPECT_TRUE(net->IsRewardedVideoAvailable());
    EXPECT_EQ(events.Count("RewardedVideoAvailabilityChanged:true"), 1);
    net->LoadInterstitial();
    Run(1);
    EXPECT_TRUE(net->IsInterstitialLoaded());
}

// Error 509 means no fill, as opposed to 520 for being offline. The third case sets a fill rate of
// zero in test mode and still expects ten fills out of ten.
TEST_F(HouseAdsTest, FillRateDecidesOutsideTestModeOnly) {
    struct Case {
        bool testMode;
        float fillRate;
        int expectFills;
    };
    for (const Case c : {Case{false, 0.f, 0}, Case{false, 1.f, 10}, Case{true, 0.f, 10}}) {
        HouseAdsConfig config = c.testMode ? HouseAdsConfig::TestMode(1, 0.2f) : HouseAdsConfig{};
        config.fillRate = c.fillRate;
        config.loadDelay = 0.2f;
        // Held online so that the fill rate alone decides; offline, the loads would fail with 520
        // instead.
        config.isOnline = [] { return true; };
        now = 0;
        events.Clear();
        Make(config).Init(kKey);
        for (int i = 0; i < 10; ++i) {
            net->LoadBanner(BannerSize::Banner, BannerPosition::Bottom);
            Run(0.5);
            net->DestroyBanner();  // so the next request loads again
        }
        // Destroying the banner also drops the retry that a miss would schedule, so these are just
        // the ten loads asked for.
        EXPECT_EQ(net->stats().bannerLoads, 10);
        EXPECT_EQ(events.Count("BannerLoaded"), c.expectFills)
            << "testMode " << c.testMode << " fill " << c.fillRate;
        EXPECT_EQ(events.Count("BannerLoadFailed:509"), 10 - c.expectFills);
    }
}

TEST_F(HouseAdsTest, JitteredLoadsStillFinishAndTestModeLoadsTakeTheExactDelay) {
    auto config = HouseAdsConfig::TestMode(1, 0.75f);
    Make(config).Init(kKey);
    net->LoadInterstitial();
    // Frames of 10 ms instead of 50, to tell 0.70 s from 0.76 s around the exact 0.75 s delay.
    RunUntil(0.7, 0.01);
    EXPECT_FALSE(net->IsInterstitialLoaded());
    RunUntil(0.76, 0.01);
    EXPECT_TRUE(net->IsInterstitialLoaded());

    HouseAdsConfig real;
    real.loadDelay = 1;
    // A share of the delay either way: 1 s with 0.5 gives loads between 0.5 and 1.5 s, and the
    // checks sit 0.01 s outside both ends.
    real.loadJitter = 0.5f;
    real.fillRate = 1;
    real.isOnline = [] { return true; };
    now = 0;
    Make(real).Init(kKey);
    net->LoadInterstitial();
    RunUntil(0.49, 0.01);
    EXPECT_FALSE(net->IsInterstitialLoaded()) << "jitter never shortens a load below half";
    RunUntil(1.51, 0.01);
    EXPECT_TRUE(net->IsInterstitialLoaded()) << "nor stretches it beyond one and a half";
}

// Builds a fresh network for each run, so two runs share nothing but the seed.
TEST_F(HouseAdsTest, SameSeedServesTheSamePromotions) {
    auto titles = [this](uint32_t seed) {
        now = 0;
        Make(HouseAdsConfig::TestMode(seed, 0.1f)).Init(kKey);
        std::vector<std::string> out;
        for (int i = 0; i < 8; ++i) {
            // Twice the 0.1 s load delay, so the next video is there before each show.
            Run(0.2);
            net->ShowRewardedVideo();
            out.push_back(net->View(HouseAdSlot::Rewarded).promo.title);
            net->RequestClose(HouseAdSlot::Rewarded);
        }
        return out;
    };
    const auto a = titles(42);
    EXPECT_EQ(a, titles(42));
    std::set<std::string> distinct(a.begin(), a.end());
    // Without this, a network that served one promotion forever would also pass the comparison
    // above.
    EXPECT_GT(distinct.size(), 1u) << "promotions rotate";
}

TEST_F(HouseAdsTest, FailedBannerIsRetriedWithADoublingBoundedBackOff) {
    bool online = false;
    auto config = HouseAdsConfig::TestMode(3, 0.5f);
    config.isOnline = [&] { return online; };
    Make(config).Init(kKey);
    net->DisplayBanner();
    net->LoadBanner(BannerSize::Banner, BannerPosition::Bottom);
    std::vector<double> starts{now};
    // Tries start at about 0, 5.5, 16, 36.5, 77, 137.5, 198 and 258.5 s. Stopping at 260 lets the
    // last one fail at 259, so failures and starts come out equal below.
    while (now < 260) {
        Run(0.01, 0.01);
        // The counter is polled after each 10 ms frame, so a start is noted up to a frame late;
        // the 0.02 s tolerance allows for that.
        if (net->stats().bannerLoads > static_cast<int>(starts.size())) starts.push_back(now);
    }
    // Seconds from each failure (0.5 s into its load) to the next try.
    const double expected[] = {5, 10, 20, 40, 60, 60};
    ASSERT_GE(starts.size(), std::size(expected) + 1);
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_NEAR(starts[i + 1] - starts[i] - 0.5, expected[i], 0.02) << "after failure " << i + 1;
    EXPECT_EQ(events.Count("BannerLoadFailed:520"), static_cast<int>(starts.size()));

    // Back online: the next try fills and shows; a destroyed banner is not tried again.
    online = true;
    // The next try is due about 59 s from here and needs 0.5 s to fill. The banner then appears by
    // itself, because DisplayBanner was called at the start and still holds.
    Run(61);
    EXPECT_TRUE(net->IsShowing(HouseAdSlot::Banner));
    EXPECT_EQ(events.Count("BannerLoaded"), 1);
    online = false;
    net->DestroyBanner();
    const int loads = net->stats().bannerLoads;
    // Twice the longest back-off, so a surviving retry would show up in the count.
    Run(120);
    EXPECT_EQ(net->stats().bannerLoads, loads);
}

TEST_F(HouseAdsTest, SameSeedDrawsTheSameFillsAndLoadTimesOutsideTestMode) {
    auto draws = [this](uint32_t seed) {
        HouseAdsConfig config;
        config.seed = seed;
        config.fillRate = 0.5f;
        config.isOnline = [] { return true; };
        now = 0;
        events.Clear();
        Make(config).Init(kKey);
        std::vector<std::string> out;
        for (int i = 0; i < 16; ++i) {
            const double from = now;
            // Both outcomes start with this prefix, so a change in the count ends the wait whether
            // the load filled or missed.
            const int seen = events.CountPrefix("Banner");
            net->LoadBanner(BannerSize::Banner, BannerPosition::Bottom);
            while (events.CountPrefix("Banner") == seen) Run(0.01, 0.01);
            // Outcome and load time in hundredths of a second form one string, such as "fill after
            // 120", so comparing the lists checks both draws.
            out.push_back(std::string(net->IsBannerLoaded() ? "fill" : "miss") + " after " +
                          std::to_string(std::lround((now - from) * 100)));
            // Cancels the back-off after a miss, which could otherwise start a load of its own
            // during a later round.
            net->DestroyBanner();
        }
        return out;
    };
    const auto a = draws(42);
    EXPECT_EQ(a, draws(42));
    EXPECT_NE(a, draws(43));
    const auto fills =
        std::count_if(a.begin(), a.end(), [](const std::string& l) { return l.rfind("fill", 0) == 0; });
    EXPECT_GT(fills, 0);
    EXPECT_LT(fills, 16) << "a seeded run keeps the normal fill rate";
}

TEST_F(HouseAdsTest, BannerShowsOnceLoadedAndItsClickOpensTheLandingCard) {
    auto config = HouseAdsConfig::TestMode(1, 0.5f);
    // With a single promotion the link opened at the end is known in advance.
    config.promotions = {{"Rate", "Rate us", {}, {}, "https://example.org/store"}};
    Make(config).Init(kKey);
    net->DisplayBanner();  // asked for before it loaded
    net->LoadBanner(BannerSize::Banner, BannerPosition::Bottom);
    EXPECT_FALSE(net->IsShowing(HouseAdSlot::Banner));
    Run(0.6);
    EXPECT_TRUE(net->IsShowing(HouseAdSlot::Banner));
    EXPECT_EQ(presenter->last[2].bannerPosition, BannerPosition::Bottom);

    // The first click opens the landing card inside the app; only the click on that card opens the
    // link and dismisses the card. One dispatch then delivers the events of both clicks in order.
    EXPECT_TRUE(net->Click(HouseAdSlot::Banner));
    EXPECT_TRUE(net->IsShowing(HouseAdSlot::Landing));
    EXPECT_FALSE(net->IsInterstitialReady()) << "no other full-screen ad over the landing card";
    EXPECT_TRUE(net->Click(HouseAdSlot::Landing));
    net->DispatchEvents();
    EXPECT_EQ(Application::lastOpenedURL(), "https://example.org/store");
    EXPECT_EQ(events.lines, (std::vector<std::string>{"RewardedVideoAvailabilityChanged:true", "BannerLoaded",
                                                      "BannerClicked", "BannerScreenPresented",
                                                      "BannerLeftApplication", "BannerScreenDismissed"}));
    net->HideBanner();
    EXPECT_FALSE(net->IsShowing(HouseAdSlot::Banner));
    net->DisplayBanner();
    EXPECT_TRUE(net->IsShowing(HouseAdSlot::Banner)) << "hiding keeps the loaded banner";
}

TEST_F(HouseAdsTest, RefusedKeyLeavesTheNetworkUninitialised) {
    for (const char* key : {"", "key with spaces", "key;rm -rf", "ünïcode"}) {
        now = 0;
        events.Clear();
        Make().Init(key);
        EXPECT_FALSE(net->IsInitialized()) << key;
        net->LoadInterstitial();
        net->ShowRewardedVideo();
        // Long enough for a half-second load. The exact list below thus also shows that no
        // rewarded video loads by itself after a refused key.
        Run(2);
        EXPECT_EQ(events.lines,
                  (std::vector<std::string>{"InterstitialLoadFailed:508", "RewardedVideoShowFailed:508"}));
    }
}

// If the second Init restarted the first delay, the ad would be held back for nearly another full
// delay, not the 10 s that were left.
TEST_F(HouseAdsTest, SecondInitKeepsTheFirstRunsClock) {
    Make().Init(kKey);
    net->LoadInterstitial();
    RunUntil(house_ads::kFirstInterstitialDelay - 10);
    net->Init("another-key");
    EXPECT_EQ(net->appKey(), kKey);
    RunUntil(house_ads::kFirstInterstitialDelay + 0.1);
    EXPECT_TRUE(net->IsInterstitialReady());
}

TEST_F(HouseAdsTest, OneFullScreenAdAtATime) {
    Make().Init(kKey);
    net->LoadInterstitial();
    // The ad is loaded and its window is open, so the only thing in its way is the rewarded video.
    // That is why the refusal is 526 and not the pacing error 525.
    RunUntil(house_ads::kFirstInterstitialDelay + 1);
    net->ShowRewardedVideo();
    EXPECT_FALSE(net->IsInterstitialReady());
    net->ShowInterstitial();
    net->DispatchEvents();
    EXPECT_EQ(events.Count("InterstitialShowFailed:526"), 1);
    EXPECT_FALSE(net->IsShowing(HouseAdSlot::Interstitial));
}

// ---- event delivery ----

class PostingSdk : public sky::test::FakeAdSdk {
public:
    void PostFrom(AdEventType t) { Raise(t); }
};

// Drops another listener and then itself from inside a callback, changing the list while the SDK
// is going through it.
struct RemovingListener : AdSdkListener {
    AdSdk* sdk = nullptr;
    AdSdkListener* victim = nullptr;
    int calls = 0;
    void OnInterstitialAdClosed() override {
        ++calls;
        sdk->RemoveListener(victim);
        sdk->RemoveListener(this);
    }
};

TEST(AdSdkEvents, ListenerRemovedDuringDispatchIsNotCalledAgain) {
    PostingSdk sdk;
    EventJournal later;
    RemovingListener first;
    first.sdk = &sdk;
    first.victim = &later;
    sdk.AddListener(&first);
    sdk.AddListener(&later);
    // Both events are queued before the dispatch. The first reaches `first`, which removes `later`
    // before its turn; the second then finds nobody, so `first` is called once.
    sdk.PostFrom(AdEventType::InterstitialClosed);
    sdk.PostFrom(AdEventType::InterstitialClosed);
    sdk.DispatchEvents();
    EXPECT_EQ(first.calls, 1);
    EXPECT_TRUE(later.lines.empty());
    EXPECT_EQ(sdk.ListenerCount(), 0u);
}

TEST(AdSdkEvents, EventsPostedOnAnotherThreadArriveOnTheDispatchingThread) {
    PostingSdk sdk;
    struct ThreadCheck : AdSdkListener {
        std::vector<std::thread::id> seen;
        void OnRewardedVideoAdStarted() override { seen.push_back(std::this_thread::get_id()); }
    } check;
    sdk.AddListener(&check);
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) sdk.PostFrom(AdEventType::RewardedVideoStarted);
    });
    // The join ends all posting before `seen` is read and makes sure that all 100 events are
    // queued for the one dispatch.
    worker.join();
    EXPECT_TRUE(check.seen.empty()) << "nothing is delivered before the main thread dispatches";
    sdk.DispatchEvents();
    ASSERT_EQ(check.seen.size(), 100u);
    for (auto id : check.seen) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(AdSdkEvents, EventsRaisedByAHandlerWaitForTheNextDispatch) {
    PostingSdk sdk;
    struct Chain : AdSdkListener {
        PostingSdk* sdk = nullptr;
        int closed = 0, opened = 0;
        void OnInterstitialAdOpened() override {
            ++opened;
            // Raised in the middle of a dispatch, this joins the queue for the next one, so a
            // handler that keeps raising events cannot hold a single dispatch forever.
            sdk->PostFrom(AdEventType::InterstitialClosed);
        }
        void OnInterstitialAdClosed() override { ++closed; }
    } chain;
    chain.sdk = &sdk;
    sdk.AddListener(&chain);
    sdk.PostFrom(AdEventType::InterstitialOpened);
    sdk.DispatchEvents();
    EXPECT_EQ(chain.closed, 0);
    EXPECT_EQ(sdk.PendingEvents(), 1u);
    sdk.DispatchEvents();
    EXPECT_EQ(chain.closed, 1);
}

}  // namespace
