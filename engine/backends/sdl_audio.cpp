/*
 * Carries mixed stereo frames from the game to SDL's audio callback. FramesWanted says how many to
 * mix, Submit puts them in the ring, and Callback has Fill copy them into SDL's buffer. A device
 * is opened either at once by InstallSdlAudio or on another thread by PendingSdlAudio, whose
 * InstallWhenReady is polled until it returns true. The duty to stop the audio subsystem passes
 * along with ownsSubsystem_, and must rest with one owner at a time.
 */
#include "engine/backends/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"

namespace sky {
namespace {
constexpr int kRingFrames = 16384;
constexpr int kFadeFrames = 64;
}  // namespace

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(int preferredRate, int bufferFrames) {
    const bool owns = SDL_WasInit(SDL_INIT_AUDIO) == 0;
    if (owns && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log("Audio: no SDL audio (", SDL_GetError(), "), running silent");
        return nullptr;
    }
    auto d = OpenDevice(preferredRate, bufferFrames);
    if (!d) {
        if (owns) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    d->ownsSubsystem_ = owns;
    return d;
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::OpenDevice(int preferredRate, int bufferFrames) {
    // Created without ownership, so a failed open destroys it without stopping the subsystem; the
    // caller does that.
    std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice(false));
    SDL_AudioSpec want{}, have{};
    want.freq = preferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(std::clamp(bufferFrames, 128, 8192));
    want.callback = [](void* self, Uint8* stream, int len) { Callback(self, stream, len); };
    want.userdata = d.get();
    // A device opens paused, so the callback cannot run before the fields below are set.
    d->dev_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (d->dev_ == 0) {
        Log("Audio: cannot open an output device (", SDL_GetError(), "), running silent");
        return nullptr;
    }
    // SDL may pick another rate, so mixing must follow rate_ and not preferredRate. Format and
    // channel count are not allowed to change.
    d->rate_ = have.freq;
    d->bufferFrames_ = have.samples;
    SDL_PauseAudioDevice(d->dev_, 0);
    Log("Audio: ", have.freq, " Hz, ", static_cast<int>(have.samples), " frames per callback");
    return d;
}

SdlAudioDevice::SdlAudioDevice(bool ownsSubsystem) : ownsSubsystem_(ownsSubsystem), ring_(kRingFrames) {}

SdlAudioDevice::~SdlAudioDevice() {
    if (dev_) SDL_CloseAudioDevice(dev_);  // waits for a running callback
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioDevice::FramesWanted(double realDt) {
    // The cap of a quarter second keeps one long load from swelling the average.
    const double frame = std::clamp(realDt, 0.0, 0.25) * rate_;
    frameFrames_ = frameFrames_ == 0 ? frame : 0.9 * frameFrames_ + 0.1 * frame;
    // At 48000 Hz, 512-frame buffers and a steady 60 fps, the target is 1024 + 1600 = 2624 frames;
    // with 1000 in the ring, 1624 are asked for.
    const int target =
        std::min(ring_.capacity() - 1, bufferFrames_ * 2 + static_cast<int>(2.0 * frameFrames_));
    return std::max(0, target - ring_.size());
}

void SdlAudioDevice::Submit(const float* samples, int frames) { ring_.Write(samples, frames); }

void SdlAudioDevice::Callback(void* self, uint8_t* stream, int bytes) {
    static_cast<SdlAudioDevice*>(self)->Fill(reinterpret_cast<float*>(stream),
                                             bytes / static_cast<int>(2 * sizeof(float)));
}

void SdlAudioDevice::Fill(float* out, int frames) {
    const int got = ring_.Read(out, frames);
    if (got > 0) {
        lastL_ = out[2 * got - 2];
        lastR_ = out[2 * got - 1];
        fed_ = true;
    }
    if (got == frames) return;
    // Before the first mixed frame arrives the silence is expected, not a starvation.
    if (fed_) underruns_.fetch_add(1, std::memory_order_relaxed);
    // Starved: glide from the last sample to silence rather than dropping straight to zero.
    for (int f = got; f < frames; ++f) {
        // The gain starts at 63/64 for k = 0 and reaches 0 at k = 63.
        const int k = f - got;
        const float g = k < kFadeFrames ? 1.f - static_cast<float>(k + 1) / kFadeFrames : 0.f;
        out[2 * f] = lastL_ * g;
        out[2 * f + 1] = lastR_ * g;
    }
    // Cleared so that a next callback with nothing to read stays silent instead of repeating the
    // glide.
    lastL_ = lastR_ = 0;
}

PendingSdlAudio::PendingSdlAudio() {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log("Audio: no SDL audio (", SDL_GetError(), "), running silent");
            over_ = true;
            return;
        }
        ownsSubsystem_ = true;
    }
    opener_ = std::thread([this] {
        device_ = SdlAudioDevice::OpenDevice();
        opened_.store(true, std::memory_order_release);
    });
}

// The join comes first because the opener writes device_; the device must then close before its
// subsystem stops.
PendingSdlAudio::~PendingSdlAudio() {
    if (opener_.joinable()) opener_.join();
    device_.reset();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool PendingSdlAudio::InstallWhenReady(AudioSystem& sys) {
    if (over_) return true;
    if (!opened_.load(std::memory_order_acquire)) return false;
    // Storing opened_ is the opener's last step, so this join hardly waits.
    opener_.join();
    over_ = true;
    // With no device, ownership stays here and the destructor stops the subsystem.
    if (!device_) return true;
    // The device stops the subsystem when it goes, after the engine that holds it.
    device_->ownsSubsystem_ = ownsSubsystem_;
    ownsSubsystem_ = false;
    sys.SetDevice(std::move(device_));
    return true;
}

bool InstallSdlAudio(AudioSystem& sys) {
    auto dev = SdlAudioDevice::Open();
    if (!dev) return false;
    sys.SetDevice(std::move(dev));
    return true;
}

}  // namespace sky
