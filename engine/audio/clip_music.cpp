// Two looping music tracks rendered from a small note sequence: pad chords, plucked arpeggio, bass,
// drums and a lead. Each loop is seamless: notes of the next pass that start inside the tail are
// rendered too, and the loop region starts after the tail, so [loopStart, loopEnd) is exactly one
// period of the endlessly repeated piece and the first pass has a clean start.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/clip_library.h"
#include "engine/audio/synth.h"

namespace sky::cliplib {
namespace {
using namespace sky::synth;
using BT = Biquad::Type;

// Composes and renders two stereo music loops. MenuMusic and GameMusic write a song as a list of
// Events timed in beats, with AddDrumBar adding the percussion, and RenderSong turns beats into
// frames. It first asks Renderer::Duration how far the notes ring past the loop end, then has
// Renderer::Render add each note into one shared Buffer, a second time one loop later if the note
// starts inside that tail. MakeMusic picks the song by name.
enum class Inst { Pad, Pluck, Keys, Bass, Kick, Snare, Hat, OpenHat, Crash, Stab, Lead };

struct Event {
    float beat;  // start, in beats from the top of the loop
    float len;   // held for, in beats
    // Note number, turned into Hz in Render. The drums ignore it and are given 0.
    float midi;
    float vel;
    // 0 is the centre. Bass and Kick stay centred whatever it says, and Pad and Stab write their
    // own left and right signals.
    float pan;
    Inst inst;
};

// There is no guard for negative t, which would give values above 1; callers pass the time since
// the note began.
float Decay(float t, float tau) { return std::exp(-t / tau); }

// Render one note at frame `at`; returns nothing, writes into `b`. `seed` keeps noise identical
// between the two passes so the loop seam is sample-exact.
class Renderer {
public:
    Renderer(Buffer& b, float beatSec) : b_(b), beatSec_(beatSec) {}

    // Return how long the note sounds, in seconds, from its start.
    float Duration(const Event& e) const {
        const float gate = e.len * beatSec_;
        // For Pad, Keys, Bass, Stab and Lead the added time equals the release, the last number of
        // that instrument's Adsr in Render. Change both together: a shorter time here cuts the
        // release off, and a longer one renders silence and lengthens the tail.
        switch (e.inst) {
            case Inst::Pad:
                return gate + 0.7f;
            case Inst::Pluck:
                // A pluck dies away by itself, so the held part counts for at most 0.3 s. A 0.4
                // beat note at 96 BPM has a gate of 0.25 s and lasts 0.6 s.
                return std::min(gate, 0.3f) + 0.35f;
            case Inst::Keys:
                return gate + 0.5f;
            case Inst::Bass:
                return gate + 0.06f;
            case Inst::Kick:
                return 0.45f;
            case Inst::Snare:
                return 0.3f;
            case Inst::Hat:
                return 0.06f;
            case Inst::OpenHat:
                return 0.3f;
            case Inst::Crash:
                return 1.6f;
            case Inst::Stab:
                return gate + 0.08f;
            case Inst::Lead:
                return gate + 0.15f;
        }
        return gate;
    }

