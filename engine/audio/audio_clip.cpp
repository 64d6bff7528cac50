/*
 * Builds a clip either from samples it owns or from a promise settled on first access. Both ways
 * end with body_ filled and then ready_ stored with release order, which pairs with the acquire
 * load in Body, so a thread that sees true also sees the finished fields.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assert.h"

namespace sky {

AudioClip::AudioClip(std::string name, int channels, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), samples_(std::move(samples)) {
    SKY_ASSERT(channels == 1 || channels == 2, "a clip is mono or stereo");
    body_.channels = std::clamp(channels, 1, 2);
    body_.sampleRate = std::max(1, sampleRate);
    // A stray odd sample of a stereo buffer would be read as half a frame; drop it.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(body_.channels));
    // Points into samples_, so the vector must not be resized or reassigned after this.
    body_.data = samples_.data();
    body_.frames = static_cast<int>(samples_.size() / static_cast<size_t>(body_.channels));
    body_.loopEnd = body_.frames;
    ready_.store(true, std::memory_order_release);
}

AudioClip::AudioClip(std::string name, std::function<AudioClipPtr()> make)
    : name_(std::move(name)), make_(std::move(make)) {
    SKY_ASSERT(make_ != nullptr, "a promised clip needs its maker");
}

void AudioClip::Fulfil() const {
    std::call_once(once_, [this] {
        AudioClipPtr made = make_();
        SKY_ASSERT(made != nullptr, "a promised clip was not made");
        made_ = std::move(made);
        // The copied struct gives this clip loop points of its own; SetLoopPoints here leaves the
        // made clip's alone.
        body_ = made_->Body();
        make_ = nullptr;
        ready_.store(true, std::memory_order_release);
    });
}

// Settles a promise first, or Fulfil would later overwrite the new region with the maker's. In a
// clip of 100 frames, (50, 900) becomes 50 to 100 and (80, 20) becomes 0 to 100.
void AudioClip::SetLoopPoints(int start, int end) {
    (void)Body();
    Samples& b = body_;
    start = std::clamp(start, 0, b.frames);
    end = std::clamp(end, 0, b.frames);
    if (end <= start) {
        start = 0;
        end = b.frames;
    }
    b.loopStart = start;
    b.loopEnd = end;
}

float AudioClip::Peak() const {
    const Samples& b = Body();
    float p = 0;
    for (int i = 0; i < b.frames * b.channels; ++i) p = std::max(p, std::fabs(b.data[i]));
    return p;
}

AudioClipPtr MakeClip(std::string name, int channels, int sampleRate, std::vector<float> samples,
                      int loopStart, int loopEnd) {
    auto c = std::make_shared<AudioClip>(std::move(name), channels, sampleRate, std::move(samples));
    if (loopEnd > loopStart) c->SetLoopPoints(loopStart, loopEnd);
    return c;
}

}  // namespace sky
