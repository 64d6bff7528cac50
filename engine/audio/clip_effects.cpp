// Sound effects and stingers synthesised from oscillators, noise and filters.
#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string>

#include "engine/audio/clip_library.h"
#include "engine/audio/synth.h"

namespace sky::cliplib {
namespace {
using namespace sky::synth;
using BT = Biquad::Type;

// Renders short mono effects by name. MakeEffect finds the name in kEffects and calls the matching
// maker, which sets up its oscillators, noise and filters as locals and passes Mono a lambda that
// captures them by reference. Mono calls that lambda once per frame in time order and finishes
// before the maker returns, so the references stay valid, and phase, filter memory and noise carry
// over from one sample to the next. The gains inside a lambda set the balance of its layers; the
// final level comes from the peak given to Mono.
constexpr float kDt = 1.f / static_cast<float>(kRate);

// Render a mono clip sample by sample; `fn` gets the time in seconds.
AudioClipPtr Mono(std::string name, float seconds, float peak, const std::function<float(float)>& fn) {
    Buffer b(1, seconds);
    float* d = b.data();
    // The calls must stay in order, one per frame: the lambdas keep running state, so a skipped or
    // repeated call would shift pitch and filter response against t.
    for (int i = 0; i < b.frames(); ++i) d[i] = fn(static_cast<float>(i) * kDt);
    // Level first, fades second, so the gain is worked out from the unfaded signal.
    b.Normalize(peak);
    b.FadeEdges(0.0005f, 0.004f);
    return ToClip(std::move(name), b);
}

// Falls to 37% after tau seconds and to 5% after 3 * tau. The zero for negative t lets a delayed
// layer pass t minus its start time and stay silent until then.
float Decay(float t, float tau) { return t < 0 ? 0.f : std::exp(-t / tau); }

// A struck bell: FM with a decaying index gives the bright attack and the mellow tail.
struct Bell {
    Fm fm;
    // start and tau are in seconds; index is the FM depth at the strike, before it decays.
    float hz, start, tau, index;
    Bell(float hz_, float start_, float tau_, float ratio, float index_)
        : fm(ratio), hz(hz_), start(start_), tau(tau_), index(index_) {}
    float Next(float t) {
        const float u = t - start;
        // Returning before fm.Next keeps the FM phase at rest until the strike, so a bell sounds
        // the same whatever its start time.
        if (u < 0) return 0;
        const float env = std::min(1.f, u / 0.002f) * Decay(u, tau);
        // The index decays 2.5 times as fast as the loudness: at u = tau the level is at 37% but
        // the index is down to 8%, leaving a nearly pure tone.
        return env * fm.Next(hz, index * Decay(u, tau * 0.4f));
    }
};

// Brass-like note: detuned saws through a low-pass whose cutoff follows the envelope.
struct Brass {
    Osc a{Wave::Saw}, b{Wave::Saw, 0.37f};
    Biquad lp;
    Adsr env{0.03f, 0.15f, 0.75f, 0.25f};
    float hz, start, gate, bright;
    Brass(float hz_, float start_, float gate_, float bright_ = 1.f)
        : hz(hz_), start(start_), gate(gate_), bright(bright_) {}
    // i is the caller's sample counter, shared by all notes of a clip and raised once per sample
    // after every note has run. It only paces the filter updates; the envelope and vibrato use t.
    float Next(float t, int i, float vibrato = 0) {
        const float u = t - start;
        // Outside its own time window the note is silent and its oscillators and filter stand
        // still.
        if (u < 0 || u > env.End(gate)) return 0;
        const float e = env.At(u, gate);
        // Recomputing the coefficients on every 16th sample saves work, and the cutoff moves too
        // slowly for the steps to matter. With bright at 1 it runs from 300 Hz at e = 0 to 3800 Hz
        // at e = 1.
        if (i % 16 == 0) lp.Set(BT::LowPass, 300.f + 3500.f * e * bright, 0.9f);
        // The vibrato depth grows over the first 0.4 s, so short notes stay almost straight. With
        // vibrato 0.02 the pitch swings 1% either way at u = 0.2 and 2% from u = 0.4 on.
        const float f = hz * (1.f + vibrato * std::sin(kTwoPi * 5.5f * u) * std::min(1.f, u / 0.4f));
        return e * lp.Process(0.5f * (a.Next(f) + b.Next(f * 1.004f)));
    }
};

// Formant voice: a saw "glottis" through three parallel band-passes whose centres glide between vowels.
struct Vowel {
    float f1, f2, f3;
};
Vowel Mix(const Vowel& a, const Vowel& b, float k) {
    k = std::clamp(k, 0.f, 1.f);
    return {a.f1 + (b.f1 - a.f1) * k, a.f2 + (b.f2 - a.f2) * k, a.f3 + (b.f3 - a.f3) * k};
}
struct Voice {
    Osc glottis{Wave::Saw};
    Biquad f1, f2, f3;
    Noise breath{77};
    float Next(int i, float hz, const Vowel& v, float voiced, float aspirated) {
        // The filters get their first coefficients at i = 0, so a caller must count from 0 and
        // pass each number once.
        if (i % 32 == 0) {
            f1.Set(BT::BandPass, v.f1, 6.f);
            f2.Set(BT::BandPass, v.f2, 8.f);
            f3.Set(BT::BandPass, v.f3, 9.f);
        }
        // One source drives all three formants: the saw gives the pitch, the noise gives the
        // breath. With both levels at 0 only the filters' ringing is left.
        const float src = voiced * glottis.Next(hz) + aspirated * breath.Next();
        return 1.0f * f1.Process(src) + 0.7f * f2.Process(src) + 0.35f * f3.Process(src);
    }
};

AudioClipPtr ButtonClick() {
    Noise n(11);
    return Mono("button_click", 0.06f, 0.6f, [&](float t) {
        // Each layer dies faster than the one before it: the low tone in 8 ms, its octave in 4 ms,
        // the noise tick in 1.5 ms.
        return 0.7f * std::sin(kTwoPi * 1400.f * t) * Decay(t, 0.008f) +
               0.3f * std::sin(kTwoPi * 2800.f * t) * Decay(t, 0.004f) + 0.3f * n.Next() * Decay(t, 0.0015f);
    });
}

AudioClipPtr Coin() {
    Osc o(Wave::Square);
    Biquad lp(BT::LowPass, 6000.f, 0.7f);
    return Mono("coin", 0.45f, 0.45f, [&](float t) {
        const bool second = t >= 0.07f;
        // One oscillator plays both notes, so the pitch jumps without a break in phase.
        const float hz = second ? 1318.5f : 987.77f;
        // The first note holds full level after a 2 ms attack; the second starts at full level and
        // has fallen to 37% by t = 0.19.
        const float env = second ? Decay(t - 0.07f, 0.12f) : std::min(1.f, t / 0.002f);
        return lp.Process(o.Next(hz)) * env;
    });
}

AudioClipPtr BulletHit() {
    Noise n(21);
    Biquad bp(BT::BandPass, 2500.f, 0.8f);
    Osc thump;
    return Mono("hit", 0.3f, 0.8f, [&](float t) {
        // The thump drops from 200 Hz towards 60 Hz and passes about 112 Hz at t = 0.025.
        const float hz = 60.f + 140.f * Decay(t, 0.025f);
        return 1.2f * bp.Process(n.Next()) * Decay(t, 0.03f) + 0.8f * thump.Next(hz) * Decay(t, 0.06f);
    });
}

AudioClipPtr Punch() {
    Noise n(31);
    Biquad lp(BT::LowPass, 1800.f, 0.7f);
    Osc body;
    return Mono("punch", 0.3f, 0.9f, [&](float t) {
        const float hz = 45.f + 90.f * Decay(t, 0.03f);
        const float x = body.Next(hz) * Decay(t, 0.08f) + 0.8f * lp.Process(n.Next()) * Decay(t, 0.015f);
        // The drive of 1.5 shapes the tone, not the loudness, since Mono levels the result
        // afterwards.
        return SoftClip(1.5f * x);
    });
}

AudioClipPtr Shot() {
    Noise n(41);
    Biquad hp(BT::HighPass, 1000.f, 0.7f), lp;
    Osc boom;
    int i = 0;
    return Mono("shot", 0.6f, 0.9f, [&](float t) {
        // i counts samples from 0, so the filter is set before its first use. The cutoff falls
        // from 5000 Hz to about 2030 Hz at t = 0.05 and on towards 300 Hz.
        if (i++ % 16 == 0) lp.Set(BT::LowPass, 300.f + 4700.f * Decay(t, 0.05f), 0.8f);
        // Both filters get the same noise sample, so the crack and the body come from one burst
        // and the noise advances once per sample.
        const float w = n.Next();
        const float x = 1.2f * hp.Process(w) * Decay(t, 0.012f) + lp.Process(w) * Decay(t, 0.12f) +
                        0.9f * boom.Next(40.f + 50.f * Decay(t, 0.04f)) * Decay(t, 0.1f);
        return SoftClip(1.8f * x);
    });
}

// A pistol's crack: a very short bright snap over a small chamber thump, drier and shorter than "shot".
AudioClipPtr Gunshot() {
    Noise n(43);
    Biquad hp(BT::HighPass, 2500.f, 0.7f), body(BT::BandPass, 700.f, 1.5f);
    Osc thump;
    return Mono("gunshot", 0.35f, 0.9f, [&](float t) {
        const float w = n.Next();
        const float x = 1.5f * hp.Process(w) * Decay(t, 0.006f) + 0.9f * body.Process(w) * Decay(t, 0.04f) +
                        0.7f * thump.Next(70.f + 80.f * Decay(t, 0.02f)) * Decay(t, 0.05f);
        return SoftClip(2.f * x);
    });
}

// The hammer falling on an empty chamber: two dry metal ticks, no report.
AudioClipPtr Misfire() {
    Noise n(45);
    Biquad ping(BT::BandPass, 3800.f, 6.f), tick(BT::HighPass, 3000.f, 0.7f);
    return Mono("misfire", 0.12f, 0.5f, [&](float t) {
        const float w = n.Next();
        // The second tick comes 35 ms after the first at 60% of its level; Decay gives 0 for it
        // until then.
        const float hammer = Decay(t, 0.003f), seat = Decay(t - 0.035f, 0.002f) * (t >= 0.035f ? 0.6f : 0.f);
        return tick.Process(w) * (hammer + seat) + 1.5f * ping.Process(w) * Decay(t, 0.02f);
    });
}

// A magazine change: the empty one slides out, the full one clacks home, the slide racks back and forward.
AudioClipPtr Reload() {
    Noise n(47);
    Biquad slide(BT::BandPass, 1800.f, 2.f), clack(BT::BandPass, 1200.f, 3.f),
        metal(BT::BandPass, 4200.f, 5.f);
    Osc knock;
    return Mono("reload", 0.75f, 0.7f, [&](float t) {
        const float w = n.Next();
        // (start, length) of the two scrapes, and the times of the three clacks.
        const float out = t < 0.12f ? std::sin(kPi * t / 0.12f) : 0.f;
        // Half a sine wave: silent at 0.45, loudest at 0.5 and silent again at 0.55, just as the
        // second clack lands.
        const float rack = t >= 0.45f && t < 0.55f ? std::sin(kPi * (t - 0.45f) / 0.1f) : 0.f;
        float hits = 0;
        for (float at : {0.3f, 0.55f, 0.68f}) hits += t >= at ? Decay(t - at, 0.012f) : 0.f;
        // The filters run on each sample and the envelopes multiply their output, so a scrape or
        // clack opens on a filter that is already ringing rather than on a cold one.
        return 0.5f * slide.Process(w) * (out + rack) + 1.4f * clack.Process(w) * hits +
               0.8f * metal.Process(w) * hits + 0.4f * knock.Next(160.f) * hits;
    });
}

AudioClipPtr Crash() {
    // The scatter of the partials and debris draws from its own generator, so changing how many
    // there are leaves the impact noise as it was.
    Noise n(51), jitter(52);
    Biquad lp(BT::LowPass, 3000.f, 0.7f), rubble(BT::BandPass, 900.f, 1.2f);
    Osc thud;
    // Inharmonic partials of bent metal, each struck a little later than the impact.
    std::vector<Bell> metal;
    const float partials[] = {420.f, 1130.f, 1870.f, 2650.f, 3310.f};
    metal.reserve(std::size(partials));
    for (float p : partials)
        metal.emplace_back(p, 0.01f + 0.03f * jitter.Uniform(), 0.25f + 0.3f * jitter.Uniform(), 1.41f, 2.5f);
    // Glass and debris pings scattered through the first second.
    std::vector<Bell> glass;
    glass.reserve(14);
    for (int k = 0; k < 14; ++k)
        glass.emplace_back(3000.f + 3500.f * jitter.Uniform(), 0.05f + 0.8f * jitter.Uniform(),
                           0.03f + 0.03f * jitter.Uniform(), 2.76f, 1.2f);
    return Mono("crash", 1.4f, 0.9f, [&](float t) {
        const float w = n.Next();
        float x = 1.3f * lp.Process(w) * Decay(t, 0.05f) +
                  thud.Next(35.f + 45.f * Decay(t, 0.05f)) * Decay(t, 0.15f);
        // The 13 Hz wobble moves the rubble between 0.2 and 1.0 of its level, which breaks the
        // steady noise into a rattle.
        x += 0.6f * rubble.Process(w) * Decay(t, 0.35f) * (0.6f + 0.4f * std::sin(kTwoPi * 13.f * t));
        for (Bell& b : metal) x += 0.22f * b.Next(t);
        for (Bell& b : glass) x += 0.12f * b.Next(t);
        return SoftClip(1.4f * x);
    });
}

AudioClipPtr Star() {
    std::vector<Bell> notes;
    const float midi[] = {84, 88, 91, 96};  // C6 E6 G6 C7
    notes.reserve(std::size(midi));
    for (int k = 0; k < 4; ++k)
        notes.emplace_back(MidiToHz(midi[k]), 0.08f * static_cast<float>(k), 0.25f, 3.5f, 2.f);
    Osc shimmer;
    return Mono("star", 0.9f, 0.6f, [&](float t) {
        float x = 0;
        for (Bell& b : notes) x += b.Next(t);
        // The shimmer enters at 0.24 s, when the fourth note is struck. Its oscillator runs from
        // the start; only its gain waits.
        x += 0.15f * shimmer.Next(4186.f * (1.f + 0.01f * std::sin(kTwoPi * 9.f * t))) *
             Decay(t - 0.24f, 0.2f) * (t > 0.24f ? 1.f : 0.f);
        return x;
    });
}

AudioClipPtr Ring() {
    std::vector<Bell> chord;
    const float midi[] = {79, 83, 86};  // G5 B5 D6
    chord.reserve(std::size(midi));
    for (int k = 0; k < 3; ++k)
        chord.emplace_back(MidiToHz(midi[k]), 0.015f * static_cast<float>(k), 0.3f, 2.f, 1.5f);
    Noise n(61);
    Biquad hp;
    int i = 0;
    return Mono("ring", 0.7f, 0.6f, [&](float t) {
        // The high-pass climbs from 2000 Hz to 8000 Hz over 0.3 s, so the noise thins out as it
        // fades.
        if (i++ % 16 == 0) hp.Set(BT::HighPass, 2000.f + 6000.f * std::min(1.f, t / 0.3f), 0.7f);
        float x = 0;
        for (Bell& b : chord) x += b.Next(t);
        return x + 0.08f * hp.Process(n.Next()) * Decay(t, 0.15f);
    });
}

AudioClipPtr Typewriter() {
    Noise n(71);
    Biquad hp(BT::HighPass, 2000.f, 0.7f), body(BT::BandPass, 3200.f, 8.f);
    Osc knock;
    return Mono("typewriter", 0.05f, 0.5f, [&](float t) {
        // The noise is shaped before the filters here, so the narrow band-pass rings on after the
        // 4 ms burst like a struck metal part.
        const float w = n.Next() * Decay(t, 0.004f);
        return hp.Process(w) + 2.f * body.Process(w) + 0.3f * knock.Next(180.f) * Decay(t, 0.01f);
    });
}

AudioClipPtr Shout() {
    // "Hey you!": aspirated h, the diphthong ey, a short gap, then a y gliding into oo.
    const Vowel e{530, 1850, 2500}, i{300, 2300, 3000}, u{320, 800, 2300};
    Voice v;
    int n = 0;
    return Mono("shout", 0.75f, 0.8f, [&](float t) {
        // These defaults are the silent case: from 0.32 to 0.38 s and after 0.72 s no branch runs,
        // and voiced and asp stay 0.
        float hz = 180.f, voiced = 0, asp = 0;
        Vowel f = e;
        if (t < 0.06f) {
            asp = 0.8f * std::min(1.f, t / 0.01f);
        } else if (t < 0.32f) {
            const float k = (t - 0.06f) / 0.26f;
            hz = 190.f + 60.f * std::sin(kPi * std::min(1.f, k * 1.4f));
            // Mix clamps the negative values, so the e holds for the first half of the syllable
            // and then glides to reach i at k = 1.
            f = Mix(e, i, (k - 0.5f) * 2.f);
            voiced = std::min(1.f, (t - 0.06f) / 0.02f) * (k > 0.85f ? (1.f - k) / 0.15f : 1.f);
            asp = 0.1f;
        } else if (t >= 0.38f && t < 0.72f) {
            const float k = (t - 0.38f) / 0.34f;
            hz = 245.f - 80.f * k;
            // The glide to u is complete at k = 0.4; the rest of the syllable holds that vowel.
            f = Mix(i, u, k * 2.5f);
            voiced = std::min(1.f, (t - 0.38f) / 0.03f) * (k > 0.7f ? (1.f - k) / 0.3f : 1.f);
            asp = 0.08f;
        }
        // A shout: a slightly rough pitch and an overdriven voice.
        hz *= 1.f + 0.012f * std::sin(kTwoPi * 23.f * t);
        return SoftClip(2.2f * v.Next(n++, hz, f, voiced, asp));
    });
}

AudioClipPtr Death() {
    const Vowel a{730, 1090, 2440}, o{570, 840, 2410};
    Voice v;
    int n = 0;
    return Mono("death", 1.1f, 0.8f, [&](float t) {
        const float k = t / 1.1f;
        const float hz = (200.f - 110.f * k) * (1.f + 0.03f * std::sin(kTwoPi * 6.f * t));
        // Rises over 80 ms, holds until k = 0.6, then falls in a straight line to 0 at the end; at
        // k = 0.8 it is 0.5.
        const float env = std::min(1.f, t / 0.08f) * (k > 0.6f ? (1.f - k) / 0.4f : 1.f);
        return SoftClip(1.6f * v.Next(n++, hz, Mix(a, o, k * 1.5f), env, 0.25f * env));
    });
}

AudioClipPtr Jump() {
    Osc s, q(Wave::Square);
    Biquad lp(BT::LowPass, 3000.f, 0.7f);
    return Mono("jump", 0.3f, 0.5f, [&](float t) {
        const float hz = 250.f + 450.f * std::min(1.f, t / 0.2f);
        return (s.Next(hz) + 0.3f * lp.Process(q.Next(hz))) * std::min(1.f, t / 0.005f) * Decay(t, 0.12f);
    });
}

AudioClipPtr Alert() {
    Osc q(Wave::Square);
    Biquad lp(BT::LowPass, 4000.f, 0.7f);
    return Mono("alert", 0.6f, 0.5f, [&](float t) {
        const float cycle = std::fmod(t, 0.25f);
        // A beep of 0.12 s in each 0.25 s cycle, with 4 ms ramps at both ends against clicks. The
        // pitch change at 0.25 s falls where the gate is 0.
        const float gate = cycle < 0.12f ? std::min({1.f, cycle / 0.004f, (0.12f - cycle) / 0.004f}) : 0.f;
        return lp.Process(q.Next(t < 0.25f ? 1000.f : 1250.f)) * gate;
    });
}

AudioClipPtr Checkpoint() {
    Bell lo(MidiToHz(88), 0.f, 0.2f, 2.f, 1.8f), hi(MidiToHz(93), 0.12f, 0.35f, 2.f, 1.8f);
    return Mono("checkpoint", 0.7f, 0.6f, [&](float t) { return lo.Next(t) + hi.Next(t); });
}

AudioClipPtr Rampage() {
    std::vector<Brass> stab;
    for (float m : {45.f, 52.f, 57.f, 64.f}) stab.emplace_back(MidiToHz(m), 0.f, 0.45f, 0.8f);
    Noise n(81);
    Biquad lp(BT::LowPass, 2500.f, 0.7f);
    Osc drum;
    int i = 0;
    return Mono("rampage", 1.2f, 0.85f, [&](float t) {
        float x = 0;
        for (Brass& b : stab) x += 0.4f * b.Next(t, i);
        // Raised after the loop, so all four notes see the same sample number.
        ++i;
        x += drum.Next(40.f + 60.f * Decay(t, 0.04f)) * Decay(t, 0.25f) +
             0.5f * lp.Process(n.Next()) * Decay(t, 0.08f);
        return SoftClip(1.3f * x);
    });
}

AudioClipPtr LevelComplete() {
    // Rising fanfare G4 C5 E5 G5, then a held C major chord with a cymbal and a timpani hit.
    std::vector<Brass> notes;
    const float run[] = {67, 72, 76, 79};
    notes.reserve(8);  // the run, then the chord
    // The run starts a note every 0.15 s, and its last note is held longer to lead into the chord
    // at 0.8 s.
    for (int k = 0; k < 4; ++k)
        notes.emplace_back(MidiToHz(run[k]), 0.15f * static_cast<float>(k), k == 3 ? 0.25f : 0.12f);
    for (float m : {72.f, 76.f, 79.f, 84.f}) notes.emplace_back(MidiToHz(m), 0.8f, 1.2f, 1.1f);
    Noise n(91);
    Biquad hp(BT::HighPass, 6000.f, 0.7f);
    Osc timp;
    int i = 0;
    return Mono("level_complete", 2.4f, 0.85f, [&](float t) {
        float x = 0;
        for (Brass& b : notes) x += 0.45f * b.Next(t, i, 0.006f);
        ++i;
        // Time since the chord. The cymbal noise and the timpani do not advance before it, so both
        // start fresh on the hit.
        const float u = t - 0.8f;
        if (u >= 0)
            x += 0.25f * hp.Process(n.Next()) * Decay(u, 0.6f) +
                 0.6f * timp.Next(98.f * (1.f + 0.2f * Decay(u, 0.03f))) * Decay(u, 0.35f);
        return SoftClip(x);
    });
}

AudioClipPtr GameOver() {
    // Four falling "wah" notes G3 F#3 F3 E3; the last is long, with vibrato.
    std::vector<Brass> notes;
    const float fall[] = {55, 54, 53, 52};
    notes.reserve(std::size(fall));
    for (int k = 0; k < 4; ++k)
        notes.emplace_back(MidiToHz(fall[k]), 0.5f * static_cast<float>(k), k == 3 ? 1.0f : 0.4f, 0.6f);
    Osc drum;
    int i = 0;
    return Mono("game_over", 2.6f, 0.85f, [&](float t) {
        float x = 0;
        for (int k = 0; k < 4; ++k)
            x += 0.6f * notes[static_cast<size_t>(k)].Next(t, i, k == 3 ? 0.02f : 0.f);
        ++i;
        // The drum lands with the fourth note, which starts at 3 * 0.5 = 1.5 s.
        const float u = t - 1.5f;
        if (u >= 0) x += 0.7f * drum.Next(45.f + 40.f * Decay(u, 0.05f)) * Decay(u, 0.3f);
        return SoftClip(1.2f * x);
    });
}

struct Entry {
    std::string_view name;
    AudioClipPtr (*make)();
};
// A new effect needs a row here to be reachable. The key is written separately from the name its
// maker gives the clip, so keep the two equal.
constexpr Entry kEffects[] = {
    {"button_click", ButtonClick},
    {"coin", Coin},
    {"hit", BulletHit},
    {"punch", Punch},
    {"shot", Shot},
    {"gunshot", Gunshot},
    {"misfire", Misfire},
    {"reload", Reload},
    {"crash", Crash},
    {"star", Star},
    {"ring", Ring},
    {"typewriter", Typewriter},
    {"shout", Shout},
    {"death", Death},
    {"jump", Jump},
    {"alert", Alert},
    {"checkpoint", Checkpoint},
    {"rampage", Rampage},
    {"level_complete", LevelComplete},
    {"game_over", GameOver},
};
}  // namespace

// The match is exact, and each successful call renders the whole clip again, so keep the result
// rather than asking repeatedly.
AudioClipPtr MakeEffect(std::string_view name) {
    for (const Entry& e : kEffects)
        if (e.name == name) return e.make();
    return nullptr;
}

}  // namespace sky::cliplib
