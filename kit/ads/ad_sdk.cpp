/*
 * Carries ad events from whichever thread raises them to the listeners. Post appends to a queue
 * under a mutex; DispatchEvents swaps the whole queue out and passes each event in order to each
 * listener, with Deliver choosing the handler. The mutex guards the queue alone, so the listener
 * list and the dispatch state belong to the main thread. Handlers may add or remove listeners
 * while they run: removal then leaves a null entry, which is cleared once the batch is done.
 */
#include "kit/ads/ad_sdk.h"

#include <algorithm>

namespace sky {

void BannerSizeUnits(BannerSize size, float& width, float& height) {
    // Banner sizes are set in dp; a phone held sideways is about 360 dp high, half the 720-unit canvas.
    constexpr float kUnitsPerDp = 2.f;
    // These starting values also serve a size outside the enum, which matches no case. A Banner of
    // 320 x 50 dp comes out as 640 x 100 units.
    float w = 320, h = 50;
    switch (size) {
        case BannerSize::Banner:
            w = 320, h = 50;
            break;
        case BannerSize::Large:
            w = 320, h = 90;
            break;
        case BannerSize::Rectangle:
            w = 300, h = 250;
            break;
        case BannerSize::Smart:
            // Doubled, this is 1280 units, the full width of the reference canvas.
            w = 640, h = 50;
            break;
    }
    width = w * kUnitsPerDp;
    height = h * kUnitsPerDp;
}

// A new event type needs a case both here and in Deliver; otherwise it is logged as Unknown and
// reaches no handler.
const char* AdEventName(AdEventType type) {
    switch (type) {
        case AdEventType::InterstitialReady:
            return "InterstitialReady";
        case AdEventType::InterstitialLoadFailed:
            return "InterstitialLoadFailed";
        case AdEventType::InterstitialShowSucceeded:
            return "InterstitialShowSucceeded";
        case AdEventType::InterstitialShowFailed:
            return "InterstitialShowFailed";
        case AdEventType::InterstitialOpened:
            return "InterstitialOpened";
        case AdEventType::InterstitialClosed:
            return "InterstitialClosed";
        case AdEventType::InterstitialClicked:
            return "InterstitialClicked";
        case AdEventType::BannerLoaded:
            return "BannerLoaded";
        case AdEventType::BannerLoadFailed:
            return "BannerLoadFailed";
        case AdEventType::BannerClicked:
            return "BannerClicked";
        case AdEventType::BannerScreenPresented:
            return "BannerScreenPresented";
        case AdEventType::BannerScreenDismissed:
            return "BannerScreenDismissed";
        case AdEventType::BannerLeftApplication:
            return "BannerLeftApplication";
        case AdEventType::RewardedVideoOpened:
            return "RewardedVideoOpened";
        case AdEventType::RewardedVideoClosed:
            return "RewardedVideoClosed";
        case AdEventType::RewardedVideoStarted:
            return "RewardedVideoStarted";
        case AdEventType::RewardedVideoEnded:
            return "RewardedVideoEnded";
        case AdEventType::RewardedVideoAvailabilityChanged:
            return "RewardedVideoAvailabilityChanged";
        case AdEventType::RewardedVideoRewarded:
            return "RewardedVideoRewarded";
        case AdEventType::RewardedVideoShowFailed:
            return "RewardedVideoShowFailed";
    }
    return "Unknown";
}

void AdSdk::AddListener(AdSdkListener* listener) {
    // Refusing duplicates means a listener gets each event once and a single RemoveListener is
    // enough.
    if (!listener || std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end()) return;
    // Appending keeps the delivery order equal to the order of registration.
    listeners_.push_back(listener);
}

void AdSdk::RemoveListener(AdSdkListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    if (dispatchDepth_ > 0) {
        // Careful: a dispatch is walking the list; leave a hole and compact afterwards.
        *it = nullptr;
        // Tells DispatchEvents to erase the holes. Erasing here would shift later listeners down,
        // and the running loop would skip one.
        listenersDirty_ = true;
    } else {
        listeners_.erase(it);
    }
}

// Holes left by a removal during a dispatch are not counted.
size_t AdSdk::ListenerCount() const {
    return static_cast<size_t>(
        std::count_if(listeners_.begin(), listeners_.end(), [](auto* l) { return l; }));
}

void AdSdk::TakeListenersFrom(AdSdk& other) {
    // AddListener drops those already registered here, and the null test skips holes if the other
    // SDK is in the middle of a dispatch.
    for (AdSdkListener* l : other.listeners_)
        if (l) AddListener(l);
    // Walks a copy, because RemoveListener changes the very list being read.
    for (AdSdkListener* l : std::vector<AdSdkListener*>(other.listeners_)) other.RemoveListener(l);
}

void AdSdk::Post(AdEvent event) {
    std::lock_guard lock(queueMutex_);
    queue_.push_back(std::move(event));
}

// For events without data: the other fields keep their defaults, so an availability event posted
// this way would report false.
void AdSdk::Post(AdEventType type) {
    AdEvent e;
    e.type = type;
    Post(std::move(e));
}

// Events of a batch being delivered have already left the queue, so a handler calling this sees
// just those posted since.
size_t AdSdk::PendingEvents() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void AdSdk::DispatchEvents() {
    // Also protects dispatching_, which a nested run would swap and clear while the outer loop is
    // still reading it.
    if (dispatchDepth_ > 0) return;  // a handler asked for a dispatch: the outer one carries on
    {
        // The lock ends with this block, before any handler runs. A handler that posts an event
        // takes the same non-recursive mutex and would otherwise deadlock.
        std::lock_guard lock(queueMutex_);
        if (queue_.empty()) return;
        // dispatching_ is empty here, having been cleared after the last batch, so the queue
        // starts afresh. Events posted by handlers land there and cannot prolong this batch.
        dispatching_.swap(queue_);
    }
    ++dispatchDepth_;
    // The listener count is read again at each step, so a listener appended by a handler is
    // reached for the current event too.
    for (const AdEvent& e : dispatching_) {
        // Index loop: a handler may add listeners (they see the following events) or remove them.
        for (size_t i = 0; i < listeners_.size(); ++i)
            if (AdSdkListener* l = listeners_[i]) Deliver(*l, e);
    }
    --dispatchDepth_;
    dispatching_.clear();
    // Compacting has to wait until the loops are over, when no index into the list is in use.
    if (listenersDirty_) {
        std::erase(listeners_, nullptr);
        listenersDirty_ = false;
    }
}

// Passes on just the part of the event its type fills: the error for failures, the flag for
// availability, the placement for a reward.
void AdSdk::Deliver(AdSdkListener& l, const AdEvent& e) {
    switch (e.type) {
        case AdEventType::InterstitialReady:
            l.OnInterstitialAdReady();
            break;
        case AdEventType::InterstitialLoadFailed:
            l.OnInterstitialAdLoadFailed(e.error);
            break;
        case AdEventType::InterstitialShowSucceeded:
            l.OnInterstitialAdShowSucceeded();
            break;
        case AdEventType::InterstitialShowFailed:
            l.OnInterstitialAdShowFailed(e.error);
            break;
        case AdEventType::InterstitialOpened:
            l.OnInterstitialAdOpened();
            break;
        case AdEventType::InterstitialClosed:
            l.OnInterstitialAdClosed();
            break;
        case AdEventType::InterstitialClicked:
            l.OnInterstitialAdClicked();
            break;
        case AdEventType::BannerLoaded:
            l.OnBannerAdLoaded();
            break;
        case AdEventType::BannerLoadFailed:
            l.OnBannerAdLoadFailed(e.error);
            break;
        case AdEventType::BannerClicked:
            l.OnBannerAdClicked();
            break;
        case AdEventType::BannerScreenPresented:
            l.OnBannerAdScreenPresented();
            break;
        case AdEventType::BannerScreenDismissed:
            l.OnBannerAdScreenDismissed();
            break;
        case AdEventType::BannerLeftApplication:
            l.OnBannerAdLeftApplication();
            break;
        case AdEventType::RewardedVideoOpened:
            l.OnRewardedVideoAdOpened();
            break;
        case AdEventType::RewardedVideoClosed:
            l.OnRewardedVideoAdClosed();
            break;
        case AdEventType::RewardedVideoStarted:
            l.OnRewardedVideoAdStarted();
            break;
        case AdEventType::RewardedVideoEnded:
            l.OnRewardedVideoAdEnded();
            break;
        case AdEventType::RewardedVideoAvailabilityChanged:
            l.OnRewardedVideoAvailabilityChanged(e.available);
            break;
        case AdEventType::RewardedVideoRewarded:
            l.OnRewardedVideoAdRewarded(e.placement);
            break;
        case AdEventType::RewardedVideoShowFailed:
            l.OnRewardedVideoAdShowFailed(e.error);
            break;
    }
}

}  // namespace sky
