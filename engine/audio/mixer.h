#pragma once
// The software mixer: a fixed pool of voices, each playing one clip with its own gains and pitch,
// summed into interleaved stereo float frames.
//
// - Pitch is a playback-rate factor applied by resampling with linear interpolation (32.32 fixed-point
//   position), so it also converts the clip's sample rate to the output rate.
// - Every gain change is a short linear ramp (5 ms): starts, stops, pauses and volume changes never click.
//   A stopped voice keeps its slot while it fades; kTailSlots extra slots hold such fading voices.
// - At most maxVoices() voices sound at once. Starting one more steals a voice: the least important
//   (highest priority number), then the quietest, then the oldest.
// - Master volume and the global pause ramp the whole bus; once paused and silent, voices stop advancing
//   and resume exactly where they were.
// Not thread-safe: owned and driven by one thread (the main thread, see AudioSystem).
#include <cstdint>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace sky {

// Handle of a voice: 1-based slot index and the slot's generation, so a stale handle reads as gone.
struct VoiceId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool IsValid() const { return index != 0; }
    bool operator==(const VoiceId&) const = default;
};

struct VoiceParams {
    float gainL = 1.f;  // linear gains before the master volume
    float gainR = 1.f;
    float pitch = 1.f;   // playback-rate factor, clamped to [0, kMaxPitch]; 0 holds the voice still
    bool loop = false;   // loop over the clip's loop region
    int priority = 128;  // 0 is the most important; stolen last
};

enum class VoiceState : uint8_t { Free, Playing, Pausing, Paused, Stopping };

// What a voice is doing, for tests and debugging.
struct VoiceView {
    VoiceId id;
    const AudioClip* clip = nullptr;
    VoiceState state = VoiceState::Free;
    float gain = 0;  // the larger of the two requested gains
    float pitch = 1;
    bool loop = false;
    double time = 0;    // seconds into the clip
    uint64_t user = 0;  // the caller's tag given at Start
};

class Mixer {
public:
    static constexpr int kDefaultVoices = 32;
    static constexpr int kTailSlots = 8;
    static constexpr float kMaxPitch = 8.f;
    static constexpr float kRampSeconds = 0.005f;

    explicit Mixer(int sampleRate = 48000, int maxVoices = kDefaultVoices);

    int sampleRate() const { return sampleRate_; }
    // Change the output rate (a new device); playing voices keep their pitch.
    void SetSampleRate(int rate);
    int maxVoices() const { return maxVoices_; }
    // Change the number of voices that may sound at once (at least 1). Shrinking cuts the least
    // important voices at once.
    void SetMaxVoices(int n);

    // Start `clip` from its first frame, fading in. Returns an invalid id for a missing or empty clip.
    VoiceId Start(AudioClipPtr clip, const VoiceParams& p, uint64_t user = 0);
    // Change a live voice's gains, pitch, loop flag and priority (gains ramp).
    void SetParams(VoiceId id, const VoiceParams& p);
    // Fade out and free. Stopping a gone voice does nothing.
    void Stop(VoiceId id);
    // Fade out and hold the position, or resume with a fade in.
    void SetPaused(VoiceId id, bool paused);
    // Jump to `seconds` into the clip (clamped into the clip).
    void Seek(VoiceId id, double seconds);
    // Fade out every voice.
    void StopAll();

    // Return true while the voice holds a slot (also while it fades out after Stop).
    bool IsAlive(VoiceId id) const;
    // Return true while the voice plays and was not stopped or paused.
    bool IsPlaying(VoiceId id) const;
    bool IsPaused(VoiceId id) const;
    // Return the voice's position in seconds into its clip (0 for a gone voice).
    double Position(VoiceId id) const;

    // Master volume in [0, 1], ramped.
    void SetMasterVolume(float v);
    float masterVolume() const { return masterVolume_; }
    // Silence the bus with a ramp, then freeze every voice; false resumes them where they were.
    void SetGlobalPause(bool paused);
    bool globalPause() const { return globalPause_; }
    // Return true once the pause ramp is over and voices no longer advance.
    bool isFrozen() const { return globalPause_ && masterRampLeft_ == 0 && masterGain_ == 0.f; }

    // Mix `frames` stereo frames into `out` (overwrites; 2 * frames floats). Advances every voice.
    void Mix(float* out, int frames);

    // Return the number of voices that count against maxVoices() (not fading out after a stop).
    int ActiveVoiceCount() const;
    // Return the number of voices stolen so far.
    uint64_t stolenCount() const { return stolen_; }
    // Call f(const VoiceView&) for every live voice, in slot order.
    template <class F>
    void ForEachVoice(F&& f) const {
        for (size_t i = 0; i < voices_.size(); ++i)
            if (voices_[i].state != VoiceState::Free) f(View(i));
    }

private:
    struct Voice {
        AudioClipPtr clip;
        uint64_t pos = 0;            // 32.32 fixed-point frame position
        uint64_t step = 0;           // 32.32 frames per output frame
        float baseL = 0, baseR = 0;  // requested gains
        float curL = 0, curR = 0;    // gains now
        float tgtL = 0, tgtR = 0;    // where the running fade ends
        float dL = 0, dR = 0;        // per-frame ramp increments
        int rampLeft = 0;
        float pitch = 1;
        int priority = 128;
        bool loop = false;
        VoiceState state = VoiceState::Free;
        uint32_t generation = 1;
        uint64_t serial = 0;
        uint64_t user = 0;
    };

    Voice* Find(VoiceId id);
    const Voice* Find(VoiceId id) const;
    VoiceView View(size_t slot) const;
    void ApplyParams(Voice& v, const VoiceParams& p);
    void Retarget(Voice& v);
    void FinishRamp(Voice& v);
    void Release(Voice& v);
    size_t PickVictim() const;
    void MixVoice(Voice& v, float* out, int frames);
    void ApplyMaster(float* out, int frames);

    std::vector<Voice> voices_;
    int sampleRate_;
    int maxVoices_;
    int rampFrames_;
    uint64_t serial_ = 0;
    uint64_t stolen_ = 0;
    float masterVolume_ = 1.f;
    float masterGain_ = 1.f;
    float masterTarget_ = 1.f;
    float masterD_ = 0.f;
    int masterRampLeft_ = 0;
    bool globalPause_ = false;
};

}  // namespace sky
