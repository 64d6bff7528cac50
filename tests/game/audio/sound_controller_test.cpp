/*
 * Checks a SoundController by the voices that AudioSystem reports: which clip sounds, at what gain
 * and from which source, and whether the music plays on, restarts or falls silent. Two tables
 * drive most tests, one pairing each clip field with its name and one pairing each effect
 * operation with the clip, gain and switch behaviour expected of it. Clips are named after their
 * fields, so a voice's name reveals the field that was played. The later tests cover the statics
 * Instance and objCreated, which settle which of several controllers lives on.
 */
#include "game/audio/sound_controller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/scene_manager.h"
#include "engine/store/prefs.h"
#include "game/core/prefs_keys.h"
#include "support/engine_fixture.h"

namespace sky::test {
namespace {

// Every sample is 0.1, so the output level shows how many such clips are being mixed: one at full
// volume peaks at 0.1, and two together would reach 0.2. At 48000 samples a second, 0.5 s takes
// 24000 samples.
AudioClipPtr Dc(const std::string& name, float seconds) {
    return MakeClip(name, 1, 48000, std::vector<float>(static_cast<size_t>(seconds * 48000), 0.1f));
}

using ClipField = AudioClipPtr SoundController::*;
using Operation = void (SoundController::*)();

// Every clip field, named after itself so a voice tells which field played.
struct Field {
    const char* name;
    ClipField field;
};
// MakeController fills its clips from this table and the built-in clip test walks it, so a clip
// field added to the controller needs a row here to be covered.
const Field kFields[] = {
    {"menu_music_clip", &SoundController::menu_music_clip},
    {"ingame_music_clip", &SoundController::ingame_music_clip},
    {"btn_sound_clip", &SoundController::btn_sound_clip},
    {"level_complete", &SoundController::level_complete},
    {"game_over", &SoundController::game_over},
    {"greenRing", &SoundController::greenRing},
    {"carCrash", &SoundController::carCrash},
    {"starsCollect", &SoundController::starsCollect},
    {"punchHit_Sound", &SoundController::punchHit_Sound},
    {"bulletHit_Sound", &SoundController::bulletHit_Sound},
    {"pickUp_Sound", &SoundController::pickUp_Sound},
    {"death_Sound", &SoundController::death_Sound},
    {"jum_Sound", &SoundController::jum_Sound},
    {"alert_Beep", &SoundController::alert_Beep},
    {"rampage_Sound", &SoundController::rampage_Sound},
    {"checkPoint_Sound", &SoundController::checkPoint_Sound},
    {"type_Writer_Sound", &SoundController::type_Writer_Sound},
    {"bullet_Shoot_Sound", &SoundController::bullet_Shoot_Sound},
    {"heyYou", &SoundController::heyYou},
};

struct Effect {
    const char* op;
    Operation call;
    const char* clip;
    // The gain expected while the source's own volume is 1.
    float scale;
    // True for an operation that stays silent while the sound preference is off.
    bool checksSwitch;
};
// The seventeen operations use each clip field once, apart from the two music clips. Because no
// two share a clip, their voices can be told apart even when they overlap. Six of them obey the
// sound switch, and only the typewriter plays below full scale.
const Effect kEffects[] = {
    {"ButtonSoundPlay", &SoundController::ButtonSoundPlay, "btn_sound_clip", 1.f, true},
    {"StarsSoundPlay", &SoundController::StarsSoundPlay, "starsCollect", 1.f, true},
    {"PickUpSound", &SoundController::PickUpSound, "pickUp_Sound", 1.f, true},
    {"HeyYou", &SoundController::HeyYou, "heyYou", 1.f, true},
    {"GreenRingSoundPlay", &SoundController::GreenRingSoundPlay, "greenRing", 1.f, false},
    {"CarCrashSoundPlay", &SoundController::CarCrashSoundPlay, "carCrash", 1.f, false},
    {"PunchHitSound", &SoundController::PunchHitSound, "punchHit_Sound", 1.f, false},
    {"BulletHitSound", &SoundController::BulletHitSound, "bulletHit_Sound", 1.f, false},
    {"DeathSound", &SoundController::DeathSound, "death_Sound", 1.f, false},
    {"TypeWriterSound", &SoundController::TypeWriterSound, "type_Writer_Sound", 0.5f, false},
    {"JumpSound", &SoundController::JumpSound, "jum_Sound", 1.f, false},
    {"AlertSound", &SoundController::AlertSound, "alert_Beep", 1.f, false},
    {"RampageObjectiveSound", &SoundController::RampageObjectiveSound, "rampage_Sound", 1.f, false},
    {"CheckPointObjSound", &SoundController::CheckPointObjSound, "checkPoint_Sound", 1.f, false},
    {"BulletShootSound", &SoundController::BulletShootSound, "bullet_Shoot_Sound", 1.f, false},
    {"LevelCompleteSound", &SoundController::LevelCompleteSound, "level_complete", 1.f, true},
    {"GameOverSound", &SoundController::GameOverSound, "game_over", 1.f, true},
};

// Records what it found in Start, the way callers look the controller up.
class LookupProbe : public Behaviour {
public:
    Ref<SoundController> found;
    // Tells a probe that looked and found nothing from one whose Start has not run yet.
    bool started = false;
    void Start() override {
        found = FindObjectOfType<SoundController>();
        started = true;
    }
};

class SoundControllerTest : public EngineFixture {
protected:
    // Build a controller object the way the scene does: an audio source set to play the menu music.
    SoundController* MakeController(const std::string& name = "SoundController") {
        // The source's clip and all the controller's fields are set while this scope is open.
        // Callers find the menu music already playing when the function returns.
        Engine::BuildScope scope;
        GameObject* go = Make(name);
        auto* src = go->AddComponent<AudioSource>();
        auto* sc = go->AddComponent<SoundController>();
        for (const Field& f : kFields) sc->*f.field = Dc(f.name, 0.5f);
        // The music clips get four seconds in place of the half second given by the loop, so a
        // position such as 1.5 s still lies within the first pass and is not blurred by looping.
        sc->menu_music_clip = Dc("menu_music_clip", 4.f);
        sc->ingame_music_clip = Dc("ingame_music_clip", 4.f);
        src->clip = sc->menu_music_clip;
        src->loop = true;
        return sc;
    }

