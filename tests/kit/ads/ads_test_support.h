/*
 * Turns ad traffic into plain strings that tests can count and compare. The fake SDK logs the
 * calls made to it and answers from public fields, while tests push events the other way through
 * the inherited Post(). The journal listener writes the events it receives as lines, and the
 * presenter logs showing and hiding into a list supplied by the test. Nothing follows from a call
 * by itself: asking for a video raises no event, and loading an ad does not make it ready, until
 * the test says so.
 */
#pragma once
// Listeners and presenters that record what the ad SDK does, for the ads tests.
#include <string>
#include <vector>

#include "kit/ads/ad_sdk.h"
#include "kit/ads/house_ad_presenter.h"

namespace sky::test {

// An SDK that does nothing by itself: it records every call ("ShowInterstitial:LevelEnd") and answers
// readiness from its fields; tests raise its events with Raise().
class FakeAdSdk : public AdSdk {
public:
    // Mutable because the const readiness queries append to it. Entries stand in call order, so a
    // test can also check what was asked before something was shown.
    mutable std::vector<std::string> calls;  // readiness queries are calls too
    bool initialized = false;
    // Changed by tests alone; LoadInterstitial() logs the request and leaves this as it is.
    bool interstitialReady = false;
    bool rewardedAvailable = false;

    void Raise(AdEvent e) { Post(std::move(e)); }
    void Raise(AdEventType t) { Post(t); }
    // Only the placement name varies; the reward's name and its amount of 1 are fixed.
    void RaiseReward(std::string placement) {
        AdEvent e;
        e.type = AdEventType::RewardedVideoRewarded;
        e.placement = {std::move(placement), "Virtual Item", 1};
        Post(std::move(e));
    }
    // Compares whole entries, so Count("ShowRewardedVideo") leaves out "ShowRewardedVideo:Shop".
    // Each comparison adds 0 or 1.
    int Count(const std::string& call) const {
        int n = 0;
        for (const auto& c : calls) n += c == call;
        return n;
    }
    // Return how many calls start with `prefix`.
    int CountPrefix(const std::string& prefix) const {
        int n = 0;
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // starts-with test. "ShowInterstitial" counts both the plain call and
        // "ShowInterstitial:LevelEnd"; an empty prefix counts every entry.
        for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
        return n;
    }

    // Takes effect at once and raises no event, so IsInitialized() is true as soon as this
    // returns.
    void Init(std::string_view key) override {
        calls.push_back("Init:" + std::string(key));
        initialized = true;
    }
    // Not logged, unlike the two readiness queries, so asking this leaves the list of calls
    // unchanged.
    bool IsInitialized() const override { return initialized; }
    void LoadInterstitial() override { calls.push_back("LoadInterstitial"); }
    bool IsInterstitialReady() const override {
        calls.push_back("IsInterstitialReady");
        return interstitialReady;
    }
    void ShowInterstitial() override { calls.push_back("ShowInterstitial"); }
    // The placement follows a colon, which keeps this overload apart from the plain one in the
    // log. The view is copied, so the entry does not depend on the caller's buffer.
    void ShowInterstitial(std::string_view p) override {
        calls.push_back("ShowInterstitial:" + std::string(p));
    }
    bool IsRewardedVideoAvailable() const override {
        calls.push_back("IsRewardedVideoAvailable");
        return rewardedAvailable;
    }
    void ShowRewardedVideo() override { calls.push_back("ShowRewardedVideo"); }
    void ShowRewardedVideo(std::string_view p) override {
        calls.push_back("ShowRewardedVideo:" + std::string(p));
    }
    // The size is ignored, and any position other than Bottom is logged as Top.
    void LoadBanner(BannerSize, BannerPosition p) override {
        calls.push_back(p == BannerPosition::Bottom ? "LoadBanner:Bottom" : "LoadBanner:Top");
    }
    void DisplayBanner() override { calls.push_back("DisplayBanner"); }
    void HideBanner() override { calls.push_back("HideBanner"); }
    void DestroyBanner() override { calls.push_back("DestroyBanner"); }
};

// Writes every SDK event it receives as a line: "InterstitialLoadFailed:509", "RewardedVideoRewarded:Shop".
class EventJournal : public AdSdkListener {
public:
    std::vector<std::string> lines;

    // Empties the lines only; placements keeps what it has collected.
    void Clear() { lines.clear(); }
    int Count(const std::string& line) const {
        int n = 0;
        for (const auto& l : lines) n += l == line;
        return n;
    }
    // Return how many lines start with `prefix`.
    int CountPrefix(const std::string& prefix) const {
        int n = 0;
        for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
        return n;
    }

