// The police end to end in the real city: civilians run over while roaming bring a policeman who runs
// to the player over the navmesh and shoots; the player's death clears the police; a dead policeman
// brings a police car from a road node out of view, whose policeman gets out.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/core/bounds.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/camera.h"
#include "game/characters/civilian_damage.h"
#include "game/characters/player_damage.h"
#include "game/characters/police_shoot.h"
#include "game/level/biker_trigger.h"
#include "game/level/police_car.h"
#include "kit/hud/mini_map.h"
#include "kit/traffic/road_node.h"
#include "level_e2e_fixture.h"
#include "scenes/city/level_combat.h"

namespace sky {
namespace {

// Counts the vehicles that come into a rider's volume.
class VehicleContacts : public Behaviour {
public:
    void OnTriggerEnter(Collider& other) override { enters += other.CompareTag("Vehicle"); }
    int enters = 0;
};

class PoliceE2ETest : public LevelE2ETest {
protected:
    // Load the level, take a parked car to a straight street and run two people over in it on the
    // HUD's pedals, then get out with F. Leaves the player on foot beside the car.
    void RunTwoPeopleOver() {
        LoadLevel();
        // The timed offers of free roaming are not under test: keep them out of the chase's minutes.
        level->achievementTimer = level->adsTimer = 1e4f;
        damage = player->GetComponent<PlayerDamage>();
        ASSERT_NE(damage, nullptr);
        car = ParkedCar();
        ASSERT_NE(car, nullptr);
        const float roadX = scene->layout.roadX[5];
        const float z0 = scene->layout.roadZ[2] + 20.f;
        const Vector3 lane{roadX + scene->layout.laneWidth * 0.5f, 0.05f, 0};
        Place(*car, lane + Vector3(0, 0, z0), north);
        Frames(20);
        Seconds(3.f);  // the get-in lockout from the start
        GetInWithKeyboard(*car);
        ASSERT_EQ(level->playerState, PlayerState::CarDrive);
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE("civilian " + std::to_string(i + 1));
            kit::PedestrianControl* p =
                Pedestrian(lane + Vector3(0, 0, z0 + 70.f + 25.f * static_cast<float>(i)), i);
            const Vector3 at = p->transform().position();
            ASSERT_TRUE(Ride(
                *car, test::Course::To(at + north * 30.f), 18.f, [&] { return p->wasRunOver(); }, 15.f))
                << "the car missed";
        }
        // Brake to a stop on the keyboard, and out on foot.
        Input::FeedKey(KeyCode::S, true);
        const bool stopped = RunUntil([this] { return std::abs(car->forwardSpeed()) < 0.3f; }, 10.f);
        Input::FeedKey(KeyCode::S, false);
        ASSERT_TRUE(stopped);
        Seconds(3.f);
        Tap(KeyCode::F);
        Frames(5);
        ASSERT_EQ(level->playerState, PlayerState::Walk);
    }
    PoliceShoot* Cop() const {
        GameObject* c = level->police.Get();
        return c ? c->GetComponent<PoliceShoot>() : nullptr;
    }
    // Turn the view by dragging a finger across the right half of the screen, `pixels` to the right.
    void DragView(float pixels) {
        constexpr int64_t kFinger = 7300;
        Vector2 at{900, 360};
        Input::FeedTouch(kFinger, TouchAction::Down, at);
        Frames(1);
        for (float done = 0; done < pixels; done += 20.f) {
            at.x += 20.f;
            Input::FeedTouch(kFinger, TouchAction::Move, at);
            Frames(1);
        }
        Input::FeedTouch(kFinger, TouchAction::Up, at);
        Frames(1);
    }

    int Named(const std::string& name) const {
        int n = 0;
        for (const auto& go : engine->objects()) n += !go->isDestroying() && go->name() == name;
        return n;
    }

