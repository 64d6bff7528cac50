/*
 * Plays clips of constant level through the audio system and checks what comes out, so expected
 * samples are plain products and sums of clip level and gain. Tests step the engine with Frames
 * and Seconds, then look at the source's own state, at the list of active voices, or at samples.
 * Samples come either from a direct Mix call or from what the silent device captured. The device
 * takes 48000 frames a second, which is how clip lengths turn into seconds: 24000 frames last 0.5
 * s.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "audio_test_util.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_system.h"
#include "support/engine_fixture.h"

namespace sky::test {
namespace {

class AudioSourceTest : public EngineFixture {
protected:
    // The base set-up comes first, so the pointer is fetched from the audio system this test runs
    // with. It is borrowed and not deleted here.
    void SetUp() override {
        EngineFixture::SetUp();
        audio = &AudioSystem::Get();
    }

    // Turns playOnAwake off, since a source would otherwise start by itself once the scope closes,
    // and each test wants to choose that moment. Without a clip the source can still play
    // one-shots.
    AudioSource* MakeSource(AudioClipPtr c = nullptr, bool loop = false) {
        Engine::BuildScope scope;  // fields in place before Awake, as a scene sets them
        auto* s = Make("Speaker")->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = std::move(c);
        s->loop = loop;
        return s;
    }

    // Filters a copy of the voice list by source. Voices from PlayClipAtPoint carry a null source,
    // so they do not appear in the result for a real source.
    std::vector<AudioSystem::ActiveVoice> VoicesOf(const AudioSource* s) {
        auto v = audio->ActiveVoices();
        std::erase_if(v, [&](const auto& a) { return a.source != s; });
        return v;
    }

    // Mix `frames` frames through the system and return them.
    std::vector<float> MixNow(int frames) {
        // Two floats a frame, left first: frame f sits at out[2 * f] and out[2 * f + 1].
        std::vector<float> out(static_cast<size_t>(frames) * 2);
        audio->Mix(out.data(), frames);
        return out;
    }

    AudioSystem* audio = nullptr;
};

TEST_F(AudioSourceTest, NonLoopingClipStopsPlayingAtItsEnd) {
    AudioSource* s = MakeSource(DcClip("beep", 24000));  // 0.5 s
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Seconds(0.4f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.4f, 0.02f);
    // 0.55 s in total is past the clip's 0.5 s end, where the position goes back to 0 and the
    // voice leaves the list.
    Seconds(0.15f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0.f);
    EXPECT_TRUE(audio->ActiveVoices().empty());
}

TEST_F(AudioSourceTest, LoopingClipKeepsPlayingAndWrapsItsTime) {
    AudioSource* s = MakeSource(DcClip("hum", 24000), true);
    s->Play();
    // 1.7 s is three full passes of the 0.5 s clip plus 0.2 s into the fourth.
    Seconds(1.7f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 0.02f);
}

TEST_F(AudioSourceTest, PitchTwoPlaysAClipInHalfTheTime) {
    AudioSource* s = MakeSource(DcClip("beep", 48000));  // 1 s
    s->pitch = 2.f;
    s->Play();
    // time() is a position in the clip, not elapsed time: 0.45 s at pitch 2 reads 0.9. After 0.55
    // s the position would be 1.1, past the 1 s clip.
    Seconds(0.45f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.9f, 0.04f);
    Seconds(0.1f);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, OneShotLayersOverTheCurrentClipWithoutTouchingIt) {
    AudioSource* s = MakeSource(DcClip("music", 96000, 0.2f), true);
    s->Play();
    Seconds(0.5f);
    const float before = s->time();
    s->PlayOneShot(DcClip("click", 4800, 0.3f), 0.5f);
    auto voices = VoicesOf(s);
    ASSERT_EQ(voices.size(), 2u);
    // Looked up by its flag, so the test does not depend on the order of the voice list.
    const auto shot = std::find_if(voices.begin(), voices.end(), [](const auto& v) { return v.oneShot; });
    ASSERT_NE(shot, voices.end());
    EXPECT_EQ(shot->clip, "click");
    EXPECT_FLOAT_EQ(shot->gain, 0.5f);
    EXPECT_FALSE(shot->loop);
    EXPECT_EQ(s->oneShotCount(), 1);

    // Only a few frames may pass here, because the click lasts just 0.1 s and must still sound in
    // the mix below.
    Frames(3);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_GT(s->time(), before);  // not restarted
    // The click adds 0.3 * 0.5 = 0.15 to the music's 0.2.
    const auto out = MixNow(2000);
    EXPECT_NEAR(out[2 * 1000], 0.2f + 0.15f, 1e-5f);  // both layers sound

    // 0.2 s outlasts the click, while the looping music keeps its voice.
    Seconds(0.2f);
    EXPECT_EQ(s->oneShotCount(), 0);
    voices = VoicesOf(s);
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, "music");
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, SeveralOneShotsOfOneSourceOverlap) {
    AudioSource* s = MakeSource();
    for (int i = 0; i < 3; ++i) s->PlayOneShot(DcClip("hit", 24000, 0.1f));
    EXPECT_EQ(s->oneShotCount(), 3);
    EXPECT_FALSE(s->isPlaying());  // one-shots are not the current clip
    // Three voices at 0.1 add up to 0.3; overlapping one-shots are summed, not replaced.
    const auto out = MixNow(1000);
    EXPECT_NEAR(out[2 * 800], 0.3f, 1e-5f);
}

TEST_F(AudioSourceTest, PlayRestartsTheCurrentClipFromTheBeginning) {
    AudioSource* s = MakeSource(DcClip("music", 96000), true);
    s->Play();
    Seconds(0.8f);
    // The position must read 0 right after the call, before a frame has run. Both calls are logged
    // as starts, although only one voice counts as active.
    s->Play();
    EXPECT_EQ(s->time(), 0.f);
    Frames(1);
    EXPECT_LT(s->time(), 0.05f);
    EXPECT_EQ(VoicesOf(s).size(), 1u);  // the old voice is fading, not counted
    EXPECT_EQ(audio->startedClips().size(), 2u);
}

TEST_F(AudioSourceTest, PauseHoldsTimeAndUnPauseResumes) {
    AudioSource* s = MakeSource(DcClip("music", 96000), true);
    s->Play();
    s->PlayOneShot(DcClip("long", 96000));
    Seconds(0.5f);
    // Pausing reaches the one-shot as well as the clip, which the loop over the voices checks.
    // isPlaying() is false while paused.
    s->Pause();
    Frames(2);
    // Read two frames after Pause, so a position that still moves during a fade does not matter;
    // from here on it must hold exactly.
    const float held = s->time();
    EXPECT_FALSE(s->isPlaying());
    Seconds(0.5f);
    EXPECT_EQ(s->time(), held);
    for (const auto& v : VoicesOf(s)) EXPECT_TRUE(v.paused) << v.clip;
    EXPECT_EQ(MaxAbs(MixNow(500)), 0.f);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Seconds(0.25f);
    // Playback goes on from the held position. About 0.75 s in total stays inside the 2 s clip, so
    // no wrap disturbs the sum.
    EXPECT_NEAR(s->time(), held + 0.25f, 0.02f);
}

TEST_F(AudioSourceTest, StopSilencesTheClipAndItsOneShots) {
    AudioSource* s = MakeSource(DcClip("music", 96000), true);
    s->Play();
    s->PlayOneShot(DcClip("shot", 96000));
    Frames(2);
    // The source reports itself stopped at once, but its voices are given two frames to leave the
    // mixer.
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0);
    Frames(2);
    EXPECT_TRUE(audio->ActiveVoices().empty());
    EXPECT_EQ(MaxAbs(MixNow(500)), 0.f);
}

TEST_F(AudioSourceTest, MuteSilencesButTimeRunsOn) {
    AudioSource* s = MakeSource(DcClip("music", 96000), true);
    s->Play();
    Frames(2);
    s->mute = true;
    Frames(1);
    // The first 500 frames are skipped to leave room for a fade; after them the output must be
    // exactly 0.
    EXPECT_EQ(MaxAbs(MixNow(1000), 2 * 500), 0.f);
    EXPECT_TRUE(s->isPlaying());
    const float t = s->time();
    Seconds(0.2f);
    EXPECT_GT(s->time(), t + 0.15f);
}

TEST_F(AudioSourceTest, VolumeChangesReachAPlayingClip) {
    AudioSource* s = MakeSource(DcClip("music", 96000, 0.8f), true);
    s->Play();
    Frames(2);
    // No frame runs between this assignment and the mix, so the mix itself has to pick up the new
    // volume. It has until frame 900 to arrive at 0.8 * 0.25 = 0.2.
    s->volume = 0.25f;
    const auto out = MixNow(1000);
    EXPECT_NEAR(out[2 * 900], 0.2f, 1e-5f);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabledAndDisablingStops) {
    AudioSource* s;
    {
        Engine::BuildScope scope;
        // playOnAwake keeps its default here, so the clip starts when the scope closes and the
        // component wakes with its fields set.
        s = Make("Radio")->AddComponent<AudioSource>();
        s->clip = DcClip("song", 96000);
        s->loop = true;
    }
    EXPECT_TRUE(s->isPlaying());
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    // The object was not deactivated before this, so the call leaves it active; re-enabling the
    // component is what starts the clip again.
    s->gameObject().SetActive(true);
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();  // an inactive source cannot play
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioSourceTest, MissingClipPlaysNothingAndStopsTheOldOne) {
    AudioSource* s = MakeSource(DcClip("music", 96000), true);
    s->Play();
    s->clip = nullptr;
    // With no clip set, Play still ends the voice of the earlier one. The null one-shot adds no
    // voice either.
    s->Play();
    s->PlayOneShot(nullptr);
    EXPECT_FALSE(s->isPlaying());
    Frames(2);
    EXPECT_TRUE(audio->ActiveVoices().empty());
}

TEST_F(AudioSourceTest, DestroyingASourceFadesItsVoicesOut) {
    AudioSource* s = MakeSource(DcClip("music", 96000), true);
    s->Play();
    s->PlayOneShot(DcClip("shot", 96000));
    Frames(1);
    // The voices stop counting as active within one frame, and what remains of their fade has to
    // be over by frame 400 of the mix.
    Destroy(s->gameObject());
    Frames(1);
    EXPECT_TRUE(audio->ActiveVoices().empty());
    EXPECT_EQ(MaxAbs(MixNow(1000), 2 * 400), 0.f);
}

// The cases fit a gain of 1 / distance, with the distance held between 1 and 500: 0.5 gives 1, 10
// gives 0.1 and 1000 gives 1/500. The blend mixes that with the flat gain of 1, so half blend at
// 10 gives 0.5 * 1 + 0.5 * 0.1 = 0.55.
TEST_F(AudioSourceTest, SpatialBlendAttenuatesAndPansFromTheListener) {
    Make("Ears")->AddComponent<AudioListener>();
    struct Case {
        Vector3 at;
        float blend;
        float gain;
    } cases[] = {{{0, 0, 0.5f}, 1.f, 1.f},
                 {{0, 0, 10}, 1.f, 0.1f},
                 {{0, 0, 10}, 0.f, 1.f},
                 {{0, 0, 10}, 0.5f, 0.55f},
                 {{0, 0, 1000}, 1.f, 1.f / 500.f}};
    for (const Case& c : cases) {
        AudioSource* s = MakeSource(DcClip("engine", 96000), true);
        s->spatialBlend = c.blend;
        s->transform().SetPosition(c.at);
        s->Play();
        // No frame has run since Play, so the voice must start with its spatial gain instead of
        // getting it one frame late.
        const auto v = VoicesOf(s);
        ASSERT_EQ(v.size(), 1u);
        EXPECT_NEAR(v[0].gain, c.gain, 1e-4f) << "z " << c.at.z << " blend " << c.blend;
        Destroy(s->gameObject());
        Frames(1);
    }
    // A source to the listener's right is louder on the right.
    AudioSource* s = MakeSource(DcClip("engine", 96000), true);
    s->spatialBlend = 1.f;
    // At 0.5 the distance gain is still 1, so the difference between the channels comes from
    // panning alone. The listener stands at the origin facing +Z, with +X on its right.
    s->transform().SetPosition({0.5f, 0, 0});
    s->Play();
    const auto out = MixNow(1000);
    EXPECT_GT(out[2 * 900 + 1], 0.45f);
    EXPECT_LT(out[2 * 900], 0.05f);
}

TEST_F(AudioSourceTest, MovingTheListenerChangesAPlayingSpatialSource) {
    auto* ears = Make("Ears");
    ears->AddComponent<AudioListener>();
    AudioSource* s = MakeSource(DcClip("engine", 96000), true);
    s->spatialBlend = 1.f;
    s->transform().SetPosition({0, 0, 20});
    s->Play();
    Frames(1);
    EXPECT_NEAR(VoicesOf(s)[0].gain, 0.05f, 1e-4f);
    // Only the listener moves. The distance drops from 20 to 2, so the gain rises from 1/20 to 1/2
    // and has to be worked out again while the clip plays.
    ears->transform().SetPosition({0, 0, 18});
    Frames(1);
    EXPECT_NEAR(VoicesOf(s)[0].gain, 0.5f, 1e-4f);
}

TEST_F(AudioSourceTest, PlayClipAtPointUsesATemporaryVoiceThatEnds) {
    Make("Ears")->AddComponent<AudioListener>();
    // The gain is 0.8 / 4 = 0.2 at distance 4. No source owns the voice, so the test reads the
    // whole list instead of VoicesOf.
    AudioSource::PlayClipAtPoint(DcClip("boom", 24000), {0, 0, 4}, 0.8f);
    auto v = audio->ActiveVoices();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].clip, "boom");
    EXPECT_EQ(v[0].source, nullptr);
    EXPECT_TRUE(v[0].oneShot);
    EXPECT_NEAR(v[0].gain, 0.2f, 1e-4f);
    Seconds(0.6f);
    EXPECT_TRUE(audio->ActiveVoices().empty());
}

TEST_F(AudioSourceTest, ListenerPauseSilencesTheMixAndHoldsEveryClip) {
    SilentDevice* dev = audio->silentDevice();
    ASSERT_NE(dev, nullptr);
    AudioSource* s = MakeSource(DcClip("music", 96000, 0.4f), true);
    s->Play();
    Frames(3);
    dev->StartCapture();
    Frames(3);
    EXPECT_NEAR(MaxAbs(dev->captured()), 0.4f, 1e-5f);

    AudioListener::pause = true;
    Frames(1);  // the fade
    const float held = s->time();
    // Dropping what was captured so far leaves the fade out of the silence check.
    dev->ClearCapture();
    Frames(10);
    EXPECT_EQ(MaxAbs(dev->captured()), 0.f);
    EXPECT_EQ(s->time(), held);
    // Unlike Pause on the source itself, the listener's pause leaves isPlaying() true.
    EXPECT_TRUE(s->isPlaying());

    s->PlayOneShot(DcClip("click", 4800));  // would burst out later
    EXPECT_EQ(s->oneShotCount(), 0);

    AudioListener::pause = false;
    // The sound gets two frames to return to full level before the capture is cleared and measured
    // again.
    Frames(2);
    dev->ClearCapture();
    Frames(2);
    EXPECT_NEAR(MaxAbs(dev->captured()), 0.4f, 1e-5f);
    EXPECT_GT(s->time(), held);
}

TEST_F(AudioSourceTest, ListenerVolumeIsTheMasterVolume) {
    SilentDevice* dev = audio->silentDevice();
    AudioSource* s = MakeSource(DcClip("music", 96000, 0.8f), true);
    s->Play();
    AudioListener::volume = 0.25f;
    Frames(2);
    dev->StartCapture();
    Frames(2);
    // The clip's 0.8 times the master volume of 0.25. At master volume 0 the output is exactly
    // silent, yet the source still counts as playing.
    EXPECT_NEAR(MaxAbs(dev->captured()), 0.2f, 1e-5f);
    AudioListener::volume = 0.f;
    Frames(1);
    dev->ClearCapture();
    Frames(2);
    EXPECT_EQ(MaxAbs(dev->captured()), 0.f);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceTest, FocusPauseSilencesLikeTheListenerPause) {
    AudioSource* s = MakeSource(DcClip("music", 96000, 0.5f), true);
    s->Play();
    Frames(2);
    audio->Pause(true);
    // One frame takes up the fade, so the direct mix below must be 0 from its very first sample.
    Frames(1);
    const float held = s->time();
    EXPECT_EQ(MaxAbs(MixNow(1000)), 0.f);
    Frames(5);
    EXPECT_EQ(s->time(), held);
    audio->Pause(false);
    Frames(5);
    EXPECT_GT(s->time(), held);
}

TEST_F(AudioSourceTest, SilentDeviceConsumesRealTime) {
    SilentDevice* dev = audio->silentDevice();
    const uint64_t before = dev->framesSubmitted();
    Seconds(1.f);
    // The count is exact, so rounding in single frames must not add up over the second.
    EXPECT_EQ(dev->framesSubmitted() - before, 48000u);
}

TEST_F(AudioSourceTest, ManySourcesShareThirtyTwoVoices) {
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 40; ++i) {
        AudioSource* s = MakeSource();
        // Volumes rise from 0.02 for the first source to 0.80 for the last, so each latecomer is
        // louder than those already playing. Source 32 takes the voice of source 0, and so on
        // until source 39 takes that of source 7.
        s->volume = 0.02f + 0.02f * static_cast<float>(i % 40);
        s->PlayOneShot(DcClip("step", 96000, 0.01f));
        sources.push_back(s);
    }
    EXPECT_EQ(audio->ActiveVoices().size(), 32u);
    EXPECT_EQ(audio->mixer().stolenCount(), 8u);
    // The quietest of each steal went: the first sources were the quietest when the later ones came.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(sources[static_cast<size_t>(i)]->oneShotCount(), 0) << i;
    for (int i = 8; i < 40; ++i) EXPECT_EQ(sources[static_cast<size_t>(i)]->oneShotCount(), 1) << i;
}

TEST_F(AudioSourceTest, StartedClipsAreLoggedInOrder) {
    AudioSource* s = MakeSource(DcClip("theme", 96000), true);
    s->Play();
    s->PlayOneShot(DcClip("coin", 100));
    AudioSource::PlayClipAtPoint(DcClip("boom", 100), {0, 0, 0});
    // The log holds clips from all three ways of starting one, in call order and without waiting
    // for a frame.
    const auto& log = audio->startedClips();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0], "theme");
    EXPECT_EQ(log[1], "coin");
    EXPECT_EQ(log[2], "boom");
}

TEST_F(AudioSourceTest, ListenerStaticsAreResetForANewEngine) {
    AudioListener::pause = true;
    AudioListener::volume = 0.3f;
    // The old engine must be gone before the new one is made, as only one may exist at a time. The
    // listener's statics outlive both, so a new engine has to put them back to their defaults.
    engine.reset();
    engine = std::make_unique<Engine>();
    EXPECT_FALSE(AudioListener::pause);
    EXPECT_EQ(AudioListener::volume, 1.f);
}

}  // namespace
}  // namespace sky::test

namespace sky::test {
namespace {

TEST_F(AudioSourceTest, ASourceBeingDestroyedNeverSounds) {
    AudioSource* playing = MakeSource(DcClip("a", 96000, 0.3f), true);
    playing->Play();
    Frames(2);
    SilentDevice* dev = audio->silentDevice();
    // Capturing starts before the Destroy, so a sound from the doomed source would land in the
    // checked samples.
    dev->StartCapture();
    Destroy(playing->gameObject());
    AudioSource* doomed;
    {
        Engine::BuildScope scope;
        GameObject* go = Make("Doomed");
        doomed = go->AddComponent<AudioSource>();
        doomed->clip = DcClip("b", 96000, 0.3f);
        doomed->loop = true;
        Destroy(go);  // marked before its Awake: playOnAwake must not start it
    }
    // The pointer is still good here, because destruction waits for the end of the frame; after
    // the next Frames call it must not be used.
    EXPECT_FALSE(doomed->isPlaying());
    Frames(2);
    // Only the fade of the first source sounds, nothing after it.
    EXPECT_EQ(MaxAbs(dev->captured(), 2 * 400), 0.f);
    EXPECT_TRUE(audio->ActiveVoices().empty());
}

}  // namespace
}  // namespace sky::test
