// The car model on real physics: throttle, brakes, steering, hand brake, speed, parking, righting and who
// gets to drive.
#include <cmath>

#include "support/case_name.h"
#include "vehicle_fixture.h"

using namespace sky;
using namespace sky::kit;

namespace {

using DrivingTest = sky::test::VehicleFixture;

constexpr float kStep = 0.02f;

// Rounds instead of truncating because 0.02 has no exact float form: a quotient that lands just
// under a whole number would otherwise lose a step. StepsFor(0.3f) gives 15 and StepsFor(0.5f)
// gives 25.
int StepsFor(float seconds) { return static_cast<int>(std::lround(seconds / kStep)); }

// The car must go where its own nose points, whichever way it was placed.
struct HeadingCase {
    float yaw;
};
class ThrottleHeading : public DrivingTest, public ::testing::WithParamInterface<HeadingCase> {};

TEST_P(ThrottleHeading, ThrottleDrivesAlongTheCarsOwnForwardAxis) {
    // SpawnDriven takes the address of this struct, and the car reads it again as it steps, so
    // later writes to it act as moving the pedals and the wheel.
    VehicleInput in;
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &in, {0, 0, 0}, GetParam().yaw);
    const Vector3 start = car->transform().position();
    const Vector3 forward = car->transform().forward();
    in.accelFwd = 1;
    Steps(StepsFor(3));
    const Vector3 moved = car->transform().position() - start;
    // At 0.5 g, about 4.9 m/s², 3 s from rest covers roughly 22 m and reaches 14.7 m/s or 53 km/h,
    // so the limits of 15 m and 40 km/h leave room for gear changes and a slow start.
    EXPECT_GT(glm::dot(moved, forward), 15.f) << "about 0.5 g from a standstill";
    EXPECT_LT(std::abs(glm::dot(moved, car->transform().right())), 0.5f) << "straight, no drift";
    EXPECT_GT(car->speed(), 40.f) << "km/h after 3 s";
    EXPECT_NEAR(car->speed(), car->forwardSpeed() * 3.6f, 1e-3f);
    EXPECT_GE(car->gear(), 2) << "the automatic shifted up";
}

INSTANTIATE_TEST_SUITE_P(Yaw, ThrottleHeading,
                         ::testing::Values(HeadingCase{0}, HeadingCase{90}, HeadingCase{-135}));

TEST_F(DrivingTest, FullThrottleLevelsOffAtTheTopSpeedAndShiftBoostsPastIt) {
    VehicleInput in;
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &in, {0, 0, -280});
    in.accelFwd = 1;
    Steps(StepsFor(14));
    const float top = car->forwardSpeed();
    EXPECT_GT(top, 0.9f * car->tuning.topSpeed);
    EXPECT_LT(top, car->tuning.topSpeed + 0.5f);
    EXPECT_EQ(car->gear(), car->tuning.gears);
    // By now the car is in its last gear, so the press has no higher gear to pick and what is left
    // of the button's effect is the raised speed limit.
    in.shift = true;  // boost
    Steps(StepsFor(5));
    EXPECT_GT(car->forwardSpeed(), top + 1.5f);
    EXPECT_LT(car->forwardSpeed(), car->tuning.topSpeed * car->tuning.boostTopSpeed + 0.5f);
}

TEST_F(DrivingTest, ShiftPressUpShiftsOnceAndTheGearboxKeepsIt) {
    VehicleInput in;
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &in);
    in.accelFwd = 0.4f;
    while (car->forwardSpeed() < 3.f) Steps(1);
    ASSERT_EQ(car->gear(), 1);
    in.shift = true;
    // One step is enough because the shift follows the press itself; waiting longer could let the
    // automatic change gear and hide which of the two did it.
    Steps(1);
    EXPECT_EQ(car->gear(), 2) << "a press shifts up at once";
    in.accelFwd = 0;
    Steps(StepsFor(0.5f));
    EXPECT_EQ(car->gear(), 2) << "holding the button is one shift, and the automatic does not undo it";
    in.shift = false;
    Steps(StepsFor(2));
    EXPECT_EQ(car->gear(), 1) << "then, slow, it drops back";
}

