#pragma once
// A clip: decoded or synthesised float samples, mono or stereo, with a loop region.
// Clips are immutable once made and shared through AudioClipPtr, so a voice keeps its clip alive
// while it plays even if every component let go of it.
#include <memory>
#include <string>
#include <vector>

namespace sky {

class AudioClip {
public:
    // Make a clip from interleaved samples; `channels` is 1 or 2. The loop region is the whole clip.
    AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    // Return the frames per second of the samples.
    int sampleRate() const { return sampleRate_; }
    // Return the number of frames (one sample per channel each).
    int frames() const { return frames_; }
    // Return the length in seconds.
    float length() const { return static_cast<float>(frames_) / static_cast<float>(sampleRate_); }
    // Return the interleaved samples, frames() * channels() of them.
    const float* data() const { return samples_.data(); }

    // The loop region in frames, [loopStart, loopEnd). A looping voice plays from 0 to loopEnd, then
    // jumps back to loopStart, so a clip can carry an intro before its loop.
    int loopStart() const { return loopStart_; }
    int loopEnd() const { return loopEnd_; }
    // Set the loop region; values are clamped into the clip and an empty region becomes the whole clip.
    void SetLoopPoints(int start, int end);

    // Return the largest absolute sample value.
    float Peak() const;

private:
    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int sampleRate_;
    int frames_;
    int loopStart_ = 0;
    int loopEnd_ = 0;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// Make a shared clip (the usual way to create one).
AudioClipPtr MakeClip(std::string name, int channels, int sampleRate, std::vector<float> samples,
                      int loopStart = 0, int loopEnd = 0);

}  // namespace sky
