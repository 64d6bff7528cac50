#pragma once
// Holds the running AdSdk for the engine's lifetime (across scene loads) and gives it the frame: after
// LateUpdate it advances the SDK on real time and hands its queued events to the listeners. While a
// full-screen ad is up it holds game time and sound (the overlay pauses of Time and AudioSystem), so the
// game's own time scale and AudioListener::pause are never touched and come back as the game left them.
#include <memory>

#include "engine/core/engine.h"
#include "kit/ads/ad_sdk.h"

namespace sky {

class AdSdkHost final : public EngineSystem {
public:
    AdSdkHost() = default;
    ~AdSdkHost() override;

    // Return the SDK, creating the default house-ads network (drawn with the UI) on first use.
    AdSdk& sdk();
    // Replace the SDK (a platform SDK, or a configured house-ads network in tests); its listeners move over.
    void Install(std::unique_ptr<AdSdk> sdk);
    // Return the SDK if one exists, without creating it.
    AdSdk* current() const { return sdk_.get(); }

    void AfterUpdate() override;
    void Shutdown() override;

    // Return true while the host holds the game under a full-screen ad.
    bool holdsGame() const { return holding_; }

private:
    void HoldGame(bool hold);

    std::unique_ptr<AdSdk> sdk_;
    bool holding_ = false;
};

// Return the running engine's SDK (see AdSdkHost::sdk).
AdSdk& CurrentAdSdk();
// Install a house-ads network with `config`, drawn with the UI presenter; return it.
class HouseAdsNetwork;
struct HouseAdsConfig;
HouseAdsNetwork& InstallHouseAds(const HouseAdsConfig& config);

}  // namespace sky
