/*
 * Checks the two ways a spawner puts AI vehicles on the road. A police car is set above the ground
 * found under a node, turned to the player and already driving, while an ATV is placed under an
 * owner and stays parked until its AI is enabled. Both calls return null when they have nothing to
 * build from, and the tests then look for side effects. Driving is proved by running physics steps
 * and measuring where the vehicle ends up.
 */
#include <set>

#include "engine/core/random.h"
#include "kit/traffic/ai_spawner.h"
#include "traffic_fixture.h"

namespace sky::test {
namespace {

using kit::AISpawner;
using kit::AIVehicle;
using kit::RoadNode;

class AISpawnerTest : public TrafficFixture {
protected:
    void SetUp() override {
        TrafficFixture::SetUp();
        spawner = Make("AISpawner")->AddComponent<AISpawner>();
    }
    // Two kinds of police car, told apart by their name before the spawner renames them.
    std::vector<Template> PoliceTemplates() {
        auto marked = [](kit::CarKind kind, const char* mark) {
            Template t = kit::WithAIVehicle(kit::CarTemplate(kind),
                                            {.speed = 18, .obeyJunctions = false, .seatDriver = false});
            // The capture copies the old build function before the assignment replaces it, so the
            // wrapper calls the original and not itself.
            t.build = [build = t.build, mark](GameObject& root) {
                build(root);
                // The mark is a child object, so it can still be found after the car itself has
                // been renamed.
                CreateGameObject(mark, &root.transform());
            };
            return t;
        };
        return {marked(kit::CarKind::Police, "MarkA"), marked(kit::CarKind::Sedan, "MarkB")};
    }
    AISpawner* spawner = nullptr;
};

TEST_F(AISpawnerTest, IsTheSceneSingleton) {
    EXPECT_EQ(AISpawner::Instance, spawner);
    Make("Second")->AddComponent<AISpawner>();
    EXPECT_EQ(AISpawner::Instance, spawner) << "the first one stays";
    // The second spawner is still alive, yet Instance goes to null: the role is not handed on.
    Destroy(spawner->gameObject());
    Frames(1);
    EXPECT_EQ(AISpawner::Instance, nullptr);
}

TEST_F(AISpawnerTest, PoliceCarStandsOneUnitAboveTheRoadUnderTheNodeFacingThePlayer) {
    MakeGrid();
    RoadNode* node = Node(1, 1);
    // The node floats 5 m up, so a ray stopped by the node's own trigger would put the car at 4 m.
    node->transform().SetPosition({0, 5, 0});
    // The offset from the node makes a 3-4-5 triangle, 50 m long, so the expected heading is (0.8,
    // 0, 0.6).
    GameObject* player = MakePlayer({40, 0, 30});
    GameObject* car = spawner->CreatePoliceCar(*node, PoliceTemplates(), player);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->name(), "PoliceCar");
    const Vector3 p = car->transform().position();
    EXPECT_NEAR(p.y, 1.f, 1e-3f) << "one unit above the ground's top";

    // Turned towards the player, level.
    const Vector3 f = car->transform().forward();
    // Measured from the node and not from the shifted car: a shift of 1 m at 50 m would turn the
    // heading by about 0.02, far beyond the tolerance.
    const Vector3 want = glm::normalize(Vector3(40, 0, 30));
    EXPECT_NEAR(f.x, want.x, 1e-3f);
    EXPECT_NEAR(f.z, want.z, 1e-3f);
    EXPECT_NEAR(f.y, 0.f, 1e-4f);
    // Shifted sideways only: nothing along its heading, at most half a lane across.
    const Vector3 off = p - Vector3(0, p.y, 0);
    EXPECT_NEAR(glm::dot(off, f), 0.f, 1e-3f);
    EXPECT_LE(std::abs(glm::dot(off, car->transform().right())), node->laneWidth * 0.5f + 1e-4f);

