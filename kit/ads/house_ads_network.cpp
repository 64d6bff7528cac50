/*
 * Simulates an ad network that serves the game's own promotions. Load calls only record a due
 * time; Update, given the real time each frame, finishes due loads, retries failed rewarded and
 * banner loads, grants rewards and refreshes the presenter. Show calls check readiness, fill a
 * slot and post events, while the player's taps come back through RequestClose and Click. Loads,
 * slots and the random generator are the shared state, and the presenter is optional throughout.
 * Init must succeed before anything loads or shows.
 */
#include "kit/ads/house_ads_network.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace sky {

// Makes loads predictable: a fixed seed, the exact delay given and a fill every time. The pacing
// and retry delays keep their defaults, so a test that needs others sets them on the result.
HouseAdsConfig HouseAdsConfig::TestMode(uint32_t seed, float loadDelay) {
    HouseAdsConfig c;
    c.testMode = true;
    c.seed = seed;
    c.loadDelay = loadDelay;
    c.loadJitter = 0;
    c.fillRate = 1;
    // The machine's own network must not decide a test; tests that want offline say so.
    c.isOnline = [] { return true; };
    return c;
}

// Looks for a default route in the Linux routing tables, IPv4 first and then IPv6. It sends
// nothing, so true means only that traffic has somewhere to go, not that a server answers. On
// systems without these tables the answer is true.
bool HasDefaultRoute() {
    bool readable = false;
    if (std::ifstream v4("/proc/net/route"); v4) {
        readable = true;
        std::string line;
        std::getline(v4, line);  // header
        while (std::getline(v4, line)) {
            std::istringstream in(line);
            std::string iface, dest, gateway, flags;
            // A line too short to hold the needed columns is skipped rather than ending the
            // search.
            if (!(in >> iface >> dest >> gateway >> flags)) continue;
            // The flags column is hexadecimal text: "0003" has the lowest bit set and counts as
            // up, "0002" does not.
            const unsigned long f = std::strtoul(flags.c_str(), nullptr, 16);
            if (dest == "00000000" && (f & 0x1u)) return true;  // RTF_UP
        }
    }
    if (std::ifstream v6("/proc/net/ipv6_route"); v6) {
        readable = true;
        std::string line;
        while (std::getline(v6, line)) {
            std::istringstream in(line);
            std::string dest, prefix, src, srcPrefix, next, metric, ref, use, flags, iface;
            if (!(in >> dest >> prefix >> src >> srcPrefix >> next >> metric >> ref >> use >> flags >> iface))
                continue;
            // A default route has prefix length 0 and an all-zero destination. One on the loopback
            // interface leads nowhere outside the machine, so it does not count.
            if (prefix == "00" && iface != "lo" && dest.find_first_not_of('0') == std::string::npos)
                return true;
        }
    }
    return !readable;  // no way to tell: let loads try
}

namespace {
// Accepts letters, digits, '-' and '_', from one character up to the maximum length. The cast is
// needed because isalnum is undefined for negative char values.
bool ValidAppKey(std::string_view key) {
    if (key.empty() || key.size() > house_ads::kMaxAppKeyLength) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
}
}  // namespace

