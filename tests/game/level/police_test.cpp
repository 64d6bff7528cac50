// The police response of the level controller: policemen from the posts, violence stars, police cars.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "kit/pedestrians/pedestrian_events.h"
#include "kit/traffic/ai_spawner.h"
#include "kit/traffic/ai_vehicle.h"
#include "kit/traffic/road_node.h"
#include "level_fixture.h"

namespace sky::test {
namespace {

// Checks how the level controller answers violence, first with policemen on foot and then with
// police cars. Kills reach the level through the kit's pedestrian event and raise its counters,
// and a later frame turns two civilian kills into one policeman at a post and a step up in
// violence. The stars are read from the level's images, while violenceStar holds the level that
// picks the next one. The car fixture builds on the first one and adds ground, a camera, a traffic
// spawner and road nodes, so that a car's arrival depends on which nodes the camera sees.
class PoliceTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        Frames(1);  // the level starts and binds the kit's reports
    }

    // A civilian beaten to death, reported the way the kit's pedestrian death does.
    void KillCivilian() {
        // The event only reaches the level once its first frame has bound it, which is why SetUp
        // runs one before any test can call this.
        GameObject* body = Make("Civilian");
        body->SetTag("Human");
        kit::PedestrianEvents::Get().died.Invoke(*body);
    }
    std::vector<bool> Stars() const {
        std::vector<bool> on;
        for (const auto& s : level->policeActiveImg) on.push_back(s->activeSelf());
        return on;
    }
    // The pointers are borrowed from the engine's list, so they hold only until the object is
    // destroyed. Fetch the list again after running frames that may remove someone.
    std::vector<GameObject*> Policemen() const {
        std::vector<GameObject*> out;
        for (const auto& go : engine->objects())
            if (!go->isDestroying() && go->name() == "Police(Clone)") out.push_back(go.get());
        return out;
    }
    // Compares positions exactly, so it only works right after the spawn, before the man has moved
    // from his post.
    bool AtAPost(const GameObject* man) const {
        for (const auto& post : level->policeManInst)
            if (man->transform().position() == post->transform().position()) return true;
        return false;
    }
};