TEST_F(DrivingTest, BrakeStopsTheCarThenReversesIt) {
    VehicleInput in;
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &in);
    in.accelFwd = 1;
    Steps(StepsFor(3));
    ASSERT_GT(car->forwardSpeed(), 12.f);
    in.accelFwd = 0;
    in.accelBack = 1;
    const float z0 = car->transform().position().z;
    int steps = 0;
    // The step limit, 5 s or 250 steps, ends the loop for a car that never slows, and the time
    // check below then fails instead of the test hanging.
    while (car->forwardSpeed() > 0.05f && steps < StepsFor(5)) {
        Steps(1);
        ++steps;
    }
    EXPECT_LT(steps * kStep, 2.f) << "hard braking, about 1 g";
    EXPECT_LT(car->transform().position().z - z0, 25.f);
    EXPECT_GT(car->transform().up().y, 0.99f) << "no nose-over under braking";
    // The input is left as it was: the same pedal that braked now selects reverse, because the car
    // has come to rest.
    Steps(StepsFor(3));
    EXPECT_LT(car->forwardSpeed(), -2.f) << "held on, it backs up";
    EXPECT_GE(car->forwardSpeed(), -car->tuning.reverseTopSpeed - 0.3f);
    EXPECT_EQ(car->gear(), -1);
}

TEST_F(DrivingTest, HandBrakeAloneStopsARollingCar) {
    VehicleInput in;
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &in);
    in.accelFwd = 1;
    Steps(StepsFor(2));
    in = VehicleInput{.brake = true};
    Steps(StepsFor(4));
    EXPECT_NEAR(car->forwardSpeed(), 0.f, 0.1f);
}

struct SteerCase {
    float steer;
    // Sign of the yaw and sideways travel this steering should give. Multiplying by it folds left
    // onto right: a yaw of -40 with sign -1 becomes 40 and passes the same limit.
    float yawSign;
};
class Steering : public DrivingTest, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, SteeringTurnsTheCarTowardsTheWheel) {
    VehicleInput in;
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &in);
    in.accelFwd = 0.6f;
    Steps(StepsFor(1.5f));
    in.steerAmount = GetParam().steer;
    Steps(StepsFor(2));
    const float yaw = Yaw(&car->gameObject());
    EXPECT_GT(yaw * GetParam().yawSign, 30.f);
    EXPECT_GT(car->transform().position().x * GetParam().yawSign, 2.f) << "right is +X";
    EXPECT_NEAR(car->steerAngle() * GetParam().yawSign, std::abs(car->steerAngle()), 1e-4f);
    EXPECT_GT(car->transform().up().y, 0.98f);
}

INSTANTIATE_TEST_SUITE_P(Sides, Steering, ::testing::Values(SteerCase{1, 1}, SteerCase{-1, -1}));

TEST_F(DrivingTest, SteeringLockNarrowsWithSpeed) {
    VehicleInput in{.steerAmount = 1};
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &in);
    Steps(StepsFor(0.5f));
    const float standing = car->steerAngle();
    EXPECT_NEAR(standing, car->tuning.steerAngle, 0.5f);
    in = VehicleInput{.accelFwd = 1};
    Steps(StepsFor(6));
    in.steerAmount = 1;
    // Kept short: 15 steps let the angle settle while the car is still near the speed it built up,
    // so the narrowed lock is what gets measured.
    Steps(StepsFor(0.3f));
    EXPECT_LT(car->steerAngle(), standing * 0.3f);
    EXPECT_GT(car->steerAngle(), 0.5f);
}

