/*
 * Runs the chase camera behind boxes and the kit's own vehicles, and checks its place, its lag and
 * how it gives way to walls. Most tests point the camera at a car and swap it with the on-foot
 * camera by hand; the last one leaves that to the director, which acts on player mode events.
 * Smooth motion is checked twice: just after a change, when the camera must still lag, and seconds
 * later, when it must have arrived.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "camera_test_support.h"
#include "engine/render/mesh_renderer.h"
#include "kit/vehicles/vehicle_events.h"
#include "support/vehicle_builders.h"

using namespace sky;
using namespace sky::kit;
using sky::test::CameraFixture;
using sky::test::Mover;
using sky::test::SolidWithin;

namespace {

class VehicleCameraTest : public CameraFixture {
protected:
    // The main camera chasing a car flying level at 10 m/s along +Z.
    void Chase() {
        car = MakeCar({0, 3, 0});
        MakeRig();
        // What a boat or helicopter mission does: the chase camera on, the on-foot one off.
        chase->target = car;
        chase->SetEnabled(true);
        foot->SetEnabled(false);
        car->GetComponent<Mover>()->velocity = {0, 0, 10};
        // Gives the camera time to catch up, so tests start from a steady chase.
        Seconds(2.f);
    }
    Vector3 carPos() const { return car->transform().position(); }
    GameObject* car = nullptr;
};

TEST_F(VehicleCameraTest, ChasesBehindTheTargetAtItsHeightAndDistanceLookingAhead) {
    Chase();
    // Half a step behind at most: the camera follows the body between its physics steps.
    const Vector3 want = carPos() + Vector3(0, chase->height, -chase->distance);
    // At 10 m/s, 0.25 m is 25 ms of travel.
    EXPECT_LT(Distance(camPos(), want), 0.25f);
    const Vector3 pivot = carPos() + Vector3(0, chase->lookHeight, 0);
    // The look-ahead is a time: multiplied by the speed of 10 m/s it gives the metres ahead of the
    // car to aim at.
    const Vector3 ahead = pivot + Vector3(0, 0, 10.f * chase->lookAhead);
    EXPECT_LT(Angle(camFwd(), ahead - camPos()), 1.5f) << "looks where the car is going";
    // Rules out a camera that simply looks at the car, which the looser check above might let
    // through.
    EXPECT_GT(Angle(camFwd(), pivot - camPos()), 3.f);

    // The car turns to +X: the camera swings round behind it, smoothly.
    car->transform().SetRotation(Euler(0, 90, 0));
    car->GetComponent<Mover>()->velocity = {10, 0, 0};
    Frames(1);
    // One frame after the turn the camera must still be more than 5 m back along the old
    // direction.
    EXPECT_LT(camPos().z, carPos().z - 5.f) << "no snap";
    Seconds(3.f);
    const Vector3 behind = carPos() + Vector3(-chase->distance, chase->height, 0);
    EXPECT_LT(Distance(camPos(), behind), 0.3f);
}

TEST_F(VehicleCameraTest, RisesAndFallsWithTheTargetDamped) {
    Chase();
    car->transform().SetPosition(carPos() + Vector3(0, 4, 0));
    Frames(1);
    // The car jumped 4 m, so staying more than 3 m under the new height means the camera rose by
    // less than 1 m in this frame.
    EXPECT_LT(camPos().y, carPos().y + chase->height - 3.f) << "height follows with a lag";
    Seconds(3.f);
    EXPECT_NEAR(camPos().y, carPos().y + chase->height, 0.05f);
}

TEST_F(VehicleCameraTest, SwitchRunsThroughTheViewsAndBackToTheChase) {
    Chase();
    ASSERT_EQ(chase->viewCount(), 2);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        chase->NextView();
        seen.push_back(chase->Switch);
    }
    // 0 is the chase and the two extra views are 1 and 2, so from 0 the fourth press is back at 1.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));

    struct Case {
        int view;
        float distance;  // horizontal, from the car; < 0 for the mounted view
    };
    // 7 is past the last view and is expected to act as the chase, at the same 6.5 m as view 0.
    for (const Case& c : {Case{0, 6.5f}, Case{1, 11.f}, Case{2, -1.f}, Case{7, 6.5f}}) {
        SCOPED_TRACE(c.view);
        chase->Switch = c.view;
        Seconds(1.f);
        if (c.distance > 0) {
            EXPECT_NEAR(HorizontalDistance(camPos(), carPos()), c.distance, 0.3f);
            EXPECT_LT(camPos().z, carPos().z);
        } else {
            // View 2 is entry 1 of the list, because 0 is taken by the chase.
            const CameraView& bonnet = chase->switchViews[1];
            // The offset can be added without turning it, since the car still faces +Z.
            EXPECT_LT(Distance(camPos(), carPos() + bonnet.offset), 0.25f) << "on the bonnet";
            EXPECT_GT(glm::dot(camFwd(), vec3::forward), 0.99f);
        }
    }
}

TEST_F(VehicleCameraTest, AWallBehindTheCarPullsTheChaseCameraIn) {
    car = MakeCar({0, 3, 0});
    MakeRig();
    chase->target = car;
    chase->SetEnabled(true);
    foot->SetEnabled(false);
    Frames(5);
    ASSERT_LT(camPos().z, -6.f);
    // Its near face is at -3 + 0.2 = -2.8, between the car and the camera, so the camera has to
    // end up between that and the car's centre at 0.
    MakeStaticBox("Wall", {0, 4, -3.f}, {10, 8, 0.4f});
    Frames(2);
    EXPECT_GT(camPos().z, -2.8f);
    EXPECT_LT(camPos().z, 0.f);
}

TEST_F(VehicleCameraTest, ReversedUpToAWallTheKitsVehiclesKeepTheCameraOutOfItAndOutOfThemselves) {
    struct Case {
        const char* what;
        GameObject* (*make)();
    };
    const Case cases[] = {
        {"bike", [] { return test::MakeBike(); }},
        {"car", [] { return test::MakeCar(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        car = c.make();
        MakeRig();
        chase->target = car;
        chase->SetEnabled(true);
        foot->SetEnabled(false);
        Seconds(0.5f);
        // Measured for each vehicle and used as the distance to come back to once the wall has
        // gone.
        const float full = Distance(camPos(), carPos());
        // A wall 20 cm behind the vehicle's tail (its own parts stand between the pivot and the wall).
        float tail = 0;
        // The vehicle faces +Z, so the lowest z of its renderers' bounds is the tail.
        for (const MeshRenderer* r : car->GetComponentsInChildren<MeshRenderer>())
            tail = std::min(tail, r->bounds().min().z);
        // The box is 0.4 thick, so a centre 0.4 behind the tail puts the near face 0.2 behind it:
        // a tail at -2 gives a face at -2.2.
        GameObject* wall = MakeStaticBox("Wall", {0, 4, tail - 0.4f}, {10, 8, 0.4f});
        const float nearPlane = rig->GetComponent<Camera>()->nearClipPlane;
        // Checked in every frame, because a camera that eased in would pass through the wall on
        // its way and still end up in the right place.
        for (int i = 0; i < 10; ++i) {
            Frames(1);
            ASSERT_GT(camPos().z, tail - 0.2f) << "on this side of the wall";
            ASSERT_FALSE(SolidWithin(camPos(), nearPlane, car)) << "the near plane stays out of the wall";
        }
        // Kept for the second check below, so the renderers that were hidden are the same ones
        // that must show again.
        const std::vector<MeshRenderer*> parts = car->GetComponentsInChildren<MeshRenderer>(true);
        ASSERT_FALSE(parts.empty());

        EXPECT_TRUE(std::none_of(parts.begin(), parts.end(), [](MeshRenderer* r) { return r->enabled(); }))
            << "the camera is inside the vehicle's shape: it is hidden";

        // The wall gone: it eases back out and the vehicle shows again.
        Destroy(wall);
        Frames(2);
        EXPECT_LT(Distance(camPos(), carPos()), full - 1.f) << "no jump back";
        Seconds(3.f);
        EXPECT_NEAR(Distance(camPos(), carPos()), full, 0.1f);
        EXPECT_TRUE(std::all_of(parts.begin(), parts.end(), [](MeshRenderer* r) { return r->enabled(); }));
        Destroy(rig);
        Destroy(car);
        // Lets the old rig and vehicle go before the next case builds its own.
        Frames(2);
    }
}

TEST_F(VehicleCameraTest, TheDirectorSwitchesCamerasWithThePlayerModeKeepingThePreviousListener) {
    std::vector<PlayerMode> heard;
    // Subscribed before the rig exists, so the director joins an event that already has a listener
    // and must not replace it.
    VehicleEvents::Get().playerModeChanged.Subscribe([&](PlayerMode m) { heard.push_back(m); });
    GameObject* player = MakePlayer({5, 0, 0});
    car = MakeCar({0, 3, 0});
    MakeRig();
    Frames(2);
    ASSERT_TRUE(foot->enabled());
    ASSERT_FALSE(chase->enabled());

    // Getting in: the vehicle kit seats the player in the car's hierarchy, then reports.
    GameObject* seat = Make("Seat", &car->transform());
    player->GetComponent<Rigidbody>()->SetIsKinematic(true);
    // The player now sits two levels below the car, yet the chase target must be the car itself
    // and not the seat.
    player->transform().SetParent(&seat->transform(), false);
    // Invoke calls the listeners directly: the checks that follow see the cameras switched before
    // a frame has run.
    VehicleEvents::Get().playerModeChanged.Invoke(PlayerMode::CarDrive);
    EXPECT_EQ(heard, std::vector<PlayerMode>{PlayerMode::CarDrive});
    EXPECT_TRUE(chase->enabled());
    EXPECT_FALSE(foot->enabled());
    EXPECT_EQ(chase->target.Get(), car);
    Frames(2);
    EXPECT_NEAR(HorizontalDistance(camPos(), carPos()), chase->distance, 0.1f)
        << "placed behind the car at once";

    // Unparented first, so that the position set next is not carried along by the car.
    player->transform().SetParent(nullptr);
    player->transform().SetPosition({3, 0, 0});  // out by the door
    VehicleEvents::Get().playerModeChanged.Invoke(PlayerMode::Walk);
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_TRUE(foot->enabled());
    EXPECT_FALSE(chase->enabled());
    Frames(2);
    EXPECT_NEAR(Distance(camPos(), player->transform().position() + foot->pivotOffset), foot->distance,
                0.05f);

    // The director gone, the event still reaches the earlier listener.
    Destroy(rig);
    // One frame for the rig to go, so the next event is raised with the director no longer there.
    Frames(1);
    VehicleEvents::Get().playerModeChanged.Invoke(PlayerMode::BikeDrive);
    EXPECT_EQ(heard.back(), PlayerMode::BikeDrive);
}

}  // namespace