    void Render(const Event& e, int at, uint32_t seed) {
        const float gate = e.len * beatSec_;
        // The length comes from the same Duration that RenderSong uses for the tail, so no note
        // writes past the end planned for it.
        const int n = static_cast<int>(Duration(e) * static_cast<float>(kRate));
        const float hz = MidiToHz(e.midi);
        const float dt = 1.f / static_cast<float>(kRate);
        // Equal seeds must give equal noise, or the copy one loop later would differ from the
        // first. The product wraps as unsigned arithmetic does, and the + 1 gives event 0 a seed
        // of 1 instead of 0.
        Noise noise(seed * 2654435761u + 1u);
        const Pan pan = PanOf(e.pan);
        const Pan centre = PanOf(0);
        switch (e.inst) {
            case Inst::Pad: {
                // Three detuned saws, the outer two spread left and right.
                Osc a(Wave::Saw, 0.1f), c(Wave::Saw, 0.6f), m(Wave::Saw, 0.35f);
                // One filter per side, since each keeps the memory of its own signal.
                Biquad lpL, lpR;
                const Adsr env{0.25f, 0.6f, 0.7f, 0.7f};
                for (int i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) * dt;
                    const float g = env.At(t, gate) * e.vel;
                    if (i % 32 == 0) {
                        // Dividing by the velocity takes it back out of g, so the brightness
                        // follows the envelope alone: 1800 Hz at the peak, 1530 Hz at the 0.7
                        // sustain. The max avoids dividing by 0 for a silent note.
                        const float cut = 900.f + 900.f * g / std::max(e.vel, 0.01f);
                        lpL.Set(BT::LowPass, cut, 0.7f);
                        lpR.Set(BT::LowPass, cut, 0.7f);
                    }
                    // Taken once per frame and used on both sides; a second Next call would
                    // advance the phase twice and raise the pitch an octave.
                    const float mid = m.Next(hz);
                    const float l = lpL.Process(a.Next(hz * 0.9954f) + 0.5f * mid);
                    const float r = lpR.Process(c.Next(hz * 1.0046f) + 0.5f * mid);
                    b_.AddStereo(at + i, 0.3f * g * l, 0.3f * g * r);
                }
                break;
            }
            case Inst::Pluck: {
                Osc q(Wave::Square), s(Wave::Saw, 0.25f);
                Biquad lp;
                for (int i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) * dt;
                    if (i % 16 == 0) lp.Set(BT::LowPass, 500.f + 4000.f * Decay(t, 0.06f), 1.2f);
                    // The gate plays no part in the level; it only affects where Duration ends the
                    // note.
                    const float g = std::min(1.f, t / 0.002f) * Decay(t, 0.16f) * e.vel;
                    b_.Add(at + i, 0.35f * g * lp.Process(0.6f * q.Next(hz) + 0.4f * s.Next(hz)), pan);
                }
                break;
            }
            case Inst::Keys: {
                // Electric-piano flavour: FM at ratio 1 with a fading index, plus a quiet octave tine.
                Fm body(1.f), tine(14.f);
                const Adsr env{0.004f, 0.8f, 0.35f, 0.5f};
                for (int i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) * dt;
                    const float g = env.At(t, gate) * e.vel;
                    const float x =
                        body.Next(hz, 1.5f * Decay(t, 0.4f)) + 0.15f * tine.Next(hz, 0.8f) * Decay(t, 0.05f);
                    b_.Add(at + i, 0.4f * g * x, pan);
                }
                break;
            }
            case Inst::Bass: {
                Osc saw(Wave::Saw), sub;
                Biquad lp;
                const Adsr env{0.005f, 0.15f, 0.6f, 0.06f};
                for (int i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) * dt;
                    const float g = env.At(t, gate) * e.vel;
                    // The cutoff drops from 1250 Hz towards 350 Hz, giving a short pluck at the
                    // front of the note.
                    if (i % 16 == 0) lp.Set(BT::LowPass, 350.f + 900.f * Decay(t, 0.08f), 1.0f);
                    b_.Add(at + i, 0.5f * g * (lp.Process(saw.Next(hz)) + 0.6f * sub.Next(hz)), centre);
                }
                break;
            }
            case Inst::Kick: {
                Osc body;
                for (int i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) * dt;
                    // The pitch falls from 155 Hz towards 45 Hz, with 2 ms of noise as the beater
                    // click.
                    const float x = body.Next(45.f + 110.f * Decay(t, 0.035f)) * Decay(t, 0.18f) +
                                    0.3f * noise.Next() * Decay(t, 0.002f);
                    // The velocity is applied after SoftClip, so a quieter kick keeps the same
                    // amount of distortion.
                    b_.Add(at + i, 0.9f * e.vel * SoftClip(1.3f * x), centre);
                }
                break;
            }
            case Inst::Snare: {
                Biquad bp(BT::BandPass, 1800.f, 0.9f), hp(BT::HighPass, 5000.f, 0.7f);
                Osc tone;
                for (int i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) * dt;
                    const float w = noise.Next();
                    const float x = 1.4f * bp.Process(w) * Decay(t, 0.09f) +
                                    0.5f * hp.Process(w) * Decay(t, 0.05f) +
                                    0.5f * tone.Next(185.f) * Decay(t, 0.05f);
                    b_.Add(at + i, 0.5f * e.vel * x, pan);
                }
                break;
            }
            case Inst::Hat:
            case Inst::OpenHat:
            case Inst::Crash: {
                // Each time constant is about a third of the length in Duration, so the sound is
                // down to roughly 5% where it is cut. Raise one without the other and the cut
                // becomes audible.
                const float tau = e.inst == Inst::Hat ? 0.02f : e.inst == Inst::OpenHat ? 0.1f : 0.5f;
                Biquad hp(BT::HighPass, e.inst == Inst::Crash ? 4500.f : 7000.f, 0.8f);
                for (int i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) * dt;
                    b_.Add(at + i, 0.3f * e.vel * hp.Process(noise.Next()) * Decay(t, tau), pan);
                }
                break;
            }
            case Inst::Stab: {
                // Power chord: root, fifth and octave from detuned saws, cut short.
                Osc o[6] = {Osc(Wave::Saw, 0.f),  Osc(Wave::Saw, 0.3f), Osc(Wave::Saw, 0.5f),
                            Osc(Wave::Saw, 0.7f), Osc(Wave::Saw, 0.2f), Osc(Wave::Saw, 0.9f)};
                // 1.4983 is seven equal-tempered semitones, a fifth.
                const float f[3] = {hz, hz * 1.4983f, hz * 2.f};
                Biquad lpL, lpR;
                const Adsr env{0.003f, 0.12f, 0.5f, 0.08f};
                for (int i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) * dt;
                    const float g = env.At(t, gate) * e.vel;
                    if (i % 16 == 0) {
                        const float cut = 600.f + 2600.f * Decay(t, 0.1f);
                        lpL.Set(BT::LowPass, cut, 1.1f);
                        lpR.Set(BT::LowPass, cut, 1.1f);
                    }
                    float l = 0, r = 0;
                    // Even oscillators feed the left side slightly flat, odd ones the right side
                    // slightly sharp; k = 2 uses oscillators 4 and 5 for the octave.
                    for (int k = 0; k < 3; ++k) {
                        l += o[2 * k].Next(f[k] * 0.997f);
                        r += o[2 * k + 1].Next(f[k] * 1.003f);
                    }
                    b_.AddStereo(at + i, 0.16f * g * lpL.Process(l), 0.16f * g * lpR.Process(r));
                }
                break;
            }
            case Inst::Lead: {
                Osc q(Wave::Square), s(Wave::Saw, 0.5f);
                Biquad lp(BT::LowPass, 2800.f, 1.0f);
                const Adsr env{0.01f, 0.1f, 0.65f, 0.15f};
                for (int i = 0; i < n; ++i) {
                    const float t = static_cast<float>(i) * dt;
                    // The vibrato waits 0.15 s and then deepens over 0.2 s, so quick notes stay
                    // straight and a held one swings 0.6% either way from 0.35 s on.
                    const float vib = 1.f + 0.006f * std::sin(kTwoPi * 5.5f * t) *
                                                std::min(1.f, std::max(0.f, t - 0.15f) / 0.2f);
                    const float g = env.At(t, gate) * e.vel;
                    b_.Add(at + i, 0.22f * g * lp.Process(0.5f * q.Next(hz * vib) + 0.5f * s.Next(hz * vib)),
                           pan);
                }
                break;
            }
        }
    }