// Brings the settings into usable ranges once, so the rest of the class need not check them: no
// negative delays, and jitter and fill rate within 0 to 1. Test mode overrides jitter and fill
// rate even when the caller set them.
HouseAdsNetwork::HouseAdsNetwork(HouseAdsConfig config) : config_(std::move(config)) {
    config_.loadDelay = std::max(0.f, config_.loadDelay);
    config_.loadJitter = config_.testMode ? 0.f : std::clamp(config_.loadJitter, 0.f, 1.f);
    config_.fillRate = config_.testMode ? 1.f : std::clamp(config_.fillRate, 0.f, 1.f);
    config_.rewardedRetryDelay = std::max(0.f, config_.rewardedRetryDelay);
    config_.bannerRetryDelay = std::max(0.f, config_.bannerRetryDelay);
    // The cap is raised to at least the first delay, so a config with a delay of 30 and a cap of
    // 10 waits 30 each time.
    config_.bannerRetryMaxDelay = std::max(config_.bannerRetryDelay, config_.bannerRetryMaxDelay);
    config_.firstInterstitialDelay = std::max(0.f, config_.firstInterstitialDelay);
    config_.interstitialInterval = std::max(0.f, config_.interstitialInterval);
    // This tests whether a seed was given, not its value, so an explicit seed of 0 is kept.
    // Without a seed, test mode uses 1 and a normal run draws a random one.
    if (!config_.seed && config_.testMode) config_.seed = 1;
    rng_.seed(config_.seed ? *config_.seed : std::random_device{}());
    // The built-in promotions are only a fallback for an empty list. FinishLoad picks an index
    // from 0 to size - 1 and so relies on the list having an entry.
    if (config_.promotions.empty()) {
        for (const auto& p : house_ads::kPromotions)
            config_.promotions.push_back({std::string(p.title), std::string(p.tagline), p.background,
                                          p.accent,
                                          p.linksToStorePage ? Application::StorePageUrl() : std::string()});
    }
}

HouseAdsNetwork::~HouseAdsNetwork() = default;

// Swaps the drawing side at any moment. Slots already on screen are shown again by the new
// presenter with their real elapsed time, so a countdown carries on instead of starting over. Null
// is allowed and leaves the network running undrawn.
void HouseAdsNetwork::SetPresenter(std::unique_ptr<HouseAdPresenter> presenter) {
    presenter_ = std::move(presenter);
    if (!presenter_) return;
    presenter_->Bind(this);
    for (int i = 0; i < kHouseAdSlotCount; ++i)
        if (slots_[i].shown) presenter_->Show(View(static_cast<HouseAdSlot>(i)));
}

void HouseAdsNetwork::Init(std::string_view appKey) {
    if (initialized_) return;  // a later scene's manager initialises again: keep the first run's clock
    // A refused key leaves the network uninitialised, so a later call with a valid key can still
    // succeed.
    if (!ValidAppKey(appKey)) {
        Log("House ads: application key refused");
        return;
    }
    appKey_.assign(appKey);
    initialized_ = true;
    // The first interstitial's delay is counted from this moment.
    initAt_ = Now();
    // Only the rewarded video loads by itself; interstitials and banners wait for the game's load
    // calls.
    StartLoad(rewarded_, stats_.rewardedLoads);
}

// ---- loading ----

void HouseAdsNetwork::StartLoad(Load& load, int& counter) {
    float delay = config_.loadDelay;
    // Jitter spreads the delay evenly around its base: a delay of 2 s with jitter 0.25 gives 1.5
    // to 2.5 s. Without jitter no random number is drawn.
    if (config_.loadJitter > 0) {
        std::uniform_real_distribution<float> jitter(-config_.loadJitter, config_.loadJitter);
        delay = std::max(0.f, delay * (1.f + jitter(rng_)));
    }
    load.state = LoadState::Loading;
    load.doneAt = Now() + delay;
    ++counter;
}

bool HouseAdsNetwork::Online() const { return config_.isOnline ? config_.isOnline() : HasDefaultRoute(); }

// Decides the outcome of a due load and returns true on a fill. A load fails when the roll misses
// the fill rate or the device is offline; telling the two apart and setting up a retry is left to
// the caller.
bool HouseAdsNetwork::FinishLoad(Load& load, int& fills, bool online) {
    std::uniform_real_distribution<float> roll(0.f, 1.f);
    // Always draw, so an offline spell does not shift the sequence of a seeded run.
    const bool filled = roll(rng_) < config_.fillRate || config_.fillRate >= 1.f;
    const int promo =
        std::uniform_int_distribution<int>(0, static_cast<int>(config_.promotions.size()) - 1)(rng_);
    if (!filled || !online) {
        load.state = LoadState::Failed;
        return false;
    }
    load.state = LoadState::Loaded;
    load.promo = promo;
    ++fills;
    return true;
}