// The name labels the test through CaseName. make is a function pointer, so the template is built
// when the test body calls it and not while the cases are being registered.
struct KindCase {
    const char* name;
    Template (*make)();
};
Template Sedan() { return CarTemplate(CarKind::Sedan); }
Template Van() { return CarTemplate(CarKind::Van); }
Template Sports() { return CarTemplate(CarKind::Sports); }
class EveryFourWheeler : public DrivingTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EveryFourWheeler, SwervingHardAtSpeedKeepsAllFourWheelsDown) {
    VehicleInput in;
    VehicleController* car = SpawnDriven(GetParam().make(), &in, {0, 0, -200});
    in.accelFwd = 1;
    Steps(StepsFor(6));
    ASSERT_GT(car->forwardSpeed(), 18.f);
    in.steerAmount = 1;
    float lowestUp = 1;
    int airborne = 0;
    // The sign flips when i is a multiple of 40, so the first step steers right, the next 40 left,
    // and so on, a swing every 0.8 s. Checking after each step catches a brief tilt or lifted
    // wheel that a look at the end would miss.
    for (int i = 0; i < StepsFor(4); ++i) {
        Steps(1);
        lowestUp = std::min(lowestUp, car->transform().up().y);
        if (car->groundedWheels() < 4) ++airborne;
        // Back and forth: the worst case for a tall body.
        if (i % 40 == 0) in.steerAmount = -in.steerAmount;
    }
    EXPECT_GT(lowestUp, 0.97f) << "less than 14 degrees of roll";
    EXPECT_EQ(airborne, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryFourWheeler,
                         ::testing::Values(KindCase{"Sedan", &Sedan}, KindCase{"Van", &Van},
                                           KindCase{"Sports", &Sports}, KindCase{"Atv", &AtvTemplate}),
                         sky::test::CaseName());

TEST_F(DrivingTest, DrivingOffALedgeLandsOnAllFourWheels) {
    MakeStaticBox("Ledge", {0, 0.75f, -20}, {12, 1.5f, 60});  // top at 1.5 m, edge at z = 10
    VehicleInput in;
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &in, {0, 1.5f, -40});
    in.accelFwd = 1;
    bool flew = false;
    for (int i = 0; i < StepsFor(6) && car->transform().position().z < 60; ++i) {
        Steps(1);
        if (car->groundedWheels() == 0) flew = true;
    }
    ASSERT_TRUE(flew) << "it went off the edge";
    in = {};
    Steps(StepsFor(1.5f));
    EXPECT_EQ(car->groundedWheels(), 4);
    EXPECT_GT(car->transform().up().y, 0.99f);
    EXPECT_NEAR(car->transform().position().y, 0.f, 0.05f) << "settled at its ride height, not bouncing";
}

TEST_F(DrivingTest, HandBrakeLetsTheRearSlideIntoATighterTurn) {
    // The same turn twice, with and without the hand brake.
    float yawWith = 0, yawWithout = 0, slipWith = 0, slipWithout = 0;
    // Both runs share one world: the cars start 60 m apart, at x = -30 and x = 30, so the first
    // does not get in the way of the second.
    for (bool handBrake : {false, true}) {
        VehicleInput in;
        VehicleController* car =
            SpawnDriven(CarTemplate(CarKind::Sedan), &in, {handBrake ? 30.f : -30.f, 0, -150});
        in.accelFwd = 1;
        Steps(StepsFor(3));
        in = VehicleInput{.steerAmount = 0.6f, .brake = handBrake};
        float slip = 0;
        for (int i = 0; i < StepsFor(1); ++i) {
            Steps(1);
            slip = std::max(slip, car->wheels[2].slip);
        }
        (handBrake ? yawWith : yawWithout) = Yaw(&car->gameObject());
        (handBrake ? slipWith : slipWithout) = slip;
        // The wheel's handBrake flag says whether the hand brake acts on that wheel, not whether
        // it is pulled: it reads the same in the run with the brake and the run without.
        EXPECT_EQ(car->wheels[0].handBrake, false);
        EXPECT_EQ(car->wheels[2].handBrake, true);
    }
    EXPECT_GT(yawWith, yawWithout + 10.f);
    // The added 1 keeps the test meaningful when the plain run slips hardly at all; with a slip
    // near 0, twice as much would prove nothing.
    EXPECT_GT(slipWith, 2.f * slipWithout + 1.f) << "the rear wheels slide sideways";
}

TEST_F(DrivingTest, SettingSpeedToZeroStopsTheBodyDead) {
    VehicleInput in;
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &in);
    in = {.accelFwd = 1, .steerAmount = 0.5f};
    Steps(StepsFor(3));
    ASSERT_GT(car->speed(), 20.f);
    in = {};
    car->SetSpeed(0);
    EXPECT_EQ(car->speed(), 0.f);
    EXPECT_EQ(Magnitude(car->body()->angularVelocity()), 0.f);
    const Vector3 at = car->transform().position();
    Steps(StepsFor(1));
    EXPECT_LT(Distance(car->transform().position(), at), 0.05f);
}

