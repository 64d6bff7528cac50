// The motorbike: upright by itself, leaning into turns, and quicker to turn than a car.
#include <cmath>

#include "vehicle_fixture.h"

using namespace sky;
using namespace sky::kit;

namespace {

using MotorbikeTest = sky::test::VehicleFixture;

// Bikes are ridden through fixed physics steps and judged by their pose, lean, speed and grounded
// wheels. SpawnDriven reads the input through a pointer, so writing to the test's own struct
// between calls of Steps is what drives the vehicle. This cast gives null for any other
// controller; the leaning test needs it for lean() and leanPivot, while the rest manage with the
// base class.
MotorbikeController* Bike(VehicleController* c) { return dynamic_cast<MotorbikeController*>(c); }

TEST_F(MotorbikeTest, StaysUprightAndLeansIntoACurveEitherWay) {
    VehicleInput in;
    MotorbikeController* bike = Bike(SpawnDriven(MotorbikeTemplate(), &in, {0, 0, -100}));
    ASSERT_NE(bike, nullptr);
    in.accelFwd = 0.8f;
    Steps(150);
    ASSERT_GT(bike->forwardSpeed(), 12.f);
    in.accelFwd = 0.5f;
    // The second pass starts from the first curve still under way, so the bike has three seconds
    // to swing across to the other side.
    for (float steer : {0.8f, -0.8f}) {
        in.steerAmount = steer;
        const float yaw0 = Yaw(&bike->gameObject());
        float lowestUp = 1;
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            lowestUp = std::min(lowestUp, bike->transform().up().y);
        }
        EXPECT_GT(lowestUp, 0.99f) << "the body itself never tips";
        EXPECT_EQ(bike->groundedWheels(), 2);
        float turned = Yaw(&bike->gameObject()) - yaw0;
        // Brings the difference into -180 to 180: from 170 to -150 the raw value is -320, the real
        // turn 40.
        turned = std::remainder(turned, 360.f);
        // Multiplying by steer makes both directions positive and also scales the bound: at 0.8
        // the bike must turn more than 31.25 degrees.
        EXPECT_GT(turned * steer, 25.f) << "it turns the way it is steered";
        EXPECT_GT(bike->lean() * steer, 15.f) << "and leans into the turn";
        // The visible bike leans: its frame's up tilts towards the inside of the curve.
        const Vector3 frameUp = bike->leanPivot->transform().up();
        EXPECT_GT(glm::dot(frameUp, bike->transform().right()) * steer, 0.25f);
    }
}

TEST_F(MotorbikeTest, ParkedBikeStandsOnItsTwoWheels) {
    VehicleController* bike = Controller(Spawn(MotorbikeTemplate()));
    Steps(250);
    EXPECT_GT(bike->transform().up().y, 0.999f);
    EXPECT_LT(Magnitude(Vector3(bike->transform().position().x, 0, bike->transform().position().z)), 0.02f);
    EXPECT_EQ(bike->groundedWheels(), 2);
}

TEST_F(MotorbikeTest, AKnockedBikeSwingsBackUpright) {
    VehicleInput in{.accelFwd = 0.5f};
    VehicleController* bike = SpawnDriven(MotorbikeTemplate(), &in);
    Steps(50);
    const Vector3 p = bike->transform().position();
    // Multiplied on the right, the 25 degrees roll the bike about its own forward axis.
    bike->transform().SetPositionAndRotation(p,
                                             bike->transform().rotation() * Euler(0, 0, 25));  // knocked over
    Steps(2);
    // After 0.04 s more than 10 degrees of tilt must remain; 57.2958 converts degrees to radians.
    EXPECT_LT(bike->transform().up().y, std::cos(10.f / 57.2958f)) << "it swings back, it does not snap";
    Steps(25);
    EXPECT_GT(bike->transform().up().y, 0.999f);
    EXPECT_GT(bike->forwardSpeed(), 2.f) << "and rides on";
}

TEST_F(MotorbikeTest, TurnsTighterThanACarAtTheSameSpeed) {
    float yaw[2] = {};
    const Template kinds[2] = {MotorbikeTemplate(), CarTemplate(CarKind::Sedan)};
    for (int k = 0; k < 2; ++k) {
        VehicleInput in;
        VehicleController* v = SpawnDriven(kinds[k], &in, {k * 40.f, 0, 0});
        // Hold about 6 m/s, then full lock for a second.
        for (int i = 0; i < 300 && v->forwardSpeed() < 6.f; ++i) {
            in.accelFwd = 0.6f;
            Steps(1);
        }
        in = {.accelFwd = 0.2f, .steerAmount = 1};
        const float y0 = Yaw(&v->gameObject());
        Steps(50);
        yaw[k] = Yaw(&v->gameObject()) - y0;
    }
    // If the car turned 40 degrees, the bike would need more than 48.
    EXPECT_GT(yaw[0], yaw[1] * 1.2f);
}

}  // namespace
