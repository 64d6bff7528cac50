#pragma once
// SDL2 output device for the AudioSystem. The main thread mixes at the end of each frame and writes
// into a lock-free ring; SDL's audio thread only copies frames out of it. The ring is kept a device
// buffer plus about two frames ahead, so a late frame does not starve the callback; a real starvation
// (a long load) fades out to silence instead of clicking.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_ring.h"

namespace sky {

class AudioSystem;

class SdlAudioDevice final : public AudioDevice {
public:
    // Open the default output as stereo float; nullptr (with a log line) when there is none.
    static std::unique_ptr<SdlAudioDevice> Open(int preferredRate = 48000, int bufferFrames = 512);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    int sampleRate() const override { return rate_; }
    // Return the frames that bring the ring back to its target fill.
    int FramesWanted(double realDt) override;
    void Submit(const float* samples, int frames) override;
    std::string_view name() const override { return "sdl"; }

    // Return how many callbacks found the ring short (audio thread counter).
    int underruns() const { return underruns_.load(std::memory_order_relaxed); }
    int bufferFrames() const { return bufferFrames_; }

private:
    explicit SdlAudioDevice(bool ownsSubsystem);
    static void Callback(void* self, uint8_t* stream, int bytes);
    void Fill(float* out, int frames);

    uint32_t dev_ = 0;
    int rate_ = 48000;
    int bufferFrames_ = 512;
    bool ownsSubsystem_;
    AudioRing ring_;
    double frameFrames_ = 0;  // smoothed frames consumed per game frame
    std::atomic<int> underruns_{0};
    float lastL_ = 0, lastR_ = 0;  // audio thread only
    bool fed_ = false;             // audio thread only
};

// Put an SDL device on `sys`; returns false (and keeps the silent device) when none opens.
bool InstallSdlAudio(AudioSystem& sys);

}  // namespace sky
