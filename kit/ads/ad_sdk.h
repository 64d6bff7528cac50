#pragma once
// The ad-mediation SDK as the game sees it: initialise with an application key; interstitials, rewarded
// videos and a bottom banner; and their events. A platform SDK (a real mediation SDK on Android) implements
// AdSdk; the house-ads network is the default everywhere else.
//
// Events may be raised on any thread (a platform SDK calls back from its own threads); they are queued and
// handed to the listeners on the main thread by DispatchEvents(), which the AdSdkHost runs once a frame
// after LateUpdate. A listener is therefore never called from inside one of the operations below.
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

// The SDK's record of the rewarded placement that earned a reward.
struct AdPlacement {
    std::string placementName;
    std::string rewardName;
    int rewardAmount = 0;
    bool operator==(const AdPlacement&) const = default;
};

enum class AdErrorCode : int {
    None = 0,
    NotInitialised = 508,
    NoFill = 509,
    NoConnection = 520,
    NotReady = 524,        // show asked for with nothing loaded
    Capped = 525,          // the pacing rules hold the ad back
    AlreadyShowing = 526,  // another full-screen ad is up
};

struct AdError {
    AdErrorCode code = AdErrorCode::None;
    std::string description;
};

enum class BannerSize : uint8_t { Banner, Large, Rectangle, Smart };
enum class BannerPosition : uint8_t { Top, Bottom };

// Return the size in the canvas's reference units (1280x720) of a banner of this size.
void BannerSizeUnits(BannerSize size, float& width, float& height);

enum class AdEventType : uint8_t {
    InterstitialReady,
    InterstitialLoadFailed,
    InterstitialShowSucceeded,
    InterstitialShowFailed,
    InterstitialOpened,
    InterstitialClosed,
    InterstitialClicked,
    BannerLoaded,
    BannerLoadFailed,
    BannerClicked,
    BannerScreenPresented,
    BannerScreenDismissed,
    BannerLeftApplication,
    RewardedVideoOpened,
    RewardedVideoClosed,
    RewardedVideoStarted,
    RewardedVideoEnded,
    RewardedVideoAvailabilityChanged,
    RewardedVideoRewarded,
    RewardedVideoShowFailed,
};

// Return the event's name ("InterstitialClosed"); for logs and the debug overlay.
const char* AdEventName(AdEventType type);

struct AdEvent {
    AdEventType type{};
    bool available = false;  // RewardedVideoAvailabilityChanged
    AdPlacement placement;   // RewardedVideoRewarded
    AdError error;           // the *Failed events
};

// Receives the SDK's events on the main thread. Every handler defaults to doing nothing.
class AdSdkListener {
public:
    virtual ~AdSdkListener() = default;
    virtual void OnInterstitialAdReady() {}
    virtual void OnInterstitialAdLoadFailed(const AdError&) {}
    virtual void OnInterstitialAdShowSucceeded() {}
    virtual void OnInterstitialAdShowFailed(const AdError&) {}
    virtual void OnInterstitialAdOpened() {}
    virtual void OnInterstitialAdClosed() {}
    virtual void OnInterstitialAdClicked() {}
    virtual void OnBannerAdLoaded() {}
    virtual void OnBannerAdLoadFailed(const AdError&) {}
    virtual void OnBannerAdClicked() {}
    virtual void OnBannerAdScreenPresented() {}
    virtual void OnBannerAdScreenDismissed() {}
    virtual void OnBannerAdLeftApplication() {}
    virtual void OnRewardedVideoAdOpened() {}
    virtual void OnRewardedVideoAdClosed() {}
    virtual void OnRewardedVideoAdStarted() {}
    virtual void OnRewardedVideoAdEnded() {}
    virtual void OnRewardedVideoAvailabilityChanged(bool /*available*/) {}
    virtual void OnRewardedVideoAdRewarded(const AdPlacement&) {}
    virtual void OnRewardedVideoAdShowFailed(const AdError&) {}
};

class AdSdk {
public:
    AdSdk() = default;
    virtual ~AdSdk() = default;
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;

    // Initialise with the application key. Until it succeeds every request fails or reports nothing ready.
    virtual void Init(std::string_view appKey) = 0;
    virtual bool IsInitialized() const = 0;

    // Start loading an interstitial; ends in InterstitialReady or InterstitialLoadFailed.
    virtual void LoadInterstitial() = 0;
    // Return true when ShowInterstitial would show one now.
    virtual bool IsInterstitialReady() const = 0;
    // Show the loaded interstitial for the default placement, or for `placement` (empty means default).
    virtual void ShowInterstitial() = 0;
    virtual void ShowInterstitial(std::string_view placement) = 0;

    // Return true when a rewarded video can be shown now. Videos load on their own after Init.
    virtual bool IsRewardedVideoAvailable() const = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual void ShowRewardedVideo(std::string_view placement) = 0;

    // Load a banner of `size` at `position`; ends in BannerLoaded or BannerLoadFailed.
    virtual void LoadBanner(BannerSize size, BannerPosition position) = 0;
    // Show the banner (at once if loaded, else as soon as it loads) or hide it; the load is kept.
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    // Drop the banner; a new LoadBanner is needed.
    virtual void DestroyBanner() = 0;

    // Return true while an ad covers the whole game (interstitial, rewarded video, a banner's landing
    // page); the host holds the game's time and sound meanwhile. An SDK whose ads pause the app by
    // themselves keeps the default.
    virtual bool IsFullScreenAdShowing() const { return false; }

    // Advance clock-driven work (loads, shows); main thread, once a frame. `realNow` is real time in seconds.
    virtual void Update(double /*realNow*/) {}

    // Listeners are not owned. Adding twice has no effect; removing is safe during a dispatch.
    void AddListener(AdSdkListener* listener);
    void RemoveListener(AdSdkListener* listener);
    size_t ListenerCount() const;
    // Move every listener of `other` to this SDK (a platform SDK replacing the default one).
    void TakeListenersFrom(AdSdk& other);

    // Hand every queued event to the listeners in order; main thread only. Events raised by a handler
    // wait for the next dispatch.
    void DispatchEvents();
    // Return the number of events waiting for dispatch.
    size_t PendingEvents() const;

protected:
    // Queue an event; safe from any thread.
    void Post(AdEvent event);
    void Post(AdEventType type);

private:
    static void Deliver(AdSdkListener& l, const AdEvent& e);

    mutable std::mutex queueMutex_;
    std::vector<AdEvent> queue_;
    std::vector<AdEvent> dispatching_;
    std::vector<AdSdkListener*> listeners_;
    bool listenersDirty_ = false;
    int dispatchDepth_ = 0;
};

}  // namespace sky