void HouseAdsNetwork::PostError(AdEventType type, AdErrorCode code, std::string text) {
    AdEvent e;
    e.type = type;
    e.error = {code, std::move(text)};
    Post(std::move(e));
}

void HouseAdsNetwork::LoadInterstitial() {
    if (!initialized_) {
        PostError(AdEventType::InterstitialLoadFailed, AdErrorCode::NotInitialised, "not initialised");
        return;
    }
    // One load at a time, and a loaded ad is kept until shown, so repeated calls cost nothing.
    // After a failure the game must call again, since Update does not retry interstitials.
    if (interstitial_.state == LoadState::Loading || interstitial_.state == LoadState::Loaded) return;
    StartLoad(interstitial_, stats_.interstitialLoads);
}

void HouseAdsNetwork::LoadBanner(BannerSize size, BannerPosition position) {
    if (!initialized_) {
        PostError(AdEventType::BannerLoadFailed, AdErrorCode::NotInitialised, "not initialised");
        return;
    }
    // Stored before the early return, so a load still under way will show with the latest size and
    // position.
    bannerSize_ = size;
    bannerPosition_ = position;
    if (banner_.state == LoadState::Loading || banner_.state == LoadState::Loaded) return;
    StartLoad(banner_, stats_.bannerLoads);
}

// ---- pacing and readiness ----

float HouseAdsNetwork::InterstitialPacingWait() const {
    if (!initialized_) return config_.firstInterstitialDelay;
    const double now = Now();
    double wait = initAt_ + config_.firstInterstitialDelay - now;
    if (lastInterstitialAt_ >= 0)
        wait = std::max(wait, lastInterstitialAt_ + config_.interstitialInterval - now);
    return static_cast<float>(std::max(0.0, wait));
}

// Doubles the wait with each failure in a row. Starting at 5 with a cap of 60, failures 1 to 5
// wait 5, 10, 20, 40 and 60; a base of 0 stays 0.
float HouseAdsNetwork::BannerRetryDelay(int failures) const {
    // The loop ends at the cap, so a long offline spell neither overflows nor costs more per failure.
    float delay = config_.bannerRetryDelay;
    for (int i = 1; i < failures && delay > 0 && delay < config_.bannerRetryMaxDelay; ++i) delay *= 2.f;
    return std::min(delay, config_.bannerRetryMaxDelay);
}

// The banner is left out because it covers only a strip and may stay up under a full-screen ad.
bool HouseAdsNetwork::FullScreenShown() const {
    return slots_[Index(HouseAdSlot::Interstitial)].shown || slots_[Index(HouseAdSlot::Rewarded)].shown ||
           slots_[Index(HouseAdSlot::Landing)].shown;
}

bool HouseAdsNetwork::IsInterstitialReady() const {
    return initialized_ && interstitial_.state == LoadState::Loaded && !FullScreenShown() &&
           InterstitialPacingWait() <= 0;
}

bool HouseAdsNetwork::IsRewardedVideoAvailable() const {
    return initialized_ && rewarded_.state == LoadState::Loaded && !FullScreenShown();
}

// ---- showing ----

