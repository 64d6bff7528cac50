#pragma once
// AdsManager: the one gateway between the game and the ad SDK. It initialises the SDK, keeps an
// interstitial and the banner loaded, shows interstitials unless the ad-free mode ("RemoveAds" = "true")
// is on, shows rewarded videos and tells the subscribed components when one earned its reward. It is also
// the analytics hook (SetEvent: nothing leaves the device), the factory of the consent prompts and of the
// loading overlay.
//
// Reach it through AdsManager::Instance, which reads empty when there is none: callers skip the call then.
// The first live manager is Instance; a later one destroys its own object when created.
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/ads/ads_settings.h"
#include "game/ads/on_rewarded_video_callback.h"
#include "kit/ads/ad_sdk.h"

namespace sky {

class DialogBox;
struct Sprite;
class Text;

class AdsManager : public Behaviour, public AdSdkListener {
public:
    // Scene set-up, in declaration order.
    std::string AppKey{ads_settings::kAppKey};
    static inline InstanceRef<AdsManager> Instance;
    Ref<GameObject> CanvasObj;  // parent of the prompts, the ad-loading indicator and the loading overlay
    Template AdLoader;          // ad-loading indicator
    Ref<Text> Error, Error2;    // not used by the manager's operations
    RewardedVideoCallBackList onRewardedVideoCallBack;
    Template DialogBox;         // the prompt template (see DialogBox)
    Template Loading;           // the loading overlay; its component implements LoadingOverlay
    Ref<GameObject> LoaderObj;  // the current copy of AdLoader

    // Lifecycle.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // ---- advertising ----
    // Show an interstitial unless the ad-free mode is on or none is ready: at once for `placement` when
    // `isSceneSwitch`, else through the delayed routine (default placement).
    void ShowInterstitial(std::string_view placement = {}, bool isSceneSwitch = false);
    // The same checks, then show for `placement` at once.
    void ShowInterstitialTest(std::string_view placement);
    void LoadInterStitials();
    bool HasRewardedVideo() const;
    // Show a rewarded video when one is available; otherwise nothing happens and nobody is told.
    void ShowRewardedAd();
    void ShowBanner();
    void HideBanner();
    // Create the ad-loading indicator under CanvasObj unless one exists.
    void ShowAdLoader();
    void SetCanvas(GameObject* _parent);
    GameObject* GetCanvas() const { return CanvasObj.Get(); }
    // Create the loading overlay, start its load and put it under CanvasObj.
    void LoadScene(const std::string& sceneName);
    void LoadScene(int sceneIndex);

    // ---- analytics (kept on the device, see AnalyticsRecord) ----
    void SetEvent(std::string_view EventName);
    void SetEventWithParam(std::string_view ScreenName, std::string_view EventName, int value);

    // ---- prompts and consent ----
    void ShowRateUsPopUp();
    void ShowIPPermissionPopUp();
    void AskConsent();
    void ShowAgePopUp();
    void ShowConsentPopup();
    // Write "UserConsent" = "True" or "False" and "ConsentReceived" = "true".
    void SetConsent(bool _consent);
    // A prompt in the layout the texts call for: one button with instruction when the negative caption is
    // empty and the instruction is not; one button without instruction when the instruction is empty;
    // otherwise two buttons without a bottom line.
    void ShowPopUp(std::string_view popUpName, std::string_view heading, std::string_view positiveButtonText,
                   std::string_view negativeButtonText, std::string_view instruction,
                   const Sprite* image = nullptr);
    void RateUS();

    // ---- SDK events ----
    void OnInterstitialAdLoadFailed(const AdError& error) override;
    void OnInterstitialAdShowSucceeded() override;
    void OnInterstitialAdClosed() override;
    void OnRewardedVideoAdRewarded(const AdPlacement& placement) override;

private:
    AdSdk& sdk() const;
    Routine LoadInterstitialAfter(float seconds);
    Routine LoadBannerAfter(float seconds);
    Routine ShowInterstitialDelayed();
    // Create a prompt from the template under CanvasObj; nullptr when the template has no DialogBox.
    ::sky::DialogBox* CreatePrompt();
    bool listening_ = false;
    bool duplicate_ = false;
};

}  // namespace sky
