#pragma once
// SDL2 output device for the AudioSystem. The main thread mixes at the end of each frame and writes
// into a lock-free ring; SDL's audio thread only copies frames out of it. The ring is kept a device
// buffer plus about two frames ahead, so a late frame does not starve the callback; a real starvation
// (a long load) fades out to silence instead of clicking.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_ring.h"

namespace sky {

class AudioSystem;

class SdlAudioDevice final : public AudioDevice {
public:
    // Open the default output as stereo float; nullptr (with a log line) when there is none. Starts
    // SDL's audio subsystem when it is not running (the device then stops it when it goes).
    static std::unique_ptr<SdlAudioDevice> Open(int preferredRate = 48000, int bufferFrames = 512);
    // The same with the subsystem already started by the caller, who keeps it; safe off the main thread.
    static std::unique_ptr<SdlAudioDevice> OpenDevice(int preferredRate = 48000, int bufferFrames = 512);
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
    friend class PendingSdlAudio;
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

// The output device opened on a thread of its own while the first frames run: a driver takes tens of
// milliseconds to open, and giving up when there is no device waits a tenth of a second for SDL's
// device watcher. The subsystem is started on the constructing thread (it touches SDL's shared
// state); the game plays silent until the device is installed.
class PendingSdlAudio {
public:
    PendingSdlAudio();
    ~PendingSdlAudio();  // waits for the opening; stops the subsystem when no device took it over
    PendingSdlAudio(const PendingSdlAudio&) = delete;
    PendingSdlAudio& operator=(const PendingSdlAudio&) = delete;

    // Call once a frame: puts the device on `sys` the first time it is open. Returns true once the
    // opening is over, with or without a device.
    bool InstallWhenReady(AudioSystem& sys);

private:
    std::thread opener_;
    std::atomic<bool> opened_{false};
    std::unique_ptr<SdlAudioDevice> device_;  // written by the opener before `opened_`
    bool ownsSubsystem_ = false, over_ = false;
};

}  // namespace sky
