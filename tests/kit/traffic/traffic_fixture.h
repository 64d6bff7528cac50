#pragma once
// Traffic on a real physics world: a flat ground (top at y = 0) with a grid of road nodes linked both
// ways, one physics step per frame.
#include <cmath>
#include <vector>

#include "kit/core/driving_input.h"
#include "kit/traffic/ai_vehicle.h"
#include "kit/traffic/road_node.h"
#include "kit/traffic/traffic_templates.h"
#include "kit/vehicles/vehicle_controller.h"
#include "kit/vehicles/vehicle_templates.h"
#include "support/physics_fixture.h"

namespace sky::test {

class TrafficFixture : public PhysicsFixture {
protected:
    static constexpr float kSpacing = 90;  // m between junctions
    static constexpr int kGrid = 3;        // junctions per side

    void SetUp() override {
        PhysicsFixture::SetUp();
        kit::DrivingInputFeed::Get().Bind({.read = [this] { return drive; }});
        MakeStaticBox("Ground", {0, -0.5f, 0}, {1000, 1, 1000});
    }

    // A node floating `height` above the ground.
    kit::RoadNode* MakeNode(const Vector3& at, float height = 1.f) {
        GameObject* go = Make("Node");
        go->transform().SetPosition(at + Vector3(0, height, 0));
        return go->AddComponent<kit::RoadNode>();
    }
    // An n x n grid centred on the origin, kSpacing apart; the default 3 x 3 has node(ix, iz) at
    // ((ix - 1) * kSpacing, 1, (iz - 1) * kSpacing).
    void MakeGrid(int n = kGrid) {
        gridSize = n;
        const float half = static_cast<float>(n - 1) * 0.5f;
        for (int iz = 0; iz < n; ++iz)
            for (int ix = 0; ix < n; ++ix)
                grid.push_back(MakeNode({(static_cast<float>(ix) - half) * kSpacing, 0,
                                         (static_cast<float>(iz) - half) * kSpacing}));
        for (int iz = 0; iz < n; ++iz)
            for (int ix = 0; ix < n; ++ix) {
                if (ix + 1 < n) kit::RoadNode::Connect(*Node(ix, iz), *Node(ix + 1, iz));
                if (iz + 1 < n) kit::RoadNode::Connect(*Node(ix, iz), *Node(ix, iz + 1));
            }
    }
    kit::RoadNode* Node(int ix, int iz) {
        return grid[static_cast<size_t>(iz) * static_cast<size_t>(gridSize) + static_cast<size_t>(ix)];
    }

    // A traffic car standing on the ground at `at`, facing `yaw` degrees.
    GameObject* MakeCar(const Vector3& at, float yaw = 0, float speed = 12) {
        GameObject* car = Instantiate(
            kit::WithAIVehicle(kit::CarTemplate(kit::CarKind::Sedan), {.speed = speed, .seatDriver = false}),
            at + Vector3(0, 0.05f, 0), Euler(0, yaw, 0));
        return car;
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
    GameObject* MakePlayer(const Vector3& at) {
        GameObject* p = Make("Player");
        p->SetTag("Player");
        p->transform().SetPosition(at);
        auto* cap = p->AddComponent<CapsuleCollider>();
        cap->SetRadius(0.3f);
        cap->SetHeight(1.8f);
        cap->SetCenter({0, 0.9f, 0});
        p->AddComponent<Rigidbody>()->SetIsKinematic(true);
        return p;
    }

    kit::DrivingInput drive;
    std::vector<kit::RoadNode*> grid;
    int gridSize = kGrid;
};

}  // namespace sky::test