    const Vector3 north{0, 0, 1};
    kit::VehicleController* car = nullptr;
    PlayerDamage* damage = nullptr;
};

TEST_F(PoliceE2ETest, TwoRunOverBringAPolicemanWhoRunsInAndShootsOnceASecond) {
    RunTwoPeopleOver();
    EXPECT_EQ(level->killCounter, 2);
    ASSERT_EQ(PolicemenOnFoot(), 1);
    PoliceShoot* cop = Cop();
    ASSERT_NE(cop, nullptr);
    const float start = Distance(cop->transform().position(), player->transform().position());
    // The chase shows on the mini-map: a red blip for him.
    Frames(15);
    bool blip = false;
    for (const auto& m : Hud().miniMap->shownMarkers())
        blip |= m.marker && &m.marker->gameObject() == &cop->gameObject();
    EXPECT_TRUE(blip);
    // He runs over the navmesh: a path, and closer and closer.
    Frames(10);
    EXPECT_TRUE(cop->agent->hasPath() || cop->agent->pathPending());
    ASSERT_TRUE(RunUntil([&] { return cop->dist <= PoliceShoot::kShootRange; }, 150.f))
        << "he stopped " << cop->dist << " m away, having started " << start << " m away";
    EXPECT_EQ(cop->anim->GetInteger("Police"), 2);
    EXPECT_TRUE(cop->shouted);
    // Once a second, 2 hit points a shot: read halfway between shots.
    ASSERT_TRUE(RunUntil([&] { return damage->playerHealth < 100; }, 1.5f));
    Seconds(0.5f);
    AudioSystem::Get().ClearStartedClips();
    std::vector<float> health;
    for (int i = 0; i < 4; ++i) {
        health.push_back(damage->playerHealth);
        Seconds(1.f);
    }
    for (size_t i = 1; i < health.size(); ++i) EXPECT_FLOAT_EQ(health[i - 1] - health[i], 2.f) << i;
    // Four shots in the four seconds: each cracks once as it is fired and thuds once where it lands.
    const auto& started = AudioSystem::Get().startedClips();
    EXPECT_EQ(std::count(started.begin(), started.end(), "gunshot"), 4);
    EXPECT_EQ(std::count(started.begin(), started.end(), "hit"), 4);
    EXPECT_EQ(Hud().healthText->text, LevelManager::HealthText(damage->playerHealth));
}

TEST_F(PoliceE2ETest, DyingUnderFireFailsTheLevelAndRemovesEveryPolicemanAndNothingElse) {
    RunTwoPeopleOver();
    PoliceShoot* cop = Cop();
    ASSERT_NE(cop, nullptr);
    ASSERT_TRUE(RunUntil([&] { return cop->dist <= PoliceShoot::kShootRange; }, 150.f));
    // A bystander and every vehicle (the police cars parked at the posts are named "Police(Clone)" too)
    // must outlive the death.
    Pedestrian(player->transform().position() + Vector3(6, 0.05f, 0));
    std::vector<Ref<GameObject>> others;
    for (const auto& go : engine->objects())
        if (!go->isDestroying() &&
            (go->CompareTag("Human") ? go->name() != "Police(Clone)" : go->CompareTag("Vehicle")))
            others.emplace_back(go.get());
    ASSERT_GE(others.size(), 5u);
    damage->playerHealth = 4;  // two shots from the end
    ASSERT_TRUE(RunUntil([&] { return level->levelState == LevelState::Failed; }, 3.f));
    EXPECT_FLOAT_EQ(damage->playerHealth, 0);
    EXPECT_TRUE(level->playerKilledObj->activeSelf());
    EXPECT_EQ(player->GetComponent<Animator>()->GetInteger("Player"), 2);
    Frames(1);
    EXPECT_EQ(PolicemenOnFoot(), 0);
    size_t gone = 0;
    for (const Ref<GameObject>& o : others) gone += !o;
    EXPECT_EQ(gone, 0u) << "only the policemen on foot go";
    EXPECT_EQ(Named("Police(Clone)"), 4) << "the parked police cars";
    Click(ScreenButton("PlayerKilledPanel", "OkButton"));
    Seconds(1.1f);
    EXPECT_EQ(level->levelState, LevelState::Default);
    EXPECT_FLOAT_EQ(damage->playerHealth, 100);
    EXPECT_FALSE(damage->isDied);
}

TEST_F(PoliceE2ETest, AKilledPolicemanBringsAPoliceCarFromOutOfViewWhosePolicemanGetsOut) {
    RunTwoPeopleOver();
    PoliceShoot* cop = Cop();
    ASSERT_NE(cop, nullptr);
    ASSERT_TRUE(RunUntil([&] { return cop->dist <= PoliceShoot::kShootRange; }, 150.f));
    // The player ends looking back the way he came (south, away from the level's middle), so the
    // junctions round the level controller lie behind the camera.
    // Beaten to a blow from the end on the punch key, then the last punch with the view turned back.
    auto* health = cop->GetComponent<CivilianDamage>();
    test::KeyAttack punch(KeyCode::J);
    const test::FrameStep frames = [this](int n) { Frames(n); };
    ASSERT_TRUE(test::WalkUpAndAttack(*player, cop->gameObject(), punch, frames,
                                      [&] { return health->civilianHealth <= 20.f; }));
    ASSERT_FALSE(health->isDied);
    DragView(720);
    ASSERT_LT(Camera::main()->transform().forward().z, -0.5f);
    ASSERT_TRUE(
        test::WalkUpAndAttack(*player, cop->gameObject(), punch, frames, [&] { return health->isDied; }));
    Frames(1);
    std::vector<PoliceCar*> cars = FindObjectsOfType<PoliceCar>();
    ASSERT_EQ(cars.size(), 1u);
    PoliceCar* pc = cars[0];
    EXPECT_EQ(pc->gameObject().name(), "PoliceCar");
    EXPECT_EQ(level->violenceStar, 2);
    const Vector3 from = pc->transform().position();
    const float away = Distance(from, level->transform().position());
    EXPECT_GT(away, 25.f);
    EXPECT_LT(away, 105.f);
    Bounds b(from, {2, 2, 2});
    EXPECT_FALSE(Camera::main()->IsVisible(b)) << "it appears where the player cannot see";
    ASSERT_TRUE(RunUntil([&] { return pc->manOut; }, 40.5f));
    Ref<GameObject> man = pc->PoliceMan;
    ASSERT_TRUE(RunUntil([&] { return man && man->activeInHierarchy() && !man->transform().parent(); }, 4.f));
    EXPECT_EQ(man->name(), "Police(Clone)");
    EXPECT_FALSE(pc->fakeDriver->activeSelf());
    Seconds(1.f);
    auto* second = man->GetComponent<PoliceShoot>();
    EXPECT_TRUE(second->agent->isOnNavMesh()) << "he takes up the chase on foot";
}

TEST_F(PoliceE2ETest, AnAIRiderKnockedOffTwiceCountsOnce) {
    LoadLevel();
    level->achievementTimer = level->adsTimer = 1e4f;
    car = ParkedCar();
    ASSERT_NE(car, nullptr);
    const Vector3 lane{scene->layout.roadX[5] + scene->layout.laneWidth * 0.5f, 0.05f,
                       scene->layout.roadZ[2] + 20.f};
    Place(*car, lane, north);
    Frames(20);
    Seconds(3.f);
    GetInWithKeyboard(*car);
    ASSERT_EQ(level->playerState, PlayerState::CarDrive);
    // A motorbike of the traffic stands in the lane ahead with its rider on.
    GameObject* bike = Instantiate(city::AIMotorbikeTemplate(), lane + north * 40.f, LookRotation(north));
    Frames(3);
    Ref<GameObject> rider = bike->GetComponent<kit::VehicleController>()->aiDriver;
    ASSERT_TRUE(rider);
    auto* knocked = rider->GetComponent<bikerTrigger>();
    auto* contacts = rider->AddComponent<VehicleContacts>();
    const auto aim = [&] { return rider ? rider->transform().position() : car->transform().position(); };

    ASSERT_TRUE(Ride(
        *car, test::Course::Follow(aim), 8.f, [&] { return knocked->killcount; }, 15.f))
        << "the car did not reach the bike";
    EXPECT_EQ(rider->transform().parent(), nullptr) << "off the bike";
    EXPECT_EQ(level->killCounter, 1);
    EXPECT_EQ(level->civilianCounter, 1);
    // Back off, and run into him again where he lies.
    const int first = contacts->enters;
    Input::FeedKey(KeyCode::S, true);
    Seconds(2.f);
    Input::FeedKey(KeyCode::S, false);
    ASSERT_TRUE(Ride(
        *car, test::Course::Follow(aim), 6.f, [&] { return contacts->enters > first; }, 15.f))
        << "the car did not come back to him";
    Frames(5);
    EXPECT_EQ(level->killCounter, 1) << "counted once";
    EXPECT_EQ(level->civilianCounter, 1);
}

}  // namespace
}  // namespace sky
