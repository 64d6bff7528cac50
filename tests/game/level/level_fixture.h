/*
 * Builds a complete, silent level in memory and leaves its controller one frame short of starting,
 * so a derived test can still change fields first. SetUp makes the ads manager, sound, player and
 * pick-ups before the level, and MakeLevel wires none of them: the controller finds them itself
 * when it starts. Tests then set fields or press buttons on the level, run frames, and read the
 * outcome through small helpers for frozen bodies, visible panels and started clips.
 */
#pragma once
// A small open-city level for the level controller's tests: the controller on a root with its screens,
// HUD texts, violence stars, police posts, five start positions, a player with health, a sound
// controller with short clips and an ads manager over the fake SDK. Fields are wired before Awake, the
// way a scene does; the level starts on the first frame.
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/prefs.h"
#include "engine/ui/text.h"
#include "game/ads/ads_fixture.h"
#include "game/ads/analytics_record.h"
#include "game/audio/sound_controller.h"
#include "game/core/prefs_keys.h"
#include "game/level/level_manager.h"
#include "game/level/pick_up_manager.h"
#include "support/stand_ins.h"

namespace sky::test {

class LevelFixture : public AdsFixture {
protected:
    // The base fixture comes first because the helpers below create objects in the engine it sets
    // up. The analytics record outlives a single test, so it is cleared before anything here can
    // add to it.
    void SetUp() override {
        AdsFixture::SetUp();
        AnalyticsRecord::Clear();
        ads = MakeManager();
        sound = MakeSound();
        MakePlayer();
        MakePickUps();
        level = MakeLevel();
    }

    // Short silent clips, named after their fields so the audio log tells which one played.
    static AudioClipPtr Clip(const std::string& name) {
        // One channel of 480 samples at 48,000 per second lasts 10 ms.
        return MakeClip(name, 1, 48000, std::vector<float>(480, 0.f));
    }

    SoundController* MakeSound() {
        // The scope lasts until the function returns, so the clips are in place before the
        // controller's Awake runs.
        Engine::BuildScope build;
        GameObject* go = Make("SoundController");
        go->AddComponent<AudioSource>();
        auto* sc = go->AddComponent<SoundController>();
        // 48,000 * 4 samples make four seconds, long enough for a test to find the music still
        // playing some frames after the start.
        sc->ingame_music_clip = MakeClip("ingame_music_clip", 1, 48000, std::vector<float>(48000 * 4, 0.f));
        sc->btn_sound_clip = Clip("btn_sound_clip");
        sc->type_Writer_Sound = Clip("type_Writer_Sound");
        sc->game_over = Clip("game_over");
        sc->level_complete = Clip("level_complete");
        return sc;
    }

    // Virtual so that a derived fixture can supply another player. SetUp runs after construction,
    // so the override is the one called; it has to fill player, health and anim.
    virtual void MakePlayer() {
        player = test::MakePlayer({.body = StandInBody::None});
        health = player->AddComponent<PlayerHealth>();
        anim = player->AddComponent<Animator>();
    }

    void MakePickUps() {
        pickUps = Make("PickUpManager")->AddComponent<PickUpManager>();
        pickUps->cashPickUp = Template{"CashPickUp", [](GameObject&) {}};
    }

    // Parents the panel to root, so root must be set before the first call. The name matters too,
    // as tests look panels up with Find.
    GameObject* Panel(const std::string& name, bool active = false) {
        GameObject* go = Make(name, &root->transform());
        go->SetActive(active);
        return go;
    }
    Text* MakeText(const std::string& name) { return Make(name, &root->transform())->AddComponent<Text>(); }