    void OnInterstitialAdReady() override { lines.push_back("InterstitialReady"); }
    void OnInterstitialAdLoadFailed(const AdError& e) override { Err("InterstitialLoadFailed", e); }
    void OnInterstitialAdShowSucceeded() override { lines.push_back("InterstitialShowSucceeded"); }
    void OnInterstitialAdShowFailed(const AdError& e) override { Err("InterstitialShowFailed", e); }
    void OnInterstitialAdOpened() override { lines.push_back("InterstitialOpened"); }
    void OnInterstitialAdClosed() override { lines.push_back("InterstitialClosed"); }
    void OnInterstitialAdClicked() override { lines.push_back("InterstitialClicked"); }
    void OnBannerAdLoaded() override { lines.push_back("BannerLoaded"); }
    void OnBannerAdLoadFailed(const AdError& e) override { Err("BannerLoadFailed", e); }
    void OnBannerAdClicked() override { lines.push_back("BannerClicked"); }
    void OnBannerAdScreenPresented() override { lines.push_back("BannerScreenPresented"); }
    void OnBannerAdScreenDismissed() override { lines.push_back("BannerScreenDismissed"); }
    void OnBannerAdLeftApplication() override { lines.push_back("BannerLeftApplication"); }
    void OnRewardedVideoAdOpened() override { lines.push_back("RewardedVideoOpened"); }
    void OnRewardedVideoAdClosed() override { lines.push_back("RewardedVideoClosed"); }
    void OnRewardedVideoAdStarted() override { lines.push_back("RewardedVideoStarted"); }
    void OnRewardedVideoAdEnded() override { lines.push_back("RewardedVideoEnded"); }
    void OnRewardedVideoAvailabilityChanged(bool a) override {
        lines.push_back(std::string("RewardedVideoAvailabilityChanged:") + (a ? "true" : "false"));
    }
    // The line carries just the placement name. The full record goes into placements, for tests
    // that check the reward's name or amount.
    void OnRewardedVideoAdRewarded(const AdPlacement& p) override {
        lines.push_back("RewardedVideoRewarded:" + p.placementName);
        placements.push_back(p);
    }
    void OnRewardedVideoAdShowFailed(const AdError& e) override { Err("RewardedVideoShowFailed", e); }

    std::vector<AdPlacement> placements;

private:
    // Writes the numeric code and leaves out any message, so a load failure with code 509 becomes
    // "InterstitialLoadFailed:509".
    void Err(const char* what, const AdError& e) {
        lines.push_back(std::string(what) + ":" + std::to_string(static_cast<int>(e.code)));
    }
};

// Records the presenter calls as "Show:Interstitial", "Hide:Banner" and keeps the last view of each slot.
class RecordingPresenter : public HouseAdPresenter {
public:
    // Not owned, and may stay null, in which case the views and flags are still kept. It can point
    // at an EventJournal's lines, which puts presenter calls and SDK events into one ordered list.
    std::vector<std::string>* journal = nullptr;
    // Indexed by slot value. An entry outlives Hide(), so check shown to learn whether the slot is
    // still up.
    HouseAdView last[kHouseAdSlotCount];
    bool shown[kHouseAdSlotCount] = {};
    int refreshes = 0;

    HouseAdActions* actions() const { return actions_; }
    void Show(const HouseAdView& v) override {
        Note("Show", v.slot);
        last[static_cast<int>(v.slot)] = v;
        shown[static_cast<int>(v.slot)] = true;
    }
    // Counted instead of journalled, so the journal holds Show and Hide lines only. It updates the
    // view without marking the slot as shown.
    void Refresh(const HouseAdView& v) override {
        ++refreshes;
        last[static_cast<int>(v.slot)] = v;
    }
    void Hide(HouseAdSlot s) override {
        Note("Hide", s);
        shown[static_cast<int>(s)] = false;
    }

private:
    void Note(const char* what, HouseAdSlot s) {
        // Indexed by the value of HouseAdSlot, so the order must match the enum, and a new slot
        // needs its name here or the lookup runs past the end.
        static const char* names[] = {"Interstitial", "Rewarded", "Banner", "Landing"};
        if (journal) journal->push_back(std::string(what) + ":" + names[static_cast<int>(s)]);
    }
};

}  // namespace sky::test
