// Fighting on foot in the real city, through the player's own controls: walking up to people and
// beating them with the HUD's buttons and the keys, their floating bars, the kill counts and the police
// they bring, a stunned policeman, and the placed civilians' alarm.
#include <gtest/gtest.h>

#include <functional>

#include "city_fixture.h"
#include "engine/anim/animator.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "game/characters/character_behaviour.h"
#include "game/characters/civilian_damage.h"
#include "game/characters/enemy_locator.h"
#include "game/characters/player_damage.h"
#include "game/level/constant.h"
#include "game/level/level_manager.h"
#include "kit/character/character_rig.h"
#include "kit/hud/in_game_ui.h"
#include "kit/pedestrians/pedestrian_control.h"
#include "kit/pedestrians/pedestrian_spawner.h"
#include "scenes/city/level_fighting.h"
#include "scenes/city/level_setup.h"
#include "support/pilots.h"

namespace sky {
namespace {

using kit::HudButton;

class FightingE2ETest : public test::CityFixture {
protected:
    // The game's city with its level set-up, the player standing free on the pavement of the first
    // start position; no traffic, and no people unless asked for.
    void LoadLevel(int pedestrians = 0) {
        city::CityOptions o = city::GameplayCityOptions();
        o.trafficCars = 0;
        o.pedestrians = pedestrians;
        scene = &Load(o);
        Frames(2);
        level = city::LevelSetup::Current().level.Get();
        player = scene->player.Get();
        start = scene->playerStarts.front()->transform().position();
        player->transform().SetPosition(start);
        Frames(5);
    }
    const test::FrameStep frames = [this](int n) { Frames(n); };

    // A pedestrian of the city's own kind (health, bar, pedestrian control) standing `ahead` metres up
    // the pavement from the first start; it does not wander off.
    GameObject* Pedestrian(float ahead) {
        GameObject* go = nullptr;
        {
            Engine::BuildScope build;
            go = Instantiate(scene->pedestrians->pedestrianTemplates.front(), start + Vector3(0, 0, ahead),
                             Euler(0, 180, 0));
            go->GetComponent<kit::PedestrianControl>()->wander = false;
        }
        Frames(2);
        return go;
    }
    static CivilianDamage& Health(GameObject& go) { return *go.GetComponent<CivilianDamage>(); }
    static EnemyLocator& Bar(GameObject& go) { return *go.GetComponent<EnemyLocator>(); }
    Button& HudButtonOf(HudButton b) { return *scene->hud->button(b); }
    int CashPickUps() const {
        int n = 0;
        for (const auto& o : engine->objects())
            if (o->name() == "CashPickUp(Clone)" && !o->isDestroying()) ++n;
        return n;
    }
    // Beat `target` with `attack` until he dies.
    ::testing::AssertionResult BeatToDeath(GameObject& target, test::AttackControl& attack) {
        CivilianDamage* h = &Health(target);
        return test::WalkUpAndAttack(*player, target, attack, frames, [h] { return h->isDied; });
    }

