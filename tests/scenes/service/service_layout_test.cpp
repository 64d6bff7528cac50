// Every garage of the level table: its bays are the level's tasks in task order, as many as the level
// selection's task icons say, nothing stands in a bay, and the destination can be reached through every
// bay on a navmesh made for the car's size.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"
#include "game/missions/level_selection.h"
#include "scenes/service/service_layout.h"

namespace sky::service {
namespace {

std::string Name(const ServiceLevelRow& r) {
    return "mode " + std::to_string(r.mode) + " level " + std::to_string(r.level);
}

TEST(ServiceLayoutTest, BaysFollowTheTaskIconsAndTheTaskOrder) {
    const LevelSelection icons;
    const std::array<const std::array<int, 10>*, 3> tables{&icons.EasyModeNoOfTask, &icons.MediumModeNoOfTask,
                                                           &icons.HardModeNoOfTask};
    ASSERT_EQ(ServiceLevels().size(), 30u);
    for (const ServiceLevelRow& r : ServiceLevels()) {
        ASSERT_GE(r.mode, 1);
        ASSERT_LE(r.mode, 3);
        EXPECT_EQ(&ServiceLevel(r.mode, r.level), &r) << Name(r) << " is not in its own place";
        const int want = (*tables[static_cast<size_t>(r.mode - 1)])[static_cast<size_t>(r.level - 1)];
        EXPECT_EQ(static_cast<int>(r.bays.size()), want) << Name(r);
        EXPECT_LE(r.bays.size(), static_cast<size_t>(kBayKinds)) << Name(r) << ": one text per task";
        for (size_t i = 0; i < r.bays.size(); ++i)
            EXPECT_EQ(static_cast<int>(r.bays[i]), static_cast<int>(i)) << Name(r) << ", bay " << i;
    }
}

TEST(ServiceLayoutTest, EveryBayAndTheDestinationAreReachableForTheCar) {
    const float carHalfWidth = 0.95f;  // the kit's cars are 1.8 m across, and a little to spare
    for (const ServiceLevelRow& r : ServiceLevels()) {
        const GaragePlan p = MakeGaragePlan(r);
        for (const BayPlan& b : p.bays)
            for (const Box& h : p.hurdles)
                EXPECT_GT(std::abs(h.center.z - b.center.z), (kBayLength + h.size.z) * 0.5f)
                    << Name(r) << ": a hurdle stands in a bay";
        NavGeometry g;
        g.AddBox(p.floor.center, kIdentity, p.floor.size);
        for (const Box& w : p.walls) g.AddBox(w.center, kIdentity, w.size);
        for (const Box& h : p.hurdles) g.AddBox(h.center, kIdentity, h.size + Vector3(0, 1.f, 0));
        NavMeshBuilder builder({.agentRadius = carHalfWidth + 0.2f, .cellSize = 0.2f});
        const std::unique_ptr<NavMesh> mesh = builder.Build(g);
        ASSERT_NE(mesh, nullptr) << Name(r);
        std::vector<Vector3> stops{p.start};
        for (const BayPlan& b : p.bays) stops.push_back(b.center);
        stops.push_back(p.star);
        stops.push_back({kLaneX, kFloorY, kDestinationZ});
        for (size_t i = 1; i < stops.size(); ++i) {
            NavMeshPath path;
            mesh->CalculatePath(stops[i - 1], stops[i], path);
            EXPECT_EQ(path.status, NavMeshPathStatus::Complete)
                << Name(r) << ": no way from stop " << i - 1 << " to stop " << i;
        }
    }
}

}  // namespace
}  // namespace sky::service
