/*
 * Turns a component's calls into voices of the shared mixer and keeps only their ids, main_ for
 * the current clip and oneShots_ for the layered ones. The source is registered with AudioSystem
 * from Awake to OnDestroy, and Sync there turns its fields into voice parameters and drops the ids
 * of ended voices. Between two syncs an id may therefore outlast its voice.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"

namespace sky {
namespace {
AudioSystem& Sys() { return AudioSystem::Get(); }
}  // namespace

bool AudioSource::CanSound() const { return isActiveAndEnabled() && !gameObject().isDestroying(); }

void AudioSource::Awake() { Sys().AddSource(this); }

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    Stop();
    // The system keeps raw pointers, so the source has to leave the list before it is gone.
    Sys().RemoveSource(this);
}

void AudioSource::Play() {
    AudioSystem& sys = Sys();
    // The old clip fades out on its own voice while the new one fades in: a restart never clicks.
    sys.mixer().Stop(main_);
    main_ = {};
    paused_ = false;
    // Play also ends a Pause, so the held one-shots must resume together with the cleared flag.
    for (const OneShot& o : oneShots_) sys.mixer().SetPaused(o.id, false);
    // Tested after the stop, so Play without a clip still ends the old one.
    if (!clip || !CanSound()) return;
    main_ = sys.StartVoice(clip, *this, 1.f, loop, false);
}

void AudioSource::Stop() {
    // Without an engine there is no mixer to reach, and only the local state is reset.
    AudioSystem* sys = Engine::TryGet() ? &Sys() : nullptr;
    if (sys) {
        sys->mixer().Stop(main_);
        for (const OneShot& o : oneShots_) sys->mixer().Stop(o.id);
    }
    main_ = {};
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    Mixer& m = Sys().mixer();
    paused_ = true;
    m.SetPaused(main_, true);
    for (const OneShot& o : oneShots_) m.SetPaused(o.id, true);
}

void AudioSource::UnPause() {
    if (!paused_) return;
    Mixer& m = Sys().mixer();
    paused_ = false;
    m.SetPaused(main_, false);
    for (const OneShot& o : oneShots_) m.SetPaused(o.id, false);
}

void AudioSource::PlayOneShot(AudioClipPtr c, float volumeScale) {
    if (!c || !CanSound()) return;
    AudioSystem& sys = Sys();
    if (sys.isSilenced()) return;
    const float scale = std::max(0.f, volumeScale);
    const VoiceId id = sys.StartVoice(std::move(c), *this, scale, false, true);
    // The scale is kept because Sync works out the gain anew from the source's current volume.
    if (id.IsValid()) oneShots_.push_back({id, scale});
}

bool AudioSource::isPlaying() const { return Sys().mixer().IsPlaying(main_); }

float AudioSource::time() const { return static_cast<float>(Sys().mixer().Position(main_)); }

void AudioSource::SetTime(float seconds) { Sys().mixer().Seek(main_, seconds); }

// Asks the mixer about each id, as the list can still hold ended voices until the next Sync.
int AudioSource::oneShotCount() const {
    const Mixer& m = Sys().mixer();
    return static_cast<int>(
        std::count_if(oneShots_.begin(), oneShots_.end(), [&](const OneShot& o) { return m.IsAlive(o.id); }));
}

void AudioSource::PlayClipAtPoint(AudioClipPtr c, const Vector3& position, float volume) {
    Sys().PlayClipAtPoint(std::move(c), position, volume);
}

}  // namespace sky
