#pragma once
// Settings of the game's advertising: the SDK's application key and the ads manager's timings.
#include <string_view>

#include "kit/ads/ad_sdk.h"

namespace sky::ads_settings {

// Application key the ad SDK is initialised with (the ads manager's AppKey unless the scene sets one).
// It identifies the app to the network and is not a secret.
inline constexpr std::string_view kAppKey = "skyline-heroes-android";

// Seconds after start-up before the first interstitial and banner loads are asked for.
inline constexpr float kFirstLoadDelay = 1.f;
// Seconds after a failed, shown or closed interstitial before the next load is asked for.
inline constexpr float kInterstitialReloadDelay = 1.f;
// Seconds of real time the delayed interstitial waits before removing the ad-loading indicator.
inline constexpr float kInterstitialLoaderWait = 2.f;

inline constexpr BannerSize kBannerSize = BannerSize::Banner;
inline constexpr BannerPosition kBannerPosition = BannerPosition::Bottom;

}  // namespace sky::ads_settings
