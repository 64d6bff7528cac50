// Mixer cost: the game's target is at most 1% of a core for 16 voices, i.e. one second of output
// mixed in at most 10 ms. Each iteration mixes one second at 48 kHz in 1024-frame chunks, the way
// AudioSystem feeds a device.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/audio/audio_clips.h"
#include "engine/audio/clip_library.h"
#include "engine/audio/mixer.h"

namespace {
using namespace sky;

void MixOneSecond(benchmark::State& state, int voices) {
    // Real clips: two stereo music loops and mono effects, at 44.1 kHz, so every voice resamples.
    const char* names[] = {"music_menu", "music_game", "crash", "shout", "coin", "star", "shot", "death"};
    std::vector<AudioClipPtr> clips;
    for (const char* n : names) clips.push_back(AudioClips::Get(n));
    Mixer m(48000, 32);
    for (int i = 0; i < voices; ++i) {
        const float pitch = 0.8f + 0.05f * static_cast<float>(i % 9);
        m.Start(clips[static_cast<size_t>(i) % clips.size()],
                {.gainL = 0.1f, .gainR = 0.08f, .pitch = pitch, .loop = true});
    }
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        for (int done = 0; done < 48000; done += 1024) {
            m.Mix(out.data(), std::min(1024, 48000 - done));
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.counters["voices"] = static_cast<double>(m.ActiveVoiceCount());
    state.SetLabel("per second of audio");
}

void BM_AudioMix16Voices(benchmark::State& state) { MixOneSecond(state, 16); }
void BM_AudioMix32Voices(benchmark::State& state) { MixOneSecond(state, 32); }
BENCHMARK(BM_AudioMix16Voices)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioMix32Voices)->Unit(benchmark::kMillisecond);

// Synthesis happens once per clip on first use; these show what that first use costs.
void BM_AudioSynthMusicTrack(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(cliplib::MakeMusic("music_game"));
}
void BM_AudioSynthAllEffects(benchmark::State& state) {
    const char* names[] = {"button_click", "coin",       "hit",        "punch",          "shot",     "crash",
                           "star",         "ring",       "typewriter", "shout",          "death",    "jump",
                           "alert",        "checkpoint", "rampage",    "level_complete", "game_over"};
    for (auto _ : state)
        for (const char* n : names) benchmark::DoNotOptimize(cliplib::MakeEffect(n));
}
BENCHMARK(BM_AudioSynthMusicTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AudioSynthAllEffects)->Unit(benchmark::kMillisecond);

}  // namespace
