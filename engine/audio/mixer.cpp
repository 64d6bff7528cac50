/*
 * Mixes a pool of voices into interleaved stereo by resampling each voice's clip and adding it to
 * a shared output buffer. Control calls set a voice's state and target gains, and Retarget then
 * starts a linear fade that the mixing loop advances frame by frame. The end of that fade carries
 * out the pending state change: a stopping voice is freed, a pausing one is held. Mix clears the
 * buffer, lets the voices add to it, then applies the master gain and the limiter to the sum.
 * Freeing a slot bumps its generation, which makes older handles to it stale.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/assert.h"

namespace sky {
namespace {
constexpr double kOne = 4294967296.0;  // 1.0 in 32.32 fixed point
constexpr float kFracScale = 1.f / 4294967296.f;

// Gives the clip frames to advance per output frame, as 32.32 fixed point. At pitch 1, a 44100 Hz
// clip on a 48000 Hz output steps 0.91875 frames.
uint64_t StepOf(float pitch, int clipRate, int outRate) {
    const double s = static_cast<double>(pitch) * clipRate / outRate;
    return static_cast<uint64_t>(std::llround(s * kOne));
}

// Resample `count` frames from the clip into the bus. The caller guarantees idx + 1 stays inside the
// clip for every position, so the inner loop has no bounds checks.
template <int CH, bool RAMP>
void Kernel(const float* d, uint64_t& pos, uint64_t step, float* out, int count, float& gl, float& gr,
            float dl, float dr) {
    // The position and gains are references into the voice, so the next run continues exactly
    // where this one ended.
    for (int k = 0; k < count; ++k) {
        // A fade steps before it is used, so its first frame is already audible and its last is exact.
        if constexpr (RAMP) {
            gl += dl;
            gr += dr;
        }
        // The high 32 bits are the whole frame and the low 32 bits the fraction: 3.5 is stored as
        // 3 and 0x80000000.
        const size_t idx = static_cast<size_t>(pos >> 32);
        const float frac = static_cast<float>(static_cast<uint32_t>(pos)) * kFracScale;
        if constexpr (CH == 1) {
            const float a = d[idx];
            const float s = a + (d[idx + 1] - a) * frac;
            out[2 * k] += s * gl;
            out[2 * k + 1] += s * gr;
        } else {
            const float* p = d + 2 * idx;
            out[2 * k] += (p[0] + (p[2] - p[0]) * frac) * gl;
            out[2 * k + 1] += (p[1] + (p[3] - p[1]) * frac) * gr;
        }
        pos += step;
    }
}

// Above 0.8 the bus bends smoothly towards 1 instead of clipping hard when many voices pile up.
float Limit(float x) {
    // The curve meets the straight part at 0.8 with the same slope (0.2 * 5 = 1), so there is no
    // audible corner. An input of 1.0 gives 0.8 + 0.2 * tanh(1), about 0.952.
    const float a = std::fabs(x);
    if (a <= 0.8f) return x;
    const float y = 0.8f + 0.2f * std::tanh((a - 0.8f) * 5.f);
    return x < 0 ? -y : y;
}
}  // namespace

Mixer::Mixer(int sampleRate, int maxVoices)
    : sampleRate_(std::max(8000, sampleRate)), maxVoices_(std::max(1, maxVoices)) {
    // At 48000 Hz this is 240 frames. The minimum of 1 keeps the divisions by rampFrames_ valid.
    rampFrames_ = std::max(1, static_cast<int>(static_cast<float>(sampleRate_) * kRampSeconds));
    voices_.resize(static_cast<size_t>(maxVoices_ + kTailSlots));
}

// Positions count clip frames, so only the steps need recomputing. A fade already under way keeps
// its frame count and increments; later fades use the new length.
void Mixer::SetSampleRate(int rate) {
    sampleRate_ = std::max(8000, rate);
    rampFrames_ = std::max(1, static_cast<int>(static_cast<float>(sampleRate_) * kRampSeconds));
    for (Voice& v : voices_)
        if (v.state != VoiceState::Free) v.step = StepOf(v.pitch, v.clip->sampleRate(), sampleRate_);
}

void Mixer::SetMaxVoices(int n) {
    n = std::max(1, n);
    // The pool only grows: a live voice's id names its slot, so slots are never moved or dropped.
    voices_.resize(std::max(voices_.size(), static_cast<size_t>(n + kTailSlots)));
    // Set before the loop below, which compares against it. Each Release lowers the active count
    // by one, so the loop ends.
    maxVoices_ = n;
    // Voices past the new limit are cut (there is no room left to fade them).
    while (ActiveVoiceCount() > maxVoices_) Release(voices_[PickVictim()]);
}

Mixer::Voice* Mixer::Find(VoiceId id) {
    // The index is 1-based, so an index equal to the pool size is still valid and names the last
    // slot.
    if (!id.IsValid() || id.index > voices_.size()) return nullptr;
    Voice& v = voices_[id.index - 1];
    return v.state != VoiceState::Free && v.generation == id.generation ? &v : nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const { return const_cast<Mixer*>(this)->Find(id); }

VoiceView Mixer::View(size_t slot) const {
    const Voice& v = voices_[slot];
    VoiceView out;
    out.id = {static_cast<uint32_t>(slot + 1), v.generation};
    out.clip = v.clip.get();
    out.state = v.state;
    // This is the requested gain, not the momentary one, so it does not move during a fade.
    out.gain = std::max(v.baseL, v.baseR);
    out.pitch = v.pitch;
    out.loop = v.loop;
    out.time = v.clip ? static_cast<double>(v.pos) / kOne / v.clip->sampleRate() : 0.0;
    out.user = v.user;
    return out;
}

// Paused and pausing voices count too: they keep their place under the limit and can resume
// without stealing.
int Mixer::ActiveVoiceCount() const {
    int n = 0;
    for (const Voice& v : voices_) n += v.state != VoiceState::Free && v.state != VoiceState::Stopping;
    return n;
}

// Picks one active voice in a single pass, comparing priority, then gain, then age. A voice with
// priority 200 and gain 1 goes before one with priority 128 and gain 0.1. At least one active
// voice must exist.
size_t Mixer::PickVictim() const {
    size_t best = voices_.size();
    for (size_t i = 0; i < voices_.size(); ++i) {
        const Voice& v = voices_[i];
        if (v.state == VoiceState::Free || v.state == VoiceState::Stopping) continue;
        if (best == voices_.size()) {
            best = i;
            continue;
        }
        const Voice& b = voices_[best];
        // A paused voice is inaudible now, so it goes before any sounding one of the same priority.
        const float gv = v.state == VoiceState::Playing ? std::max(v.baseL, v.baseR) : 0.f;
        const float gb = b.state == VoiceState::Playing ? std::max(b.baseL, b.baseR) : 0.f;
        if (v.priority != b.priority) {
            if (v.priority > b.priority) best = i;
        } else if (gv != gb) {
            if (gv < gb) best = i;
        } else if (v.serial < b.serial) {
            // Serials grow with every Start, so the smaller one is the older voice.
            best = i;
        }
    }
    SKY_ASSERT(best < voices_.size(), "no voice to steal");
    return best;
}

VoiceId Mixer::Start(AudioClipPtr clip, const VoiceParams& p, uint64_t user) {
    if (!clip || clip->frames() == 0) return {};
    if (ActiveVoiceCount() >= maxVoices_) {
        Voice& victim = voices_[PickVictim()];
        // The state must change before Retarget, which derives the target gain from it. A victim
        // that is already silent, such as a paused one, is freed within this call; any other fades
        // out in its own slot.
        victim.state = VoiceState::Stopping;
        Retarget(victim);
        ++stolen_;
    }
    // At most maxVoices_ - 1 voices are active by now, so this search fails only when more than
    // kTailSlots voices are fading.
    size_t slot = voices_.size();
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].state == VoiceState::Free) {
            slot = i;
            break;
        }
    if (slot == voices_.size()) {
        // Every tail slot is fading: cut the one that is nearly silent already.
        float quietest = 2.f;
        for (size_t i = 0; i < voices_.size(); ++i) {
            const Voice& v = voices_[i];
            const float g = std::max(v.curL, v.curR);
            if (v.state == VoiceState::Stopping && g < quietest) quietest = g, slot = i;
        }
        SKY_ASSERT(slot < voices_.size(), "no fading voice to cut");
        Release(voices_[slot]);
    }
    Voice& v = voices_[slot];
    v.clip = std::move(clip);
    v.pos = 0;
    // Starting from zero gain makes the Retarget inside ApplyParams produce the fade-in. The clip
    // and the Playing state must also be set before that call, since it reads both.
    v.curL = v.curR = 0;
    v.state = VoiceState::Playing;
    v.serial = ++serial_;
    v.user = user;
    ApplyParams(v, p);
    return {static_cast<uint32_t>(slot + 1), v.generation};
}

void Mixer::ApplyParams(Voice& v, const VoiceParams& p) {
    // The finite check comes first because clamp would let a NaN through.
    v.pitch = std::clamp(std::isfinite(p.pitch) ? p.pitch : 1.f, 0.f, kMaxPitch);
    v.step = StepOf(v.pitch, v.clip->sampleRate(), sampleRate_);
    v.loop = p.loop;
    v.priority = p.priority;
    v.baseL = std::max(0.f, std::isfinite(p.gainL) ? p.gainL : 0.f);
    v.baseR = std::max(0.f, std::isfinite(p.gainR) ? p.gainR : 0.f);
    // For a paused or pausing voice the target stays 0, so new gains are only stored and take
    // effect on resume.
    Retarget(v);
}

// Starts a fade from the current gain to the one the state calls for: the requested gains while
// Playing, otherwise 0. The voice may already be freed on return, so callers must not rely on it
// still being live.
void Mixer::Retarget(Voice& v) {
    const bool sounding = v.state == VoiceState::Playing;
    const float tl = sounding ? v.baseL : 0.f;
    const float tr = sounding ? v.baseR : 0.f;
    // The same target as the fade under way: let it run on rather than stretching it.
    if (v.rampLeft > 0 && tl == v.tgtL && tr == v.tgtR) return;
    v.tgtL = tl;
    v.tgtR = tr;
    // With no distance to cover, the pending state change happens now. Otherwise a paused voice
    // that is stopped would have no fade to end it and would keep its slot, playing silently.
    if (tl == v.curL && tr == v.curR) {
        v.rampLeft = 0;
        FinishRamp(v);
        return;
    }
    // A changed target gets a full-length fade from wherever the gain is now, so there is no jump.
    // From 0 to 0.48 over 240 frames is 0.002 per frame.
    v.rampLeft = rampFrames_;
    v.dL = (tl - v.curL) / static_cast<float>(rampFrames_);
    v.dR = (tr - v.curR) / static_cast<float>(rampFrames_);
}

void Mixer::FinishRamp(Voice& v) {
    // Copying the target removes the rounding error of the repeated additions.
    v.curL = v.tgtL;
    v.curR = v.tgtR;
    v.rampLeft = 0;
    if (v.state == VoiceState::Stopping)
        Release(v);
    else if (v.state == VoiceState::Pausing)
        v.state = VoiceState::Paused;
}

void Mixer::Release(Voice& v) {
    // A second call must not bump the generation again or touch an already free slot.
    if (v.state == VoiceState::Free) return;
    v.state = VoiceState::Free;
    v.clip.reset();
    v.rampLeft = 0;
    v.curL = v.curR = 0;
    ++v.generation;
}

// A stopping voice ignores new parameters, so it cannot be brought back by raising its gain.
void Mixer::SetParams(VoiceId id, const VoiceParams& p) {
    if (Voice* v = Find(id); v && v->state != VoiceState::Stopping) ApplyParams(*v, p);
}

// Stopping a voice that is already pausing lets the same fade run on, but its end now frees the
// slot. While the bus is frozen, fades do not progress, so an audible voice stays alive until the
// bus resumes.
void Mixer::Stop(VoiceId id) {
    Voice* v = Find(id);
    if (!v || v->state == VoiceState::Stopping) return;
    v->state = VoiceState::Stopping;
    Retarget(*v);
}

void Mixer::StopAll() {
    for (size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].state != VoiceState::Free) Stop({static_cast<uint32_t>(i + 1), voices_[i].generation});
}

// Resuming in mid-fade turns the gain around from its current value. Calls that do not change the
// state leave the fade alone.
void Mixer::SetPaused(VoiceId id, bool paused) {
    Voice* v = Find(id);
    if (!v || v->state == VoiceState::Stopping) return;
    if (paused && v->state == VoiceState::Playing)
        v->state = VoiceState::Pausing;
    else if (!paused && (v->state == VoiceState::Paused || v->state == VoiceState::Pausing))
        v->state = VoiceState::Playing;
    else
        return;
    Retarget(*v);
}

void Mixer::Seek(VoiceId id, double seconds) {
    Voice* v = Find(id);
    if (!v) return;
    // Seeking to the very end is allowed: the next mix of the voice then frees it, or wraps it if
    // it loops.
    const double f = std::clamp(seconds * v->clip->sampleRate(), 0.0, static_cast<double>(v->clip->frames()));
    v->pos = static_cast<uint64_t>(f * kOne);
}

bool Mixer::IsAlive(VoiceId id) const { return Find(id) != nullptr; }
bool Mixer::IsPlaying(VoiceId id) const {
    const Voice* v = Find(id);
    return v && v->state == VoiceState::Playing;
}
bool Mixer::IsPaused(VoiceId id) const {
    const Voice* v = Find(id);
    // Pausing counts as paused, so this is true as soon as SetPaused has been called, before the
    // fade ends.
    return v && (v->state == VoiceState::Paused || v->state == VoiceState::Pausing);
}
double Mixer::Position(VoiceId id) const {
    const Voice* v = Find(id);
    return v ? static_cast<double>(v->pos) / kOne / v->clip->sampleRate() : 0.0;
}

void Mixer::SetMasterVolume(float v) {
    masterVolume_ = std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f);
    // Reuses the ramp logic with the flag unchanged. During a global pause the target stays 0, so
    // the new volume is heard only after resuming.
    SetGlobalPause(globalPause_);
}

void Mixer::SetGlobalPause(bool paused) {
    globalPause_ = paused;
    const float target = paused ? 0.f : masterVolume_;
    // Repeating a request neither restarts a running ramp nor starts an empty one.
    if (target == masterTarget_ && (masterRampLeft_ > 0 || masterGain_ == target)) return;
    masterTarget_ = target;
    masterRampLeft_ = rampFrames_;
    masterD_ = (target - masterGain_) / static_cast<float>(rampFrames_);
}

// Renders the block in runs, each ending at the block's end, the fade's end or the last frame that
// has a neighbour in range. Within a run the kernel needs no checks.
void Mixer::MixVoice(Voice& v, float* out, int frames) {
    // This reference must not be used after Release, which lets go of the clip. That is why the
    // loop condition and the code after the loop check the state first.
    const AudioClip& c = *v.clip;
    const float* d = c.data();
    const int ch = c.channels();
    int i = 0;
    while (i < frames && v.state != VoiceState::Free && v.state != VoiceState::Paused) {
        // An empty loop region is treated as no loop, which also keeps the modulo below from
        // dividing by zero.
        const bool looping = v.loop && c.loopEnd() > c.loopStart();
        const uint64_t limit = static_cast<uint64_t>(looping ? c.loopEnd() : c.frames());
        if ((v.pos >> 32) >= limit) {
            if (!looping) {
                Release(v);
                break;
            }
            const uint64_t start = static_cast<uint64_t>(c.loopStart()) << 32;
            const uint64_t len = static_cast<uint64_t>(c.loopEnd() - c.loopStart()) << 32;
            // The modulo keeps the fraction and handles overshoots of several loop lengths. With a
            // region from 100 to 300, position 550.25 becomes 150.25.
            v.pos = start + (v.pos - start) % len;
            continue;
        }
        // Positions before safeEnd have their right-hand neighbour inside the clip; the last frame
        // before the limit interpolates towards the loop start (or towards silence) on its own.
        const uint64_t safeEnd = (limit - 1) << 32;
        // The limit is at least 1 here because the position is below it, so safeEnd cannot wrap
        // around.
        int count;
        const bool edge = v.pos >= safeEnd;
        if (edge) {
            count = 1;
        } else if (v.step == 0) {
            // At step 0 the position stays put, so the rest of the block is in range; the division
            // below would fail.
            count = frames - i;
        } else {
            // Rounds up to count the positions before safeEnd. From 10 to 12 with step 0.75 that
            // is 3: 10, 10.75 and 11.5. The minimum is taken in 64 bits because the count may not
            // fit an int.
            const uint64_t k = (safeEnd - v.pos + v.step - 1) / v.step;
            count = static_cast<int>(std::min<uint64_t>(k, static_cast<uint64_t>(frames - i)));
        }
        const bool ramp = v.rampLeft > 0;
        // Ending the run with the fade keeps the gain from passing its target.
        if (ramp) count = std::min(count, v.rampLeft);
        float* o = out + 2 * i;
        if (edge) {
            const size_t idx = static_cast<size_t>(v.pos >> 32);
            const float frac = static_cast<float>(static_cast<uint32_t>(v.pos)) * kFracScale;
            const size_t next = static_cast<size_t>(c.loopStart());
            // Gains step before use, as in the kernel, so a fade crossing this edge keeps its
            // exact length.
            if (ramp) v.curL += v.dL, v.curR += v.dR;
            for (int k = 0; k < ch; ++k) {
                const float a = d[idx * static_cast<size_t>(ch) + static_cast<size_t>(k)];
                const float b = looping ? d[next * static_cast<size_t>(ch) + static_cast<size_t>(k)] : 0.f;
                // Halfway past a last sample of 0.4 this gives 0.2 without a loop, or 0.6 if the
                // loop starts at 0.8.
                const float s = a + (b - a) * frac;
                if (ch == 1) {
                    o[0] += s * v.curL;
                    o[1] += s * v.curR;
                } else {
                    o[k] += s * (k == 0 ? v.curL : v.curR);
                }
            }
            v.pos += v.step;
        } else if (ch == 1) {
            if (ramp)
                Kernel<1, true>(d, v.pos, v.step, o, count, v.curL, v.curR, v.dL, v.dR);
            else
                Kernel<1, false>(d, v.pos, v.step, o, count, v.curL, v.curR, 0, 0);
        } else {
            if (ramp)
                Kernel<2, true>(d, v.pos, v.step, o, count, v.curL, v.curR, v.dL, v.dR);
            else
                Kernel<2, false>(d, v.pos, v.step, o, count, v.curL, v.curR, 0, 0);
        }
        i += count;
        if (ramp) {
            v.rampLeft -= count;
            // This may free or pause the voice, which ends the loop; the rest of the block gets
            // nothing from it, and a paused position stays where the fade ended.
            if (v.rampLeft == 0) FinishRamp(v);
        }
    }
    // Settle a voice that reached its end on the last frame, so its state and position are exact now.
    if (v.state == VoiceState::Free || v.state == VoiceState::Paused) return;
    const bool looping = v.loop && c.loopEnd() > c.loopStart();
    const uint64_t limit = static_cast<uint64_t>(looping ? c.loopEnd() : c.frames());
    if ((v.pos >> 32) < limit) return;
    if (!looping) {
        Release(v);
        return;
    }
    const uint64_t start = static_cast<uint64_t>(c.loopStart()) << 32;
    v.pos = start + (v.pos - start) % (static_cast<uint64_t>(c.loopEnd() - c.loopStart()) << 32);
}

void Mixer::ApplyMaster(float* out, int frames) {
    int f = 0;
    for (; f < frames && masterRampLeft_ > 0; ++f) {
        masterGain_ += masterD_;
        // The exact target matters: isFrozen compares the gain with 0, and a rounding remainder
        // would keep the bus from freezing.
        if (--masterRampLeft_ == 0) masterGain_ = masterTarget_;
        out[2 * f] = Limit(out[2 * f] * masterGain_);
        out[2 * f + 1] = Limit(out[2 * f + 1] * masterGain_);
    }
    const float g = masterGain_;
    for (; f < frames; ++f) {
        out[2 * f] = Limit(out[2 * f] * g);
        out[2 * f + 1] = Limit(out[2 * f + 1] * g);
    }
}

void Mixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    // Voices add to the buffer, so it must start at zero. This also provides the silence for a
    // frozen bus and for the frames after a pause fade.
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    if (isFrozen()) return;
    // While pausing, only the frames of the fade advance the voices; the rest is silence.
    const int live = globalPause_ ? std::min(frames, masterRampLeft_) : frames;
    for (Voice& v : voices_)
        if (v.state != VoiceState::Free && v.state != VoiceState::Paused) MixVoice(v, out, live);
    // Runs after all voices because the limiter has to see their sum.
    ApplyMaster(out, live);
}

}  // namespace sky