TEST_F(DrivingTest, SettingASpeedLaunchesAlongTheNose) {
    VehicleInput in;
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &in, {0, 0, 0}, 90);
    // SetSpeed takes km/h: 36 / 3.6 is 10 m/s, and with a yaw of 90 the nose points along +X,
    // hence the velocity checked below.
    car->SetSpeed(36);
    EXPECT_NEAR(car->speed(), 36.f, 0.01f);
    EXPECT_NEAR(car->body()->velocity().x, 10.f, 0.01f);
}

TEST_F(DrivingTest, ParkedCarStaysPutOnTheFlatAndFallsAsleep) {
    VehicleController* car = Controller(Spawn(CarTemplate(CarKind::Sedan)));
    Steps(StepsFor(1));
    const Vector3 at = car->transform().position();
    Steps(StepsFor(10));
    EXPECT_EQ(car->driveMode(), DriveMode::Parked);
    EXPECT_LT(Distance(car->transform().position(), at), 0.02f);
    EXPECT_TRUE(car->body()->IsSleeping()) << "a settled parked car costs nothing";
    EXPECT_TRUE(car->input().brake);
}

TEST_F(DrivingTest, ParkedCarHoldsOnASlope) {
    GameObject* slope = MakeStaticBox("Slope", {0, 5, 100}, {40, 1, 60});
    slope->transform().SetRotation(Euler(-10, 0, 0));  // rises towards +Z
    // The box is 1 m thick, so local y = 0.5 is the middle of its upper face; TransformPoint
    // carries that through the tilt.
    const Vector3 top = slope->transform().TransformPoint({0, 0.5f, 0});
    VehicleController* car = Controller(Spawn(CarTemplate(CarKind::Sedan), top));
    Steps(StepsFor(2));
    const Vector3 at = car->transform().position();
    Steps(StepsFor(10));
    EXPECT_LT(Distance(car->transform().position(), at), 0.05f);
    EXPECT_EQ(car->groundedWheels(), 4);
}

TEST_F(DrivingTest, CarsParkedAllOverAVastGroundSettleOnTheirWheels) {
    // Far from the origin of a ground box a couple of kilometres wide the world's ray test is unreliable;
    // the wheels must find the ground anyway.
    GameObject* vast = MakeStaticBox("Vast", {0, -0.5f, 3000}, {2000, 1, 2000});
    (void)vast;
    std::vector<VehicleController*> cars;
    // Lays out four columns and three rows, cycling through five kinds and turning each car 53°
    // further. For i = 7: kind 2, column 3 and row 1 give x = 345 and z = 2980, and 371 % 360
    // gives a heading of 11°.
    for (int i = 0; i < 12; ++i)
        cars.push_back(Controller(Spawn(CarTemplate(CarKind(i % 5)),
                                        {float(i % 4) * 230.f - 345.f, 0, 2650.f + float(i / 4) * 330.f},
                                        float(i * 53 % 360))));
    Steps(StepsFor(4));
    for (VehicleController* c : cars) {
        EXPECT_EQ(c->groundedWheels(), 4);
        EXPECT_NEAR(c->transform().position().y, 0.f, 0.03f) << "resting on its springs, not its belly";
        EXPECT_TRUE(c->body()->IsSleeping());
    }
}

TEST_F(DrivingTest, WheelsClimbAKerbLyingOnTheGround) {
    MakeStaticBox("Kerb", {0, 0.06f, 12}, {10, 0.12f, 3});
    VehicleInput in;
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &in);
    in.accelFwd = 0.3f;
    bool onKerb = false;
    for (int i = 0; i < StepsFor(6) && !onKerb; ++i) {
        Steps(1);
        const VehicleWheel& front = car->wheels[0];
        const float z = front.contactPoint.z;
        // The kerb spans z = 10.5 to 13.5. Staying half a metre inside both ends keeps the sample
        // on its flat top, away from the edge where the contact height is still changing.
        if (front.grounded && z > 11.f && z < 13.f) {
            onKerb = true;
            EXPECT_NEAR(front.contactPoint.y, 0.12f, 0.01f) << "the wheel stands on the kerb, not through it";
        }
    }
    EXPECT_TRUE(onKerb);
}

