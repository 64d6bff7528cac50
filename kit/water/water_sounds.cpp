#include "kit/water/water_sounds.h"

#include <cmath>
#include <vector>

#include "engine/audio/synth.h"

namespace sky::kit {

namespace {

AudioClipPtr MakeBoatEngine() {
    constexpr int kRate = synth::kRate;
    constexpr int kFrames = kRate;   // one second; whole cycles of every part so the loop is seamless
    constexpr float kFiring = 92.f;  // a small outboard fires faster than a car's engine
    constexpr float kBeat = 23.f;
    std::vector<float> s(kFrames);
    synth::Noise noise(0xB0A7u);
    float rattle = 0;
    for (int i = 0; i < kFrames; ++i) {
        const float t = float(i) / float(kRate);
        const float pulse = std::pow(0.5f + 0.5f * std::sin(synth::kTwoPi * kFiring * t), 6.f);
        const float whine = std::sin(synth::kTwoPi * 3.f * kFiring * t);
        const float beat = 0.8f + 0.2f * std::sin(synth::kTwoPi * kBeat * t);
        rattle += 0.2f * (noise.Next() - rattle);  // the buzz of a two-stroke
        const float x = (1.1f * pulse - 0.35f + 0.12f * whine + 0.35f * rattle) * beat;
        s[static_cast<size_t>(i)] = 0.55f * std::tanh(1.8f * x);
    }
    return MakeClip("boat_engine", 1, kRate, std::move(s));
}

AudioClipPtr MakeWaterWash() {
    constexpr int kRate = synth::kRate;
    constexpr int kFrames = 2 * kRate;
    std::vector<float> s(kFrames);
    synth::Noise noise(0x5EAu);
    float low = 0, lower = 0;
    for (int i = 0; i < kFrames; ++i) {
        const float t = float(i) / float(kRate);
        low += 0.08f * (noise.Next() - low);
        lower += 0.01f * (low - lower);
        // Two swells in the two seconds, so the end meets the start.
        const float swell = 0.65f + 0.35f * std::sin(synth::kTwoPi * t);
        s[static_cast<size_t>(i)] = (1.6f * (low - lower) + 2.5f * lower) * swell;
    }
    // Filtered noise does not meet itself: cross-fade the tail into the head and drop the tail, so the
    // sample before the loop point is the one that came before the head's first.
    constexpr int kSeam = 400;
    for (int i = 0; i < kSeam; ++i) {
        const float w = float(i) / float(kSeam);
        const size_t a = static_cast<size_t>(i), b = static_cast<size_t>(kFrames - kSeam + i);
        s[a] = s[b] * (1.f - w) + s[a] * w;
    }
    s.resize(kFrames - kSeam);
    return MakeClip("water_wash", 1, kRate, std::move(s));
}

AudioClipPtr MakeSplash() {
    constexpr int kRate = synth::kRate;
    const int frames = static_cast<int>(0.6f * kRate);
    std::vector<float> s(static_cast<size_t>(frames));
    synth::Noise noise(0x5B1A5u);
    float prev = 0;
    for (int i = 0; i < frames; ++i) {
        const float t = float(i) / float(kRate);
        const float n = noise.Next();
        const float bright = n - prev;  // a first difference: the hiss of spray
        prev = n;
        const float env = std::min(t / 0.01f, 1.f) * std::exp(-t * 7.f);
        s[static_cast<size_t>(i)] = 0.7f * env * (0.6f * bright + 0.4f * n);
    }
    return MakeClip("splash", 1, kRate, std::move(s));
}

}  // namespace

AudioClipPtr BoatEngineClip() {
    static const AudioClipPtr clip = MakeBoatEngine();
    return clip;
}

AudioClipPtr WaterWashClip() {
    static const AudioClipPtr clip = MakeWaterWash();
    return clip;
}

AudioClipPtr SplashClip() {
    static const AudioClipPtr clip = MakeSplash();
    return clip;
}

}  // namespace sky::kit
