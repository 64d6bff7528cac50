/*
 * Plays music by swapping the clip of one AudioSource and effects as one-shots on that same
 * source, so an effect does not replace the music. Awake decides which controller survives, and
 * Find gives callers a usable one. The public play methods funnel into PlayMusic or PlayEffect,
 * and a flag passed by each effect decides whether the player's setting can silence it. Clip
 * fields have to be filled before a play call, by the scene or by UseBuiltInClips.
 */
#include "game/audio/sound_controller.h"

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/statics.h"
#include "engine/store/prefs.h"
#include "game/core/prefs_keys.h"

namespace sky {

bool SoundController::objCreated = false;

// The role stays claimed for as long as the process runs; only a fresh engine (a test) starts over.
SKY_STATIC_RESET { SoundController::objCreated = false; }

namespace {
// The sound-effects switch, read at the moment of each call: 0 (the default) is on.
bool IsSoundOn() { return Prefs::GetInt(prefs_keys::sound, 0) == 0; }
}  // namespace

SoundController* SoundController::Find() {
    // A copy passed to Destroy stays alive until the frame ends, so being alive is not enough: the
    // isDestroying test keeps callers from holding a controller about to vanish.
    if (SoundController* s = Instance.Get(); s && !s->gameObject().isDestroying()) return s;
    return FindObjectOfType<SoundController>();
}

void SoundController::Awake() {
    if (objCreated) {
        // Another controller already plays; this copy came with a later scene.
        Destroy(gameObject());
    } else {
        DontDestroyOnLoad(gameObject());
        objCreated = true;
    }
    // This runs for a surplus copy too; a claim does not replace a living holder, so the first
    // controller keeps the role.
    Instance.Claim(*this);
}

AudioSource* SoundController::source() const { return GetComponent<AudioSource>(); }

void SoundController::PlayMusic(const AudioClipPtr& clip) {
    AudioSource* s = source();
    if (!s) return;
    // Unlike in PlayEffect, an empty clip is not skipped here: it takes the place of the current
    // one.
    s->clip = clip;
    s->Play();
}

void SoundController::PlayEffect(const AudioClipPtr& clip, float volumeScale, bool checksSwitch) {
    // With the setting stored as 1, ButtonSoundPlay (flag true) stops here, while JumpSound (flag
    // false) goes on without reading the setting.
    if (checksSwitch && !IsSoundOn()) return;
    AudioSource* s = source();
    if (!s || !clip) return;
    s->PlayOneShot(clip, volumeScale);
}

void SoundController::MenuMusicPlay() { PlayMusic(menu_music_clip); }
void SoundController::IngameMusicPlay() { PlayMusic(ingame_music_clip); }
void SoundController::StopMusicCheck() {}

void SoundController::ButtonSoundPlay() { PlayEffect(btn_sound_clip, 1.f, true); }
void SoundController::StarsSoundPlay() { PlayEffect(starsCollect, 1.f, true); }
void SoundController::PickUpSound() { PlayEffect(pickUp_Sound, 1.f, true); }
void SoundController::HeyYou() { PlayEffect(heyYou, 1.f, true); }

void SoundController::GreenRingSoundPlay() { PlayEffect(greenRing, 1.f, false); }
void SoundController::CarCrashSoundPlay() { PlayEffect(carCrash, 1.f, false); }
void SoundController::PunchHitSound() { PlayEffect(punchHit_Sound, 1.f, false); }
void SoundController::BulletHitSound() { PlayEffect(bulletHit_Sound, 1.f, false); }
void SoundController::DeathSound() { PlayEffect(death_Sound, 1.f, false); }
void SoundController::TypeWriterSound() { PlayEffect(type_Writer_Sound, 0.5f, false); }
void SoundController::JumpSound() { PlayEffect(jum_Sound, 1.f, false); }
void SoundController::AlertSound() { PlayEffect(alert_Beep, 1.f, false); }
void SoundController::RampageObjectiveSound() { PlayEffect(rampage_Sound, 1.f, false); }
void SoundController::CheckPointObjSound() { PlayEffect(checkPoint_Sound, 1.f, false); }
void SoundController::BulletShootSound() { PlayEffect(bullet_Shoot_Sound, 1.f, false); }

// Overwrites the fields unconditionally, so clips assigned earlier are lost. Only the fields
// change: music already on the source keeps its clip until MenuMusicPlay or IngameMusicPlay is
// called again.
void UseBuiltInClips(SoundController& sc) {
    sc.menu_music_clip = AudioClips::Get("music_menu");
    sc.ingame_music_clip = AudioClips::Get("music_game");
    sc.btn_sound_clip = AudioClips::Get("button_click");
    sc.level_complete = AudioClips::Get("level_complete");
    sc.game_over = AudioClips::Get("game_over");
    sc.greenRing = AudioClips::Get("ring");
    sc.carCrash = AudioClips::Get("crash");
    sc.starsCollect = AudioClips::Get("star");
    sc.punchHit_Sound = AudioClips::Get("punch");
    // A policeman's pull: the pistol's crack (the round itself stays quiet, and "hit" is where it lands).
    sc.bulletHit_Sound = AudioClips::Get("gunshot");
    sc.pickUp_Sound = AudioClips::Get("coin");
    sc.death_Sound = AudioClips::Get("death");
    sc.jum_Sound = AudioClips::Get("jump");
    sc.alert_Beep = AudioClips::Get("alert");
    sc.rampage_Sound = AudioClips::Get("rampage");
    sc.checkPoint_Sound = AudioClips::Get("checkpoint");
    sc.type_Writer_Sound = AudioClips::Get("typewriter");
    sc.bullet_Shoot_Sound = AudioClips::Get("shot");
    sc.heyYou = AudioClips::Get("shout");
}

// Nothing here stops the music, so the stinger sounds over whatever track is playing.
void SoundController::LevelCompleteSound() { PlayEffect(level_complete, 1.f, true); }
void SoundController::GameOverSound() { PlayEffect(game_over, 1.f, true); }

}  // namespace sky
