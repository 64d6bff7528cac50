#pragma once
// The house-ads network: the default AdSdk, serving our own promotions.
//
// Published contract (real time from the clock, so it holds while the game is paused at time scale 0):
// - pacing (HouseAdsConfig, three minutes each by default): no interstitial in the first
//   firstInterstitialDelay seconds after Init, and at most one every interstitialInterval seconds after
//   that; while held back, IsInterstitialReady() is false, a show is refused with AdErrorCode::Capped,
//   and InterstitialReady is only raised once showing is allowed;
// - an interstitial's close is refused for its first 5 seconds;
// - a rewarded video runs 15 seconds; run to the end it always raises RewardedVideoRewarded, closed
//   before that it raises RewardedVideoClosed only;
// - interstitials, rewarded videos and the banner's landing card are full screen
//   (IsFullScreenAdShowing), one at a time.
// Loads take a short configurable time and fill with a configurable rate; offline they never fill.
// Rewarded videos load by themselves after Init and after each show, and retry after a failure; a
// banner that fails is retried with a doubling, bounded back-off until it fills or is destroyed.
// A seed makes every draw (load times, fills, promotions) repeat from run to run.
// Test mode: seeded, every load fills, exact load time.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "kit/ads/ad_sdk.h"
#include "kit/ads/house_ad_presenter.h"
#include "kit/ads/house_ads_settings.h"

namespace sky {

struct HouseAdsConfig {
    bool testMode = false;
    // Seed of every draw; empty: 1 in test mode, else the device's entropy.
    std::optional<uint32_t> seed;
    float loadDelay = house_ads::kLoadDelay;
    float loadJitter = house_ads::kLoadJitter;  // ignored in test mode
    float fillRate = house_ads::kFillRate;      // 1 in test mode
    float rewardedRetryDelay = house_ads::kRewardedRetryDelay;
    float bannerRetryDelay = house_ads::kBannerRetryDelay;  // after the first failure; doubles
    float bannerRetryMaxDelay = house_ads::kBannerRetryMaxDelay;
    float firstInterstitialDelay = house_ads::kFirstInterstitialDelay;  // seconds after Init
    float interstitialInterval = house_ads::kInterstitialInterval;      // seconds after the last show
    // Return whether the device is online; asked when a load completes. Empty: the default probe.
    std::function<bool()> isOnline;
    // Promotions to draw from; empty: the built-in ones.
    std::vector<HousePromo> promotions;

    // Return a deterministic configuration: seeded, fill 100%, no jitter, `loadDelay` seconds a load.
    static HouseAdsConfig TestMode(uint32_t seed = 1, float loadDelay = 0.5f);
};

// Counts for tests and the debug overlay.
struct HouseAdsStats {
    int interstitialLoads = 0, interstitialFills = 0, interstitialImpressions = 0;
    int rewardedLoads = 0, rewardedFills = 0, rewardedImpressions = 0, rewardsGranted = 0;
    int bannerLoads = 0, bannerFills = 0;
    int clicks = 0;
};

// Return true when the device has a default network route (reads /proc/net; true when unreadable).
bool HasDefaultRoute();

class HouseAdsNetwork final : public AdSdk, public HouseAdActions {
public:
    static constexpr float kInterstitialCloseDelay = 5.f;
    static constexpr float kRewardedDuration = 15.f;

    explicit HouseAdsNetwork(HouseAdsConfig config = {});
    ~HouseAdsNetwork() override;

    // AdSdk.
    void Init(std::string_view appKey) override;
    bool IsInitialized() const override { return initialized_; }
    void LoadInterstitial() override;
    bool IsInterstitialReady() const override;
    void ShowInterstitial() override { ShowInterstitial({}); }
    void ShowInterstitial(std::string_view placement) override;
    bool IsRewardedVideoAvailable() const override;
    void ShowRewardedVideo() override { ShowRewardedVideo({}); }
    void ShowRewardedVideo(std::string_view placement) override;
    void LoadBanner(BannerSize size, BannerPosition position) override;
    void DisplayBanner() override;
    void HideBanner() override;
    void DestroyBanner() override;
    bool IsFullScreenAdShowing() const override { return FullScreenShown(); }
    void Update(double realNow) override;

    // The player's taps (from the presenter, or from tests standing in for the player).
    bool RequestClose(HouseAdSlot slot) override;
    bool Click(HouseAdSlot slot) override;

    // Take the presenter (nullptr: draw nothing). Slots already up are shown on the new one.
    void SetPresenter(std::unique_ptr<HouseAdPresenter> presenter);
    HouseAdPresenter* presenter() const { return presenter_.get(); }
    // Read the current time from `clock` between updates (the host passes the engine's real time).
    void SetClock(std::function<double()> clock) { clock_ = std::move(clock); }

    // Return true while a slot is on screen (the banner: loaded, asked for and not hidden).
    bool IsShowing(HouseAdSlot slot) const { return slots_[Index(slot)].shown; }
    // Return the view of a slot as it would be drawn now.
    HouseAdView View(HouseAdSlot slot) const;
    // Return seconds until the pacing rules let an interstitial show (0 when they allow it now).
    float InterstitialPacingWait() const;
    // Return the seconds a banner waits before its next try after `failures` failed loads in a row
    // (1 or more): bannerRetryDelay doubled per failure after the first, at most bannerRetryMaxDelay.
    float BannerRetryDelay(int failures) const;
    bool IsInterstitialLoaded() const { return interstitial_.state == LoadState::Loaded; }
    bool IsBannerLoaded() const { return banner_.state == LoadState::Loaded; }
    const HouseAdsStats& stats() const { return stats_; }
    const HouseAdsConfig& config() const { return config_; }
    const std::string& appKey() const { return appKey_; }

private:
    enum class LoadState : uint8_t { Idle, Loading, Loaded, Failed };
    struct Load {
        LoadState state = LoadState::Idle;
        double doneAt = 0;
        int promo = 0;
    };
    struct Slot {
        bool shown = false;
        double shownAt = 0;
        int promo = 0;
        bool rewardEarned = false;
        std::string placement;
    };

    static size_t Index(HouseAdSlot s) { return static_cast<size_t>(s); }
    double Now() const { return clock_ ? clock_() : now_; }
    void StartLoad(Load& load, int& counter);
    // Finish a due load; return true when it filled.
    bool FinishLoad(Load& load, int& fills, bool online);
    bool Online() const;
    bool FullScreenShown() const;
    void ShowSlot(HouseAdSlot slot, int promo, std::string placement);
    void HideSlot(HouseAdSlot slot);
    void PostError(AdEventType type, AdErrorCode code, std::string text);
    void OpenPromo(int promo);
    void UpdateRewarded(double now);

    HouseAdsConfig config_;
    std::mt19937 rng_;
    std::function<double()> clock_;
    std::unique_ptr<HouseAdPresenter> presenter_;
    std::string appKey_;
    bool initialized_ = false;
    double now_ = 0;
    double initAt_ = 0;
    double lastInterstitialAt_ = -1;
    bool readyAnnounced_ = false;
    Load interstitial_, rewarded_, banner_;
    double rewardedRetryAt_ = -1;
    double bannerRetryAt_ = -1;
    int bannerFailures_ = 0;  // failed banner loads in a row
    bool rewardedAvailable_ = false;
    bool bannerWanted_ = false;
    BannerSize bannerSize_ = BannerSize::Banner;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;
    Slot slots_[kHouseAdSlotCount];
    HouseAdsStats stats_;
};

}  // namespace sky
