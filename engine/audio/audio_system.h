#pragma once
// The audio engine system: owns the mixer and the output device and bridges AudioSource and
// AudioListener components to mixer voices.
//
// Threading: the mixer runs on the main thread, in EndFrame, after every component and the scene
// load of the frame. It mixes as many frames as the device asks for and hands them over; a hardware
// device keeps them in a lock-free ring that its audio thread drains. Game code and voices therefore
// share one thread with no locks, and headless runs (SilentDevice) play exactly the same voices in
// the same order. The price is latency of a couple of frames, which the device's ring sizes for.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace sky {

class AudioSource;
class AudioListener;

class AudioSystem final : public EngineSystem {
public:
    AudioSystem();
    ~AudioSystem() override;

    // Return the running engine's audio system (made on first use).
    static AudioSystem& Get();

    // Replace the output device; nullptr puts back a SilentDevice. The mixer takes its rate.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& device() { return *device_; }
    // Return the device as a SilentDevice, or nullptr when another device is in use.
    SilentDevice* silentDevice();
    Mixer& mixer() { return mixer_; }

    // Pause all audio while the application is in the background (focus lost); independent of
    // AudioListener::pause, either one silences.
    void Pause(bool paused) { focusPaused_ = paused; }
    bool isFocusPaused() const { return focusPaused_; }
    // Pause all audio while a full-screen overlay (an ad) covers the game; independent of
    // AudioListener::pause, which the game keeps as it set it. One owner: the ad host.
    void SetOverlayPause(bool paused) { overlayPaused_ = paused; }
    bool isOverlayPaused() const { return overlayPaused_; }
    // Return true while any pause holds; one-shots asked for now are dropped.
    bool isSilenced() const;

    // Play `clip` once at a world point on a temporary, fully spatial voice.
    void PlayClipAtPoint(AudioClipPtr clip, const Vector3& position, float volume = 1.f);

    // Sync every source to its voices and mix `frames` frames into `out` (2 * frames floats) now,
    // bypassing the device (tests, offline rendering).
    void Mix(float* out, int frames);

    // What is sounding now (voices fading out after a stop are left out).
    struct ActiveVoice {
        std::string clip;
        const AudioSource* source = nullptr;  // nullptr for PlayClipAtPoint
        bool oneShot = false;
        bool loop = false;
        bool paused = false;
        float gain = 0;  // requested gain before the master volume (volume, scale, attenuation)
        float pitch = 1;
        double time = 0;
    };
    std::vector<ActiveVoice> ActiveVoices() const;
    // Return the names of the clips started, oldest first (the last kStartedLogSize of them).
    const std::deque<std::string>& startedClips() const { return started_; }
    void ClearStartedClips() { started_.clear(); }
    static constexpr size_t kStartedLogSize = 1024;

    void EndFrame() override;
    void Shutdown() override;

    // Component hooks.
    void AddSource(AudioSource* s);
    void RemoveSource(AudioSource* s);
    void AddListener(AudioListener* l);
    void RemoveListener(AudioListener* l);
    VoiceId StartVoice(AudioClipPtr clip, const AudioSource& s, float scale, bool loop, bool oneShot);

private:
    struct Placed {
        VoiceId id;
        Vector3 position;
        float volume;
    };
    struct Ears {
        Vector3 position{0, 0, 0};
        Vector3 right{1, 0, 0};
    };
    Ears Listener() const;
    VoiceParams ParamsFor(const AudioSource& s, float scale, bool loop, const Ears& ears) const;
    void Spatial(const Ears& ears, const Vector3& at, float minD, float maxD, float& gain, float& pan) const;
    void Sync();
    void LogStart(const AudioClip& clip);

    Mixer mixer_;
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::vector<Placed> placed_;
    std::deque<std::string> started_;
    std::vector<float> scratch_;
    double lastRealtime_ = 0;
    bool focusPaused_ = false;
    bool overlayPaused_ = false;
};

}  // namespace sky