    // Return the one-shot voices of `clip` now sounding.
    std::vector<AudioSystem::ActiveVoice> OneShots(const std::string& clip) {
        auto v = AudioSystem::Get().ActiveVoices();
        // Drops the music, which is not a one-shot, and every voice of another clip.
        std::erase_if(v, [&](const auto& a) { return !a.oneShot || a.clip != clip; });
        return v;
    }

    // The preference is stored inverted: 0 means sound on and 1 means off. Tests that never call
    // this still hear the effects that check the switch, so an absent key counts as on.
    void SetSound(bool on) { Prefs::SetInt(prefs_keys::sound, on ? 0 : 1); }
};

TEST_F(SoundControllerTest, EffectsPlayTheirClipOnceAtTheirVolumeScale) {
    SoundController* sc = MakeController();
    for (const Effect& e : kEffects) {
        (sc->*e.call)();
        const auto shots = OneShots(e.clip);
        ASSERT_EQ(shots.size(), 1u) << e.op;
        EXPECT_FLOAT_EQ(shots[0].gain, e.scale) << e.op;
        EXPECT_EQ(shots[0].source, sc->GetComponent<AudioSource>()) << e.op;
        // 0.6 s outlasts the 0.5 s effect clips, so the next round starts with no effect still
        // sounding.
        Seconds(0.6f);  // let it end
    }
}

TEST_F(SoundControllerTest, SoundSwitchOffSilencesOnlyTheCheckedEffects) {
    SoundController* sc = MakeController();
    SetSound(false);
    for (const Effect& e : kEffects) {
        (sc->*e.call)();
        // No wait is needed between rounds, since each effect has its own clip and OneShots
        // filters by clip name.
        EXPECT_EQ(OneShots(e.clip).size(), e.checksSwitch ? 0u : 1u) << e.op;
    }
    // The switch is read at every call, not once.
    SetSound(true);
    sc->ButtonSoundPlay();
    EXPECT_EQ(OneShots("btn_sound_clip").size(), 1u);
}

TEST_F(SoundControllerTest, TypeWriterPlaysAtHalfTheVolumeOfOtherEffects) {
    SoundController* sc = MakeController();
    sc->GetComponent<AudioSource>()->volume = 0.8f;
    // The effect's scale multiplies the source's volume: 0.5 x 0.8 = 0.4 here, against 1 x 0.8 =
    // 0.8 for the punch.
    sc->TypeWriterSound();
    sc->PunchHitSound();
    EXPECT_FLOAT_EQ(OneShots("type_Writer_Sound")[0].gain, 0.4f);
    EXPECT_FLOAT_EQ(OneShots("punchHit_Sound")[0].gain, 0.8f);
}

TEST_F(SoundControllerTest, EffectsDuringTheMusicNeitherStopNorRestartIt) {
    SoundController* sc = MakeController();
    AudioSource* src = sc->GetComponent<AudioSource>();
    ASSERT_TRUE(src->isPlaying());  // the scene set it to play the menu music
    Seconds(1.f);
    const float before = src->time();
    for (const Effect& e : kEffects) (sc->*e.call)();
    Frames(1);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->clip, sc->menu_music_clip);
    EXPECT_GT(src->time(), before);
    // The log keeps every start, so a count of 1 means only the scene's own start happened. A stop
    // and restart within the same frame would leave isPlaying true but add a second entry.
    const auto& log = AudioSystem::Get().startedClips();
    EXPECT_EQ(std::count(log.begin(), log.end(), "menu_music_clip"), 1);
}

TEST_F(SoundControllerTest, MusicPlaysRestartFromTheBeginning) {
    SoundController* sc = MakeController();
    AudioSource* src = sc->GetComponent<AudioSource>();
    sc->IngameMusicPlay();
    EXPECT_EQ(src->clip, sc->ingame_music_clip);
    Seconds(1.5f);
    EXPECT_NEAR(src->time(), 1.5f, 0.05f);
    // The position falls from about 1.5 s to exactly 0 within the call, before any frame is
    // stepped.
    sc->IngameMusicPlay();  // already playing: starts over
    EXPECT_EQ(src->time(), 0.f);
    EXPECT_TRUE(src->isPlaying());
    Seconds(0.5f);
    EXPECT_NEAR(src->time(), 0.5f, 0.05f);
    sc->MenuMusicPlay();
    EXPECT_EQ(src->clip, sc->menu_music_clip);
    EXPECT_EQ(src->time(), 0.f);
    EXPECT_TRUE(src->loop);  // the loop flag is the scene's, left as it was
}

TEST_F(SoundControllerTest, MusicPlaysIgnoreTheSoundSwitch) {
    SoundController* sc = MakeController();
    SetSound(false);
    sc->IngameMusicPlay();
    EXPECT_TRUE(sc->GetComponent<AudioSource>()->isPlaying());
}

TEST_F(SoundControllerTest, StopMusicCheckChangesNothing) {
    SoundController* sc = MakeController();
    AudioSource* src = sc->GetComponent<AudioSource>();
    Seconds(0.5f);
    const float t = src->time();
    sc->StopMusicCheck();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->time(), t);
    // The single entry is the menu music started by the scene. Together with the unchanged
    // position, it shows that the call neither stopped nor restarted anything.
    EXPECT_EQ(AudioSystem::Get().startedClips().size(), 1u);
}

