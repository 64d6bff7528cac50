#include "kit/ads/ad_sdk_host.h"

#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "kit/ads/house_ad_ui_presenter.h"
#include "kit/ads/house_ads_network.h"

namespace sky {

namespace {
std::unique_ptr<HouseAdsNetwork> MakeHouseAds(const HouseAdsConfig& config) {
    auto net = std::make_unique<HouseAdsNetwork>(config);
    net->SetClock([] { return Engine::Get().time().realtime; });
    net->SetPresenter(MakeUiHouseAdPresenter());
    return net;
}
}  // namespace

AdSdkHost::~AdSdkHost() = default;

AdSdk& AdSdkHost::sdk() {
    if (!sdk_) sdk_ = MakeHouseAds(HouseAdsConfig{});
    return *sdk_;
}

void AdSdkHost::Install(std::unique_ptr<AdSdk> sdk) {
    // Whoever listened to the old SDK (an enabled ads manager) keeps listening to the new one.
    if (sdk_ && sdk) sdk->TakeListenersFrom(*sdk_);
    sdk_ = std::move(sdk);
    HoldGame(sdk_ && sdk_->IsFullScreenAdShowing());
}

void AdSdkHost::AfterUpdate() {
    if (!sdk_) return;
    sdk_->Update(Engine::Get().time().realtime);
    sdk_->DispatchEvents();
    // After the frame's updates: an ad shown or closed by this frame's taps or calls holds or frees the
    // next frame, before its game time is counted.
    HoldGame(sdk_->IsFullScreenAdShowing());
}

void AdSdkHost::HoldGame(bool hold) {
    if (hold == holding_) return;
    holding_ = hold;
    Time::SetOverlayPause(hold);
    AudioSystem::Get().SetOverlayPause(hold);
}

void AdSdkHost::Shutdown() {
    // The presenter's objects are already gone; drop the SDK while the engine still exists.
    sdk_.reset();
}

AdSdk& CurrentAdSdk() { return Engine::Get().GetSystem<AdSdkHost>().sdk(); }

HouseAdsNetwork& InstallHouseAds(const HouseAdsConfig& config) {
    auto net = MakeHouseAds(config);
    HouseAdsNetwork& ref = *net;
    Engine::Get().GetSystem<AdSdkHost>().Install(std::move(net));
    return ref;
}

}  // namespace sky