    AIVehicle* ai = AI(car);
    ASSERT_NE(ai, nullptr);
    // The car's first goal is the node it was made at, and no further call is needed to set it
    // driving.
    EXPECT_EQ(ai->currentWaypoint.Get(), node);
    EXPECT_EQ(ai->target.Get(), player);
    EXPECT_EQ(ai->status, AIVehicle::Status::Driving);
    EXPECT_EQ(Controller(car)->driveMode(), kit::DriveMode::AI);
}

TEST_F(AISpawnerTest, PoliceCarPicksARandomTemplateAndARandomShiftWithinHalfALane) {
    MakeGrid();
    RoadNode* node = Node(1, 1);
    // Half of this lane is 2 m, which gives the limits of -2 and 2 checked below.
    node->laneWidth = 4.f;
    GameObject* player = MakePlayer({0, 0, 60});  // straight ahead: the car faces +Z, "sideways" is X
    std::set<std::string> kinds;
    std::vector<float> shifts;
    for (int i = 0; i < 16; ++i) {
        GameObject* car = spawner->CreatePoliceCar(*node, PoliceTemplates(), player);
        ASSERT_NE(car, nullptr);
        kinds.insert(car->transform().Find("MarkA") ? "A" : "B");
        shifts.push_back(car->transform().position().x);
        EXPECT_NEAR(car->transform().position().z, 0.f, 1e-3f);
        // Each car is cleared away before the next is made, so that sixteen of them do not pile up
        // on one spot.
        Destroy(car);
        Frames(1);
    }
    // With even odds, sixteen picks would all be the same kind about once in 32768 runs.
    EXPECT_EQ(kinds.size(), 2u) << "both entries of the list come up";
    const auto [lo, hi] = std::minmax_element(shifts.begin(), shifts.end());
    EXPECT_GE(*lo, -2.f);
    EXPECT_LE(*hi, 2.f);
    EXPECT_GT(*hi - *lo, 1.f) << "the shift varies";
}

TEST_F(AISpawnerTest, NoPoliceCarWhenTheRayFindsNoGround) {
    MakeGrid();
    RoadNode* off = MakeNode({900, 0, 0});  // beyond the edge of the ground
    GameObject* player = MakePlayer({0, 0, 0});
    // Counting objects also catches a car that was built and then abandoned, which the null result
    // would not show.
    const size_t before = engine->objects().size();
    EXPECT_EQ(spawner->CreatePoliceCar(*off, PoliceTemplates(), player), nullptr);
    EXPECT_EQ(engine->objects().size(), before) << "nothing was made";
    // This node does have ground below it, so the empty list alone accounts for the null.
    EXPECT_EQ(spawner->CreatePoliceCar(*Node(1, 1), {}, player), nullptr) << "no template, no car";
}

TEST_F(AISpawnerTest, PoliceCarDrivesTheLanesToThePlayerAndStopsNearHim) {
    MakeGrid();
    // Nodes float one unit above the ground, so -1 brings the player down to it; he stands 40 m
    // short of the node and 6 m to the side of the road.
    GameObject* player = MakePlayer(Node(2, 2)->position() + Vector3(-40, -1, -6));
    GameObject* car = spawner->CreatePoliceCar(*Node(0, 0), PoliceTemplates(), player);
    ASSERT_NE(car, nullptr);
    Steps(50 * 40);
    // The limit follows the car's own stopDistance, with 3 m to spare for braking.
    EXPECT_LT(FlatDistance(car->transform().position(), player->transform().position()),
              AI(car)->stopDistance + 3.f);
    EXPECT_LT(std::abs(Controller(car)->forwardSpeed()), 0.3f);
}

TEST_F(AISpawnerTest, AtvWaitsUnderItsOwnerAlongTheNodesLaneUntilEnabled) {
    RoadNode* start = MakeNode({10, 0, 0});
    RoadNode* next = MakeNode({10, 0, -80});
    start->AddLink(*next);
    GameObject* owner = Make("MissionInstance");
    GameObject* atv = spawner->CreateATV(*start, kit::AIAtvTemplate(), owner);
    ASSERT_NE(atv, nullptr);
    EXPECT_EQ(atv->name(), "QuadVehicleAI");
    EXPECT_EQ(atv->transform().parent(), &owner->transform());
    EXPECT_EQ(spawner->lastATV.Get(), atv);
    const Vector3 p = atv->transform().position();
    EXPECT_NEAR(p.x, 10.f, 1e-3f);
    // MakeNode was given height 0 and lifts the node by one unit; one more for the ATV makes 2.
    EXPECT_NEAR(p.y, 2.f, 1e-3f) << "one unit above the node";
    EXPECT_NEAR(p.z, 0.f, 1e-3f);
    EXPECT_NEAR(atv->transform().forward().z, -1.f, 1e-3f) << "pointing along the lane to the next node";

    AIVehicle* ai = AI(atv);
    ASSERT_NE(ai, nullptr);
    EXPECT_FALSE(ai->enabled());
    // The route is already set while the AI is off, so enabling it is all the start needs.
    EXPECT_EQ(ai->currentWaypoint.Get(), start);
    Steps(150);
    EXPECT_LT(FlatDistance(atv->transform().position(), {10, 0, 0}), 0.5f) << "waits for the start";
    EXPECT_EQ(Controller(atv)->driveMode(), kit::DriveMode::Parked);

    ai->SetEnabled(true);
    Steps(50 * 12);
    // The last node has no link onwards, so it stays the current waypoint once the ATV gets there.
    EXPECT_EQ(ai->currentWaypoint.Get(), next);
    EXPECT_LT(FlatDistance(atv->transform().position(), next->position()), 6.f)
        << "drove to the end of the route";
    // A later race replaces the remembered one.
    GameObject* second = spawner->CreateATV(*start, kit::AIAtvTemplate(), owner);
    EXPECT_EQ(spawner->lastATV.Get(), second);
    // A failed call must leave lastATV as it was, still naming the second ATV.
    EXPECT_EQ(spawner->CreateATV(*start, Template{}, owner), nullptr);
    EXPECT_EQ(spawner->lastATV.Get(), second);
}

}  // namespace
}  // namespace sky::test
