#pragma once
// Tunable values of the house-ads network: loading, fill, retries, pacing, placements and our own
// promotions (the defaults of HouseAdsConfig). The durations that form the network's published contract
// live in house_ads_network.h, not here.
#include <string_view>

#include "engine/core/math.h"

namespace sky::house_ads {

// Seconds a load takes (before jitter), the share of loads that fill, and the jitter of the load time
// as a fraction of it (outside test mode).
inline constexpr float kLoadDelay = 1.2f;
inline constexpr float kFillRate = 0.9f;
inline constexpr float kLoadJitter = 0.5f;
// Seconds before a rewarded video that failed to load is tried again.
inline constexpr float kRewardedRetryDelay = 5.f;
// A banner that failed to load is tried again after kBannerRetryDelay seconds, doubling with each
// further failure up to kBannerRetryMaxDelay; a fill starts the schedule over.
inline constexpr float kBannerRetryDelay = 5.f;
inline constexpr float kBannerRetryMaxDelay = 60.f;
// Interstitial pacing, in seconds of real time: none in the first kFirstInterstitialDelay after Init
// (the start of the run), then at most one every kInterstitialInterval.
inline constexpr float kFirstInterstitialDelay = 180.f;
inline constexpr float kInterstitialInterval = 180.f;

inline constexpr std::string_view kDefaultInterstitialPlacement = "DefaultInterstitial";
inline constexpr std::string_view kDefaultRewardedPlacement = "DefaultRewardedVideo";
inline constexpr std::string_view kRewardName = "Virtual Item";
inline constexpr int kRewardAmount = 1;

// Longest accepted application key; keys are letters, digits, '-' and '_'.
inline constexpr size_t kMaxAppKeyLength = 64;

struct PromoSetting {
    std::string_view title;
    std::string_view tagline;
    Color background;
    Color accent;
    bool linksToStorePage;  // a tap opens this game's store page
};

// Our own promotions. The rate-us card links to the store page; the others advertise parts of the game.
inline constexpr PromoSetting kPromotions[] = {
    {"Skyline Heroes",
     "Enjoying the city? Rate us on the store!",
     {0.09f, 0.16f, 0.35f, 1},
     {1.f, 0.76f, 0.11f, 1},
     true},
    {"Car Service Garage",
     "Wash, paint and tune cars against the clock",
     {0.33f, 0.09f, 0.09f, 1},
     {0.98f, 0.55f, 0.2f, 1},
     false},
    {"Flying Hero",
     "Take to the skies above the city",
     {0.05f, 0.3f, 0.38f, 1},
     {0.5f, 0.95f, 1.f, 1},
     false},
    {"Skin Store", "Watch a video, unlock a new hero", {0.2f, 0.1f, 0.33f, 1}, {0.85f, 0.5f, 1.f, 1}, false},
};

}  // namespace sky::house_ads
