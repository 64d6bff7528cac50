/*
 * Turns button presses into changes of the panels' active flags, stored settings and calls to the
 * ads manager. Most handlers play the click sound, then show one panel and hide another through
 * Show, while QuitButton reads the same flags back to find out where it is. The ad-free mode takes
 * two steps: RemoveAds subscribes a handler and requests the video, and the handler stores the
 * result when the reward arrives.
 */
#include "game/ui/main_menu_script.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/application.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/audio/sound_controller.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"

namespace sky {
namespace {
// An empty reference is skipped, so the handlers can switch panels without checking that the scene
// has them.
void Show(const Ref<GameObject>& go, bool on) {
    if (GameObject* g = go.Get()) g->SetActive(on);
}
bool IsShown(const Ref<GameObject>& go) { return go && go->activeSelf(); }
}  // namespace

void MainMenuScript::Awake() {
    // A first value for the pop-up parent; Start replaces it with `can` after asking for the
    // banner.
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->CanvasObj = &gameObject();
}

void MainMenuScript::Start() {
    AdsManager* ads = AdsManager::Instance.Get();
    if (ads) ads->ShowBanner();
    sC = SoundController::Find();
    ShowMusicSwitch(Prefs::GetInt(prefs_keys::Music, 0) == 1);
    if (ads) ads->CanvasObj = can;
    // Every arrival at the menu ends an ad-free mode earned before.
    Prefs::SetString(prefs_keys::RemoveAds, "false");
}

void MainMenuScript::Update() {
    // Read again each frame, so the label follows cash changes without being told of them.
    if (cashTxt) cashTxt->text = std::to_string(Constant::GetTotalCash());
}

void MainMenuScript::ButtonClick() {
    if (Constant::isSoundOn() && sC) sC->ButtonSoundPlay();
}

void MainMenuScript::Interstitial() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowInterstitial();
}

void MainMenuScript::ShowMusicSwitch(bool on) {
    Show(MusicOn, on);
    Show(MusicOff, !on);
}

void MainMenuScript::QuitButton() {
    ButtonClick();
    // The first active panel in this chain decides and the rest are not tested. With settings up,
    // the main panel test fails, the settings test holds, and the two swap.
    if (IsShown(mainMenuPanel)) {
        Interstitial();
        Show(quitPanel, true);
        Show(mainMenuPanel, false);
    } else if (IsShown(settingPanel)) {
        Show(mainMenuPanel, true);
        Show(settingPanel, false);
    } else if (IsShown(quitPanel)) {
        Show(quitPanel, false);
        Show(mainMenuPanel, true);
    } else if (IsShown(selectionPanel)) {
        Show(mainMenuPanel, true);
        Show(selectionPanel, false);
    }
}

void MainMenuScript::SettingButton() {
    Interstitial();
    ButtonClick();
    Show(settingPanel, true);
    Show(mainMenuPanel, false);
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->SetEvent("SettingScreen");
}

void MainMenuScript::SelectionPanelBtn() {
    Show(selectionPanel, true);
    Show(mainMenuPanel, false);
}

void MainMenuScript::GamePlayButton() {
    Interstitial();
    ButtonClick();
    // Only the loading object is switched on; the main panel keeps its active flag beneath it.
    Show(loading, true);
}

void MainMenuScript::RemoveAds(const std::string&) {
    AdsManager* ads = AdsManager::Instance.Get();
    if (!ads) return;
    // Subscribed before the video is requested, so a reward reported during the call still finds
    // the handler.
    ads->onRewardedVideoCallBack += OnRewardedVideoCallBack(this, &MainMenuScript::Instance_OnItemPurchased);
    ads->ShowRewardedAd();
}

void MainMenuScript::Instance_OnItemPurchased(const AdPlacement&) {
    // Stored before the manager is looked up, so the reward counts even if the manager is gone.
    Prefs::SetString(prefs_keys::RemoveAds, "true");
    if (AdsManager* ads = AdsManager::Instance.Get()) {
        ads->SetEvent("Remove Ads Purchased");
        // Unsubscribing keeps a later rewarded video, watched for another purpose, from granting
        // the ad-free mode too. The same object and method must be named as in RemoveAds.
        ads->onRewardedVideoCallBack -=
            OnRewardedVideoCallBack(this, &MainMenuScript::Instance_OnItemPurchased);
    }
}

void MainMenuScript::PrivacyPolicy() { Show(privacyPanel, true); }
void MainMenuScript::PrivacyView() { Show(privacyPanel, false); }
void MainMenuScript::PrivacyCancel() { Show(privacyPanel, false); }

void MainMenuScript::YesQuit() {
    ButtonClick();
    Prefs::Save();
    Application::Quit();
}

void MainMenuScript::NoQuit() {
    ButtonClick();
    Show(quitPanel, false);
    Show(mainMenuPanel, true);
}

void MainMenuScript::RateUs() {
    ButtonClick();
    Application::OpenURL(Application::StorePageUrl());
}

void MainMenuScript::ChangeMusicSettings(bool Change) {
    // True flips the stored value and false forces music off. With Change true, a stored 0 gives
    // 1, unpaused, volume 1; a stored 1 gives 0, paused, volume 0. A missing key counts as 0.
    const bool on = Change && Prefs::GetInt(prefs_keys::Music, 0) == 0;
    Prefs::SetInt(prefs_keys::Music, on ? 1 : 0);
    AudioListener::pause = !on;
    AudioListener::volume = on ? 1.f : 0.f;
    ShowMusicSwitch(on);
}

void MainMenuScript::setSound() { Constant::setSound(Constant::isSoundOn() ? 1 : 0); }

void MainMenuScript::setMusic() {
    if (sC) sC->StopMusicCheck();
}

}  // namespace sky