    LevelManager* MakeLevel() {
        Engine::BuildScope build;
        root = Make("Level");
        auto* lm = root->AddComponent<LevelManager>();
        // Panels the level start must hide are created visible, and GamePlayPanel hidden, so the
        // start test sees a real change in each.
        lm->ObjectivePanel = Panel("ObjectivePanel", true);
        lm->GamePlayPanel = Panel("GamePlayPanel");
        lm->okbutton = Panel("okbutton", true);
        lm->pausePanel = Panel("pausePanel", true);
        lm->gameOverObj = Panel("gameOverObj", true);
        lm->gameOverObj1 = Panel("gameOverObj1");
        lm->levelCompleteObj = Panel("levelCompleteObj", true);
        lm->playerKilledObj = Panel("playerKilledObj", true);
        lm->loadingObj = Panel("loadingObj", true);
        lm->removeAdsPanel = Panel("removeAdsPanel", true);
        lm->achievementPopupPanel = Panel("achievementPopupPanel", true);
        lm->rampageKillImg = Panel("rampageKillImg", true);
        lm->killCivilians = Panel("killCivilians", true);
        lm->CivilianKillImage = Panel("CivilianKillImage");
        for (int i = 0; i < 3; ++i) lm->policeActiveImg.push_back(Panel("Star" + std::to_string(i)));
        lm->LevelObjtxt = MakeText("LevelObjtxt");
        lm->killsTxt = MakeText("killsTxt");
        lm->healthTxt = MakeText("healthTxt");
        lm->cashTxt = MakeText("cashTxt");
        lm->rmpgKillTxt = MakeText("rmpgKillTxt");
        lm->achievementTxt = MakeText("achievementTxt");
        for (int i = 0; i < 5; ++i) {
            GameObject* pos = Make("PlayerPos" + std::to_string(i));
            // Positions stand at x = 100, 110, 120, 130 and 140, which lets a test work the index
            // back from the player's x.
            pos->transform().SetPosition({100.f + 10.f * static_cast<float>(i), 0, 0});
            lm->PlayerPos.push_back(pos);
        }
        for (int i = 0; i < 2; ++i) {
            GameObject* post = Make("PolicePost" + std::to_string(i));
            post->transform().SetPosition({0, 0, -200.f - 20.f * static_cast<float>(i)});
            lm->policeManInst.push_back(post);
        }
        lm->policeMan = Template{"Police", [](GameObject& man) { man.SetTag("Human"); }};
        for (int i = 0; i < 5; ++i) lm->achievementMsg.push_back("Achievement " + std::to_string(i));
        // Texts are numbered from 1 but stored from 0: objective 4 is LevelObj[3].
        for (int i = 0; i < 12; ++i) lm->LevelObj.push_back("Objective " + std::to_string(i + 1));
        lm->skyBoxMaterials = {std::make_shared<Material>(), std::make_shared<Material>()};
        return lm;
    }

    // A vehicle with a rigid body, as the one at hand (what the kit's door reports).
    GameObject* MakeVehicle(const std::string& name = "Car") {
        // The caller still has to assign the result to level->tempVehicle; until then the
        // controller does not know this vehicle.
        GameObject* car = Make(name);
        car->SetTag("Vehicle");
        car->AddComponent<BoxCollider>();
        car->AddComponent<Rigidbody>();
        return car;
    }
    static bool Frozen(GameObject* vehicle) { return vehicle->GetComponent<Rigidbody>()->isKinematic(); }

    // Return how many times the clip was started.
    static int Played(const std::string& clip) {
        int n = 0;
        for (const std::string& c : AudioSystem::Get().startedClips()) n += c == clip;
        return n;
    }
    // Reads the object's own flag, whatever its parents' state, and gives false for an empty
    // reference.
    static bool Active(const Ref<GameObject>& r) { return r && r->activeSelf(); }
    // Return how many live objects carry this name.
    int CountNamed(const std::string& name) const {
        int n = 0;
        // Destroyed objects can stay listed until a frame has run, so those on their way out are
        // not counted.
        for (const auto& go : engine->objects()) n += !go->isDestroying() && go->name() == name;
        return n;
    }

    AdsManager* ads = nullptr;
    SoundController* sound = nullptr;
    GameObject* player = nullptr;
    PlayerHealth* health = nullptr;
    Animator* anim = nullptr;
    PickUpManager* pickUps = nullptr;
    GameObject* root = nullptr;
    LevelManager* level = nullptr;
};

}  // namespace sky::test