private:
    // Not owned: the buffer must outlive the renderer.
    Buffer& b_;
    float beatSec_;
};

AudioClipPtr RenderSong(std::string name, float bpm, int bars, const std::vector<Event>& events, float peak) {
    const float beatSec = 60.f / bpm;
    // Assumes four beats to a bar: 8 bars at 96 BPM are 32 * 0.625 = 20 s.
    const double loopSec = static_cast<double>(bars) * 4.0 * beatSec;
    const int loopFrames = static_cast<int>(std::llround(loopSec * kRate));
    Buffer b(2, static_cast<float>(loopSec) + 1.f);
    Renderer r(b, beatSec);

    // The tail is how far past the loop end the last note of a pass sounds.
    double tail = 0.05;
    // The latest ending wins, and the tail is at least 0.05 s. In the menu song it is the last
    // pluck echo: it starts at beat 32.25, or 20.156 s, and lasts 0.6 s, which makes a tail of
    // about 0.756 s.
    for (const Event& e : events) tail = std::max(tail, e.beat * beatSec + r.Duration(e) - loopSec);
    const int tailFrames = static_cast<int>(std::ceil(tail * kRate));

    for (size_t k = 0; k < events.size(); ++k) {
        const Event& e = events[k];
        const int at = static_cast<int>(std::llround(static_cast<double>(e.beat) * beatSec * kRate));
        r.Render(e, at, static_cast<uint32_t>(k));
        // A note that starts inside the tail also belongs to the next pass. Adding loopFrames to
        // the already rounded frame puts the copy a whole number of frames later, so both ends of
        // the loop match.
        if (at < tailFrames) r.Render(e, at + loopFrames, static_cast<uint32_t>(k));
    }
    // Cuts whatever the second copies ring past the loop end; that part is already in the first
    // pass, where playback jumps back to. Doing it before Normalize keeps the cut frames out of
    // the level.
    b.Resize(loopFrames + tailFrames);
    b.Normalize(peak);
    // The first pass may open on a drum hit; a 2 ms fade keeps its first sample from clicking. It
    // lies inside the intro, before the loop region.
    const int fade = std::min(tailFrames - 1, kRate / 500);
    float* d = b.data();
    // Samples are interleaved left and right, so frame f sits at 2 * f and 2 * f + 1. The first
    // frame gets a gain of 0.
    for (int f = 0; f < fade; ++f) {
        const float g = static_cast<float>(f) / static_cast<float>(fade);
        d[2 * f] *= g;
        d[2 * f + 1] *= g;
    }
    // The loop region ends on the last frame of the buffer. The samples are moved out, so b must
    // not be used after this.
    AudioClipPtr clip =
        MakeClip(std::move(name), 2, kRate, std::move(b.samples()), tailFrames, tailFrames + loopFrames);
    return clip;
}

