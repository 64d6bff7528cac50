#pragma once
// A city's road network for traffic tests: a square grid of road nodes linked both ways, and traffic
// cars on it. Header-only: only the runners that include it need the traffic module.
#include <vector>

#include "kit/traffic/ai_vehicle.h"
#include "kit/traffic/road_node.h"
#include "kit/traffic/traffic_templates.h"
#include "support/vehicle_builders.h"

namespace sky::test {

struct RoadGrid {
    int size = 0;                       // junctions per side
    std::vector<kit::RoadNode*> nodes;  // row by row from -Z, each from -X
    // Return the node in column ix (along X) and row iz (along Z).
    kit::RoadNode* operator()(int ix, int iz) const {
        return nodes[static_cast<size_t>(iz) * static_cast<size_t>(size) + static_cast<size_t>(ix)];
    }
};

// A road node floating `height` above the ground at `at`.
inline kit::RoadNode* MakeRoadNode(const Vector3& at, float height = 1.f) {
    GameObject* go = CreateGameObject("Node");
    go->transform().SetPosition(at + Vector3(0, height, 0));
    return go->AddComponent<kit::RoadNode>();
}

// An n x n grid of junctions `spacing` metres apart centred on the origin, one metre above the
// ground, each linked to its neighbours along X and Z.
inline RoadGrid MakeRoadGrid(int n, float spacing) {
    RoadGrid g;
    g.size = n;
    const float half = static_cast<float>(n - 1) * 0.5f;
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix)
            g.nodes.push_back(MakeRoadNode(
                {(static_cast<float>(ix) - half) * spacing, 0, (static_cast<float>(iz) - half) * spacing}));
    for (int iz = 0; iz < n; ++iz)
        for (int ix = 0; ix < n; ++ix) {
            if (ix + 1 < n) kit::RoadNode::Connect(*g(ix, iz), *g(ix + 1, iz));
            if (iz + 1 < n) kit::RoadNode::Connect(*g(ix, iz), *g(ix, iz + 1));
        }
    return g;
}

// A driverless traffic car of the kit standing at `at`, cruising at `speed` m/s once on a lane.
inline GameObject* MakeTrafficCar(const Vector3& at, float yaw = 0, float speed = 12) {
    return SpawnOnGround(
        kit::WithAIVehicle(kit::CarTemplate(kit::CarKind::Sedan), {.speed = speed, .seatDriver = false}), at,
        yaw);
}

}  // namespace sky::test
