#include "kit/vehicles/engine_sound.h"

#include <cmath>
#include <vector>

#include "engine/audio/synth.h"

namespace sky::kit {

namespace {

AudioClipPtr MakeEngineLoop() {
    constexpr int kRate = synth::kRate;
    constexpr int kFrames = kRate;  // one second
    // Whole cycles per second for every part, so the end meets the start.
    constexpr float kBase = 56.f;    // firing tone
    constexpr float kWobble = 28.f;  // the uneven beat of the cylinders
    std::vector<float> s(kFrames);
    synth::Noise noise(0x5EEDu);
    float rumble = 0;
    for (int i = 0; i < kFrames; ++i) {
        const float t = float(i) / float(kRate);
        const float saw = 2.f * (kBase * t - std::floor(kBase * t)) - 1.f;
        const float second = std::sin(synth::kTwoPi * 2.f * kBase * t);
        const float beat = 0.75f + 0.25f * std::sin(synth::kTwoPi * kWobble * t);
        rumble += 0.05f * (noise.Next() - rumble);  // low-passed noise: the mechanical rattle
        const float x = (0.55f * saw + 0.3f * second + 0.5f * rumble) * beat;
        s[static_cast<size_t>(i)] = 0.6f * std::tanh(1.6f * x);
    }
    return MakeClip("vehicle_engine", 1, kRate, std::move(s));
}

AudioClipPtr MakeRotorLoop() {
    constexpr int kRate = synth::kRate;
    constexpr int kFrames = kRate;     // one second
    constexpr int kFade = kRate / 40;  // the tail made past the end is faded into the start
    constexpr float kSlaps = 24.f;     // blade passes a second: whole cycles, so the loop meets itself
    constexpr float kWhine = 440.f;    // the turbine
    std::vector<float> s(kFrames + kFade);
    synth::Noise noise(0xB1ADEu);
    synth::Biquad thump(synth::Biquad::Type::LowPass, 420.f, 0.9f);
    synth::Biquad hiss(synth::Biquad::Type::BandPass, 1800.f, 0.7f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / float(kRate);
        const float phase = kSlaps * t - std::floor(kSlaps * t);
        // Each blade pass: a sharp attack and a quick fall, the "whop".
        const float slap = std::exp(-phase * 9.f) * (1.f - std::exp(-phase * 160.f));
        const float n = noise.Next();
        const float body = thump.Process(n) * slap * 2.2f;
        const float air = hiss.Process(n) * (0.12f + 0.25f * slap);
        const float whine =
            0.07f * std::sin(synth::kTwoPi * kWhine * t) + 0.04f * std::sin(synth::kTwoPi * kWhine * 2.f * t);
        s[i] = 0.7f *
               std::tanh(1.4f * (body + air + whine + 0.35f * std::sin(synth::kTwoPi * kSlaps * t) * slap));
    }
    // Filters and noise do not repeat by themselves: cross-fade the made tail over the start.
    for (int i = 0; i < kFade; ++i) {
        const float w = float(i) / float(kFade);
        s[static_cast<size_t>(i)] =
            s[static_cast<size_t>(i)] * w + s[static_cast<size_t>(kFrames + i)] * (1.f - w);
    }
    s.resize(kFrames);
    return MakeClip("helicopter_rotor", 1, kRate, std::move(s));
}

}  // namespace

AudioClipPtr RotorLoopClip() {
    static const AudioClipPtr clip = MakeRotorLoop();
    return clip;
}

AudioClipPtr EngineLoopClip() {
    // Immutable once made, so one copy serves every engine of the process.
    static const AudioClipPtr clip = MakeEngineLoop();
    return clip;
}

}  // namespace sky::kit
