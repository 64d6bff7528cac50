#pragma once
// A sound emitter on a scene object: one current clip (Play/Stop/Pause) plus any number of one-shot
// clips layered on top (PlayOneShot) that neither interrupt nor are interrupted by the current clip.
// Volume, pitch, mute and the spatial settings apply to the current clip and the one-shots alike and
// are read every frame, so changing a field takes effect at once.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/core/object.h"

namespace sky {

class AudioSource : public Behaviour {
public:
    AudioClipPtr clip;          // the current clip, started by Play
    float volume = 1.f;         // [0, 1]
    float pitch = 1.f;          // playback-rate factor; 2 plays an octave up in half the time
    bool loop = false;          // loop the current clip over its loop region
    bool mute = false;          // silent but still playing (time runs on)
    bool playOnAwake = true;    // play `clip` whenever the source becomes enabled
    float spatialBlend = 0.f;   // 0 = 2D, 1 = attenuated and panned from the listener
    float panStereo = 0.f;      // [-1, 1] left to right, for the 2D part
    float minDistance = 1.f;    // full volume inside this distance (metres)
    float maxDistance = 500.f;  // attenuation stops falling beyond this distance
    int priority = 128;         // 0 most important; less important voices are stolen first

    // Start `clip` from its beginning, replacing (with a short fade) what was playing. A source that
    // is not active and enabled, is being destroyed, or has no clip, plays nothing.
    void Play();
    // Stop the current clip and every one-shot of this source.
    void Stop();
    // Hold the current clip and the one-shots where they are; UnPause resumes them.
    void Pause();
    void UnPause();
    // Play `c` once over whatever plays, at volume * volumeScale. Does nothing while audio is
    // globally paused (the sound would otherwise burst out when the pause ends).
    void PlayOneShot(AudioClipPtr c, float volumeScale = 1.f);

    // Return true while the current clip plays: false after Stop, while paused, and once a
    // non-looping clip reached its end.
    bool isPlaying() const;
    // Return the position of the current clip in seconds (0 when none plays).
    float time() const;
    // Jump the current clip to `seconds`.
    void SetTime(float seconds);
    // Return the number of this source's one-shots still sounding.
    int oneShotCount() const;

    // Play `c` once at a world point, fully spatial, on a temporary voice.
    static void PlayClipAtPoint(AudioClipPtr c, const Vector3& position, float volume = 1.f);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    bool CanSound() const;
    struct OneShot {
        VoiceId id;
        float scale;
    };
    VoiceId main_;
    std::vector<OneShot> oneShots_;
    bool paused_ = false;
};

}  // namespace sky
