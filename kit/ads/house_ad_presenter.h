#pragma once
// The drawing side of the house-ads network. The network decides what is on screen and when; a
// presenter draws it and reports the player's taps back through HouseAdActions. The network works the
// same with no presenter at all (headless bots), with a recording one (tests) or with the UI one.
#include <string>

#include "engine/core/math.h"
#include "kit/ads/ad_sdk.h"

namespace sky {

// One of our own promotions, drawn as a card or a strip.
struct HousePromo {
    std::string title;
    std::string tagline;
    Color background{0.1f, 0.2f, 0.4f, 1};
    Color accent{1, 0.75f, 0.1f, 1};
    std::string url;  // opened on a tap; empty for a promotion with no link
};

enum class HouseAdSlot : uint8_t {
    Interstitial,  // full-screen card, closable after a few seconds
    Rewarded,      // full-screen animated card with a countdown
    Banner,        // strip at the bottom (or top) of the screen
    Landing,       // full-screen card opened by a tap on the banner
};
inline constexpr int kHouseAdSlotCount = 4;

// What a slot shows right now.
struct HouseAdView {
    HouseAdSlot slot = HouseAdSlot::Interstitial;
    HousePromo promo;
    float elapsed = 0;          // seconds of real time since the slot was shown
    float duration = 0;         // rewarded: length of the video; interstitial: delay before closing works
    float closableIn = 0;       // seconds until a close is accepted; 0 when it is accepted now
    bool rewardEarned = false;  // rewarded: ran to the end
    BannerSize bannerSize = BannerSize::Banner;
    BannerPosition bannerPosition = BannerPosition::Bottom;
};

// The player's taps, implemented by the network.
class HouseAdActions {
public:
    virtual ~HouseAdActions() = default;
    // Ask to close a slot; return true when it closed (an interstitial refuses during its first seconds).
    virtual bool RequestClose(HouseAdSlot slot) = 0;
    // Tap on a slot's promotion; return true when the tap did something.
    virtual bool Click(HouseAdSlot slot) = 0;
};

class HouseAdPresenter {
public:
    virtual ~HouseAdPresenter() = default;
    // Called once when the network takes the presenter; `actions` outlives the presenter.
    virtual void Bind(HouseAdActions* actions) { actions_ = actions; }
    // Put a slot on screen.
    virtual void Show(const HouseAdView& view) = 0;
    // Update a shown slot (countdowns); called every frame while it is shown.
    virtual void Refresh(const HouseAdView& view) = 0;
    // Take a slot off screen; a no-op when it is not shown.
    virtual void Hide(HouseAdSlot slot) = 0;

protected:
    HouseAdActions* actions_ = nullptr;
};

}  // namespace sky
