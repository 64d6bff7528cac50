#pragma once
// Pedestrians on a real physics world and a real navmesh: a small town of 2 x 2 blocks (60 m, with a
// building inside 5 m from each kerb) on 14 m roads, pavements 4 m wide inside each block.
#include <memory>
#include <vector>

#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/navigation_system.h"
#include "kit/core/driving_input.h"
#include "kit/core/sound_switches.h"
#include "kit/pedestrians/pavement_map.h"
#include "kit/pedestrians/pedestrian_control.h"
#include "kit/pedestrians/pedestrian_events.h"
#include "kit/pedestrians/pedestrian_templates.h"
#include "support/physics_fixture.h"

namespace sky::test {

class PedestrianFixture : public PhysicsFixture {
protected:
    static constexpr float kRoad = 14, kBlock = 60, kPavement = 4;
    static constexpr float kPitch = kRoad + kBlock;

    void SetUp() override {
        PhysicsFixture::SetUp();
        MakeGround(400);
        auto map = std::make_shared<kit::PavementMap>();
        for (const kit::PavementRect& b : Blocks()) {
            map->AddBlockRing(b, kPavement);
            const float in = kPavement + 1;
            const Vector3 c((b.minX + b.maxX) * 0.5f, 6, (b.minZ + b.maxZ) * 0.5f);
            MakeStaticBox("Building", c, {kBlock - 2 * in, 12, kBlock - 2 * in});
        }
        pavements = map;
        NavigationSystem::Get().SetNavMesh(Mesh());
    }

    // The four blocks, kerb to kerb: roads run along x = -74, 0, 74 and z = -74, 0, 74.
    static std::vector<kit::PavementRect> Blocks() {
        std::vector<kit::PavementRect> out;
        for (int bz = 0; bz < 2; ++bz)
            for (int bx = 0; bx < 2; ++bx) {
                const float x0 = -kPitch + kRoad * 0.5f + static_cast<float>(bx) * kPitch;
                const float z0 = -kPitch + kRoad * 0.5f + static_cast<float>(bz) * kPitch;
                out.push_back({x0, z0, x0 + kBlock, z0 + kBlock, 0});
            }
        return out;
    }

    // The town's navmesh, baked once for the whole run.
    static std::shared_ptr<NavMesh> Mesh() {
        static std::shared_ptr<NavMesh> mesh = [] {
            NavGeometry g;
            g.AddQuad({0, 0, 0}, {2 * kPitch + 20, 2 * kPitch + 20});
            for (const kit::PavementRect& b : Blocks()) {
                const float in = kPavement + 1;
                g.AddBox({(b.minX + b.maxX) * 0.5f, 6, (b.minZ + b.maxZ) * 0.5f}, kIdentity,
                         {kBlock - 2 * in, 12, kBlock - 2 * in});
            }
            NavMeshSettings s;
            s.cellSize = 0.3f;
            s.agentRadius = 0.4f;
            NavMeshBuilder builder(s);
            return std::shared_ptr<NavMesh>(builder.Build(g));
        }();
        return mesh;
    }

    // A point on the pavement of block `b`, along its south kerb strip.
    Vector3 PavementPoint(int b, float along = 20) const {
        const kit::PavementRect r = Blocks()[static_cast<size_t>(b)];
        return {r.minX + along, 0, r.minZ + kPavement * 0.5f};
    }

    GameObject* MakePedestrian(const Vector3& at, bool wander = true, int variant = 0) {
        GameObject* go;
        {
            Engine::BuildScope scope;
            go = Instantiate(kit::PedestrianTemplate(variant), at, kIdentity);
            auto* c = go->GetComponent<kit::PedestrianControl>();
            c->pavements = pavements;
            c->wander = wander;
        }
        return go;
    }
    static kit::PedestrianControl* Control(GameObject* p) {
        return p->GetComponent<kit::PedestrianControl>();
    }

    std::shared_ptr<const kit::PavementMap> pavements;
};

}  // namespace sky::test