TEST_F(SoundControllerTest, GlobalPauseMakesEveryOperationInaudible) {
    SoundController* sc = MakeController();
    SilentDevice* dev = AudioSystem::Get().silentDevice();
    Frames(2);
    AudioListener::pause = true;  // the main menu's music switch turned off
    AudioListener::volume = 0.f;
    for (const Effect& e : kEffects) (sc->*e.call)();
    sc->IngameMusicPlay();
    sc->MenuMusicPlay();
    Frames(1);
    // Capturing begins after all the requests and one frame, so the second that follows covers
    // effects and music asked for while the listener was paused.
    dev->StartCapture();
    Seconds(1.f);
    // max_element returns the end of an empty range, which must not be dereferenced, so the test
    // stops here if nothing was captured. The check also makes sure that the silence was rendered
    // and is not just missing output.
    ASSERT_FALSE(dev->captured().empty());
    // Taking the maximum is enough because the test clips hold only positive samples.
    EXPECT_EQ(*std::max_element(dev->captured().begin(), dev->captured().end()), 0.f);
    // Switching back on brings the music back, but not a burst of the effects asked for meanwhile.
    AudioListener::pause = false;
    AudioListener::volume = 1.f;
    Frames(1);
    for (const Effect& e : kEffects) EXPECT_TRUE(OneShots(e.clip).empty()) << e.op;
    EXPECT_TRUE(sc->GetComponent<AudioSource>()->isPlaying());
}