void HouseAdsNetwork::ShowInterstitial(std::string_view placement) {
    // The checks run from the most basic reason to the most specific, and the first that applies
    // is the one reported. A refusal changes nothing, so a loaded ad held back by pacing can still
    // be shown later.
    AdErrorCode refusal = AdErrorCode::None;
    if (!initialized_)
        refusal = AdErrorCode::NotInitialised;
    else if (FullScreenShown())
        refusal = AdErrorCode::AlreadyShowing;
    else if (interstitial_.state != LoadState::Loaded)
        refusal = AdErrorCode::NotReady;
    else if (InterstitialPacingWait() > 0)
        refusal = AdErrorCode::Capped;
    if (refusal != AdErrorCode::None) {
        PostError(AdEventType::InterstitialShowFailed, refusal, "interstitial not ready");
        return;
    }
    // The loaded ad is used up here. Clearing readyAnnounced_ lets the next one be announced, and
    // the interval runs from this show, not from the close.
    interstitial_.state = LoadState::Idle;
    readyAnnounced_ = false;
    lastInterstitialAt_ = Now();
    ++stats_.interstitialImpressions;
    ShowSlot(HouseAdSlot::Interstitial, interstitial_.promo,
             std::string(placement.empty() ? house_ads::kDefaultInterstitialPlacement : placement));
    Post(AdEventType::InterstitialOpened);
    Post(AdEventType::InterstitialShowSucceeded);
}

void HouseAdsNetwork::ShowRewardedVideo(std::string_view placement) {
    AdErrorCode refusal = AdErrorCode::None;
    if (!initialized_)
        refusal = AdErrorCode::NotInitialised;
    else if (FullScreenShown())
        refusal = AdErrorCode::AlreadyShowing;
    else if (rewarded_.state != LoadState::Loaded)
        refusal = AdErrorCode::NotReady;
    if (refusal != AdErrorCode::None) {
        PostError(AdEventType::RewardedVideoShowFailed, refusal, "rewarded video not available");
        return;
    }
    // The video is used up now, but its replacement starts loading only when this one is closed.
    // Listeners hear that none is available before they hear of the opening.
    rewarded_.state = LoadState::Idle;
    ++stats_.rewardedImpressions;
    ShowSlot(HouseAdSlot::Rewarded, rewarded_.promo,
             std::string(placement.empty() ? house_ads::kDefaultRewardedPlacement : placement));
    AdEvent unavailable;
    unavailable.type = AdEventType::RewardedVideoAvailabilityChanged;
    unavailable.available = false;
    Post(std::move(unavailable));
    Post(AdEventType::RewardedVideoOpened);
    Post(AdEventType::RewardedVideoStarted);
}

void HouseAdsNetwork::DisplayBanner() {
    // Remembered even when nothing is loaded yet: Update then shows the banner as soon as its load
    // fills.
    bannerWanted_ = true;
    if (banner_.state == LoadState::Loaded && !IsShowing(HouseAdSlot::Banner))
        ShowSlot(HouseAdSlot::Banner, banner_.promo, {});
}

// Keeps the loaded banner, so DisplayBanner can bring it back without a new load.
void HouseAdsNetwork::HideBanner() {
    bannerWanted_ = false;
    HideSlot(HouseAdSlot::Banner);
}

void HouseAdsNetwork::DestroyBanner() {
    bannerWanted_ = false;
    // Unlike HideBanner this drops the load itself and the failure count, so a later banner starts
    // again from the shortest retry delay.
    banner_ = {};
    bannerFailures_ = 0;
    HideSlot(HouseAdSlot::Banner);
}

void HouseAdsNetwork::ShowSlot(HouseAdSlot slot, int promo, std::string placement) {
    Slot& s = slots_[Index(slot)];
    // Replacing the whole record restarts the clock and clears the reward flag of the previous
    // show; otherwise a second video would count as already earned.
    s = {true, Now(), promo, false, std::move(placement)};
    if (presenter_) presenter_->Show(View(slot));
}

void HouseAdsNetwork::HideSlot(HouseAdSlot slot) {
    Slot& s = slots_[Index(slot)];
    // Hiding a slot that is not shown does nothing, so HideBanner and DestroyBanner can be called
    // at any time.
    if (!s.shown) return;
    s.shown = false;
    if (presenter_) presenter_->Hide(slot);
}

