#pragma once
// Building blocks for clips made in code: oscillators, envelopes, noise, filters and a render buffer.
// Everything is deterministic (own noise generator, no game Random) so a clip sounds the same on
// every run and can be cached.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"

namespace sky::synth {

inline constexpr int kRate = 44100;
inline constexpr float kTwoPi = 2 * kPi;

// Return the frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
float MidiToHz(float note);

// White noise in [-1, 1) from a 32-bit xorshift; the same seed gives the same sequence.
class Noise {
public:
    explicit Noise(uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
    float Next();
    // Return a value in [0, 1).
    float Uniform();

private:
    uint32_t state_;
};

// Attack, decay, sustain level and release, in seconds; the gate is how long the note is held.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.1f;
    float sustain = 0.7f;
    float release = 0.2f;
    // Return the level at `t` seconds after the note started, for a note held `gate` seconds.
    float At(float t, float gate) const;
    // Return the time after which the level stays at 0.
    float End(float gate) const { return gate + release; }
};

enum class Wave { Sine, Triangle, Saw, Square };

// Phase-accumulating oscillator; saw and square are band-limited with polyBLEP so high notes do not alias.
class Osc {
public:
    explicit Osc(Wave w = Wave::Sine, float phase = 0) : wave_(w), phase_(phase) {}
    // Return the next sample at `hz` (may change every sample, for sweeps and vibrato).
    [[gnu::always_inline]] float Next(float hz, float rate = kRate) {
        const float dt = std::clamp(hz / rate, 0.f, 0.5f);
        float out = 0;
        switch (wave_) {
            case Wave::Sine:
                out = std::sin(kTwoPi * phase_);
                break;
            case Wave::Saw:
                out = 2.f * phase_ - 1.f - PolyBlep(phase_, dt);
                break;
            case Wave::Square:
                out = Square(dt);
                break;
            case Wave::Triangle:
                // Integrated band-limited square; the leak keeps it centred.
                triState_ = 0.999f * triState_ + 4.f * dt * Square(dt);
                out = triState_;
                break;
        }
        phase_ += dt;
        if (phase_ >= 1.f) phase_ -= 1.f;
        return out;
    }
    float phase() const { return phase_; }

private:
    static float PolyBlep(float t, float dt) {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.f;
        }
        if (t > 1.f - dt) {
            t = (t - 1.f) / dt;
            return t * t + t + t + 1.f;
        }
        return 0.f;
    }
    float Square(float dt) const {
        float p2 = phase_ + 0.5f;
        if (p2 >= 1.f) p2 -= 1.f;
        return (phase_ < 0.5f ? 1.f : -1.f) + PolyBlep(phase_, dt) - PolyBlep(p2, dt);
    }

    Wave wave_;
    float phase_;
    float triState_ = 0;
};

// Two-operator FM: a sine carrier whose phase is modulated by a sine at `ratio` times its frequency.
class Fm {
public:
    explicit Fm(float ratio) : ratio_(ratio) {}
    // Return the next sample at carrier `hz` with modulation index `index` (radians).
    float Next(float hz, float index, float rate = kRate);

private:
    float ratio_;
    double carrier_ = 0, modulator_ = 0;
};

// RBJ biquad (low-pass, high-pass, band-pass with constant peak gain).
class Biquad {
public:
    enum class Type { LowPass, HighPass, BandPass };
    Biquad() = default;
    Biquad(Type t, float hz, float q, float rate = kRate) { Set(t, hz, q, rate); }
    // Change the response; the filter state is kept, so sweeps stay smooth.
    void Set(Type t, float hz, float q, float rate = kRate);
    float Process(float x) {
        const float y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return y;
    }

private:
    float b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    float z1_ = 0, z2_ = 0;
};

// Return x softly limited into (-1, 1) (cheap tanh shape).
float SoftClip(float x);

// Left and right gains of an equal-power pan position in [-1, 1]; centre keeps the mono level.
struct Pan {
    float l = 1, r = 1;
};
Pan PanOf(float pan);

// A render target in seconds: mono or stereo, grows as notes are added past its end.
class Buffer {
public:
    Buffer(int channels, float seconds, int rate = kRate);
    int channels() const { return channels_; }
    int rate() const { return rate_; }
    int frames() const { return static_cast<int>(data_.size() / static_cast<size_t>(channels_)); }
    // Add one frame at `frame` (the pan is ignored for mono).
    void Add(int frame, float value, Pan pan = {}) {
        if (channels_ == 1) {
            if (frame < 0) return;
            const size_t i = static_cast<size_t>(frame);
            if (i >= data_.size()) data_.resize(i + 1, 0.f);
            data_[i] += value;
            return;
        }
        AddStereo(frame, value * pan.l, value * pan.r);
    }
    void AddStereo(int frame, float l, float r) {
        if (frame < 0) return;
        if (channels_ == 1) {
            Add(frame, 0.5f * (l + r));
            return;
        }
        const size_t i = static_cast<size_t>(frame) * 2;
        if (i + 1 >= data_.size()) data_.resize(i + 2, 0.f);
        data_[i] += l;
        data_[i + 1] += r;
    }
    float* data() { return data_.data(); }
    std::vector<float>& samples() { return data_; }
    // Scale so the largest sample is `peak`.
    void Normalize(float peak);
    // Fade the first and last `seconds` linearly (removes clicks at the clip's edges).
    void FadeEdges(float inSeconds, float outSeconds);
    // Cut to `frames` frames.
    void Resize(int frames);

private:
    std::vector<float> data_;
    int channels_;
    int rate_;
};

// Return the clip of a finished buffer (moves its samples).
AudioClipPtr ToClip(std::string name, Buffer& b);

}  // namespace sky::synth
