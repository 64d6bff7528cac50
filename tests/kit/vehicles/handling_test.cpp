// Handling: how far a full lock turns a vehicle at each speed, and knocks from traffic that push a
// vehicle aside without turning it off its line, while a real crash still spins it.
#include <cmath>

#include "support/case_name.h"
#include "vehicle_fixture.h"

using namespace sky;
using namespace sky::kit;

namespace {

using HandlingTest = sky::test::VehicleFixture;

float Turned(float from, float to) { return std::remainder(to - from, 360.f); }

// Hold `speed` (m/s) with the throttle for one step, steering `steer`.
void Hold(VehicleInput& in, const VehicleController& v, float speed, float steer) {
    in.steerAmount = steer;
    in.accelFwd = v.forwardSpeed() < speed ? 1.f : 0.f;
    in.accelBack = v.forwardSpeed() > speed + 1.f ? 0.5f : 0.f;
}

struct TurnCase {
    const char* name;
    Template (*make)();
    float speed;  // m/s
    float least;  // degrees turned in 0.9 s of full lock, at least
    float most;   // and at most
};
Template Bike() { return MotorbikeTemplate(); }
Template Sedan() { return CarTemplate(CarKind::Sedan); }
class SteeringBySpeed : public HandlingTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(SteeringBySpeed, NineTenthsOfASecondOfFullLockTurnsByTheTable) {
    const TurnCase& c = GetParam();
    VehicleInput in;
    VehicleController* v = SpawnDriven(c.make(), &in, {0, 0, -250});
    for (int i = 0; i < 600 && v->forwardSpeed() < c.speed; ++i) {
        Hold(in, *v, c.speed, 0);
        Steps(1);
    }
    ASSERT_GE(v->forwardSpeed(), c.speed - 0.5f);
    const float yaw0 = Yaw(&v->gameObject());
    for (int i = 0; i < 45; ++i) {
        Hold(in, *v, c.speed, 1);
        Steps(1);
    }
    const float turned = Turned(yaw0, Yaw(&v->gameObject()));
    EXPECT_GT(turned, c.least) << "it still turns";
    EXPECT_LT(turned, c.most) << "but no faster than the speed allows";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SteeringBySpeed,
    ::testing::Values(TurnCase{"BikeWalkingPace", &Bike, 3, 35, 75},
                      TurnCase{"BikeTownPace", &Bike, 5, 45, 75}, TurnCase{"BikeBrisk", &Bike, 8, 40, 63},
                      TurnCase{"BikeFast", &Bike, 14, 28, 46}, TurnCase{"BikeFlatOut", &Bike, 25, 14, 27},
                      TurnCase{"CarTownPace", &Sedan, 5, 28, 55}, TurnCase{"CarBrisk", &Sedan, 10, 28, 45},
                      TurnCase{"CarFast", &Sedan, 18, 18, 32}, TurnCase{"CarFlatOut", &Sedan, 28, 12, 23}),
    sky::test::CaseName());

// A sedan crossing from the left into a bike riding at 8 m/s along +Z.
struct KnockCase {
    const char* name;
    float carSpeed;  // m/s, across the bike's path
    float least;     // degrees the bike's heading changes, at least
    float most;      // and at most
};
class Knocks : public HandlingTest, public ::testing::WithParamInterface<KnockCase> {};

TEST_P(Knocks, ALightKnockPushesTheBikeAsideAndACrashSpinsIt) {
    const KnockCase& c = GetParam();
    VehicleInput bikeIn, carIn;
    VehicleController* bike = SpawnDriven(MotorbikeTemplate(), &bikeIn, {0, 0, -8});
    // Timed so the car's nose meets the bike's middle a second from now.
    VehicleController* car = SpawnDriven(CarTemplate(CarKind::Sedan), &carIn, {-2.4f - c.carSpeed, 0, 0}, 90);
    bike->SetSpeed(8 * 3.6f);
    car->SetSpeed(c.carSpeed * 3.6f);
    bikeIn.accelFwd = 0.2f;
    carIn.accelFwd = 0.3f;
    const float yaw0 = Yaw(&bike->gameObject());
    const float x0 = bike->transform().position().x;
    float worst = 0;
    for (int i = 0; i < 150; ++i) {
        if (i == 80) carIn = VehicleInput{.accelBack = 1};
        Steps(1);
        worst = std::max(worst, std::abs(Turned(yaw0, Yaw(&bike->gameObject()))));
    }
    EXPECT_GT(bike->transform().position().x - x0, 0.3f) << "the car did reach the bike";
    EXPECT_GT(worst, c.least);
    EXPECT_LT(worst, c.most);
    EXPECT_GT(bike->transform().up().y, 0.99f);
}

INSTANTIATE_TEST_SUITE_P(Hardness, Knocks,
                         ::testing::Values(KnockCase{"Nudge", 2, 0, 8}, KnockCase{"LightKnock", 3, 0, 8},
                                           KnockCase{"Crash", 12, 30, 180}),
                         sky::test::CaseName());

}  // namespace
