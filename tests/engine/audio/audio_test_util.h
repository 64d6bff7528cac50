#pragma once
// Small clips whose sample values tell where playback is.
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace sky::test {

// A mono clip holding `value` in every frame.
inline AudioClipPtr DcClip(const std::string& name, int frames, float value = 0.5f, int rate = 48000) {
    return MakeClip(name, 1, rate, std::vector<float>(static_cast<size_t>(frames), value));
}

// A mono clip whose frame i holds i * slope: the output value reveals the position.
inline AudioClipPtr RampClip(const std::string& name, int frames, float slope = 1e-4f, int rate = 48000) {
    std::vector<float> s(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) s[static_cast<size_t>(i)] = static_cast<float>(i) * slope;
    return MakeClip(name, 1, rate, std::move(s));
}

inline float MaxAbs(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    float m = 0;
    for (size_t i = from; i < std::min(to, v.size()); ++i) m = std::max(m, std::fabs(v[i]));
    return m;
}

}  // namespace sky::test
