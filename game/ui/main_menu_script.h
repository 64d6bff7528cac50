#pragma once
// MainMenuScript: the main menu on the menu canvas of "MainMenu". It switches between its panels (main
// buttons, quit confirmation, settings, privacy policy, level selection), shows the wallet, runs the
// settings' music and sound switches, opens the store page to rate the game, starts the game behind the
// loading screen and offers the ad-free mode for a rewarded video. Which panel is up is held by the
// panels' own active flags. Every button of the menu is bound to one operation here (or of the
// UIController) in the scene set-up; a missing ads manager or sound controller skips what needs it.
//
// Music switch: "Music" 1 is on. Turning it off pauses every sound of the application (AudioListener's
// global pause, master volume 0); turning it on restores both. Nothing restores them from "Music" at
// start-up.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/audio/sounds_setting.h"
#include "kit/ads/ad_sdk.h"

namespace sky {

class AudioSource;
class SoundController;
class Text;
class Toggle;

class MainMenuScript : public MusicSwitch {
public:
    // Scene set-up, in declaration order (sC is looked up at start).
    Ref<Text> cashTxt;
    Ref<GameObject> quitPanel;
    Ref<GameObject> mainMenuPanel;
    Ref<GameObject> settingPanel;
    Ref<GameObject> privacyPanel;
    Ref<Toggle> Sounds;            // not used by the operations
    Ref<Toggle> Musics;            // not used by the operations
    Ref<AudioSource> MusicSource;  // not used by the operations
    Ref<GameObject> MusicOn;       // shown while the music switch is on
    Ref<GameObject> MusicOff;      // shown while it is off
    AudioClipPtr ClickSound;       // not used by the operations
    Ref<GameObject> loading;       // the loading screen that loads the game when it becomes active
    Ref<SoundController> sC;
    Ref<GameObject> selectionPanel;
    Ref<GameObject> can;        // the menu canvas's root, the ads manager's pop-up parent
    std::string ids;            // not used by the operations
    Ref<GameObject> moreGames;  // not used by the operations

    void Awake() override;
    void Start() override;
    // Show the wallet.
    void Update() override;

    // Back: the main panel asks to quit (after an interstitial); settings, quit and selection panels
    // return to the main panel; otherwise nothing.
    void QuitButton();
    void SettingButton();
    void SelectionPanelBtn();
    void GamePlayButton();
    // Ask for a rewarded video that earns the ad-free mode until the menu starts again; `id` is ignored.
    void RemoveAds(const std::string& id);
    void PrivacyPolicy();
    void PrivacyView();
    void PrivacyCancel();
    // Commit the store and quit the application.
    void YesQuit();
    void NoQuit();
    // Open this application's page in the store.
    void RateUs();
    void ChangeMusicSettings(bool Change) override;
    // Toggle the sound-effects switch ("sound").
    void setSound();
    void setMusic();

    // The rewarded-video handler of RemoveAds.
    void Instance_OnItemPurchased(const AdPlacement& placement);

private:
    void ButtonClick();
    void Interstitial();
    void ShowMusicSwitch(bool on);
};

}  // namespace sky
