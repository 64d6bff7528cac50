/*
 * Tests for the built-in audio clips: what is handed out for a name, how readers on several
 * threads share one clip, and whether the samples are fit to play. Clips are asked for through a
 * process-wide cache, so test order matters: the preload test needs names that no earlier test has
 * fetched. The quality tests read raw samples, with Rms to find silence and the name helpers to
 * choose the length limits. Registered clips are also process state, which the override test
 * clears by building a second Engine.
 */
#include "engine/audio/audio_clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "audio_test_util.h"
#include "engine/audio/clip_library.h"
#include "engine/core/log.h"
#include "support/engine_fixture.h"

namespace sky::test {
namespace {

// Searching backwards from position 0 can match only at the start: "music_menu" passes,
// "my_music_" does not.
bool IsMusic(const std::string& n) { return n.rfind("music_", 0) == 0; }
bool IsStinger(const std::string& n) { return n == "level_complete" || n == "game_over"; }

// Return the RMS of the left channel over [from, to) frames.
float Rms(const AudioClip& c, int from, int to) {
    // Summed in double, because a music loop adds up over 600,000 squares and a float total would
    // lose the small ones.
    double sum = 0;
    for (int f = from; f < to; ++f) {
        // Samples are interleaved, so frame 3 of a stereo clip has its left sample at index 6.
        const float s = c.data()[static_cast<size_t>(f * c.channels())];
        sum += static_cast<double>(s) * s;
    }
    // An empty range divides by 1 instead of 0 and gives 0.
    return static_cast<float>(std::sqrt(sum / std::max(1, to - from)));
}

// First in the file, so these built-ins are not in the process-wide cache yet.
TEST(AudioClips, PreloadMakesClipsOnAWorkerAndGetWaitsForThem) {
    AudioClips::Preload({"shout", "music_game", "no_such_clip"});
    // Asked for at once from two threads: both get the one clip the worker made.
    AudioClipPtr fromThread;
    std::thread other([&] { fromThread = AudioClips::Get("music_game"); });
    AudioClipPtr here = AudioClips::Get("music_game");
    // The join must come before fromThread is read; without it the two threads would race on the
    // pointer.
    other.join();
    ASSERT_TRUE(here);
    // Compares pointers, so two equal clips made separately would fail.
    EXPECT_EQ(here, fromThread);
    EXPECT_EQ(AudioClips::Get("shout")->name(), "shout");
}

// Made on a worker, a built-in must sound exactly as when made on the spot: same rate, channels, loop
// and every sample.
TEST(AudioClips, ABuiltInFromTheWorkersIsTheClipMadeOnTheSpot) {
    for (const char* name : {"coin", "music_menu"}) {
        AudioClipPtr promised = AudioClips::Get(name);
        ASSERT_TRUE(promised) << name;
        EXPECT_EQ(promised->name(), name);
        // Made directly, not through Get, to have something to compare with. The music maker is
        // tried when the effect maker gives null.
        AudioClipPtr made = cliplib::MakeEffect(name);
        if (!made) made = cliplib::MakeMusic(name);
        ASSERT_TRUE(made) << name;
        // An ASSERT, since std::equal below reads as many samples from the promised clip as the
        // other one holds.
        ASSERT_EQ(promised->frames(), made->frames()) << name;
        EXPECT_TRUE(promised->isReady());
        EXPECT_EQ(promised->channels(), made->channels()) << name;
        EXPECT_EQ(promised->sampleRate(), made->sampleRate()) << name;
        EXPECT_EQ(promised->loopStart(), made->loopStart()) << name;
        EXPECT_EQ(promised->loopEnd(), made->loopEnd()) << name;
        const size_t n = static_cast<size_t>(made->frames() * made->channels());
        EXPECT_TRUE(std::equal(made->data(), made->data() + n, promised->data())) << name;
    }
}

// Read from many threads at once, a promised clip is made once and every reader sees the same samples.
TEST(AudioClips, APromisedClipIsMadeOnceForAllItsReaders) {
    std::atomic<int> makes{0};
    AudioClip promised("tone", [&] {
        ++makes;
        // The pause keeps the first make running while the other readers arrive, so a second make
        // would show in the count.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return MakeClip("tone", 1, 8000, std::vector<float>(800, 0.25f));
    });
    // Checked before any reader starts: constructing the clip must not run the maker.
    EXPECT_FALSE(promised.isReady());
    EXPECT_EQ(promised.name(), "tone") << "the name needs no samples";
    std::vector<std::thread> readers;
    std::atomic<int> right{0};
    for (int i = 0; i < 4; ++i)
        readers.emplace_back([&] {
            // Looks at the last sample, which a half-filled clip would not have yet. Results are
            // counted here and checked after the join.
            if (promised.frames() == 800 && promised.data()[799] == 0.25f) ++right;
        });
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(makes.load(), 1);
    EXPECT_EQ(right.load(), 4);
    // 800 frames at 8000 per second last 0.1 s.
    EXPECT_FLOAT_EQ(promised.length(), 0.1f);
}

TEST(AudioClips, EveryBuiltInIsMadeOnceAndSoundsWithinFullScale) {
    // These names must exist, but further built-ins are allowed and go through the same checks
    // below.
    const std::vector<std::string> required = {
        "button_click", "coin",  "hit",   "punch",          "shot",      "crash",      "star",      "ring",
        "typewriter",   "shout", "death", "level_complete", "game_over", "music_menu", "music_game"};
    const auto names = AudioClips::BuiltInNames();
    for (const auto& r : required) EXPECT_NE(std::find(names.begin(), names.end(), r), names.end()) << r;
    for (const auto& n : names) {
        AudioClipPtr c = AudioClips::Get(n);
        ASSERT_TRUE(c) << n;
        EXPECT_EQ(c->name(), n);
        EXPECT_EQ(c, AudioClips::Get(n)) << n << " was made twice";
        EXPECT_EQ(c->sampleRate(), 44100);
        EXPECT_LE(c->Peak(), 1.f) << n;
        EXPECT_GT(Rms(*c, 0, c->frames()), 0.01f) << n << " is nearly silent";
        // A clip starts out of silence, so a first sample far from zero is a jump that is heard as
        // a click.
        EXPECT_LT(std::fabs(c->data()[0]), 0.05f) << n << " starts with a click";
        // Music is stereo and loops, so the mono, ending and length checks below do not fit it; it
        // has its own tests.
        if (IsMusic(n)) continue;
        EXPECT_EQ(c->channels(), 1) << n;
        // The last frame's number is also the last sample's index only because the clip is mono.
        EXPECT_LT(std::fabs(c->data()[c->frames() - 1]), 0.01f) << n << " ends with a click";
        if (IsStinger(n)) {
            EXPECT_GE(c->length(), 1.5f) << n;
            EXPECT_LE(c->length(), 4.f) << n;
        } else {
            EXPECT_LE(c->length(), 1.5f) << n;
        }
    }
}

TEST(AudioClips, MusicLoopsAreStereoAndBetweenFifteenAndThirtySeconds) {
    for (const char* n : {"music_menu", "music_game"}) {
        AudioClipPtr c = AudioClips::Get(n);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->channels(), 2);
        // The lead-in before loopStart is not counted: a loop of 882,000 frames at 44100 is 20 s.
        const float loopSeconds =
            static_cast<float>(c->loopEnd() - c->loopStart()) / static_cast<float>(c->sampleRate());
        EXPECT_GE(loopSeconds, 15.f) << n;
        EXPECT_LE(loopSeconds, 30.f) << n;
        EXPECT_GT(c->loopStart(), 0) << n << ": the tail of the last bar needs a place before the loop";
        EXPECT_EQ(c->loopEnd(), c->frames()) << n;
        // No gaps: every quarter second of the loop carries sound.
        const int window = c->sampleRate() / 4;
        // At 44100 a window is 11025 frames. A remainder shorter than one window at the loop's end
        // is not measured.
        for (int f = c->loopStart(); f + window <= c->loopEnd(); f += window)
            ASSERT_GT(Rms(*c, f, f + window), 0.02f)
                << n << " falls silent at " << f / float(c->sampleRate()) << " s";
    }
}

TEST(AudioClips, MusicLoopSeamIsAsSmoothAsTheMusicAroundIt) {
    for (const char* n : {"music_menu", "music_game"}) {
        AudioClipPtr c = AudioClips::Get(n);
        const float* d = c->data();
        const int ls = c->loopStart(), le = c->loopEnd();
        for (int ch = 0; ch < 2; ++ch) {
            auto at = [&](int f) { return d[static_cast<size_t>(f * 2 + ch)]; };
            float natural = 0;
            // The yardstick is the largest step between neighbouring samples in the last and first
            // 200 frames of the loop. Stopping at le - 1 keeps f + 1 inside it.
            for (int f = le - 200; f < le - 1; ++f) natural = std::max(natural, std::fabs(at(f + 1) - at(f)));
            for (int f = ls; f < ls + 200; ++f) natural = std::max(natural, std::fabs(at(f + 1) - at(f)));
            // Playback goes from le - 1 straight to ls, so that step must not stand out. With a
            // natural step of 0.02 the seam may jump 0.0301.
            EXPECT_LE(std::fabs(at(ls) - at(le - 1)), natural * 1.5f + 1e-4f) << n << " channel " << ch;
        }
    }
}

TEST(AudioClips, UnknownNamesGiveNoClipAndALogLine) {
    // Must exist before Get is called, or the log line would be missed.
    LogCapture log;
    EXPECT_EQ(AudioClips::Get("no_such_clip"), nullptr);
    EXPECT_TRUE(log.Contains("Audio clip 'no_such_clip' does not exist"));
}

TEST(AudioClips, RegisteredClipsOverrideBuiltInsUntilTheStaticsReset) {
    // Held until the end of the test, so the built-in cannot be given the same address and the
    // last comparison means something.
    AudioClipPtr mine = DcClip("coin", 100);
    {
        Engine e;
        AudioClips::Register(mine);
        EXPECT_EQ(AudioClips::Get("coin"), mine);
    }
    Engine e;  // a fresh engine resets process state
    AudioClipPtr builtIn = AudioClips::Get("coin");
    ASSERT_TRUE(builtIn);
    EXPECT_NE(builtIn, mine);
}

TEST(AudioClips, LoopPointsAreClampedIntoTheClip) {
    AudioClip c("c", 1, 48000, std::vector<float>(100, 0.f));
    // The end is cut from 500 to the clip's 100 frames, while the valid start stays.
    c.SetLoopPoints(20, 500);
    EXPECT_EQ(c.loopStart(), 20);
    EXPECT_EQ(c.loopEnd(), 100);
    c.SetLoopPoints(60, 30);  // empty: the whole clip
    EXPECT_EQ(c.loopStart(), 0);
    EXPECT_EQ(c.loopEnd(), 100);
}

}  // namespace
}  // namespace sky::test
