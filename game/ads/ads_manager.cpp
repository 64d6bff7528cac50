/*
 * Keeps one live manager between the game and the ad SDK. Awake settles which copy that is,
 * OnEnable subscribes it to SDK events, and Start initialises the SDK and asks for the first
 * loads. After that the interstitial events drive the reloads: a failed, shown or closed ad starts
 * a timed routine that asks for the next one. The rest creates prompts, loading overlays and the
 * ad indicator under CanvasObj, or without a parent when that is empty, and passes named events to
 * AnalyticsRecord.
 */
#include "game/ads/ads_manager.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/ads/analytics_record.h"
#include "game/ads/dialog_box.h"
#include "game/ads/loading_overlay.h"
#include "game/core/prefs_keys.h"
#include "kit/ads/ad_sdk_host.h"

namespace sky {

// ---- lifecycle ----

void AdsManager::Awake() {
    if (!Instance.Claim(*this)) {
        // Destruction waits for the frame end; until then this copy must not enable or start.
        duplicate_ = true;
        Destroy(gameObject());
        return;
    }
}

void AdsManager::OnEnable() {
    // A duplicate that subscribed would answer each interstitial event with a second reload
    // request.
    if (duplicate_) return;
    sdk().AddListener(this);
    listening_ = true;
}

void AdsManager::OnDisable() {
    // Covers a duplicate, which never subscribed, and a repeated call.
    if (!listening_) return;
    listening_ = false;
    // Through the host: the SDK may have been replaced since, and the old one is gone.
    if (auto* host = Engine::Get().FindSystem<AdSdkHost>())
        if (AdSdk* s = host->current()) s->RemoveListener(this);
}

void AdsManager::Start() {
    if (duplicate_) return;
    // 1. Analytics: the hook keeps its events on the device, so there is nothing to set up.
    Log("Analytics: initialising");
    Log("Analytics: events are kept on the device");
    // 2. The SDK.
    sdk().Init(AppKey);
    // 3. The first interstitial and the banner.
    StartRoutine(LoadInterstitialAfter(ads_settings::kFirstLoadDelay));
    // The two loads wait in separate routines, so neither holds up the other.
    StartRoutine(LoadBannerAfter(ads_settings::kFirstLoadDelay));
}

// Looked up on every call instead of being stored, because the SDK object can be replaced while
// this manager lives.
AdSdk& AdsManager::sdk() const { return CurrentAdSdk(); }

Routine AdsManager::LoadInterstitialAfter(float seconds) {
    co_await Wait(seconds);
    sdk().LoadInterstitial();
}

Routine AdsManager::LoadBannerAfter(float seconds) {
    co_await Wait(seconds);
    sdk().LoadBanner(ads_settings::kBannerSize, ads_settings::kBannerPosition);
}

// ---- advertising ----

void AdsManager::ShowInterstitial(std::string_view placement, bool isSceneSwitch) {
    // Only the exact text "true" turns ads off; another value, "True" included, leaves them on.
    if (Prefs::GetString(prefs_keys::RemoveAds) == "true") return;
    // An ad that is not ready is skipped, not queued, and no load is requested here; loads come
    // from Start, the interstitial event handlers and LoadInterStitials.
    if (!sdk().IsInterstitialReady()) return;
    if (isSceneSwitch)
        sdk().ShowInterstitial(placement);
    else
        StartRoutine(ShowInterstitialDelayed());
}

void AdsManager::ShowInterstitialTest(std::string_view placement) {
    if (Prefs::GetString(prefs_keys::RemoveAds) == "true") return;
    if (!sdk().IsInterstitialReady()) return;
    sdk().ShowInterstitial(placement);
}

// The ad is shown ahead of the wait; the delay applies only to removing the loading indicator that
// ShowAdLoader may have put up.
Routine AdsManager::ShowInterstitialDelayed() {
    sdk().ShowInterstitial();
    // Real time: the game may be paused at time scale 0 behind the ad.
    co_await WaitRealtime(ads_settings::kInterstitialLoaderWait);
    // Tested after the wait, since the indicator may be gone by then or may never have been
    // created.
    if (LoaderObj) Destroy(LoaderObj.Get());
}

void AdsManager::LoadInterStitials() { sdk().LoadInterstitial(); }

bool AdsManager::HasRewardedVideo() const { return sdk().IsRewardedVideoAvailable(); }

void AdsManager::ShowRewardedAd() {
    if (HasRewardedVideo()) sdk().ShowRewardedVideo();
}

void AdsManager::ShowBanner() { sdk().DisplayBanner(); }
void AdsManager::HideBanner() { sdk().HideBanner(); }

void AdsManager::ShowAdLoader() {
    // A second copy would replace the first in LoaderObj, and ShowInterstitialDelayed could then
    // no longer find the first to remove it.
    if (LoaderObj) return;
    LoaderObj = Instantiate(AdLoader, CanvasObj ? &CanvasObj->transform() : nullptr);
}

void AdsManager::SetCanvas(GameObject* _parent) { CanvasObj = _parent; }

// Starts the load through the component in the new overlay that implements LoadingOverlay, then
// attaches the overlay to the canvas. The index overload below follows the same steps, so a change
// to one usually belongs in both.
void AdsManager::LoadScene(const std::string& sceneName) {
    GameObject* go = Instantiate(Loading);
    if (!go) return;
    if (auto* overlay = go->GetComponentInChildren<LoadingOverlay>(true))
        overlay->LoadScene(sceneName);
    else
        Log("Loading overlay template has no loading component");
    go->transform().SetParent(CanvasObj ? &CanvasObj->transform() : nullptr, false);
}

void AdsManager::LoadScene(int sceneIndex) {
    GameObject* go = Instantiate(Loading);
    if (!go) return;
    if (auto* overlay = go->GetComponentInChildren<LoadingOverlay>(true))
        overlay->LoadScene(sceneIndex);
    else
        Log("Loading overlay template has no loading component");
    go->transform().SetParent(CanvasObj ? &CanvasObj->transform() : nullptr, false);
}

// ---- analytics ----

void AdsManager::SetEvent(std::string_view EventName) { AnalyticsRecord::Add(EventName); }

void AdsManager::SetEventWithParam(std::string_view ScreenName, std::string_view EventName, int value) {
    AnalyticsRecord::Add(ScreenName, EventName, value);
}

// ---- prompts and consent ----

::sky::DialogBox* AdsManager::CreatePrompt() {
    GameObject* go = Instantiate(DialogBox, vec3::zero, kIdentity);
    if (!go) return nullptr;
    go->transform().SetParent(CanvasObj ? &CanvasObj->transform() : nullptr, false);
    // The qualified name is needed because the member template DialogBox hides the class of the
    // same name inside AdsManager.
    auto* box = go->GetComponent<::sky::DialogBox>();
    if (!box) {
        Log("Prompt template has no DialogBox");
        // Without the component the prompt could be neither filled in nor answered, so the object
        // is removed. The null box returned below makes the callers skip their set-up.
        Destroy(go);
    }
    return box;
}

void AdsManager::ShowRateUsPopUp() {
    // DialogBox stores this value when the prompt is answered with Yes. No stores nothing, so a
    // later call can ask again.
    if (Prefs::GetString(prefs_keys::RateUsClicked) == "true") return;
    if (auto* box = CreatePrompt())
        box->SetPopUpDetails("RateUsPopUp", "Will you Rate Us?", "Yes", "No",
                             "You might have liked our game, tap on YES and give us a review.", nullptr, "");
}

void AdsManager::ShowIPPermissionPopUp() {
    if (Prefs::GetString(prefs_keys::IPPermission) == "true") return;
    if (auto* box = CreatePrompt())
        box->SetPopUpDetails(
            "IPPermission", "User Permissions..!", "Yes", "No",
            "We are collecting your ip address for analytics purpose, Do you want us to allow this?", nullptr,
            "");
}

void AdsManager::AskConsent() { ShowAgePopUp(); }

// DialogBox compares the name "AgePopUp" to decide what the buttons do, so the text must stay the
// same in both places.
void AdsManager::ShowAgePopUp() {
    if (auto* box = CreatePrompt())
        box->SetPopUpDetails("AgePopUp", "Age Verification", "Yes", "No", "Are you under 16?", nullptr, "");
}

void AdsManager::ShowConsentPopup() {}

void AdsManager::SetConsent(bool _consent) {
    // The spelling differs between the two keys: the answer is "True" or "False", the received
    // mark is "true". String comparison is exact, so readers must match the case.
    Prefs::SetString(prefs_keys::UserConsent, _consent ? "True" : "False");
    Prefs::SetString(prefs_keys::ConsentReceived, "true");
}

void AdsManager::ShowPopUp(std::string_view popUpName, std::string_view heading,
                           std::string_view positiveButtonText, std::string_view negativeButtonText,
                           std::string_view instruction, const Sprite* image) {
    auto* box = CreatePrompt();
    if (!box) return;
    // With the instruction "Hi" and no negative caption, one button and the text are shown. With
    // the caption "No" and an empty instruction the second branch is taken, and the negative
    // caption is dropped. Only when both are given does the two-button layout apply.
    if (negativeButtonText.empty() && !instruction.empty())
        box->SetPopUpDetails(popUpName, heading, positiveButtonText, instruction, image);
    else if (instruction.empty())
        box->SetPopUpDetails(popUpName, heading, positiveButtonText, image);
    else
        box->SetPopUpDetails(popUpName, heading, positiveButtonText, negativeButtonText, instruction, image,
                             "");
}

void AdsManager::RateUS() {}

// ---- SDK events ----

void AdsManager::OnInterstitialAdLoadFailed(const AdError&) {
    // The wait keeps a load that fails again and again from turning into a tight loop of requests.
    StartRoutine(LoadInterstitialAfter(ads_settings::kInterstitialReloadDelay));
}

void AdsManager::OnInterstitialAdShowSucceeded() {
    StartRoutine(LoadInterstitialAfter(ads_settings::kInterstitialReloadDelay));
}

void AdsManager::OnInterstitialAdClosed() {
    StartRoutine(LoadInterstitialAfter(ads_settings::kInterstitialReloadDelay));
}

void AdsManager::OnRewardedVideoAdRewarded(const AdPlacement& placement) {
    // Walk the list as it stood when the reward came in: handlers remove themselves while it runs.
    const std::vector<OnRewardedVideoCallBack> subscribers = onRewardedVideoCallBack.items();
    if (subscribers.empty()) {
        Log("Rewarded video completed with no subscriber");
        return;
    }
    // Caught here so that a failing handler cannot throw into the SDK that raised the event, and
    // so that DropDead below still runs.
    try {
        for (const OnRewardedVideoCallBack& cb : subscribers)
            if (!cb.Invoke(placement)) Log("Rewarded video subscriber was destroyed; its handler is skipped");
    } catch (const std::exception& e) {
        Log("Rewarded video handler failed: ", e.what());
    } catch (...) {
        Log("Rewarded video handler failed");
    }
    // A destroyed subscriber can never run or unregister; keep the list from holding it forever.
    onRewardedVideoCallBack.DropDead();
}

}  // namespace sky