struct Chord {
    float root;      // bass root
    float tones[3];  // pad voicing
};

// Adds one bar of drums; bar counts from 0. The driving pattern has a kick on each beat and
// sixteenth hats, the soft one a kick on beats 0 and 2 and eighth hats. Both put the snare on
// beats 1 and 3.
void AddDrumBar(std::vector<Event>& ev, float bar, bool driving) {
    const float b0 = bar * 4;
    for (int beat = 0; beat < 4; ++beat) {
        const float b = b0 + static_cast<float>(beat);
        if (driving || beat % 2 == 0) ev.push_back({b, 0.25f, 0, driving ? 1.f : 0.8f, 0, Inst::Kick});
        if (beat % 2 == 1) ev.push_back({b, 0.25f, 0, driving ? 0.9f : 0.45f, 0.05f, Inst::Snare});
    }
    const int steps = driving ? 16 : 8;
    for (int s = 0; s < steps; ++s) {
        const float b = b0 + static_cast<float>(s) * (4.f / static_cast<float>(steps));
        // Step 14 is beat 3.5, where an open hat takes the place of the closed one.
        if (driving && s == 14) {
            ev.push_back({b, 0.5f, 0, 0.6f, 0.3f, Inst::OpenHat});
            continue;
        }
        // Both patterns accent the half beats: sixteenth steps 2, 6 and 10 fall on beats 0.5, 1.5
        // and 2.5, as do eighth steps 1, 3 and 5.
        const bool accent = driving ? s % 4 == 2 : s % 2 == 1;
        ev.push_back({b, 0.1f, 0, accent ? 0.5f : 0.25f, 0.3f, Inst::Hat});
    }
    // Every second bar gets an extra kick a quarter beat ahead of beat 3.
    if (driving && static_cast<int>(bar) % 2 == 1) ev.push_back({b0 + 2.75f, 0.25f, 0, 0.7f, 0, Inst::Kick});
}

