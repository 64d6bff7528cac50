/*
 * Drives AI cars through real physics steps and checks lane keeping, turns, stopping, giving way,
 * chasing and handing over to the player. Most tests place a car in its lane, let it settle, then
 * call DriveLanes with the node behind and the node ahead. From there the AI moves its own
 * waypoints on, and the tests read those together with status, drive mode and position. The lane
 * middle lies 1.75 m to the right of the line between two nodes, whichever way the car is heading.
 */
#include <set>

#include "support/case_name.h"
#include "traffic_fixture.h"

namespace sky::test {
namespace {

using kit::AIVehicle;
using kit::DriveMode;
using kit::RoadNode;

class AIVehicleTest : public TrafficFixture {
protected:
    // A car on the lane of the road from node (0,0) towards node (0,1), driving.
    GameObject* CarOnFirstRoad(float speed = 12) {
        RoadNode* a = Node(0, 0);
        RoadNode* b = Node(0, 1);
        // Starts 15 m up the road, facing +Z, where right is +X; -1 takes off the height at which
        // nodes float.
        GameObject* car = MakeCar(a->position() + Vector3(1.75f, -1.f, 15.f), 0, speed);
        // The car comes to rest on its wheels before it is told to drive.
        Steps(20);
        AI(car)->DriveLanes(*a, *b);
        return car;
    }
    float Speed(GameObject* car) { return Controller(car)->forwardSpeed(); }
};

TEST_F(AIVehicleTest, FollowsTheRightHandLaneFromNodeToNode) {
    MakeGrid();
    GameObject* car = CarOnFirstRoad();
    AIVehicle* ai = AI(car);
    std::set<const RoadNode*> visited;
    int samples = 0;
    float worst = 0;
    for (int i = 0; i < 50 * 90; ++i) {
        Steps(1);
        visited.insert(ai->currentWaypoint.Get());
        const RoadNode* from = ai->previousWaypoint.Get();
        const RoadNode* to = ai->currentWaypoint.Get();
        ASSERT_NE(to, nullptr);
        // Without a node behind there is no road line to measure from.
        if (!from) continue;
        const Vector3 p = car->transform().position();
        // Away from the junctions the car keeps to the middle of the lane right of the centre line.
        if (FlatDistance(p, from->position()) < 25 || FlatDistance(p, to->position()) < 25) continue;
        const float right = RightOfLine(from->position(), to->position(), p);
        // Keeps the largest error of the whole drive, so one brief swerve fails the test even if
        // the car ends up well placed.
        worst = std::max(worst, std::abs(right - 1.75f));
        ++samples;
    }
    // Guards the next check: with no samples taken, worst would still be 0 and pass.
    EXPECT_GT(samples, 500);
    // An error of 0.8 m still leaves the car's middle 0.95 m on its own side of the centre line.
    EXPECT_LT(worst, 0.8f) << "lateral error from the lane middle";
    EXPECT_GE(visited.size(), 5u) << "junction to junction through the grid";
    EXPECT_EQ(ai->status, AIVehicle::Status::Driving);
    EXPECT_GT(Speed(car), 5.f);
}

// A one-way route of three nodes turning at the middle one; the drive ends at the last.
struct TurnCase {
    const char* name;
    float side;  // +1: the route turns right at the middle node, -1: left
};

// The base is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class AIVehicleTurnTest : public AIVehicleTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(AIVehicleTurnTest, TurnsOntoTheNextRoadAndStopsAtTheEndOfTheRoute) {
    const float side = GetParam().side;
    RoadNode* a = MakeNode({0, 0, -60});
    RoadNode* b = MakeNode({0, 0, 40});
    // The sign mirrors the last road: x is 90 for the right turn and -90 for the left.
    RoadNode* c = MakeNode({side * 90, 0, 40});
    // AddLink joins one way, so at the last node there is no road out, not even back.
    a->AddLink(*b);
    b->AddLink(*c);
    GameObject* car = MakeCar({1.75f, 0, -50});
    Steps(20);
    AIVehicle* ai = AI(car);
    ai->DriveLanes(*a, *b);
    float worstAfter = 0;
    for (int i = 0; i < 50 * 30; ++i) {
        Steps(1);
        const Vector3 p = car->transform().position();
        // Sampled between 25 and 70 m along the new road, which leaves out both the corner and the
        // final braking near 90.
        if (ai->currentWaypoint.Get() == c && std::abs(p.x) > 25 && std::abs(p.x) < 70)
            worstAfter = std::max(worstAfter, std::abs(RightOfLine(b->position(), c->position(), p) - 1.75f));
    }
    EXPECT_EQ(ai->previousWaypoint.Get(), b);
    EXPECT_EQ(ai->currentWaypoint.Get(), c);
    EXPECT_EQ(ai->nextWaypoint(), nullptr);
    EXPECT_LT(worstAfter, 0.8f) << "right-hand lane after the turn";
    const Vector3 p = car->transform().position();
    // Stopped at the end of its lane: just short of the last node, on its right-hand side.
    EXPECT_LT(FlatDistance(p, c->position()), 6.f);
    EXPECT_NEAR(RightOfLine(b->position(), c->position(), p), 1.75f, 0.8f);
    EXPECT_LT(std::abs(Speed(car)), 0.3f);
    EXPECT_EQ(ai->status, AIVehicle::Status::Waiting);
}

INSTANTIATE_TEST_SUITE_P(Turns, AIVehicleTurnTest,
                         ::testing::Values(TurnCase{"Right", 1.f}, TurnCase{"Left", -1.f}),
                         sky::test::CaseName());

TEST_F(AIVehicleTest, SpeedZeroBrakesToAStopAndHoldsIt) {
    MakeGrid();
    GameObject* car = CarOnFirstRoad();
    AIVehicle* ai = AI(car);
    Steps(150);
    // The car must really be moving first, or coming to a stop would prove nothing.
    ASSERT_GT(Speed(car), 8.f);
    ai->speed = 0;
    Steps(200);
    EXPECT_LT(std::abs(Speed(car)), 0.2f);
    const Vector3 stopped = car->transform().position();
    Steps(150);
    EXPECT_LT(FlatDistance(car->transform().position(), stopped), 0.2f) << "held, no creeping";
    EXPECT_EQ(ai->status, AIVehicle::Status::Waiting);
    // The AI holds the car on its own brakes; unlike parking, this does not change the drive mode.
    EXPECT_EQ(Controller(car)->driveMode(), DriveMode::AI);

    // Raising the speed is enough to set off again: the route was kept, so DriveLanes is not
    // called a second time.
    ai->speed = 12;
    Steps(150);
    EXPECT_GT(Speed(car), 6.f);
    EXPECT_EQ(ai->status, AIVehicle::Status::Driving);
}

TEST_F(AIVehicleTest, EmptyOffParksTheVehicle) {
    MakeGrid();
    GameObject* car = CarOnFirstRoad();
    AIVehicle* ai = AI(car);
    Steps(150);
    // The status is written from outside here, and the AI acts on it during the next step.
    ai->status = AIVehicle::Status::EmptyOff;
    Steps(1);
    EXPECT_EQ(Controller(car)->driveMode(), DriveMode::Parked);
    Steps(200);
    EXPECT_LT(std::abs(Speed(car)), 0.2f);
    EXPECT_EQ(ai->status, AIVehicle::Status::EmptyOff) << "nothing drives it again by itself";
    // These numbers are pinned, so reordering the enum fails here.
    EXPECT_EQ(static_cast<int>(AIVehicle::Status::EmptyOff), 0);
    EXPECT_EQ(static_cast<int>(AIVehicle::Status::Player), 3);
}

TEST_F(AIVehicleTest, DisablingParksAndEnablingDrivesOn) {
    MakeGrid();
    GameObject* car = CarOnFirstRoad();
    AIVehicle* ai = AI(car);
    Steps(100);
    ai->SetEnabled(false);
    // Checked with no step in between: the mode has to change within SetEnabled itself, and
    // likewise when it is enabled again below.
    EXPECT_EQ(Controller(car)->driveMode(), DriveMode::Parked);
    Steps(200);
    const Vector3 parked = car->transform().position();
    Steps(50);
    EXPECT_LT(FlatDistance(car->transform().position(), parked), 0.1f);

    ai->SetEnabled(true);
    EXPECT_EQ(Controller(car)->driveMode(), DriveMode::AI);
    Steps(150);
    // The car finds its way again from the waypoints it had before it was disabled.
    EXPECT_GT(FlatDistance(car->transform().position(), parked), 10.f);
}

TEST_F(AIVehicleTest, ThePlayerTakingTheWheelStopsTheAIAndLeavingItAbandonsTheCar) {
    MakeGrid();
    GameObject* car = CarOnFirstRoad();
    AIVehicle* ai = AI(car);
    Steps(100);
    GameObject* player = MakePlayer(car->transform().position() + Vector3(-3, 0, 0));
    // The shared input has to say the player is driving before he gets in; clearing the same flag
    // further down is what makes him leave.
    drive.driving = true;
    ASSERT_TRUE(Controller(car)->GetIn(*player));
    EXPECT_EQ(ai->status, AIVehicle::Status::Player);
    drive.accelFwd = 0;
    drive.accelBack = 1;
    Steps(250);
    // Going backwards proves whose input is in force, since the AI would have kept the car going
    // forwards.
    EXPECT_LT(Speed(car), -2.f) << "the player's reverse, which the AI never asks for";
    EXPECT_EQ(ai->status, AIVehicle::Status::Player);

    drive.driving = false;
    Steps(2);
    EXPECT_EQ(Controller(car)->driveMode(), DriveMode::Parked);
    // The AI does not take back a car the player has left; EmptyOff keeps it parked through the
    // steps that follow.
    EXPECT_EQ(ai->status, AIVehicle::Status::EmptyOff);
    Steps(100);
    EXPECT_EQ(Controller(car)->driveMode(), DriveMode::Parked);
}

TEST_F(AIVehicleTest, SlowsBehindACarAheadAndStopsShortOfIt) {
    MakeGrid();
    RoadNode* a = Node(0, 0);
    // A broken-down car in the lane 70 m ahead.
    GameObject* parked = Instantiate(kit::CarTemplate(kit::CarKind::Van),
                                     a->position() + Vector3(1.75f, -0.95f, 70), kIdentity);
    // This car starts at 15 m and the van stands at 70, so there are 55 m between their middles.
    GameObject* car = CarOnFirstRoad();
    Steps(50 * 15);
    const float gap = parked->transform().position().z - car->transform().position().z;
    EXPECT_LT(std::abs(Speed(car)), 0.3f);
    // Origins sit mid-car: a 4.3 m and a 4.9 m car touching are 4.6 m apart.
    EXPECT_GT(gap, 5.f);
    EXPECT_LT(gap, 12.f);
    // A van that was nudged would have moved from its place, so this also catches a light touch
    // that the gap alone would miss.
    EXPECT_LT(FlatDistance(parked->transform().position(), a->position() + Vector3(1.75f, 0, 70)), 0.2f)
        << "never touched";
    EXPECT_EQ(AI(car)->status, AIVehicle::Status::Waiting);
    EXPECT_LT(AI(car)->obstacleDistance(), 8.f);

    // The way clears: it drives on.
    Destroy(parked);
    Steps(150);
    EXPECT_GT(Speed(car), 5.f);
}

TEST_F(AIVehicleTest, ChasesItsTargetAlongTheRoadsAndStopsNearIt) {
    MakeGrid();
    // The target stands by the road between nodes (1,2) and (2,2): from (0,0)->(0,1) the shortest way
    // turns right at (0,2) or at (0,1).
    GameObject* target = MakePlayer(Node(1, 2)->position() + Vector3(45, -1, -6));
    GameObject* car = CarOnFirstRoad();
    AIVehicle* ai = AI(car);
    // Setting the target during the drive is enough; the car picks its turns towards it from the
    // road it is already on.
    ai->target = target;
    float nearest = 1e9f;
    for (int i = 0; i < 50 * 60; ++i) {
        Steps(1);
        // Followed at each step, because the final distance would not show a car that ran up to
        // the target and then backed away.
        nearest =
            std::min(nearest, FlatDistance(car->transform().position(), target->transform().position()));
    }
    const float d = FlatDistance(car->transform().position(), target->transform().position());
    EXPECT_LT(d, ai->stopDistance + 3.f);
    EXPECT_GT(nearest, 5.f) << "stops before reaching it";
    EXPECT_LT(std::abs(Speed(car)), 0.3f);
    EXPECT_EQ(ai->status, AIVehicle::Status::Waiting);

    // The target walks off down the road: the car follows.
    target->transform().SetPosition(Node(2, 2)->position() + Vector3(0, -1, -60));
    Steps(50 * 30);
    EXPECT_LT(FlatDistance(car->transform().position(), target->transform().position()),
              ai->stopDistance + 4.f);
}

TEST_F(AIVehicleTest, CrossingCarsTakeTurnsAtAJunction) {
    MakeGrid();
    RoadNode* center = Node(1, 1);
    // One from the south, one from the west, timed to meet in the middle.
    GameObject* north = MakeCar(Node(1, 0)->position() + Vector3(1.75f, -1, 30), 0);
    // Yaw 90 faces +X, where right is -Z, hence the -1.75. Both cars start 30 m past their last
    // node.
    GameObject* east = MakeCar(Node(0, 1)->position() + Vector3(30, -1, -1.75f), 90);
    Steps(20);
    // One probe is enough, as a crash between the two cars would involve this one as well.
    auto* probe = Probe(north);
    AI(north)->DriveLanes(*Node(1, 0), *center);
    AI(east)->DriveLanes(*Node(0, 1), *center);
    bool waited = false;
    for (int i = 0; i < 50 * 20; ++i) {
        Steps(1);
        // Waiting is a passing state that is over by the end of the run, so it has to be caught
        // while stepping.
        waited = waited || AI(north)->waitingForJunction() || AI(east)->waitingForJunction();
    }
    EXPECT_TRUE(waited) << "one gave way";
    EXPECT_EQ(probe->Count("CollisionEnter"), 0) << "no collision";
    // Both have crossed and moved on.
    EXPECT_NE(AI(north)->previousWaypoint.Get(), Node(1, 0));
    EXPECT_NE(AI(east)->previousWaypoint.Get(), Node(0, 1));
    // Each car must let go of the junction after crossing; a hold left behind would show up here.
    EXPECT_EQ(center->holderCount(), 0);
}

TEST_F(AIVehicleTest, TurnsBackAtATwoWayDeadEnd) {
    RoadNode* a = MakeNode({0, 0, -60});
    RoadNode* b = MakeNode({0, 0, 60});
    // Connect joins both ways, so at the dead end the road back to a is the one way out.
    RoadNode::Connect(*a, *b);
    GameObject* car = MakeCar({1.75f, 0, -40});
    Steps(20);
    AI(car)->DriveLanes(*a, *b);
    // Back on the way to a, half way down the road.
    int steps = 0;
    // Both conditions are needed: the car sets off at z = -40, which is already below 0, but at
    // that point it is heading for b.
    while (steps < 50 * 40 && !(AI(car)->currentWaypoint.Get() == a && car->transform().position().z < 0)) {
        Steps(1);
        ++steps;
    }
    // The loop also ends when its steps run out, and that must not pass for a car that came back.
    ASSERT_LT(steps, 50 * 40);
    EXPECT_GT(car->transform().position().z, -20.f);
    // On the other side of the road: its right-hand side going south.
    EXPECT_LT(car->transform().forward().z, -0.95f);
    // Heading south, right is -X, so the lane middle has moved from 1.75 to -1.75.
    EXPECT_NEAR(car->transform().position().x, -1.75f, 0.8f);
}

TEST_F(AIVehicleTest, TrafficCarsCarryADriverWhoIsThrownOutWhenThePlayerTakesOver) {
    MakeGrid();
    int thrown = 0;
    kit::VehicleEvents::Get().aiDriverThrownOut.Subscribe([&](GameObject&) { ++thrown; });
    const auto kinds = kit::TrafficCarTemplates();
    ASSERT_EQ(kinds.size(), 4u);
    for (const Template& t : kinds) {
        GameObject* car = Instantiate(t, Node(0, 0)->position() + Vector3(1.75f, -0.95f, 20), kIdentity);
        Steps(2);
        ASSERT_NE(AI(car), nullptr) << t.name;
        EXPECT_LT(AI(car)->speed, 10.f) << "town traffic never reaches a killing speed";
        EXPECT_NE(Controller(car)->aiDriver.Get(), nullptr) << "a driver sits in it";
        // The spot is cleared and a step run before the next kind is placed in exactly the same
        // position.
        Destroy(car);
        Steps(1);
    }
    GameObject* car = Instantiate(kinds[0], Node(0, 0)->position() + Vector3(1.75f, -0.95f, 20), kIdentity);
    Steps(20);
    AI(car)->DriveLanes(*Node(0, 0), *Node(0, 1));
    Steps(100);
    drive.driving = true;
    ASSERT_TRUE(Controller(car)->GetIn(*MakePlayer(car->transform().position() + Vector3(-3, 0, 0))));
    // Exactly one: getting in throws the driver out once, and destroying the earlier cars with
    // their drivers aboard must not count.
    EXPECT_EQ(thrown, 1);
    EXPECT_EQ(AI(car)->status, AIVehicle::Status::Player);
}

}  // namespace
}  // namespace sky::test