TEST_F(SoundControllerTest, MissingClipsAndAMissingSourcePlayNothing) {
    SoundController* sc = MakeController();
    sc->carCrash = nullptr;
    // With its clip field null the operation plays nothing and the caller needs no check of its
    // own.
    sc->CarCrashSoundPlay();
    EXPECT_TRUE(OneShots("carCrash").empty());

    Engine::BuildScope scope;  // a second object holding only a controller and no audio source
    SoundController* bare = Make("Bare")->AddComponent<SoundController>();
    // The clip is present, so only the missing audio source can explain why nothing sounds.
    bare->heyYou = Dc("heyYou", 0.5f);
    bare->HeyYou();
    bare->IngameMusicPlay();
    EXPECT_TRUE(OneShots("heyYou").empty());
}

TEST_F(SoundControllerTest, TheFirstControllerClaimsTheRoleAndSurvivesSceneLoads) {
    // The test needs the role to be unclaimed, so this static must not carry over from an earlier
    // test.
    EXPECT_FALSE(SoundController::objCreated);
    SoundController* first = nullptr;
    LookupProbe* probe = nullptr;
    // The scene builders capture locals by reference. They run during the loads below, inside this
    // test, so first and probe are still alive when they are set.
    SceneManager::RegisterScene("Menu", [&] { first = MakeController(); });
    SceneManager::RegisterScene("Level", [&] {
        MakeController("SoundController (copy)");
        probe = Make("Caller")->AddComponent<LookupProbe>();
    });
    ASSERT_TRUE(engine->LoadSceneNow(SceneManager::GetSceneByName("Menu").buildIndex));
    // The Ref would test false if the survivor were wrongly destroyed, where the raw pointer could
    // not show it.
    Ref<SoundController> firstRef = first;
    EXPECT_TRUE(SoundController::objCreated);
    EXPECT_EQ(SoundController::Instance, first);
    EXPECT_EQ(first->gameObject().sceneHandle(), -1);
    Seconds(1.f);
    AudioSource* src = first->GetComponent<AudioSource>();
    const float t = src->time();

    SilentDevice* dev = AudioSystem::Get().silentDevice();
    // The capture starts before the load, so it spans the frames in which the copy exists. Had the
    // copy's source sounded as well, the peak would be near 0.2 instead of 0.1.
    dev->StartCapture();
    SceneManager::LoadScene("Level");
    Frames(1);  // the load runs at the end of this frame; the copy removes itself at the next
    ASSERT_TRUE(probe);
    Frames(1);
    // A caller starting in the frame the copy still existed found the survivor.
    EXPECT_TRUE(probe->started);
    EXPECT_EQ(probe->found, firstRef.Get());
    EXPECT_EQ(FindObjectsOfType<SoundController>().size(), 1u);
    ASSERT_TRUE(firstRef);
    EXPECT_EQ(SoundController::Instance, firstRef.Get());
    EXPECT_EQ(SoundController::Find(), firstRef.Get());
    // The music played on across the load.
    EXPECT_TRUE(src->isPlaying());
    EXPECT_GT(src->time(), t);
    // The copy's source, set to play the menu music too, never doubled it (one clip sounds at 0.1).
    EXPECT_NEAR(*std::max_element(dev->captured().begin(), dev->captured().end()), 0.1f, 1e-5f);
    int menuVoices = 0;
    // Each voice playing the menu music adds one, so the total also catches a second voice still
    // active after the copy has gone.
    for (const auto& v : AudioSystem::Get().ActiveVoices()) menuVoices += v.clip == "menu_music_clip";
    EXPECT_EQ(menuVoices, 1);
}

