/*
 * Tests of the Mixer that need no sound device: they start voices on clips with known samples,
 * pull frames through MixFrames and compare the output, voice state and positions with values
 * worked out by hand. Constant clips expose gains and fades, while ramp clips reveal which
 * position is being played. Time is counted in mixed frames, and successive calls on one mixer
 * continue where the last one ended. Gain changes are ramped, so exact levels are checked only
 * after kRamp frames have passed.
 */
#include "engine/audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio_test_util.h"

namespace sky::test {
namespace {

constexpr int kRate = 48000;
// Length of a gain ramp in frames, cut to a whole number.
const int kRamp = static_cast<int>(kRate * Mixer::kRampSeconds);

// Output is interleaved stereo: frame f has its left sample at 2 * f and its right one at 2 * f +
// 1.
std::vector<float> MixFrames(Mixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    m.Mix(out.data(), frames);
    return out;
}

// Return the number of leading frames whose left sample is non-zero.
int SoundingFrames(const std::vector<float>& out) {
    // Stops at the first zero, so it suits clips without zero samples. The first frame of a
    // fade-in must be above zero too, or the count would be 0.
    int n = 0;
    while (static_cast<size_t>(2 * n) < out.size() && out[static_cast<size_t>(2 * n)] != 0.f) ++n;
    return n;
}

TEST(Mixer, StartFadesInThenHoldsTheRequestedGains) {
    Mixer m(kRate);
    m.Start(DcClip("dc", 4000, 0.5f), {.gainL = 0.5f, .gainR = 1.f});
    const auto out = MixFrames(m, 1000);
    EXPECT_LT(out[0], 0.01f);  // no click at the start
    for (int f = 1; f < kRamp; ++f) EXPECT_GE(out[2 * f], out[2 * (f - 1)]);
    // Past the ramp each side is the clip value times its gain: 0.5 * 0.5 on the left and 0.5 * 1
    // on the right.
    EXPECT_FLOAT_EQ(out[2 * 600], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * 600 + 1], 0.5f);
}

TEST(Mixer, NonLoopingVoiceEndsWithItsClipAndFreesItsSlot) {
    Mixer m(kRate);
    const VoiceId id = m.Start(DcClip("dc", 1000), {});
    const auto out = MixFrames(m, 2000);
    // All 1000 frames sound, so the natural end of a clip is not shortened by a fade.
    EXPECT_EQ(SoundingFrames(out), 1000);
    EXPECT_FALSE(m.IsAlive(id));
    EXPECT_EQ(m.ActiveVoiceCount(), 0);
    EXPECT_EQ(MaxAbs(out, 2 * 1000), 0.f);
}

TEST(Mixer, PitchAndClipRateSetHowLongAClipLasts) {
    // Expected frames are 1000 * kRate / (clipRate * pitch), rounded up: pitch 1.5 gives 666.7, so
    // 667. Half the rate at double pitch cancels out to 1000.
    struct Case {
        float pitch;
        int clipRate;
        int frames;
    } cases[] = {{1.f, kRate, 1000}, {2.f, kRate, 500},      {0.5f, kRate, 2000},
                 {1.5f, kRate, 667}, {1.f, kRate / 2, 2000}, {2.f, kRate / 2, 1000}};
    for (const Case& c : cases) {
        Mixer m(kRate);
        m.Start(DcClip("dc", 1000, 0.5f, c.clipRate), {.pitch = c.pitch});
        EXPECT_EQ(SoundingFrames(MixFrames(m, 4000)), c.frames)
            << "pitch " << c.pitch << " rate " << c.clipRate;
    }
}

TEST(Mixer, ResamplesWithLinearInterpolation) {
    Mixer m(kRate);
    m.Start(RampClip("ramp", 4000, 1e-4f), {.pitch = 0.5f});
    const auto out = MixFrames(m, 2000);
    // At pitch 0.5 output frame f sits at position f / 2, hence half the slope. The odd step of 37
    // alternates between positions on a sample and halfway between two.
    for (int f = kRamp; f < 2000; f += 37)
        EXPECT_NEAR(out[2 * f], 0.5e-4f * static_cast<float>(f), 1e-6f) << f;
}

TEST(Mixer, PitchZeroHoldsTheVoiceStill) {
    Mixer m(kRate);
    const VoiceId id = m.Start(DcClip("dc", 100), {.pitch = 0.f});
    // Ten times the clip's length, so a voice that moved at normal speed would have ended.
    MixFrames(m, 1000);
    EXPECT_TRUE(m.IsPlaying(id));
    EXPECT_EQ(m.Position(id), 0.0);
}

TEST(Mixer, LoopJumpsFromLoopEndBackToLoopStart) {
    std::vector<float> s(300);
    for (int i = 0; i < 300; ++i) s[static_cast<size_t>(i)] = 1e-3f * static_cast<float>(i);
    Mixer m(kRate);
    const VoiceId id = m.Start(MakeClip("loop", 1, kRate, s, 100, 200), {.loop = true});
    const auto out = MixFrames(m, 1000);
    for (int f = kRamp; f < 1000; ++f) {
        // Frames 0 to 199 play straight through, then 200 maps back to 100, 250 to 150 and 300 to
        // 100 again. Clip frames from 200 on are not heard.
        const int pos = f < 200 ? f : 100 + (f - 200) % 100;
        ASSERT_NEAR(out[2 * f], 1e-3f * static_cast<float>(pos), 1e-6f) << f;
    }
    EXPECT_TRUE(m.IsPlaying(id));
    // After 1000 frames, 800 % 100 is 0, so the voice stands exactly on the loop start.
    EXPECT_NEAR(m.Position(id), (100 + (1000 - 200) % 100) / double(kRate), 1e-9);
}

TEST(Mixer, InterpolationAcrossTheLoopSeamUsesTheLoopStart) {
    std::vector<float> s(300);
    for (int i = 0; i < 300; ++i) s[static_cast<size_t>(i)] = 1e-3f * static_cast<float>(i);
    Mixer m(kRate);
    // The clip goes on after the loop end, so blending with frame 200 instead of the loop start
    // would give 0.1995 at the seam, not 0.1495.
    m.Start(MakeClip("loop", 1, kRate, s, 100, 200), {.pitch = 0.5f, .loop = true});
    const auto out = MixFrames(m, 600);
    // Output frame 399 sits at position 199.5: halfway between frame 199 and frame 100.
    EXPECT_NEAR(out[2 * 399], 0.5f * (0.199f + 0.100f), 1e-6f);
    EXPECT_NEAR(out[2 * 400], 0.100f, 1e-6f);
}

TEST(Mixer, TurningLoopOffLetsTheClipPlayOutPastTheLoopEnd) {
    Mixer m(kRate);
    const VoiceId id =
        m.Start(MakeClip("loop", 1, kRate, std::vector<float>(300, 0.5f), 100, 200), {.loop = true});
    MixFrames(m, 550);
    // The fields not named here take their defaults, as they did in Start, so only looping
    // changes.
    m.SetParams(id, {.loop = false});
    const auto out = MixFrames(m, 400);
    // At 550 the position was 150; 150 frames remain up to the clip end at 300.
    EXPECT_EQ(SoundingFrames(out), 150);
    EXPECT_FALSE(m.IsAlive(id));
}

TEST(Mixer, StopFadesOutWithoutAClickAndThenFrees) {
    Mixer m(kRate);
    const VoiceId id = m.Start(DcClip("dc", 48000, 0.5f), {});
    MixFrames(m, 1000);
    m.Stop(id);
    EXPECT_FALSE(m.IsPlaying(id));
    EXPECT_TRUE(m.IsAlive(id));  // still fading
    const auto out = MixFrames(m, 1000);
    // Starts at the steady level before the stop, so a jump on the very first frame counts as
    // well.
    float prev = 0.5f, biggestStep = 0;
    for (int f = 0; f < 1000; ++f) {
        biggestStep = std::max(biggestStep, std::fabs(out[2 * f] - prev));
        prev = out[2 * f];
    }
    // A straight fade from 0.5 to 0 moves 0.5 / kRamp per frame; the extra 1% allows for rounding.
    EXPECT_LE(biggestStep, 0.5f / static_cast<float>(kRamp) * 1.01f);
    EXPECT_EQ(out[2 * (kRamp + 1)], 0.f);
    EXPECT_FALSE(m.IsAlive(id));
}

TEST(Mixer, PausedVoiceHoldsItsPositionAndResumes) {
    Mixer m(kRate);
    const VoiceId id = m.Start(DcClip("dc", 48000), {});
    MixFrames(m, 1000);
    m.SetPaused(id, true);
    MixFrames(m, 1000);
    const double held = m.Position(id);
    // The voice keeps moving while it fades out, so it halts kRamp frames after the pause was
    // asked for.
    EXPECT_NEAR(held, (1000 + kRamp) / double(kRate), 1e-9);
    auto out = MixFrames(m, 1000);
    EXPECT_EQ(MaxAbs(out), 0.f);
    EXPECT_EQ(m.Position(id), held);
    m.SetPaused(id, false);
    out = MixFrames(m, 1000);
    EXPECT_FLOAT_EQ(out[2 * 500], 0.5f);
    // The fade-in plays real clip frames too, so all 1000 count towards the position.
    EXPECT_NEAR(m.Position(id), held + 1000.0 / kRate, 1e-9);
}

TEST(Mixer, StaleIdsDoNotReachAVoiceThatReusedTheSlot) {
    Mixer m(kRate);
    const VoiceId old = m.Start(DcClip("a", 10), {});
    // Outlasts the 10-frame clip, so its slot is free for the next start.
    MixFrames(m, 100);
    const VoiceId fresh = m.Start(DcClip("b", 48000), {});
    // With equal indices, the rest of the id has to tell the two voices apart.
    EXPECT_EQ(old.index, fresh.index);
    m.Stop(old);
    EXPECT_TRUE(m.IsPlaying(fresh));
}

TEST(Mixer, StealsTheQuietestVoiceWhenAllAreBusy) {
    Mixer m(kRate);
    std::vector<VoiceId> ids;
    for (int i = 0; i < Mixer::kDefaultVoices; ++i) {
        // Voice 7 is the quietest at 0.05 but neither the oldest nor the newest, so age alone
        // could not pick it.
        const float g = i == 7 ? 0.05f : 0.1f + 0.01f * static_cast<float>(i);
        ids.push_back(m.Start(DcClip("v", 48000, 0.01f), {.gainL = g, .gainR = g}));
    }
    MixFrames(m, 100);
    // Quieter than every playing voice, yet a new start still gets a slot.
    const VoiceId extra = m.Start(DcClip("extra", 48000, 0.01f), {.gainL = 0.01f, .gainR = 0.01f});
    EXPECT_TRUE(m.IsPlaying(extra));
    EXPECT_FALSE(m.IsPlaying(ids[7]));
    for (int i = 0; i < Mixer::kDefaultVoices; ++i) {
        if (i == 7) continue;
        EXPECT_TRUE(m.IsPlaying(ids[static_cast<size_t>(i)])) << i;
    }
    EXPECT_EQ(m.ActiveVoiceCount(), Mixer::kDefaultVoices);
    EXPECT_EQ(m.stolenCount(), 1u);
}

TEST(Mixer, StealingPrefersLowPriorityThenQuietThenOld) {
    // Voice 3 is the newest of four; the others have gain 0.5 and priority 128. A larger priority
    // number means less important.
    struct Case {
        const char* what;
        float gainOf3;
        int priorityOf3;
        int expectedVictim;
    } cases[] = {
        {"equal voices: the oldest goes", 0.5f, 128, 0},
        {"the quietest goes before an older one", 0.2f, 128, 3},
        {"an important quiet voice is kept", 0.2f, 0, 0},
        {"an unimportant loud voice goes first", 0.9f, 200, 3},
    };
    for (const Case& c : cases) {
        Mixer m(kRate, 4);
        std::vector<VoiceId> ids;
        for (int i = 0; i < 4; ++i) {
            const float g = i == 3 ? c.gainOf3 : 0.5f;
            ids.push_back(m.Start(DcClip("v", 48000, 0.01f),
                                  {.gainL = g, .gainR = g, .priority = i == 3 ? c.priorityOf3 : 128}));
        }
        // Nothing has been mixed yet, so loudness must be judged by the requested gains and not by
        // how far the fade-ins have come.
        m.Start(DcClip("new", 48000, 0.01f), {});
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(m.IsPlaying(ids[static_cast<size_t>(i)]), i != c.expectedVictim)
                << c.what << ", voice " << i;
    }
}

TEST(Mixer, ABurstOfStartsNeverExceedsTheVoiceLimit) {
    Mixer m(kRate);
    for (int i = 0; i < 200; ++i) {
        const VoiceId id = m.Start(DcClip("v", 48000, 0.001f), {});
        ASSERT_TRUE(m.IsPlaying(id));
        ASSERT_LE(m.ActiveVoiceCount(), Mixer::kDefaultVoices);
    }
    int live = 0;
    m.ForEachVoice([&](const VoiceView&) { ++live; });
    // Voices visited here may exceed the voice limit, but by no more than the tail slots.
    EXPECT_LE(live, Mixer::kDefaultVoices + Mixer::kTailSlots);
    // The first kDefaultVoices starts find free slots and each later one steals exactly one voice.
    EXPECT_EQ(m.stolenCount(), 200u - Mixer::kDefaultVoices);
}

TEST(Mixer, FewerVoicesCutTheLeastImportantOnes) {
    Mixer m(kRate, 8);
    std::vector<VoiceId> ids;
    for (int i = 0; i < 8; ++i) {
        const float g = 0.1f * static_cast<float>(i + 1);
        ids.push_back(m.Start(DcClip("v", 48000, 0.01f), {.gainL = g, .gainR = g}));
    }
    m.SetMaxVoices(3);
    EXPECT_EQ(m.ActiveVoiceCount(), 3);
    // Gains rise from 0.1 to 0.8 at equal priority, so the three loudest, 5 to 7, survive.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(m.IsPlaying(ids[static_cast<size_t>(i)]), i >= 5) << i;
    // The lower limit also holds for later starts: this one must replace a voice.
    m.Start(DcClip("new", 48000, 0.01f), {});
    EXPECT_EQ(m.ActiveVoiceCount(), 3);
}

TEST(Mixer, MasterVolumeScalesTheBus) {
    Mixer m(kRate);
    m.Start(DcClip("dc", 48000, 0.5f), {});
    MixFrames(m, 1000);
    m.SetMasterVolume(0.25f);
    const auto out = MixFrames(m, 1000);
    EXPECT_FLOAT_EQ(out[2 * 900], 0.125f);
    EXPECT_GT(out[2], 0.125f);  // ramped down, not jumped
}

TEST(Mixer, GlobalPauseSilencesAndFreezesEveryVoice) {
    Mixer m(kRate);
    const VoiceId a = m.Start(DcClip("a", 48000, 0.3f), {});
    const VoiceId b = m.Start(DcClip("b", 48000, 0.2f), {.loop = true});
    MixFrames(m, 1000);
    m.SetGlobalPause(true);
    auto out = MixFrames(m, 1000);
    // Skips the fade-out; the offset is doubled because MaxAbs counts samples, not frames.
    EXPECT_EQ(MaxAbs(out, 2 * kRamp), 0.f);
    EXPECT_TRUE(m.isFrozen());
    const double pa = m.Position(a), pb = m.Position(b);
    out = MixFrames(m, 5000);
    EXPECT_EQ(MaxAbs(out), 0.f);
    EXPECT_EQ(m.Position(a), pa);
    EXPECT_EQ(m.Position(b), pb);
    EXPECT_TRUE(m.IsPlaying(a));  // paused with the world, not stopped
    m.SetGlobalPause(false);
    out = MixFrames(m, 1000);
    // Both voices are back at full level: 0.3 + 0.2.
    EXPECT_FLOAT_EQ(out[2 * 800], 0.5f);
    EXPECT_LT(out[0], 0.01f);
    // The 5000 frames mixed while frozen do not move the voice.
    EXPECT_NEAR(m.Position(a), pa + 1000.0 / kRate, 1e-9);
}

TEST(Mixer, LoudSumsBendBelowFullScaleInsteadOfWrapping) {
    Mixer m(kRate);
    // The plain sum would be 8 * 0.9 = 7.2, far over full scale.
    for (int i = 0; i < 8; ++i) m.Start(DcClip("dc", 48000, 0.9f), {});
    const auto out = MixFrames(m, 1000);
    EXPECT_LE(MaxAbs(out), 1.f);
    EXPECT_GT(out[2 * 900], 0.95f);
}

TEST(Mixer, StereoClipsKeepTheirChannels) {
    std::vector<float> s;
    // The sides differ in sign and size, so swapped or blended channels would show.
    for (int i = 0; i < 1000; ++i) s.insert(s.end(), {0.2f, -0.4f});
    Mixer m(kRate);
    m.Start(MakeClip("st", 2, kRate, s), {});
    const auto out = MixFrames(m, 1200);
    EXPECT_FLOAT_EQ(out[2 * 500], 0.2f);
    EXPECT_FLOAT_EQ(out[2 * 500 + 1], -0.4f);
    // Length goes by frames: the clip's 2000 samples last 1000 frames.
    EXPECT_EQ(SoundingFrames(out), 1000);
}

TEST(Mixer, MissingOrEmptyClipsStartNothing) {
    Mixer m(kRate);
    // A start that fails is reported through an invalid id and takes up no voice.
    EXPECT_FALSE(m.Start(nullptr, {}).IsValid());
    EXPECT_FALSE(m.Start(MakeClip("empty", 1, kRate, {}), {}).IsValid());
    EXPECT_EQ(m.ActiveVoiceCount(), 0);
}

}  // namespace
}  // namespace sky::test
