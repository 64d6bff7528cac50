#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assert.h"

namespace sky {

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(std::clamp(channels, 1, 2)),
      sampleRate_(std::max(1, sampleRate)) {
    SKY_ASSERT(channels == 1 || channels == 2, "a clip is mono or stereo");
    // A stray odd sample of a stereo buffer would be read as half a frame; drop it.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
    frames_ = static_cast<int>(samples_.size() / static_cast<size_t>(channels_));
    loopEnd_ = frames_;
}

void AudioClip::SetLoopPoints(int start, int end) {
    start = std::clamp(start, 0, frames_);
    end = std::clamp(end, 0, frames_);
    if (end <= start) {
        start = 0;
        end = frames_;
    }
    loopStart_ = start;
    loopEnd_ = end;
}

float AudioClip::Peak() const {
    float p = 0;
    for (float s : samples_) p = std::max(p, std::fabs(s));
    return p;
}

AudioClipPtr MakeClip(std::string name, int channels, int sampleRate, std::vector<float> samples,
                      int loopStart, int loopEnd) {
    auto c = std::make_shared<AudioClip>(std::move(name), channels, sampleRate, std::move(samples));
    if (loopEnd > loopStart) c->SetLoopPoints(loopStart, loopEnd);
    return c;
}

}  // namespace sky