// Takes a snapshot of a slot for the presenter, with times computed on the spot. For an
// interstitial with a 5 s delay, 1.2 s after showing gives closableIn 3.8. The value is for
// display; RequestClose checks the time for itself.
HouseAdView HouseAdsNetwork::View(HouseAdSlot slot) const {
    const Slot& s = slots_[Index(slot)];
    HouseAdView v;
    v.slot = slot;
    if (!config_.promotions.empty())
        v.promo =
            config_
                .promotions[static_cast<size_t>(std::clamp(s.promo, 0, int(config_.promotions.size()) - 1))];
    v.elapsed = s.shown ? static_cast<float>(Now() - s.shownAt) : 0.f;
    v.rewardEarned = s.rewardEarned;
    v.bannerSize = bannerSize_;
    v.bannerPosition = bannerPosition_;
    switch (slot) {
        case HouseAdSlot::Interstitial:
            v.duration = kInterstitialCloseDelay;
            v.closableIn = std::max(0.f, kInterstitialCloseDelay - v.elapsed);
            break;
        case HouseAdSlot::Rewarded:
            v.duration = kRewardedDuration;
            break;
        default:
            break;
    }
    return v;
}

// ---- the player's taps ----

bool HouseAdsNetwork::RequestClose(HouseAdSlot slot) {
    if (!IsShowing(slot)) return false;
    const double now = Now();
    switch (slot) {
        case HouseAdSlot::Interstitial:
            // Too early: the ad stays up and no event is posted.
            if (now - slots_[Index(slot)].shownAt < kInterstitialCloseDelay) return false;
            HideSlot(slot);
            Post(AdEventType::InterstitialClosed);
            return true;
        case HouseAdSlot::Rewarded:
            // A video that reached its end between two frames still earns its reward.
            UpdateRewarded(now);
            // Hiding must follow the reward check, because UpdateRewarded ignores a slot that is
            // not shown. This order also posts the reward ahead of the closed event.
            HideSlot(slot);
            Post(AdEventType::RewardedVideoClosed);
            // Starts the next video right away, so availability returns without the game asking.
            StartLoad(rewarded_, stats_.rewardedLoads);
            return true;
        case HouseAdSlot::Landing:
            HideSlot(slot);
            Post(AdEventType::BannerScreenDismissed);
            return true;
        case HouseAdSlot::Banner:
            return false;  // the game hides the banner, the player cannot
    }
    return false;
}

void HouseAdsNetwork::OpenPromo(int promo) {
    if (promo < 0 || static_cast<size_t>(promo) >= config_.promotions.size()) return;
    const std::string& url = config_.promotions[static_cast<size_t>(promo)].url;
    if (!url.empty()) Application::OpenURL(url);
}

bool HouseAdsNetwork::Click(HouseAdSlot slot) {
    if (!IsShowing(slot)) return false;
    const Slot& s = slots_[Index(slot)];
    switch (slot) {
        case HouseAdSlot::Interstitial:
            // The tap counts even for a promotion with no link, and the ad stays up until it is
            // closed.
            ++stats_.clicks;
            Post(AdEventType::InterstitialClicked);
            OpenPromo(s.promo);
            return true;
        case HouseAdSlot::Banner:
            // While the landing card is open, another tap on the strip must neither count twice
            // nor restart the card.
            if (IsShowing(HouseAdSlot::Landing)) return false;
            ++stats_.clicks;
            Post(AdEventType::BannerClicked);
            ShowSlot(HouseAdSlot::Landing, s.promo, {});
            Post(AdEventType::BannerScreenPresented);
            return true;
        case HouseAdSlot::Landing: {
            const int promo = s.promo;
            // Without a link nothing happens and the card stays open; the player leaves it through
            // the close button.
            if (config_.promotions[static_cast<size_t>(promo)].url.empty()) return false;
            OpenPromo(promo);
            Post(AdEventType::BannerLeftApplication);
            HideSlot(slot);
            Post(AdEventType::BannerScreenDismissed);
            return true;
        }
        case HouseAdSlot::Rewarded:
            return false;  // the video plays on; only closing it counts
    }
    return false;
}

