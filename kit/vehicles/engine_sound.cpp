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

}  // namespace

AudioClipPtr EngineLoopClip() {
    // Immutable once made, so one copy serves every engine of the process.
    static const AudioClipPtr clip = MakeEngineLoop();
    return clip;
}

}  // namespace sky::kit
