// End to end on the keyboard: the player gets into the parked car by the first start, drives a hundred
// metres up the street and gets out again, all through the desktop driving input.
#include <gtest/gtest.h>

#include <cmath>

#include "city_fixture.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "kit/cameras/camera_director.h"
#include "kit/hud/in_game_ui.h"
#include "kit/vehicles/vehicle_controller.h"
#include "scenes/city/desktop_driving_input.h"
#include "support/physics_fixture.h"
#include "support/pilots.h"

namespace sky {
namespace {

class CityDriveTest : public test::CityFixture {
protected:
    void Tap(KeyCode key) {
        Input::FeedKey(key, true);
        Frames(1);
        Input::FeedKey(key, false);
        Frames(1);
    }
    // The parked car nearest the first start: it stands in the kerb lane with the street ahead of it.
    GameObject* CarByTheStart(city::CityScene& s) {
        GameObject* best = nullptr;
        for (const Ref<GameObject>& car : s.parkedCars) {
            if (!car || !car->GetComponent<kit::CarController>()) continue;
            if (!best || Distance(car->transform().position(), s.layout.playerStarts[0].position) <
                             Distance(best->transform().position(), s.layout.playerStarts[0].position))
                best = car.Get();
        }
        return best;
    }
};

TEST_F(CityDriveTest, GetInDriveAHundredMetresUpTheStreetAndGetOut) {
    // No traffic or pedestrians: the drive must not depend on who else is on the street.
    city::CityScene& s = LoadQuiet();
    ASSERT_TRUE(s.desktopInput);
    ASSERT_TRUE(s.desktopInput->isBound());
    GameObject* player = s.player.Get();
    GameObject* car = CarByTheStart(s);
    ASSERT_NE(car, nullptr);
    auto* vc = car->GetComponent<kit::VehicleController>();
    auto* director = s.mainCamera->GetComponent<kit::CameraDirector>();
    Frames(25);  // settle on the springs

    // Walk up to the driver's door (placed there) and press F.
    const Vector3 door = vc->DoorPoint();
    player->transform().SetPosition({door.x, 0.02f, door.z});
    Frames(5);
    Tap(KeyCode::F);
    Frames(3);
    ASSERT_EQ(vc->driver(), player);
    EXPECT_EQ(&player->transform().root().gameObject(), car);
    EXPECT_EQ(car->tag(), "Driving");
    EXPECT_EQ(director->mode(), kit::PlayerMode::CarDrive);
    EXPECT_EQ(s.hud->controlSet(), kit::ControlSet::Vehicle);

    // Full throttle up the street (north) on the keys; the car keeps to the road all the way.
    const Vector3 start = car->transform().position();
    const float roadX = s.layout.roadX[5];
    ASSERT_LT(std::abs(start.x - roadX), s.layout.roadWidth * 0.5f);
    test::KeyboardDriving keys;
    test::VehiclePilot pilot(*car, test::Course::To(start + Vector3(0, 0, 150)), keys, {.speed = 100},
                             {.timeout = 20});
    int frames = 0;
    float lowest = start.y, widest = 0;
    EXPECT_TRUE(pilot.Run(
        [&](int n) {
            Frames(n);
            ++frames;
            const Vector3 p = car->transform().position();
            lowest = std::min(lowest, p.y);
            widest = std::max(widest, std::abs(p.x - roadX));
        },
        [&] { return car->transform().position().z - start.z >= 100.f; }));
    const Vector3 end = car->transform().position();
    EXPECT_GE(end.z - start.z, 100.f) << "after " << frames * frameTime << " s";
    EXPECT_LT(frames * frameTime, 12.f) << "a car covers 100 m from standstill in seconds";
    EXPECT_GT(lowest, -0.2f) << "fell through the road";
    EXPECT_LT(end.y, 1.f);
    EXPECT_LT(widest, s.layout.roadWidth * 0.5f - 0.8f) << "left the road";
    EXPECT_GE(vc->groundedWheels(), 4);
    EXPECT_EQ(player->transform().parent() != nullptr, true) << "still seated";

    // Brake to a stop and get out; the lockout of the first press has long run out.
    Input::FeedKey(KeyCode::S, true);
    for (int i = 0; i < 400 && std::abs(vc->forwardSpeed()) > 0.3f; ++i) Frames(1);
    Input::FeedKey(KeyCode::S, false);
    EXPECT_LT(std::abs(vc->forwardSpeed()), 0.3f);
    EXPECT_EQ(s.desktopInput->lockoutLeft(), 0.f);
    Tap(KeyCode::F);
    Seconds(1.5f);
    EXPECT_EQ(vc->driver(), nullptr);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_EQ(player->transform().parent(), nullptr);
    EXPECT_EQ(car->tag(), "Vehicle");
    EXPECT_EQ(director->mode(), kit::PlayerMode::Walk);
    EXPECT_EQ(s.hud->controlSet(), kit::ControlSet::OnFoot);
    const Vector3 out = player->transform().position();
    EXPECT_LT(Distance(out * Vector3(1, 0, 1), car->transform().position() * Vector3(1, 0, 1)), 4.f);
    EXPECT_NEAR(out.y, 0.f, 0.25f) << "standing on the road beside the car";
}

TEST_F(CityDriveTest, TheChaseCameraStaysOutOfTheWallsReversingUpToTheHousesAndDrivingAlongThem) {
    for (const bool bike : {false, true}) {
        SCOPED_TRACE(bike ? "bike" : "car");
        city::CityScene& s = LoadQuiet();
        const Camera* cam = s.mainCamera->GetComponent<Camera>();
        ASSERT_NE(cam, nullptr);

        // The east-west street whose houses on its south side stand closest together; they face it 5 m
        // in from the kerb.
        const city::CityLayout& c = s.layout;
        const float front = c.roadWidth * 0.5f + c.pavementWidth + 1.f;
        float roadZ = 0, x0 = 0, best = -1;
        for (size_t iz = 2; iz + 2 < c.roadZ.size(); ++iz)
            for (size_t ix = 2; ix + 2 < c.roadX.size(); ++ix) {
                const float z = c.roadZ[iz], x = c.roadX[ix] + c.roadWidth * 0.5f;
                float cover = 0;
                for (const city::Building& b : c.buildings)
                    if (std::abs(b.box.center.z + b.box.size.z * 0.5f - z + front) < 0.3f)
                        cover += std::max(0.f, std::min(b.box.center.x + b.box.size.x * 0.5f - x, 40.f) -
                                                   std::max(b.box.center.x - b.box.size.x * 0.5f - x, 15.f));
                if (cover > best) best = cover, roadZ = z, x0 = x;
            }
        ASSERT_GT(best, 20.f) << "a house front along the street";

        // Get on the nearest one, then set it down on the forecourt with its tail to a house front.
        GameObject* v = nullptr;
        const Vector3 at = s.player->transform().position();
        for (const Ref<GameObject>& p : bike ? s.parkedBikes : s.parkedCars)
            if (p &&
                (!v || Distance(p->transform().position(), at) < Distance(v->transform().position(), at)))
                v = p.Get();
        ASSERT_NE(v, nullptr);
        auto* vc = v->GetComponent<kit::VehicleController>();
        Frames(25);
        const Vector3 door = vc->DoorPoint();
        s.player->transform().SetPosition({door.x, door.y + 0.02f, door.z});
        Frames(5);
        Tap(KeyCode::F);
        Frames(3);
        ASSERT_EQ(vc->driver(), s.player.Get());
        float tail = 0;
        for (const MeshRenderer* r : v->GetComponentsInChildren<MeshRenderer>())
            tail = std::max(tail, v->transform().position().z - r->bounds().min().z);
        // Facing north-east, its tail 1.5 m from the wall, between two street lamps.
        Rigidbody* body = v->GetComponent<Rigidbody>();
        const float wall = roadZ - front;
        v->transform().SetPositionAndRotation({x0 + 40.f, c.pavementHeight + 0.1f, wall + tail + 1.5f},
                                              Euler(0, 45, 0));
        body->SetVelocity(vec3::zero);
        body->SetAngularVelocity(vec3::zero);
        Frames(25);

        // Back up into the wall, then drive east along the house fronts, a metre or two out from them.
        const auto cameraClear = [&] {
            return !test::SolidWithin(s.mainCamera->transform().position(), cam->nearClipPlane, v);
        };
        Input::FeedKey(KeyCode::S, true);
        for (int i = 0; i < 100; ++i) {
            Frames(1);
            ASSERT_TRUE(cameraClear()) << "reversing, frame " << i;
        }
        Input::FeedKey(KeyCode::S, false);
        test::KeyboardDriving keys;
        test::VehiclePilot pilot(*v, test::Course::Follow([&] {
            const Vector3 p = v->transform().position();
            return Vector3(p.x + 9.f, p.y, wall + 1.5f + (bike ? 0.5f : 1.f));
        }),
                                 keys, {.speed = 8}, {.timeout = 12});
        int blocked = -1, frame = 0;
        EXPECT_TRUE(pilot.Run(
            [&](int n) {
                Frames(n);
                if (blocked < 0 && !cameraClear()) blocked = frame;
                ++frame;
            },
            [&] { return v->transform().position().x >= x0 + 75.f; }));
        EXPECT_EQ(blocked, -1) << "driving along, the camera cut into a wall at frame " << blocked;
        EXPECT_GT(v->transform().position().x, x0 + 70.f) << "drove along the houses";
        EXPECT_LT(v->transform().position().z, wall + 4.f) << "close to them";
    }
}

TEST_F(CityDriveTest, AnotherPressWithinTheLockoutIsIgnored) {
    city::CityScene& s = LoadQuiet();
    GameObject* car = CarByTheStart(s);
    ASSERT_NE(car, nullptr);
    auto* vc = car->GetComponent<kit::VehicleController>();
    Frames(25);
    const Vector3 door = vc->DoorPoint();
    s.player->transform().SetPosition({door.x, 0.02f, door.z});
    Frames(5);
    Tap(KeyCode::F);
    Frames(3);
    ASSERT_EQ(vc->driver(), s.player.Get());
    // A second press a second later does nothing; the next one after the lockout gets the player out.
    Seconds(1.f);
    Tap(KeyCode::F);
    Seconds(0.5f);
    EXPECT_EQ(vc->driver(), s.player.Get());
    Seconds(2.f);
    Tap(KeyCode::F);
    Seconds(1.f);
    EXPECT_EQ(vc->driver(), nullptr);
    EXPECT_EQ(s.player->tag(), "Player");
}

}  // namespace
}  // namespace sky