// ---- the clock ----

void HouseAdsNetwork::UpdateRewarded(double now) {
    // Grants the reward at most once per show: the flag set below stops later frames and the final
    // check in RequestClose from granting it again. Closing before the full duration leaves it
    // unset.
    Slot& s = slots_[Index(HouseAdSlot::Rewarded)];
    if (!s.shown || s.rewardEarned || now - s.shownAt < kRewardedDuration) return;
    s.rewardEarned = true;
    ++stats_.rewardsGranted;
    Post(AdEventType::RewardedVideoEnded);
    AdEvent reward;
    reward.type = AdEventType::RewardedVideoRewarded;
    reward.placement = {s.placement, std::string(house_ads::kRewardName), house_ads::kRewardAmount};
    Post(std::move(reward));
}

void HouseAdsNetwork::Update(double realNow) {
    // The time is stored before the initialisation check, so it is kept up to date even while
    // nothing is running yet.
    now_ = realNow;
    const double now = Now();
    if (!initialized_) return;

    // 1. Interstitial: finish a due load, then announce it once pacing lets it show.
    if (interstitial_.state == LoadState::Loading && now >= interstitial_.doneAt) {
        // Asked once, so the outcome and the error code below rest on the same answer.
        const bool online = Online();
        if (!FinishLoad(interstitial_, stats_.interstitialFills, online))
            PostError(AdEventType::InterstitialLoadFailed,
                      online ? AdErrorCode::NoFill : AdErrorCode::NoConnection,
                      online ? "no fill" : "no internet connection");
    }
    // Ready means more than loaded: the announcement also waits for pacing and for any full-screen
    // ad to go away, then is made once per loaded ad.
    if (!readyAnnounced_ && IsInterstitialReady()) {
        readyAnnounced_ = true;
        Post(AdEventType::InterstitialReady);
    }

    // 2. Rewarded video: finish a due load or retry a failed one; the reward at the end of a show.
    if (rewarded_.state == LoadState::Loading && now >= rewarded_.doneAt) {
        if (FinishLoad(rewarded_, stats_.rewardedFills, Online())) {
            AdEvent available;
            available.type = AdEventType::RewardedVideoAvailabilityChanged;
            available.available = true;
            Post(std::move(available));
        } else {
            rewardedRetryAt_ = now + config_.rewardedRetryDelay;
        }
    } else if (rewarded_.state == LoadState::Failed && now >= rewardedRetryAt_) {
        StartLoad(rewarded_, stats_.rewardedLoads);
    }
    UpdateRewarded(now);

    // 3. Banner: finish a due load; a failed one is tried again later and later, so one no-fill does not
    // leave the run without a banner and a dead network is not asked every frame.
    if (banner_.state == LoadState::Loading && now >= banner_.doneAt) {
        const bool online = Online();
        if (FinishLoad(banner_, stats_.bannerFills, online)) {
            bannerFailures_ = 0;
            Post(AdEventType::BannerLoaded);
            // Covers a DisplayBanner call made before the load had finished.
            if (bannerWanted_) ShowSlot(HouseAdSlot::Banner, banner_.promo, {});
        } else {
            // The count goes up before it is used, so the first failure waits the base delay.
            bannerRetryAt_ = now + BannerRetryDelay(++bannerFailures_);
            PostError(AdEventType::BannerLoadFailed, online ? AdErrorCode::NoFill : AdErrorCode::NoConnection,
                      online ? "no fill" : "no internet connection");
        }
    } else if (banner_.state == LoadState::Failed && now >= bannerRetryAt_) {
        StartLoad(banner_, stats_.bannerLoads);
    }

    // 4. Countdowns on screen.
    if (presenter_)
        for (int i = 0; i < kHouseAdSlotCount; ++i)
            if (slots_[i].shown) presenter_->Refresh(View(static_cast<HouseAdSlot>(i)));
}

}  // namespace sky