// Menu: calm, C major at 96 BPM, eight bars (20 s): pad, arpeggio with echo, keys melody, soft drums.
AudioClipPtr MenuMusic() {
    const Chord chords[8] = {
        {36, {60, 64, 67}}, {43, {59, 62, 67}}, {45, {60, 64, 69}}, {40, {59, 64, 67}},
        {41, {60, 65, 69}}, {36, {60, 64, 67}}, {38, {62, 65, 69}}, {43, {59, 62, 67}},
    };
    // Melody per bar: beat, length, note.
    const std::vector<std::vector<float>> melody[8] = {
        {{0, 1, 76}, {1, 1, 79}, {2, 1.5f, 76}, {3.5f, 0.5f, 74}},
        {{0, 1.5f, 74}, {1.5f, 0.5f, 71}, {2, 2, 74}},
        {{0, 1, 72}, {1, 1, 76}, {2, 2, 81}},
        {{0, 1.5f, 79}, {1.5f, 0.5f, 76}, {2, 2, 71}},
        {{0, 1, 81}, {1, 0.5f, 79}, {1.5f, 0.5f, 77}, {2, 2, 81}},
        {{0, 1, 79}, {1, 1, 76}, {2, 2, 72}},
        {{0, 1, 77}, {1, 0.5f, 76}, {1.5f, 0.5f, 74}, {2, 1, 77}, {3, 1, 81}},
        {{0, 1.5f, 79}, {1.5f, 0.5f, 77}, {2, 1, 74}, {3, 1, 71}},
    };
    std::vector<Event> ev;
    // Indexes into the chord tones; 3 stands for the first tone an octave higher.
    const int arp[8] = {0, 1, 2, 3, 2, 1, 0, 1};
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = chords[bar];
        const float b0 = static_cast<float>(bar) * 4;
        // The gate stops 0.2 beats short of the bar, but the 0.7 s release carries on into the
        // next bar and blends the two chords.
        for (float t : c.tones) ev.push_back({b0, 3.8f, t, 0.8f, 0, Inst::Pad});
        ev.push_back({b0, 1.4f, c.root, 0.9f, 0, Inst::Bass});
        ev.push_back({b0 + 1.5f, 0.4f, c.root, 0.7f, 0, Inst::Bass});
        ev.push_back({b0 + 2, 0.9f, c.root, 0.85f, 0, Inst::Bass});
        ev.push_back({b0 + 3, 0.9f, c.root + 7, 0.75f, 0, Inst::Bass});
        for (int s = 0; s < 8; ++s) {
            const int k = arp[s];
            // The arpeggio sits an octave above the pad. For tones 60, 64, 67 it plays 72, 76, 79,
            // 84, 79, 76, 72, 76.
            const float note = (k == 3 ? c.tones[0] + 12 : c.tones[k]) + 12;
            const float pan = s % 2 ? 0.35f : -0.35f;
            const float at = b0 + 0.5f * static_cast<float>(s);
            ev.push_back({at, 0.4f, note, 0.55f, pan, Inst::Pluck});
            ev.push_back({at + 0.75f, 0.4f, note, 0.2f, -pan, Inst::Pluck});  // echo
        }
        // Holding each note for 90% of its written length separates repeated notes.
        for (const auto& m : melody[bar])
            ev.push_back({b0 + m[0], m[1] * 0.9f, m[2], 0.5f, 0.1f, Inst::Keys});
        AddDrumBar(ev, static_cast<float>(bar), false);
    }
    return RenderSong("music_menu", 96.f, 8, ev, 0.7f);
}