// A car driven hard into a block can have a wheel's mount end up inside it for a step. That wheel must
// be pressed fully home, not read as hanging in the air. The block is on a layer the body does not
// collide with, so it stays put around the wheel.
class EveryVehicle : public DrivingTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(EveryVehicle, AWheelMountedInsideABlockIsPressedFullyHome) {
    constexpr int kBlockLayer = 9;
    Physics::IgnoreLayerCollision(kBlockLayer, 0);
    VehicleController* car = Controller(Spawn(GetParam().make()));
    Steps(20);
    const VehicleWheel& w = car->wheels[0];
    const float travel = car->tuning.suspensionTravel;
    ASSERT_TRUE(w.grounded);
    ASSERT_LT(w.compression, travel * 0.6f);
    const Vector3 mount = car->transform().TransformPoint(w.mount);
    const float top = mount.y + 0.1f;
    GameObject* block = Make("Block");
    block->SetLayer(kBlockLayer);
    // Centred at half its height, the block stands on y = 0 and reaches 0.1 m above the mount: a
    // mount at 0.6 gives a top of 0.7 and a centre of 0.35.
    block->transform().SetPosition({mount.x, top * 0.5f, mount.z});
    block->AddComponent<BoxCollider>()->SetSize({0.3f, top, 0.3f});
    car->body()->WakeUp();
    Steps(1);
    EXPECT_TRUE(w.grounded);
    EXPECT_NEAR(w.compression, travel, 1e-4f);
    // Compares with the size of the list, not with 4, because the motorbike runs through this test
    // too.
    EXPECT_EQ(car->groundedWheels(), static_cast<int>(car->wheels.size()));
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryVehicle,
                         ::testing::Values(KindCase{"Sedan", &Sedan}, KindCase{"Van", &Van},
                                           KindCase{"Sports", &Sports}, KindCase{"Atv", &AtvTemplate},
                                           KindCase{"Motorbike", &MotorbikeTemplate}),
                         sky::test::CaseName());

TEST_F(DrivingTest, AFlippedCarRightsItselfOnceStill) {
    VehicleController* car = Controller(Spawn(CarTemplate(CarKind::Sedan), {0, 2, 0}));
    car->transform().SetRotation(Euler(0, 40, 180));  // on its roof
    Steps(StepsFor(1));
    ASSERT_LT(car->transform().up().y, -0.5f);
    // Two seconds beyond the delay cover the turn itself and the drop back onto the wheels.
    Steps(StepsFor(car->tuning.rightingDelay + 2.f));
    EXPECT_GT(car->transform().up().y, 0.99f);
    EXPECT_NEAR(Yaw(&car->gameObject()), 40.f, 2.f) << "keeps its heading";
    EXPECT_EQ(car->groundedWheels(), 4);
}

TEST_F(DrivingTest, PlayerInputDrivesOnlyACarThePlayerSitsIn) {
    VehicleController* car = Controller(Spawn(CarTemplate(CarKind::Sedan)));
    Steps(StepsFor(1));
    drive.accelFwd = 1;
    drive.driving = true;
    Steps(StepsFor(2));
    EXPECT_LT(std::abs(car->forwardSpeed()), 0.05f) << "parked: the shared input is not ours";
    car->DriveByPlayer();
    Steps(StepsFor(2));
    EXPECT_GT(car->forwardSpeed(), 5.f);
}

TEST_F(DrivingTest, AiInputIsUsedOnlyInAiMode) {
    VehicleController* car = Controller(Spawn(CarTemplate(CarKind::Sedan)));
    Steps(StepsFor(1));
    std::vector<DriveMode> modes;
    car->onDriveModeChanged = [&](DriveMode m) { modes.push_back(m); };
    // Stored while the car is parked and left unused. It is not set again before the AI mode
    // starts, so the drive that follows also shows that the stored input survives the change of
    // mode.
    car->SetAIInput({.accelFwd = 1});
    Steps(StepsFor(1));
    EXPECT_LT(std::abs(car->forwardSpeed()), 0.05f);
    car->DriveByAI();
    Steps(StepsFor(2));
    EXPECT_GT(car->forwardSpeed(), 5.f);
    EXPECT_EQ(car->input().accelFwd, 1.f);
    car->DriveByPlayer();  // the player took over; the AI keeps writing
    car->SetAIInput({.accelFwd = 1});
    const float before = car->forwardSpeed();
    Steps(StepsFor(1));
    EXPECT_EQ(car->input().accelFwd, 0.f) << "the player's input (none) rules";
    EXPECT_LT(car->forwardSpeed(), before) << "rolling on against engine braking";
    EXPECT_EQ(modes, (std::vector<DriveMode>{DriveMode::AI, DriveMode::Player}));
}

