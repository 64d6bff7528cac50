#pragma once
// Where mixed frames go. The mixer runs on the main thread at the end of every frame (see
// AudioSystem) and hands the device interleaved stereo float frames; a device only says how many
// frames it wants now and takes them. A hardware device (engine/backends/sdl_audio.h) buffers them in
// an AudioRing for its audio thread; the SilentDevice consumes them at the pace of real time, so
// everything that plays behaves headless exactly as it would with sound.
#include <cstdint>
#include <string_view>
#include <vector>

namespace sky {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Return the output rate in frames per second.
    virtual int sampleRate() const = 0;
    // Return how many frames to mix now, `realDt` seconds of real time after the previous call.
    virtual int FramesWanted(double realDt) = 0;
    // Take `frames` mixed frames (2 * frames floats, interleaved left/right).
    virtual void Submit(const float* samples, int frames) = 0;
    // Return a short name for logs ("silent", "sdl").
    virtual std::string_view name() const = 0;
};

// The headless device: consumes frames at real-time pace and can record them for tests.
class SilentDevice final : public AudioDevice {
public:
    explicit SilentDevice(int sampleRate = 48000) : rate_(sampleRate) {}

    int sampleRate() const override { return rate_; }
    // Return the frames due after `realDt` more seconds; the fractions carry over, so the count
    // never drifts from real time. A single call asks for at most one second.
    int FramesWanted(double realDt) override;
    void Submit(const float* samples, int frames) override;
    std::string_view name() const override { return "silent"; }

    // Record every submitted frame from now on, up to `maxFrames` (older ones are kept, later dropped).
    void StartCapture(int maxFrames = 48000 * 10);
    void StopCapture() { capturing_ = false; }
    // Return the recorded interleaved samples.
    const std::vector<float>& captured() const { return captured_; }
    void ClearCapture() { captured_.clear(); }
    // Return the number of frames submitted since the device was made.
    uint64_t framesSubmitted() const { return submitted_; }

private:
    int rate_;
    double pending_ = 0;
    uint64_t submitted_ = 0;
    std::vector<float> captured_;
    size_t captureLimit_ = 0;
    bool capturing_ = false;
};

}  // namespace sky