// In-game: driving, A minor at 112 BPM, eight bars (about 17 s): stabs, octave bass, four-on-the-floor,
// a lead riff over the second half.
AudioClipPtr GameMusic() {
    const Chord chords[8] = {
        {33, {57, 60, 64}}, {29, {57, 60, 65}}, {36, {55, 60, 64}}, {31, {55, 59, 62}},
        {33, {57, 60, 64}}, {29, {57, 60, 65}}, {31, {55, 59, 62}}, {28, {56, 59, 64}},
    };
    // One row for each of bars 4 to 7, as beat, length and note. The last row has five notes and
    // ends in a zero-length filler.
    const float lead[4][6][3] = {
        {{0, 0.75f, 76}, {0.75f, 0.25f, 74}, {1, 0.5f, 72}, {1.5f, 0.5f, 69}, {2, 1, 72}, {3, 1, 76}},
        {{0, 0.75f, 77},
         {0.75f, 0.25f, 76},
         {1, 0.5f, 72},
         {1.5f, 0.5f, 69},
         {2, 1.5f, 72},
         {3.5f, 0.5f, 74}},
        {{0, 0.75f, 74}, {0.75f, 0.25f, 71}, {1, 0.5f, 67}, {1.5f, 0.5f, 71}, {2, 1, 74}, {3, 1, 79}},
        {{0, 1.5f, 76}, {1.5f, 0.5f, 80}, {2, 1, 76}, {3, 0.5f, 71}, {3.5f, 0.5f, 68}, {0, 0, 0}},
    };
    const float stabs[5][2] = {{0, 0.5f}, {0.75f, 0.25f}, {1.5f, 0.5f}, {2.5f, 0.25f}, {3, 0.5f}};
    const float bassSteps[8] = {0, 0, 12, 0, 0, 12, 0, 7};
    std::vector<Event> ev;
    // Lasts 1.6 s, longer than the song's tail of about 0.65 s. The loop end holds the start of
    // the second copy, and the jump back continues with the rest of the first.
    ev.push_back({0, 1, 0, 0.8f, -0.2f, Inst::Crash});
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& c = chords[bar];
        const float b0 = static_cast<float>(bar) * 4;
        for (float t : c.tones) ev.push_back({b0, 3.9f, t, 0.35f, 0, Inst::Pad});
        // Two octaves above the bass root: 33 in the first bar becomes 57.
        for (const auto& s : stabs) ev.push_back({b0 + s[0], s[1], c.root + 24, 0.8f, 0, Inst::Stab});
        for (int s = 0; s < 8; ++s)
            ev.push_back({b0 + 0.5f * static_cast<float>(s), 0.4f, c.root + bassSteps[s],
                          s % 2 ? 0.75f : 0.95f, 0, Inst::Bass});
        // The length test skips the filler entry, which would otherwise add a stray note at the
        // top of the bar.
        if (bar >= 4)
            for (const auto& n : lead[bar - 4])
                if (n[1] > 0) ev.push_back({b0 + n[0], n[1] * 0.9f, n[2], 0.8f, -0.1f, Inst::Lead});
        AddDrumBar(ev, static_cast<float>(bar), true);
    }
    return RenderSong("music_game", 112.f, 8, ev, 0.7f);
}
}  // namespace

// The names here must match the ones given to RenderSong. Each call composes and renders the whole
// track again, which is far more work than a short effect.
AudioClipPtr MakeMusic(std::string_view name) {
    if (name == "music_menu") return MenuMusic();
    if (name == "music_game") return GameMusic();
    return nullptr;
}

}  // namespace sky::cliplib
