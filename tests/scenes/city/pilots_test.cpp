// The scripted pilots of tests/support on a small yard: a ground, one wall, the player and a car of the
// kit, the desktop keyboard bound as the driving input.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "kit/character/character_templates.h"
#include "kit/vehicles/vehicle_controller.h"
#include "scenes/city/desktop_driving_input.h"
#include "support/physics_fixture.h"
#include "support/pilots.h"
#include "support/vehicle_builders.h"

namespace sky {
namespace {

// Drives the player and a car to points on a flat yard through the same inputs a person would use,
// then checks where they end up. Each test builds a course, hands it to a pilot and lets Run step
// the engine through a callback until the pilot arrives or gives up. The tests share the ground,
// camera and keyboard input from SetUp. Input is global state, so each test also checks that its
// pilot has let go of it.
class PilotsTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        MakeGround(200);
        Make("Keyboard")->AddComponent<city::DesktopDrivingInput>();
        // Looking east: up on the stick walks east, not north, so a pilot must go by the camera.
        GameObject* cam = Make("Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPositionAndRotation({-10, 3, 0}, Euler(10, 90, 0));
        cam->AddComponent<Camera>();
    }
    // The returned step captures this fixture, so use it only while the test is running.
    test::FrameStep frames() {
        return [this](int n) { Frames(n); };
    }
    // The kit's car at `at` facing north, the player seated, settled on its springs.
    kit::VehicleController* SeatedCar(const Vector3& at) {
        GameObject* car = test::MakeCar(at);
        // Spawned 3 m to the car's east side, so the two bodies do not start inside each other.
        GameObject* player = Instantiate(kit::PlayerTemplate(), at + Vector3(3, 0.05f, 0), kIdentity);
        Frames(30);
        auto* vc = car->GetComponent<kit::VehicleController>();
        vc->GetIn(*player);
        Frames(2);
        return vc;
    }
};

TEST_F(PilotsTest, TheWalkingPilotWalksToAPointOnTheJoystickAndOnTheKeys) {
    for (const test::WalkInput input : {test::WalkInput::Joystick, test::WalkInput::Keys}) {
        SCOPED_TRACE(input == test::WalkInput::Joystick ? "joystick" : "keys");
        GameObject* player = Instantiate(kit::PlayerTemplate(), {0, 0.05f, 0}, kIdentity);
        Frames(10);
        // With east as the camera's forward, this is 6 back and 9 to the left on the stick.
        const Vector3 goal{-6, 0, 9};  // north-west: behind and left of the camera's view
        test::WalkingPilot pilot(*player, test::Course::To(goal), {.input = input}, {.arriveRadius = 0.6f});
        ASSERT_TRUE(pilot.Run(frames()));
        EXPECT_TRUE(pilot.Arrived());
        // The 0.1 m over the arrive radius leaves room for drift after the pilot stops.
        EXPECT_LT(Distance(Flat(player->transform().position()), goal), 0.7f);
        Frames(1);
        EXPECT_EQ(Input::GetAxisRaw("VerticalJoystick"), 0.f) << "the stick is let go";
        EXPECT_FALSE(Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::A)) << "the keys are let go";
        // The extra frame lets the destruction finish before the next pass spawns a player on the
        // same spot.
        Destroy(player);
        Frames(1);
    }
}

TEST_F(PilotsTest, TheVehiclePilotDrivesACarRoundACornerOnTheKeysWithinItsSpeedLimit) {
    kit::VehicleController* vc = SeatedCar({0, 0, -40});
    test::KeyboardDriving keys;
    // 40 m straight north, then a bend of about 50 degrees to the east, since atan(30 / 25) is 50.
    test::VehiclePilot pilot(vc->gameObject(), test::Course::Through({{0, 0, 0}, {30, 0, 25}}), keys,
                             {.speed = 10}, {.arriveRadius = 3});
    float fastest = 0;
    // Wraps the frame step to sample the speed after each call, as the peak cannot be read once
    // the run is over.
    ASSERT_TRUE(pilot.Run([&](int n) {
        Frames(n);
        fastest = std::max(fastest, vc->forwardSpeed());
    }));
    EXPECT_LT(Distance(Flat(vc->transform().position()), {30, 0, 25}), 3.f);
    EXPECT_GT(fastest, 8.f) << "it got going";
    EXPECT_LT(fastest, 10.f + 3.f) << "and kept to the limit";
    Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

TEST_F(PilotsTest, ATargetBehindAWallTimesOutSayingWhereThePilotGotStuck) {
    kit::VehicleController* vc = SeatedCar({0, 0, -20});
    // Centred 2 m up and 4 m tall, it stands on the ground across the straight line from z = -20
    // to z = 20.
    MakeStaticBox("Wall", {0, 2, 0}, {60, 4, 1});
    test::KeyboardDriving keys;
    test::VehiclePilot pilot(vc->gameObject(), test::Course::To({0, 0, 20}), keys, {}, {.timeout = 8});
    const ::testing::AssertionResult r = pilot.Run(frames());
    ASSERT_FALSE(r);
    const std::string why = r.message();
    // Matched in pieces because the stopping position printed between them depends on the physics.
    EXPECT_NE(why.find("vehicle pilot timed out after 8.0 s at ("), std::string::npos) << why;
    EXPECT_NE(why.find("short of (0.0, 0.0, 20.0)"), std::string::npos) << why;
    EXPECT_NE(why.find("no closer for the last"), std::string::npos) << why;
    EXPECT_LT(vc->transform().position().z, 0.f) << "still this side of the wall";
    EXPECT_FALSE(pilot.Arrived());
    Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::W) || Input::GetKey(KeyCode::S)) << "the controls are let go";
}

}  // namespace
}  // namespace sky