TEST_F(PoliceTest, TwoCivilianKillsSpawnOnePolicemanAndLightTheFirstStarForTenSeconds) {
    LogCapture log;
    // Set beforehand so that the false expected below can only come from the spawn.
    level->isDead = true;
    KillCivilian();
    Frames(2);
    EXPECT_TRUE(Policemen().empty()) << "one kill is not enough";
    KillCivilian();
    Frames(1);
    ASSERT_EQ(Policemen().size(), 1u);
    GameObject* man = Policemen()[0];
    EXPECT_TRUE(AtAPost(man));
    EXPECT_EQ(level->police.Get(), man);
    EXPECT_TRUE(man->CompareTag("Human"));
    EXPECT_FALSE(level->isDead);
    // Only the count towards the next policeman starts over. The kill total keeps running, so it
    // stays at 2.
    EXPECT_EQ(level->civilianCounter, 0);
    EXPECT_EQ(level->killCounter, 2);
    EXPECT_EQ(Stars(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(level->violenceStar, 1);
    EXPECT_TRUE(log.Contains("Police Activate"));
    EXPECT_TRUE(log.Contains("violenceStar :1"));

    // Together with the frame already run this stays just short of 10 s, and the next 0.3 s steps
    // past it.
    Seconds(9.8f);
    EXPECT_TRUE(level->policeActiveImg[0]->activeSelf());
    Seconds(0.3f);
    EXPECT_FALSE(level->policeActiveImg[0]->activeSelf()) << "dark 10 s after the spawn";

    KillCivilian();
    KillCivilian();
    Frames(1);
    EXPECT_EQ(Policemen().size(), 2u);
    // The first star went dark before these kills, so the second is lit alone. Stars do not add up
    // from one spawn to the next.
    EXPECT_EQ(Stars(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(level->violenceStar, 2);
    EXPECT_TRUE(log.Contains("violenceStar :2"));
}

TEST_F(PoliceTest, NoPolicemanWhileFlyingOrDuringAMission) {
    struct Case {
        const char* what;
        LevelState state;
        PlayerState mode;
    };
    const Case cases[] = {
        {"flying", LevelState::Default, PlayerState::Fly},
        {"route mission", LevelState::Start, PlayerState::Walk},
        {"flying mission", LevelState::FlyingMission, PlayerState::Walk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        level->levelState = c.state;
        level->playerState = c.mode;
        // The count is set straight to the threshold, so the mode or the mission is the only thing
        // holding the policeman back. It must still be 2 afterwards, as the last step relies on
        // it.
        level->civilianCounter = 2;
        Frames(2);
        EXPECT_TRUE(Policemen().empty());
        EXPECT_EQ(level->civilianCounter, 2);
    }
    level->levelState = LevelState::Default;
    level->playerState = PlayerState::Walk;
    Frames(1);
    EXPECT_EQ(Policemen().size(), 1u) << "roaming again, the count left over calls him";
}

TEST_F(PoliceTest, SpawnerWithoutTemplateStillResetsTheCountAndRaisesNothing) {
    // An empty template leaves nothing to copy. The count of 5 is still dropped to 0, not lowered
    // by two, while the violence stays where it was.
    level->policeMan = Template{};
    level->civilianCounter = 5;
    level->PoliceManSpawner();
    EXPECT_EQ(level->civilianCounter, 0);
    EXPECT_EQ(level->violenceStar, 0);
    EXPECT_EQ(Stars(), (std::vector<bool>{false, false, false}));
    Seconds(10.1f);  // the delayed darkening with no star lit is harmless
    EXPECT_EQ(Stars(), (std::vector<bool>{false, false, false}));
}

TEST_F(PoliceTest, ViolenceStarsFollowTheTable) {
    struct Row {
        int shown;
        int after;
        int darkened;
    };
    // IncreaseViolence lights the star at the current level and then raises the level, up to 2.
    // deactivated darkens the star one below the new level. From level 1, star 1 lights, the level
    // becomes 2 and star 1 goes dark. From level 2, star 2 lights, the level stays 2 and the call
    // darkens star 1, which is dark already, so star 2 remains.
    const Row rows[] = {{0, 1, 0}, {1, 2, 1}, {2, 2, 1}, {2, 2, 1}};
    level->deactivated();  // at level 0: nothing to darken
    EXPECT_EQ(Stars(), (std::vector<bool>{false, false, false}));
    int call = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(++call);
        level->IncreaseViolence();
        // Built anew for each row, so a star left over from an earlier row fails the check.
        std::vector<bool> expected(3, false);
        expected[static_cast<size_t>(r.shown)] = true;
        EXPECT_EQ(Stars(), expected);
        EXPECT_EQ(level->violenceStar, r.after);
        level->deactivated();
        expected[static_cast<size_t>(r.darkened)] = false;
        EXPECT_EQ(Stars(), expected);
    }
    EXPECT_TRUE(level->policeActiveImg[2]->activeSelf()) << "the third star stays lit";
}

// ---- police cars ----

class PoliceCarTest : public PoliceTest {
protected:
    void SetUp() override {
        PoliceTest::SetUp();
        GameObject* ground = Make("Ground");
        // The box is one unit thick and centred half a unit down, which puts the road surface at y
        // = 0.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({600, 1, 600});
        spawner = Make("AISpawner")->AddComponent<kit::AISpawner>();
        GameObject* cam = Make("MainCamera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();  // at the origin, looking along +Z
        level->policeCar = {Template{"PoliceCarTemplate", [](GameObject& car) { car.SetTag("Vehicle"); }}};
        // In view within the ring; out of view but too near or too far.
        for (const Vector3& at : {Vector3(0, 1, 50), Vector3(20, 1, 80), Vector3(0, 1, -20),
                                  Vector3(0, 1, -150), Vector3(-20, 1, 40)})
            MakeNode(at);
        // Lets the new nodes, camera and spawner take part in a frame before a test asks for a
        // car.
        Frames(1);
    }
    kit::RoadNode* MakeNode(const Vector3& at) {
        GameObject* go = Make("Node");
        go->transform().SetPosition(at);
        return go->AddComponent<kit::RoadNode>();
    }

    kit::AISpawner* spawner = nullptr;
    Camera* camera = nullptr;
};

TEST_F(PoliceCarTest, EveryNodeOfTheRingInViewSendsNoCar) {
    // Checks the premise first: the node at z = 50 is in the camera's view and the one behind it
    // at z = -20 is not. Otherwise the missing car could have another cause.
    ASSERT_TRUE(camera->IsVisible(Bounds({0, 1, 50}, {2, 2, 2})));
    ASSERT_FALSE(camera->IsVisible(Bounds({0, 1, -20}, {2, 2, 2})));
    LogCapture log;
    level->SpawnPolicarCar();
    Frames(1);
    EXPECT_TRUE(log.Contains("SpawnPolicarCar"));
    // The request itself is logged, but the search ends before a car is made, so the violence is
    // not raised either.
    EXPECT_FALSE(log.Contains("InstantiatePoliceCar"));
    EXPECT_EQ(CountNamed("PoliceCar"), 0);
    EXPECT_EQ(level->violenceStar, 0);
    EXPECT_EQ(Stars(), (std::vector<bool>{false, false, false}));
}

TEST_F(PoliceCarTest, ANodeOutOfSightInTheRingSendsOneCarAndRaisesTheViolence) {
    // Behind the camera and about 61 units away, so it lies between the node that is too near at
    // 20 and the one too far at 150. It is the only one that is both in the ring and out of sight.
    MakeNode({10, 1, -60});
    Frames(1);
    LogCapture log;
    level->SpawnPolicarCar();
    Frames(1);
    EXPECT_TRUE(log.Contains("InstantiatePoliceCar"));
    ASSERT_EQ(CountNamed("PoliceCar"), 1);
    GameObject* car = FindGameObject("PoliceCar");
    const Vector3 p = car->transform().position();
    EXPECT_NEAR(p.z, -60.f, 3.f);
    EXPECT_NEAR(p.x, 10.f, 3.f);
    EXPECT_NEAR(p.y, 1.f, 0.1f) << "one unit above the road under the node";
    auto* ai = car->GetComponent<kit::AIVehicle>();
    ASSERT_NE(ai, nullptr);
    EXPECT_EQ(ai->target.Get(), player);
    EXPECT_EQ(level->violenceStar, 1);
    EXPECT_EQ(Stars(), (std::vector<bool>{true, false, false}));
}

TEST_F(PoliceCarTest, WithoutTheTrafficSpawnerNothingComes) {
    MakeNode({10, 1, -60});
    // The same node brought a car in the test above, so the missing spawner is the only
    // difference. No car also means no star.
    Destroy(spawner->gameObject());
    Frames(1);
    level->SpawnPolicarCar();
    Frames(1);
    EXPECT_EQ(CountNamed("PoliceCar"), 0);
    EXPECT_EQ(level->violenceStar, 0);
}

}  // namespace
}  // namespace sky::test
