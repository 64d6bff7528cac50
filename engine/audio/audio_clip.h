#pragma once
// A clip: decoded or synthesised float samples, mono or stereo, with a loop region.
// Clips are immutable once made and shared through AudioClipPtr, so a voice keeps its clip alive
// while it plays even if every component let go of it.
//
// A clip may also be promised: its name is known at once and its samples are made elsewhere (a worker
// thread). The first accessor that needs them, on any thread, gets the finished clip from its maker
// (which makes it there and then, or waits for the thread making it), so a promised clip sounds
// exactly like the one it stands for.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sky {

class AudioClip;
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    // Make a clip from interleaved samples; `channels` is 1 or 2. The loop region is the whole clip.
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);
    // Promise a clip: `make` returns the finished clip (never null) when first needed, once.
    AudioClip(std::string name, std::function<AudioClipPtr()> make);

    const std::string& name() const { return name_; }
    int channels() const { return Body().channels; }
    // Return the frames per second of the samples.
    int sampleRate() const { return Body().sampleRate; }
    // Return the number of frames (one sample per channel each).
    int frames() const { return Body().frames; }
    // Return the length in seconds.
    float length() const { return static_cast<float>(frames()) / static_cast<float>(sampleRate()); }
    // Return the interleaved samples, frames() * channels() of them.
    const float* data() const { return Body().data; }

    // The loop region in frames, [loopStart, loopEnd). A looping voice plays from 0 to loopEnd, then
    // jumps back to loopStart, so a clip can carry an intro before its loop.
    int loopStart() const { return Body().loopStart; }
    int loopEnd() const { return Body().loopEnd; }
    // Set the loop region; values are clamped into the clip and an empty region becomes the whole clip.
    void SetLoopPoints(int start, int end);

    // Return the largest absolute sample value.
    float Peak() const;
    // Return true once the samples are there (always for a clip made from samples).
    bool isReady() const { return ready_.load(std::memory_order_acquire); }

private:
    struct Samples {
        const float* data = nullptr;
        int channels = 1;
        int sampleRate = 1;
        int frames = 0;
        int loopStart = 0;
        int loopEnd = 0;
    };
    const Samples& Body() const {
        if (!ready_.load(std::memory_order_acquire)) Fulfil();
        return body_;
    }
    void Fulfil() const;

    std::string name_;
    std::vector<float> samples_;
    mutable Samples body_;
    mutable AudioClipPtr made_;  // a promised clip's finished one, which holds its samples
    mutable std::function<AudioClipPtr()> make_;
    mutable std::once_flag once_;
    mutable std::atomic<bool> ready_{false};
};

// Make a shared clip (the usual way to create one).
AudioClipPtr MakeClip(std::string name, int channels, int sampleRate, std::vector<float> samples,
                      int loopStart = 0, int loopEnd = 0);

}  // namespace sky
