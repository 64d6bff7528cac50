#pragma once
// Traffic on a real physics world: a flat ground (top at y = 0) with a grid of road nodes linked both
// ways, one physics step per frame.
#include <cmath>
#include <vector>

#include "kit/core/driving_input.h"
#include "kit/vehicles/vehicle_controller.h"
#include "support/physics_fixture.h"
#include "support/road_builders.h"
#include "support/stand_ins.h"

namespace sky::test {

class TrafficFixture : public PhysicsFixture {
protected:
    static constexpr float kSpacing = 90;  // m between junctions
    static constexpr int kGrid = 3;        // junctions per side

    void SetUp() override {
        PhysicsFixture::SetUp();
        kit::DrivingInputFeed::Get().Bind({.read = [this] { return drive; }});
        MakeGround(1000);
    }

    // A node floating `height` above the ground.
    static kit::RoadNode* MakeNode(const Vector3& at, float height = 1.f) { return MakeRoadNode(at, height); }
    // An n x n grid centred on the origin, kSpacing apart; the default 3 x 3 has node(ix, iz) at
    // ((ix - 1) * kSpacing, 1, (iz - 1) * kSpacing).
    void MakeGrid(int n = kGrid) { grid = MakeRoadGrid(n, kSpacing); }
    kit::RoadNode* Node(int ix, int iz) const { return grid(ix, iz); }

    // A traffic car standing on the ground at `at`, facing `yaw` degrees.
    static GameObject* MakeCar(const Vector3& at, float yaw = 0, float speed = 12) {
        return MakeTrafficCar(at, yaw, speed);
    }
    static kit::AIVehicle* AI(GameObject* car) { return car->GetComponent<kit::AIVehicle>(); }
    static kit::VehicleController* Controller(GameObject* car) {
        return car->GetComponent<kit::VehicleController>();
    }
    // Signed distance of `p` to the right of the line from a to b, in the ground plane.
    static float RightOfLine(const Vector3& a, const Vector3& b, const Vector3& p) {
        Vector3 d = b - a;
        d.y = 0;
        d = glm::normalize(d);
        const Vector3 right(d.z, 0, -d.x);
        return glm::dot(p - a, right);
    }
    static float FlatDistance(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

    // A player stand-in: a kinematic capsule tagged "Player".
    static GameObject* MakePlayer(const Vector3& at) { return test::MakePlayer({.position = at}); }

    kit::DrivingInput drive;
    RoadGrid grid;
};

}  // namespace sky::test