    city::CityScene* scene = nullptr;
    LevelManager* level = nullptr;
    GameObject* player = nullptr;
    Vector3 start{0, 0, 0};
};

TEST_F(FightingE2ETest, PunchingAPedestrianOnTheHudButtonKillsHimOnceAndLeavesCash) {
    LoadLevel();
    GameObject* man = Pedestrian(6);
    Ref<GameObject> body(man);
    test::TouchAttack punch(HudButtonOf(HudButton::Punch));
    const int wallet = Constant::GetTotalCash();
    int blows = 0;
    float last = 100;
    ASSERT_TRUE(test::WalkUpAndAttack(*player, *man, punch, frames, [&] {
        if (Health(*man).civilianHealth < last) ++blows, last = Health(*man).civilianHealth;
        return Health(*man).isDied;
    }));
    EXPECT_EQ(blows, 5) << "100 hit points, 20 a punch";
    EXPECT_EQ(level->killCounter, 1);
    EXPECT_EQ(level->civilianCounter, 1);
    // The cash left at the body lands at the player's feet: it is on the ground or in the wallet.
    Frames(2);
    const int gained = Constant::GetTotalCash() - wallet;
    EXPECT_EQ(CashPickUps() + (gained > 0 ? 1 : 0), 1);
    EXPECT_TRUE(gained == 0 || (gained >= 100 && gained < 500)) << gained;
    // More punches on the body count nothing more.
    ASSERT_TRUE(body);
    Input::FeedKey(KeyCode::J, true);
    Seconds(1.5f);
    Input::FeedKey(KeyCode::J, false);
    EXPECT_EQ(level->killCounter, 1);
    EXPECT_EQ(CashPickUps() + (Constant::GetTotalCash() > wallet ? 1 : 0), 1);
}

TEST_F(FightingE2ETest, TwoPedestriansBeatenOnTheKeysBringThePolice) {
    LoadLevel();
    test::KeyAttack punch(KeyCode::J);
    test::KeyAttack kick(KeyCode::K);
    GameObject* first = Pedestrian(6);
    ASSERT_TRUE(BeatToDeath(*first, punch));
    EXPECT_FALSE(level->police) << "one civilian is not enough";
    GameObject* second = Pedestrian(12);
    ASSERT_TRUE(BeatToDeath(*second, kick));
    Frames(2);
    EXPECT_EQ(level->killCounter, 2);
    ASSERT_TRUE(level->police) << "the second kill calls a policeman";
    EXPECT_EQ(level->police->name(), "Police(Clone)");
    EXPECT_EQ(level->civilianCounter, 0);
    EXPECT_TRUE(scene->hud->stars[0]->activeSelf());
}

TEST_F(FightingE2ETest, AHeldButtonRepeatsTheComboAtTheRigsPaceAlternatingHands) {
    LoadLevel();
    auto* rig = player->GetComponent<kit::CharacterRig>();
    int rights = 0, lefts = 0;
    rig->AddEventListener([&](std::string_view e) {
        rights += e == "RightHandPunchEnable";
        lefts += e == "LeftHandPunchEnable";
    });
    test::TouchAttack punch(HudButtonOf(HudButton::Punch));
    punch.Hold(true);
    Seconds(2.1f);
    punch.Hold(false);
    Seconds(0.5f);
    // A punch takes 0.42 s and the next waits for the second half of the one before: five in 2.1 s.
    EXPECT_GE(rights + lefts, 4);
    EXPECT_LE(rights + lefts, 6);
    EXPECT_LE(std::abs(rights - lefts), 1) << "the hands take turns";
}

TEST_F(FightingE2ETest, AStruckPedestriansBarShowsOverHisHeadAndFades) {
    LoadLevel();
    GameObject* man = Pedestrian(6);
    EnemyLocator& bar = Bar(*man);
    ASSERT_TRUE(bar.HP);
    EXPECT_FALSE(bar.HP->activeSelf()) << "hidden until hit";
    test::KeyAttack punch(KeyCode::J);
    ASSERT_TRUE(test::WalkUpAndAttack(*player, *man, punch, frames,
                                      [&] { return Health(*man).civilianHealth < 100; }));
    Frames(1);
    EXPECT_TRUE(bar.HP->activeSelf());
    EXPECT_GT(bar.CG->alpha, 0.9f);
    EXPECT_FLOAT_EQ(bar.Bar->fillAmount, Health(*man).civilianHealth / 100.f);
    EXPECT_EQ(bar.HP->transform().parent(), &scene->canvas->transform()) << "on the HUD canvas";
    // Over the head: above the head's point on the screen.
    const Vector3 head =
        Camera::main()->WorldToScreenPoint(man->transform().position() + Vector3(0, 1.7f, 0));
    EXPECT_GT(bar.HP->transform().position().y, static_cast<float>(Screen::height()) - head.y);
    Seconds(1.05f);
    EXPECT_EQ(bar.CG->alpha, 0.f);
    EXPECT_FALSE(bar.HP->activeSelf());
}

TEST_F(FightingE2ETest, PunchesIntoTheAirHurtNobody) {
    LoadLevel();
    GameObject* man = Pedestrian(6);
    // Side by side, 2 m apart: every punch goes past him.
    player->transform().SetPositionAndRotation(man->transform().position() + Vector3(2, 0, 0), kIdentity);
    Frames(2);
    test::TouchAttack punch(HudButtonOf(HudButton::Punch));
    punch.Hold(true);
    Seconds(2);
    punch.Hold(false);
    EXPECT_EQ(Health(*man).civilianHealth, 100.f);
    EXPECT_FALSE(Bar(*man).HP->activeSelf());
    EXPECT_EQ(level->killCounter, 0);
}

TEST_F(FightingE2ETest, AKickedPolicemanIsStunnedAndWalksAgainHalfASecondAfterTheFootLeaves) {
    LoadLevel();
    level->PoliceManSpawner();
    GameObject* cop = level->police.Get();
    ASSERT_NE(cop, nullptr);
    // Met on his own pavement.
    player->transform().SetPosition(cop->transform().position() + cop->transform().forward() * 4.f);
    Frames(3);
    auto* anim = cop->GetComponent<Animator>();
    float footLeft = -1;  // game time the kicking foot's volume closed
    player->GetComponent<kit::CharacterRig>()->AddEventListener([&](std::string_view e) {
        if (e.ends_with("FootKickDisable") && anim->GetInteger("Civilian") == 1) footLeft = Time::time();
    });
    test::KeyAttack kick(KeyCode::K);
    ASSERT_TRUE(test::WalkUpAndAttack(*player, *cop, kick, frames, [&] {
        return anim->GetInteger("Civilian") == 1;
    })) << "the foot never reached him";
    // Let go: the move plays out and the foot comes back.
    bool sawRecovering = false;
    for (int i = 0; i < 200 && anim->GetInteger("Civilian") != 0; ++i) {
        Frames(1);
        sawRecovering |= anim->GetInteger("Civilian") == 3;
    }
    EXPECT_EQ(anim->GetInteger("Civilian"), 0) << "he walks again";
    ASSERT_GE(footLeft, 0.f);
    EXPECT_NEAR(Time::time() - footLeft, 0.5f, 0.05f) << "half a second after the foot left";
    EXPECT_FALSE(sawRecovering) << "the latest policeman skips the recovering pose";
    EXPECT_LT(Health(*cop).civilianHealth, 100.f);
    EXPECT_FALSE(Health(*cop).isDied);
}

TEST_F(FightingE2ETest, TheSwordShowsWhileItIsTheChosenAttackAndCutsDeep) {
    LoadLevel();
    Transform* sword = player->transform().FindDeep("Sword");
    ASSERT_NE(sword, nullptr);
    EXPECT_FALSE(sword->gameObject().activeSelf()) << "put away until chosen";
    GameObject* man = Pedestrian(6);
    test::TouchAttack swing(HudButtonOf(HudButton::Sword));
    int blows = 0;
    float last = 100;
    ASSERT_TRUE(test::WalkUpAndAttack(*player, *man, swing, frames, [&] {
        if (Health(*man).civilianHealth < last) ++blows, last = Health(*man).civilianHealth;
        return Health(*man).isDied;
    }));
    EXPECT_TRUE(sword->gameObject().activeSelf());
    EXPECT_EQ(blows, 2) << "50 a cut";
    // A punch puts it away (once the swing that was playing has ended).
    Input::FeedKey(KeyCode::J, true);
    Seconds(0.8f);
    Input::FeedKey(KeyCode::J, false);
    EXPECT_FALSE(sword->gameObject().activeSelf());
}

TEST_F(FightingE2ETest, PlacedCiviliansReactToAFightNearbyAndCalmDownAfterwards) {
    LoadLevel(1);
    std::vector<CharacterBehaviour*> placed;
    for (const auto& o : engine->objects())
        if (auto* cb = o->GetComponent<CharacterBehaviour>()) placed.push_back(cb);
    ASSERT_GE(placed.size(), 8u);
    // The talking pair by the first start.
    CharacterBehaviour* talker = nullptr;
    for (CharacterBehaviour* cb : placed)
        if (Distance(cb->transform().position(), start) < 12.f &&
            cb->Stand == CharacterBehaviour::standing::Talking_1)
            talker = cb;
    ASSERT_NE(talker, nullptr);
    auto* anim = talker->GetComponent<Animator>();
    EXPECT_TRUE(anim->GetBool("CanStand"));
    EXPECT_EQ(anim->GetFloat("Stand_ID"), 8.f) << "talking";
    // Walking past with A held (left) does not alert anyone.
    Input::FeedKey(KeyCode::A, true);
    Seconds(0.3f);
    Input::FeedKey(KeyCode::A, false);
    EXPECT_FALSE(talker->Alert);
    // A punch thrown nearby does: look around, hands up, then down on the knees.
    Input::FeedKey(KeyCode::J, true);
    Frames(5);
    Input::FeedKey(KeyCode::J, false);
    EXPECT_TRUE(talker->Alert);
    EXPECT_EQ(anim->GetFloat("Stand_ID"), 1.f);
    Seconds(3.2f);
    EXPECT_EQ(anim->GetFloat("Stand_ID"), 3.f);
    Seconds(20);
    EXPECT_FALSE(talker->Alert) << "calm again after a quiet while";
    EXPECT_EQ(anim->GetFloat("Stand_ID"), 8.f);
}

}  // namespace
}  // namespace sky