TEST_F(DrivingTest, TheSameDriveReplaysExactlyInAFreshEngine) {
    auto run = [this] {
        VehicleInput in;
        VehicleController* car = SpawnDriven(CarTemplate(CarKind::Taxi), &in, {3, 0, -40}, 20);
        VehicleController* bike = SpawnDriven(MotorbikeTemplate(), &in, {-6, 0, -40}, -10);
        // One input steers both vehicles. The sine has a period of about 126 steps, and the brake
        // is on for the first 10 of each 97, so the run mixes turns, sliding and release instead
        // of one steady state.
        for (int i = 0; i < StepsFor(6); ++i) {
            in = {.accelFwd = 0.8f, .steerAmount = std::sin(float(i) * 0.05f), .brake = i % 97 < 10};
            Steps(1);
        }
        return std::pair{car->transform().position(), bike->transform().rotation()};
    };
    const auto first = run();
    // Called by hand to replace the engine within one test. The calls pair up: the framework's own
    // SetUp came before, and its TearDown ends the second engine.
    TearDown();
    SetUp();
    const auto second = run();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
}

TEST_F(DrivingTest, OutOfRangeInputIsClamped) {
    VehicleInput in{.accelFwd = 5, .steerAmount = -7};
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &in);
    // NaN needs its own treatment, as comparisons with it are false and an ordinary clamp would
    // let it through; the car reads it as 0.
    in.accelBack = std::nanf("");
    Steps(3);
    EXPECT_EQ(car->input().accelFwd, 1.f);
    EXPECT_EQ(car->input().accelBack, 0.f);
    EXPECT_EQ(car->input().steerAmount, -1.f);
}

TEST_F(DrivingTest, FrozenCarIgnoresInputAndDrivesOnWhenReleased) {
    VehicleInput in{.accelFwd = 1};
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &in);
    car->body()->SetIsKinematic(true);
    const Vector3 at = car->transform().position();
    Steps(StepsFor(1));
    EXPECT_LT(Distance(car->transform().position(), at), 1e-4f);
    car->body()->SetIsKinematic(false);
    Steps(StepsFor(1));
    EXPECT_GT(car->forwardSpeed(), 2.f);
}

TEST_F(DrivingTest, WheelModelsSpinWithTheRoadAndSteerWithTheWheel) {
    VehicleInput in;
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &in);
    in = {.accelFwd = 0.5f, .steerAmount = 1};
    Steps(StepsFor(1));
    const VehicleWheel& front = car->wheels[0];
    const VehicleWheel& rear = car->wheels[2];
    ASSERT_TRUE(front.visual && rear.visual);
    const Quaternion fr = front.visual->transform().localRotation();
    // Spinning turns the wheel about its axle and leaves the axle's direction alone, so what moves
    // the local right vector is steering. Turned right by an angle a, its z part is -sin a, and
    // -0.3 stands for about 17°.
    EXPECT_LT(glm::dot(fr * vec3::right, vec3::forward), -0.3f) << "front axle turned for a right turn";
    EXPECT_NEAR(glm::dot(rear.visual->transform().localRotation() * vec3::right, vec3::right), 1.f, 1e-3f)
        << "rear wheel keeps its axle";
    const float spin0 = rear.spin;
    Steps(StepsFor(0.1f));
    // The spin wraps at 360, so the difference can be negative: from 350 to 20 it is -330, and
    // adding 360 before fmod gives the true 30.
    const float travelled = std::fmod(rear.spin - spin0 + 360.f, 360.f);
    // Distance over radius gives radians, and 57.2958 turns them into degrees: 5 m/s for 0.1 s on
    // a 0.3 m wheel is 1.67 rad or about 95°. The wide tolerance allows for the speed changing
    // meanwhile.
    const float expected = car->forwardSpeed() * 0.1f / rear.radius * 57.2958f;
    EXPECT_NEAR(travelled, std::fmod(expected, 360.f), 25.f);
    // Resting on its springs, the wheel model sits on the ground.
    const float bottom = rear.visual->transform().position().y - rear.radius;
    EXPECT_NEAR(bottom, 0.f, 0.03f);
}

}  // namespace
