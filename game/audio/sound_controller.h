#pragma once
// The game's single player of music and sound effects. It sits on a scene object with one
// AudioSource: music is the source's current clip, effects are one-shots layered on top. The first
// controller created claims the role and survives every scene load; copies in later scenes remove
// themselves at the end of the frame they appear in.
//
// Callers reach it through Instance, or look it up once when they start (FindObjectOfType or Find
// below, both of which skip a copy that is being removed), and skip the call when there is none.
#include "engine/audio/audio_clip.h"
#include "engine/core/instance_ref.h"
#include "engine/core/object.h"

namespace sky {

class AudioSource;

class SoundController : public Behaviour {
public:
    // Clips, set up in the scene; a missing clip plays nothing.
    AudioClipPtr menu_music_clip;
    AudioClipPtr ingame_music_clip;
    AudioClipPtr btn_sound_clip;
    AudioClipPtr level_complete;
    AudioClipPtr game_over;
    AudioClipPtr greenRing;
    AudioClipPtr carCrash;
    AudioClipPtr starsCollect;
    AudioClipPtr punchHit_Sound;
    AudioClipPtr bulletHit_Sound;
    AudioClipPtr pickUp_Sound;
    AudioClipPtr death_Sound;
    AudioClipPtr jum_Sound;
    AudioClipPtr alert_Beep;
    AudioClipPtr rampage_Sound;
    AudioClipPtr checkPoint_Sound;
    AudioClipPtr type_Writer_Sound;
    AudioClipPtr bullet_Shoot_Sound;
    AudioClipPtr heyYou;

    // True once a controller has claimed the singleton role (for the life of the application).
    static bool objCreated;
    // The controller callers may use without a scene lookup; never replaced while it is alive.
    static inline InstanceRef<SoundController> Instance;

    // Return Instance when alive, else the controller found in the loaded scenes, else nullptr.
    static SoundController* Find();

    // Claim the singleton role or remove this copy; runs before any other component of the scene starts.
    void Awake() override;

    // Music: set the source's clip and play it from the beginning (restarts a clip already playing).
    // Neither looks at a setting: with the menu's music switch off, audio is paused globally.
    void MenuMusicPlay();
    void IngameMusicPlay();
    // Does nothing (the menu's music button is wired to it).
    void StopMusicCheck();

    // Effects, each one one-shot of its clip over the music. These four are silent while the
    // sound-effects switch ("sound") is off:
    void ButtonSoundPlay();
    void StarsSoundPlay();
    void PickUpSound();
    void HeyYou();
    // These play whatever the switch says:
    void GreenRingSoundPlay();
    void CarCrashSoundPlay();
    void PunchHitSound();
    void BulletHitSound();
    void DeathSound();
    void TypeWriterSound();  // at half volume: it repeats for every character of a text
    void JumpSound();
    void AlertSound();
    void RampageObjectiveSound();
    void CheckPointObjSound();
    void BulletShootSound();
    // Stingers at a level's end, silent while the sound-effects switch is off (they are effects too).
    void LevelCompleteSound();
    void GameOverSound();

private:
    // Return the object's audio source (looked up each time: the scene may add it after this component).
    AudioSource* source() const;
    void PlayMusic(const AudioClipPtr& clip);
    void PlayEffect(const AudioClipPtr& clip, float volumeScale, bool checksSwitch);
};

// Scene set-up: fill every clip field of `sc` with the engine's built-in clip made for it
// ("music_menu", "button_click", "shout", ...).
void UseBuiltInClips(SoundController& sc);

}  // namespace sky
