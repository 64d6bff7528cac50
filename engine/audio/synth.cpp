/*
 * Synthesises sound sample by sample: noise, FM and filter objects carry their state from one call
 * to the next, while the envelope, pan and clip curves are pure functions of their arguments. A
 * caller mixes the results into a Buffer, may normalise, fade or cut it, and hands it to ToClip
 * last, since that gives up the samples.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>

namespace sky::synth {

float MidiToHz(float note) { return 440.f * std::exp2((note - 69.f) / 12.f); }

float Noise::Next() { return Uniform() * 2.f - 1.f; }

float Noise::Uniform() {
    // The constructor swaps a zero seed for 1, because these shifts map zero to zero for good; a
    // nonzero state stays nonzero.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, so the largest result is
    // 16777215/16777216 and never rounds up to 1.
    return static_cast<float>(state_ >> 8) * (1.f / 16777216.f);
}

float Adsr::At(float t, float gate) const {
    if (t < 0) return 0;
    auto held = [this](float u) {
        if (u < attack) return attack > 0 ? u / attack : 1.f;
        u -= attack;
        if (u < decay) return 1.f - (1.f - sustain) * (u / decay);
        return sustain;
    };
    if (t < gate) return held(t);
    const float r = t - gate;
    if (r >= release) return 0;
    // The release starts from the level reached at the gate: with a 0.1 s attack and a 0.05 s gate
    // it falls from 0.5, without a jump.
    return held(gate) * (1.f - r / release);
}

float Fm::Next(float hz, float index, float rate) {
    const double dc = static_cast<double>(hz) / rate;
    const float mod = std::sin(static_cast<float>(modulator_) * kTwoPi);
    const float out = std::sin(static_cast<float>(carrier_) * kTwoPi + index * mod);
    carrier_ += dc;
    modulator_ += dc * ratio_;
    // Keeping just the fraction of each phase stops long notes from losing precision in the float
    // sine.
    carrier_ -= std::floor(carrier_);
    modulator_ -= std::floor(modulator_);
    return out;
}

void Biquad::Set(Type t, float hz, float q, float rate) {
    // Stays below half the sample rate, at most 19845 Hz for 44100.
    hz = std::clamp(hz, 10.f, rate * 0.45f);
    q = std::max(q, 0.05f);
    const float w = kTwoPi * hz / rate;
    const float cw = std::cos(w), sw = std::sin(w);
    const float alpha = sw / (2.f * q);
    float b0 = 0, b1 = 0, b2 = 0;
    switch (t) {
        case Type::LowPass:
            b0 = (1.f - cw) * 0.5f, b1 = 1.f - cw, b2 = b0;
            break;
        case Type::HighPass:
            b0 = (1.f + cw) * 0.5f, b1 = -(1.f + cw), b2 = b0;
            break;
        case Type::BandPass:
            b0 = alpha, b1 = 0, b2 = -alpha;
            break;
    }
    const float a0 = 1.f + alpha;
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0;
    a1_ = -2.f * cw / a0, a2_ = (1.f - alpha) / a0;
}

float SoftClip(float x) {
    if (x > 3.f) return 1.f;
    if (x < -3.f) return -1.f;
    // At x = 3 this gives 3 * 36 / 108 = 1, so the curve meets the limits above without a step.
    const float x2 = x * x;
    return x * (27.f + x2) / (27.f + 9.f * x2);
}

Buffer::Buffer(int channels, float seconds, int rate) : channels_(std::clamp(channels, 1, 2)), rate_(rate) {
    data_.assign(static_cast<size_t>(std::max(0.f, seconds) * static_cast<float>(rate)) *
                     static_cast<size_t>(channels_),
                 0.f);
}

Pan PanOf(float pan) {
    // The 1.414 keeps a centred sound at the level of the mono sum.
    const float a = (std::clamp(pan, -1.f, 1.f) + 1.f) * (kPi * 0.25f);
    return {std::cos(a) * 1.41421356f, std::sin(a) * 1.41421356f};
}

void Buffer::Normalize(float peak) {
    float p = 0;
    for (float s : data_) p = std::max(p, std::fabs(s));
    // A silent or empty buffer has no peak to divide by.
    if (p <= 0) return;
    const float g = peak / p;
    for (float& s : data_) s *= g;
}

void Buffer::FadeEdges(float inSeconds, float outSeconds) {
    const int n = frames();
    const int fin = std::min(n, static_cast<int>(inSeconds * static_cast<float>(rate_)));
    const int fout = std::min(n, static_cast<int>(outSeconds * static_cast<float>(rate_)));
    for (int f = 0; f < fin; ++f)
        for (int c = 0; c < channels_; ++c)
            data_[static_cast<size_t>(f * channels_ + c)] *= static_cast<float>(f) / static_cast<float>(fin);
    for (int k = 0; k < fout; ++k) {
        const int f = n - 1 - k;
        for (int c = 0; c < channels_; ++c)
            data_[static_cast<size_t>(f * channels_ + c)] *= static_cast<float>(k) / static_cast<float>(fout);
    }
}

void Buffer::Resize(int frames) { data_.resize(static_cast<size_t>(std::max(0, frames) * channels_), 0.f); }

AudioClipPtr ToClip(std::string name, Buffer& b) {
    return MakeClip(std::move(name), b.channels(), b.rate(), std::move(b.samples()));
}

}  // namespace sky::synth
