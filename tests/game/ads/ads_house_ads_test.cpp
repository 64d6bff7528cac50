// The ads manager over the real house-ads network in test mode: the timings, reloads and rewards as
// the game will meet them.
#include <gtest/gtest.h>

#include "ads_fixture.h"
#include "engine/core/time.h"
#include "engine/store/prefs.h"
#include "game/core/prefs_keys.h"
#include "kit/ads/house_ads_network.h"

using namespace sky;
using sky::test::EngineFixture;
using sky::test::RecordingPresenter;
using sky::test::RewardProbe;

namespace {

// Runs the manager against the real network, with only the presenter replaced by a recording one.
// The engine owns the network and the network owns the presenter; house and presenter are plain
// pointers for looking in, set by Install, which a test must call before using them.
class AdsOverHouseAdsTest : public EngineFixture {
protected:
    HouseAdsNetwork& Install(HouseAdsConfig config = HouseAdsConfig::TestMode(5, 0.5f)) {
        auto net = std::make_unique<HouseAdsNetwork>(std::move(config));
        // Real time keeps running at time scale 0, which lets a video play through while the game
        // is paused.
        net->SetClock([] { return Engine::Get().time().realtime; });
        auto p = std::make_unique<RecordingPresenter>();
        presenter = p.get();
        net->SetPresenter(std::move(p));
        // Taken before the move below, after which net is null.
        house = net.get();
        engine->GetSystem<AdSdkHost>().Install(std::move(net));
        return *house;
    }
    AdsManager* MakeManager() {
        GameObject* go = Make("AdsManager");
        Engine::BuildScope build;
        return go->AddComponent<AdsManager>();
    }

    HouseAdsNetwork* house = nullptr;
    RecordingPresenter* presenter = nullptr;
};

TEST_F(AdsOverHouseAdsTest, FirstInterstitialWaitsThreeMinutesThenShowsAndReloads) {
    Install();
    AdsManager* ads = MakeManager();
    // The first load starts about 1 s in and takes 0.5 s, so 2 s is enough for it to finish.
    Seconds(2);
    ASSERT_TRUE(house->IsInitialized());
    EXPECT_TRUE(house->IsInterstitialLoaded());
    ads->ShowInterstitial();
    EXPECT_FALSE(house->IsShowing(HouseAdSlot::Interstitial)) << "not in the first three minutes";

    // Together with the 2 s above this makes 180.5 s, just past the three minutes.
    Seconds(178.5f);
    ads->ShowInterstitial();
    ASSERT_TRUE(house->IsShowing(HouseAdSlot::Interstitial));
    Seconds(5.1f);
    ASSERT_TRUE(house->RequestClose(HouseAdSlot::Interstitial));
    Seconds(2);
    EXPECT_EQ(house->stats().interstitialLoads, 2)
        << "the reload after the show; the one after the close finds it loaded";
    EXPECT_TRUE(house->IsInterstitialLoaded());
    // An ad is loaded, so only the time since the last show, about 7 s, holds this one back.
    ads->ShowInterstitial();
    EXPECT_FALSE(house->IsShowing(HouseAdSlot::Interstitial)) << "one every three minutes";
}

TEST_F(AdsOverHouseAdsTest, OfflineLoadsAreRetriedByTheManagerEverySecond) {
    auto config = HouseAdsConfig::TestMode(5, 0.5f);
    config.isOnline = [] { return false; };
    Install(config);
    MakeManager();
    // Loads begin at 1 s and then every 1.5 s (0.5 to fail, 1 to wait): 1, 2.5 and so on up to 16.
    // That is 11 within 16.05 s, or 10 if the last slips.
    Seconds(1.05f + 10 * 1.5f);
    // One load at start-up, then one 1 s after each failure (each failing 0.5 s after it began); frame
    // rounding may push the last one past the window.
    EXPECT_GE(house->stats().interstitialLoads, 10);
    EXPECT_LE(house->stats().interstitialLoads, 11);
    EXPECT_EQ(house->stats().interstitialFills, 0);
}

TEST_F(AdsOverHouseAdsTest, RewardedVideoWatchedWhilePausedGrantsTheAdFreeMode) {
    Install();
    MakeManager();
    Seconds(2);
    std::vector<std::string> j;
    auto* menu = Make("Menu")->AddComponent<RewardProbe>();
    menu->journal = &j;
    // Stands in for the menu's reward: it writes the setting that the manager checks before an
    // interstitial.
    menu->grant = [] { Prefs::SetString(prefs_keys::RemoveAds, "true"); };
    Time::SetTimeScale(0);
    menu->Request();
    ASSERT_TRUE(house->IsShowing(HouseAdSlot::Rewarded));
    // The reward falls due at 15 s: nothing yet at 14.8, granted by 15.1.
    Seconds(14.8f);
    EXPECT_TRUE(j.empty());
    Seconds(0.3f);
    EXPECT_EQ(j, (std::vector<std::string>{"probe"}));
    EXPECT_EQ(Prefs::GetString(prefs_keys::RemoveAds), "true");
    EXPECT_TRUE(house->RequestClose(HouseAdSlot::Rewarded));

    // The ad-free mode now holds back interstitials that are ready.
    Time::SetTimeScale(1);
    // Waits out the opening delay, so that the ad-free setting is the only thing left to stop the
    // interstitial.
    Seconds(house_ads::kFirstInterstitialDelay);
    ASSERT_TRUE(house->IsInterstitialReady());
    AdsManager::Instance->ShowInterstitial();
    EXPECT_FALSE(house->IsShowing(HouseAdSlot::Interstitial));
}

TEST_F(AdsOverHouseAdsTest, ClosingTheVideoEarlyLeavesTheHandlerWaiting) {
    Install();
    MakeManager();
    Seconds(2);
    std::vector<std::string> j;
    auto* store = Make("Store")->AddComponent<RewardProbe>();
    store->journal = &j;
    store->Request();
    Seconds(10);
    // Closed at 10 s, short of the 15 s that earn the reward.
    house->RequestClose(HouseAdSlot::Rewarded);
    Seconds(2);
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(AdsManager::Instance->onRewardedVideoCallBack.size(), 1u);
    ASSERT_TRUE(AdsManager::Instance->HasRewardedVideo()) << "the next video loaded";
    // Asks without registering again; the handler left from the first try gets this reward, once,
    // and then removes itself.
    AdsManager::Instance->ShowRewardedAd();
    Seconds(15.1f);
    EXPECT_EQ(j.size(), 1u);
    EXPECT_TRUE(AdsManager::Instance->onRewardedVideoCallBack.empty());
}

TEST_F(AdsOverHouseAdsTest, BannerAskedForAtMenuStartShowsOnceLoaded) {
    Install();
    AdsManager* ads = MakeManager();
    Frames(1);
    ads->ShowBanner();  // the menu asks before the first load even began
    // The load began at about 1 s and needs 0.5 s, so the banner is not there yet at 1.2 s but is
    // by 1.7 s. The early request is remembered, with no second call.
    Seconds(1.2f);
    EXPECT_FALSE(house->IsShowing(HouseAdSlot::Banner));
    Seconds(0.5f);
    EXPECT_TRUE(house->IsShowing(HouseAdSlot::Banner));
    ads->HideBanner();
    EXPECT_FALSE(house->IsShowing(HouseAdSlot::Banner));
}

}  // namespace
