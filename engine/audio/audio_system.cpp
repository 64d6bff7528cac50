/*
 * Stands between the audio components and the mixer: sources ask it for voices, and it turns
 * volume, pan and position into left and right gains. EndFrame first runs Sync, which refreshes
 * live voices and prunes the ids of ended ones, then mixes as many frames as the device wants.
 * Sources and listeners are raw pointers that the components add and remove themselves. Clips
 * played at a point have no source, so placed_ remembers their position and volume.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"

namespace sky {
namespace {
constexpr int kChunkFrames = 1024;
// An AudioSource's alignment leaves the lowest bit of its address free for this flag. The bit
// alone, with no address, tags a clip played at a point.
constexpr uint64_t kOneShotBit = 1;

// Balance law: centre keeps both sides at full gain, a hard pan silences the far side.
void PanGains(float pan, float gain, float& l, float& r) {
    // Maps pan -1..1 onto an angle of 0 to a quarter turn. Pan 0 gives 1 on both sides; pan 0.5
    // gives about 0.54 on the left, while the right would be 1.31 and is capped at 1.
    const float a = (std::clamp(pan, -1.f, 1.f) + 1.f) * 0.785398163f;
    l = gain * std::min(1.f, 1.41421356f * std::cos(a));
    r = gain * std::min(1.f, 1.41421356f * std::sin(a));
}

uint64_t Tag(const AudioSource* s, bool oneShot) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(s)) | (oneShot ? kOneShotBit : 0);
}
}  // namespace

AudioSystem::AudioSystem() : device_(std::make_unique<SilentDevice>()) {
    mixer_.SetSampleRate(device_->sampleRate());
    scratch_.resize(kChunkFrames * 2);
    // Starts the clock at the present, so the first EndFrame does not ask for the time that passed
    // before this system existed.
    if (Engine* e = Engine::TryGet()) lastRealtime_ = e->time().realtime;
}

AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Get() { return Engine::Get().GetSystem<AudioSystem>(); }

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    device_ = device ? std::move(device) : std::make_unique<SilentDevice>();
    // The mixer must follow the new device's rate, or its frames would be consumed at the wrong
    // speed.
    mixer_.SetSampleRate(device_->sampleRate());
}

SilentDevice* AudioSystem::silentDevice() { return dynamic_cast<SilentDevice*>(device_.get()); }

void AudioSystem::AddSource(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::RemoveSource(AudioSource* s) { std::erase(sources_, s); }

void AudioSystem::AddListener(AudioListener* l) {
    if (std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void AudioSystem::RemoveListener(AudioListener* l) { std::erase(listeners_, l); }

// The front of the list is the listener enabled earliest among those still enabled; with an empty
// list the defaults of Ears stand.
AudioSystem::Ears AudioSystem::Listener() const {
    Ears e;
    if (!listeners_.empty()) {
        const Transform& t = listeners_.front()->transform();
        e.position = t.position();
        e.right = t.right();
    }
    return e;
}

void AudioSystem::Spatial(const Ears& ears, const Vector3& at, float minD, float maxD, float& gain,
                          float& pan) const {
    const Vector3 rel = at - ears.position;
    const float d = glm::length(rel);
    // A floor of 1 mm keeps the division below meaningful, and maxD never falls under minD. With 1
    // and 500, a sound 4 m away gets 0.25 and one at 1000 m stays at 0.002.
    minD = std::max(minD, 1e-3f);
    maxD = std::max(maxD, minD);
    // Inverse-distance rolloff, flat inside minDistance and held beyond maxDistance.
    gain = d <= minD ? 1.f : minD / std::min(d, maxD);
    // At the listener's own position there is no direction, so the sound is centred instead of
    // dividing by zero.
    pan = d > 1e-4f ? glm::dot(rel / d, ears.right) : 0.f;
}

VoiceParams AudioSystem::ParamsFor(const AudioSource& s, float scale, bool loop, const Ears& ears) const {
    VoiceParams p;
    const float blend = std::clamp(s.spatialBlend, 0.f, 1.f);
    float gain = s.mute ? 0.f : std::clamp(s.volume, 0.f, 1.f) * scale;
    // The 2D pan fades out as the blend rises, making room for the spatial pan added below.
    float pan = std::clamp(s.panStereo, -1.f, 1.f) * (1.f - blend);
    if (blend > 0) {
        float att = 1, spatialPan = 0;
        Spatial(ears, s.transform().position(), s.minDistance, s.maxDistance, att, spatialPan);
        // Blends between no attenuation and the full one: att 0.25 at blend 0.5 gives a factor of
        // 0.625.
        gain *= 1.f + (att - 1.f) * blend;
        pan += spatialPan * blend;
    }
    PanGains(pan, gain, p.gainL, p.gainR);
    p.pitch = std::max(0.f, s.pitch);
    p.loop = loop;
    p.priority = s.priority;
    return p;
}

void AudioSystem::LogStart(const AudioClip& clip) {
    // Drops the oldest name when full, so the log holds the latest kStartedLogSize starts.
    if (started_.size() >= kStartedLogSize) started_.pop_front();
    started_.push_back(clip.name());
}

VoiceId AudioSystem::StartVoice(AudioClipPtr clip, const AudioSource& s, float scale, bool loop,
                                bool oneShot) {
    if (!clip) return {};
    // Bound before the pointer is moved away; it is read again only after a valid id, when the
    // started voice holds the clip.
    const AudioClip& c = *clip;
    const VoiceId id = mixer_.Start(std::move(clip), ParamsFor(s, scale, loop, Listener()), Tag(&s, oneShot));
    if (id.IsValid()) LogStart(c);
    return id;
}

bool AudioSystem::isSilenced() const { return AudioListener::pause || focusPaused_ || overlayPaused_; }

void AudioSystem::PlayClipAtPoint(AudioClipPtr clip, const Vector3& position, float volume) {
    if (!clip || isSilenced()) return;
    float att = 1, pan = 0;
    Spatial(Listener(), position, 1.f, 500.f, att, pan);
    VoiceParams p;
    PanGains(pan, std::clamp(volume, 0.f, 1.f) * att, p.gainL, p.gainR);
    const AudioClip& c = *clip;
    const VoiceId id = mixer_.Start(std::move(clip), p, kOneShotBit);
    if (!id.IsValid()) return;
    LogStart(c);
    // Stores the volume without the attenuation, so Sync can work out the gains again as the
    // listener moves.
    placed_.push_back({id, position, std::clamp(volume, 0.f, 1.f)});
}

void AudioSystem::Sync() {
    const Ears ears = Listener();
    for (AudioSource* s : sources_) {
        // Destruction waits for the end of the frame, but a doomed source must not sound meanwhile
        // (a scene's copy of a surviving object would otherwise play for one frame).
        if (s->gameObject().isDestroying() && (s->main_.IsValid() || !s->oneShots_.empty())) s->Stop();
        // A source stopped just above has an empty id by now and skips this. Otherwise an ended
        // voice's id is cleared here.
        if (s->main_.IsValid()) {
            if (mixer_.IsAlive(s->main_))
                mixer_.SetParams(s->main_, ParamsFor(*s, 1.f, s->loop, ears));
            else
                s->main_ = {};
        }
        if (s->oneShots_.empty()) continue;
        std::erase_if(s->oneShots_, [&](const AudioSource::OneShot& o) { return !mixer_.IsAlive(o.id); });
        for (const AudioSource::OneShot& o : s->oneShots_)
            mixer_.SetParams(o.id, ParamsFor(*s, o.scale, false, ears));
    }
    if (!placed_.empty()) {
        std::erase_if(placed_, [&](const Placed& p) { return !mixer_.IsAlive(p.id); });
        for (const Placed& pl : placed_) {
            float att = 1, pan = 0;
            Spatial(ears, pl.position, 1.f, 500.f, att, pan);
            VoiceParams p;
            PanGains(pan, pl.volume * att, p.gainL, p.gainR);
            mixer_.SetParams(pl.id, p);
        }
    }
    // Both controls are read on each Sync, so a changed static or pause flag takes effect with the
    // next mix.
    mixer_.SetMasterVolume(AudioListener::volume);
    mixer_.SetGlobalPause(isSilenced());
}

// Mixes straight into the caller's buffer, leaving the device and lastRealtime_ untouched.
void AudioSystem::Mix(float* out, int frames) {
    Sync();
    mixer_.Mix(out, frames);
}

void AudioSystem::EndFrame() {
    Sync();
    const double now = Engine::Get().time().realtime;
    const double dt = now - lastRealtime_;
    lastRealtime_ = now;
    int n = device_->FramesWanted(dt);
    // scratch_ holds one chunk of stereo frames, so a request for 2500 is mixed and submitted as
    // 1024, 1024 and 452.
    while (n > 0) {
        const int chunk = std::min(n, kChunkFrames);
        mixer_.Mix(scratch_.data(), chunk);
        device_->Submit(scratch_.data(), chunk);
        n -= chunk;
    }
}

void AudioSystem::Shutdown() {
    mixer_.StopAll();
    placed_.clear();
    // Replaces the device rather than leaving none, since EndFrame uses it unchecked; the mixer's
    // rate carries over.
    device_ = std::make_unique<SilentDevice>(mixer_.sampleRate());
}

// Reports voices by decoding their tags; a clip played at a point yields a null source with
// oneShot true.
std::vector<AudioSystem::ActiveVoice> AudioSystem::ActiveVoices() const {
    std::vector<ActiveVoice> out;
    mixer_.ForEachVoice([&](const VoiceView& v) {
        // Skips voices that are fading out, or a restarted source would be listed with its old and
        // new clip at once.
        if (v.state == VoiceState::Stopping) return;
        ActiveVoice a;
        a.clip = v.clip->name();
        // The voice's tag is the source's address with the one-shot flag in its low bit (see Tag).
        // NOLINTNEXTLINE(performance-no-int-to-ptr)
        a.source = reinterpret_cast<const AudioSource*>(static_cast<uintptr_t>(v.user & ~kOneShotBit));
        a.oneShot = (v.user & kOneShotBit) != 0;
        a.loop = v.loop;
        // A voice still on its way into the pause already counts as paused.
        a.paused = v.state == VoiceState::Paused || v.state == VoiceState::Pausing;
        a.gain = v.gain;
        a.pitch = v.pitch;
        a.time = v.time;
        out.push_back(std::move(a));
    });
    return out;
}

}  // namespace sky