TEST_F(SoundControllerTest, ACopyInTheSameFrameNeverReplacesALiveInstance) {
    SoundController* first = MakeController();
    SoundController* copy = MakeController("Copy");
    EXPECT_EQ(SoundController::Instance, first);
    // The copy is only marked for destruction at this point and still exists. Both lookups below
    // must pass over it, or a caller in this frame would hold a controller about to vanish.
    EXPECT_TRUE(copy->gameObject().isDestroying());
    EXPECT_EQ(SoundController::Find(), first);
    EXPECT_EQ(FindObjectOfType<SoundController>(), first);
    Frames(1);
    EXPECT_EQ(FindObjectsOfType<SoundController>().size(), 1u);
}

TEST_F(SoundControllerTest, ACopyBecomesInstanceOnlyWhenTheOldOneIsGone) {
    // Here the two statics part ways. Destroying the holder empties Instance after a frame, but
    // objCreated stays set, so a later controller can fill Instance and still be on its way out.
    SoundController* first = MakeController();
    Destroy(first->gameObject());
    Frames(1);
    EXPECT_FALSE(SoundController::Instance);
    SoundController* late = MakeController("Late");
    // The role stays claimed, so the late copy still removes itself, but callers can reach it meanwhile.
    EXPECT_EQ(SoundController::Instance, late);
    EXPECT_TRUE(late->gameObject().isDestroying());
}

TEST_F(SoundControllerTest, BuiltInClipsFillEveryField) {
    // No audio source is added, since this test only reads the clip fields and plays nothing.
    SoundController* sc = Make("Sounds")->AddComponent<SoundController>();
    UseBuiltInClips(*sc);
    for (const Field& f : kFields) {
        ASSERT_TRUE(sc->*f.field) << f.name;
        EXPECT_GT((sc->*f.field)->length(), 0.f) << f.name;
    }
    EXPECT_EQ(sc->menu_music_clip->name(), "music_menu");
    EXPECT_EQ(sc->ingame_music_clip->name(), "music_game");
    EXPECT_EQ(sc->level_complete->name(), "level_complete");
    EXPECT_EQ(sc->game_over->name(), "game_over");
    // Nineteen fields, nineteen different clips.
    std::vector<const AudioClip*> seen;
    for (const Field& f : kFields) seen.push_back((sc->*f.field).get());
    // unique drops only equal neighbours, so the pointers are sorted first. It returns the end
    // only when nothing was dropped, that is when no two fields share a clip object. The
    // comparison is by pointer, so two separate clips with the same samples would still count as
    // different.
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
}

}  // namespace
}  // namespace sky::test
