// The open city's street life: 200 pedestrians on the crowd and 40 AI cars around the player, on a
// 6 x 6-block piece of the game's city (the real block, road and pavement sizes, buildings as boxes).
// BM_TrafficCityFrame times whole 60 Hz frames (physics, AI, crowd, rigs) and reports percentiles;
// BM_TrafficCrowd200 times the DetourCrowd step alone with all 200 walking.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "kit/pedestrians/pavement_map.h"
#include "kit/pedestrians/pedestrian_control.h"
#include "kit/pedestrians/pedestrian_spawner.h"
#include "kit/traffic/ai_vehicle.h"
#include "kit/traffic/road_node.h"
#include "kit/traffic/traffic_manager.h"
#include "kit/traffic/traffic_templates.h"
#include "scenes/city/city_layout.h"

namespace {
using namespace sky;
using Clock = std::chrono::steady_clock;

// Built on the first call and kept for the whole process. The navigation mesh, the pavements and
// the colliders all read this one layout, so they agree on where each building and block lies.
const city::CityLayout& Layout() {
    static const city::CityLayout layout = [] {
        city::CitySettings s;
        s.blocksX = s.blocksZ = 6;
        return city::GenerateCity(s);
    }();
    return layout;
}

// Built once, on the first call, and shared by both benchmarks. BuildStreet makes that call, so
// the build falls in the setup and not in a timed loop.
std::shared_ptr<NavMesh> Mesh() {
    static std::shared_ptr<NavMesh> mesh = [] {
        const city::CityLayout& c = Layout();
        NavGeometry g;
        // One quad over the whole bounds is the floor. The buildings go in with the same centre,
        // yaw and size that BuildStreet gives their colliders; change both together, or paths will
        // no longer match the solid walls.
        g.AddQuad(c.bounds.Center(), {c.bounds.Width(), c.bounds.Depth()});
        for (const city::Building& b : c.buildings)
            g.AddBox(b.box.center, Euler(0, b.box.yaw, 0), b.box.size);
        NavMeshSettings s;
        s.agentRadius = 0.4f;
        s.cellSize = 0.3f;
        NavMeshBuilder builder(s);
        return std::shared_ptr<NavMesh>(builder.Build(g));
    }();
    return mesh;
}

// Unlike the mesh, a new map on every call: the spawner holds one, and BM_TrafficCrowd200 makes
// its own from the same blocks.
std::shared_ptr<kit::PavementMap> Pavements() {
    auto map = std::make_shared<kit::PavementMap>();
    for (const city::Rect& r : Layout().blocks)
        map->AddBlockRing({r.minX, r.minZ, r.maxX, r.maxZ, 0}, Layout().pavementWidth);
    return map;
}

// Plain pointers to objects made in the engine passed to BuildStreet, for use only while that
// engine lives.
struct Street {
    GameObject* player = nullptr;
    kit::TrafficManager* traffic = nullptr;
    kit::PedestrianSpawner* people = nullptr;
};

// Build the piece of city in a fresh engine: ground, buildings, road nodes, the player on a pavement
// near the middle with a chase camera, and both spawners.
Street BuildStreet(Engine& engine) {
    const city::CityLayout& c = Layout();
    GameObject* ground = engine.CreateGameObject("Ground");
    // The box is 1 high and centred at -0.5, which puts its top face at y = 0.
    ground->transform().SetPosition(c.bounds.Center(-0.5f));
    ground->AddComponent<BoxCollider>()->SetSize({c.bounds.Width(), 1, c.bounds.Depth()});
    for (const city::Building& b : c.buildings) {
        GameObject* go = engine.CreateGameObject("Building");
        go->transform().SetPositionAndRotation(b.box.center, Euler(0, b.box.yaw, 0));
        go->AddComponent<BoxCollider>()->SetSize(b.box.size);
    }
    // Kept in the order of c.nodes, because links are indices into that list. Linking waits for a
    // second pass, since a node may link to one that comes later.
    std::vector<kit::RoadNode*> nodes;
    for (const city::RoadNode& n : c.nodes) {
        GameObject* go = engine.CreateGameObject("RoadNode");
        go->transform().SetPosition(n.position + Vector3(0, 1, 0));
        auto* node = go->AddComponent<kit::RoadNode>();
        node->lanes = n.lanesPerDirection;
        node->laneWidth = c.laneWidth;
        nodes.push_back(node);
    }
    for (size_t i = 0; i < c.nodes.size(); ++i)
        for (int l : c.nodes[i].links) nodes[i]->AddLink(*nodes[static_cast<size_t>(l)]);
    NavigationSystem::Get().SetNavMesh(Mesh());

    Street s;
    s.player = engine.CreateGameObject("Player");
    s.player->SetTag("Player");
    s.player->transform().SetPosition(c.playerStarts[0].position);
    GameObject* cam = engine.CreateGameObject("Camera");
    cam->SetTag("MainCamera");
    // 4 up and 8 back from the start, aimed at a point 1 up and 10 ahead, so the view runs along
    // +z and dips 3 over 18.
    cam->transform().SetPosition(c.playerStarts[0].position + Vector3(0, 4, -8));
    cam->transform().LookAt(c.playerStarts[0].position + Vector3(0, 1, 10));
    cam->AddComponent<Camera>();

    s.traffic = engine.CreateGameObject("Traffic")->AddComponent<kit::TrafficManager>();
    s.traffic->player = s.player;
    s.traffic->maxCars = 40;
    s.traffic->carTemplates = kit::TrafficCarTemplates();

    s.people = engine.CreateGameObject("Pedestrians")->AddComponent<kit::PedestrianSpawner>();
    s.people->player = s.player;
    s.people->pavements = Pavements();
    s.people->maxPedestrians = 200;
    s.people->minSpawnDistance = 15;
    s.people->maxSpawnDistance = 120;
    // 30 beyond the farthest spawn distance, so a pedestrian placed at the outer edge is not
    // already past this limit.
    s.people->despawnDistance = 150;
    return s;
}

double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// The percentiles come from a clock read around each tick, while the benchmark's own time covers
// the whole loop body. The population counters are a snapshot after the last frame, not averages
// over the run.
void BM_TrafficCityFrame(benchmark::State& state) {
    SetLogEcho(false);
    Engine engine;
    Street s = BuildStreet(engine);
    const float dt = 1.f / 60.f;
    // 480 ticks, or 8 simulated seconds, before any timing.
    for (int i = 0; i < 60 * 8; ++i) engine.Tick(dt);  // fill the streets and let them settle
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        engine.Tick(dt);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    state.counters["p50_us"] = Percentile(us, 0.5);
    state.counters["p99_us"] = Percentile(us, 0.99);
    state.counters["max_us"] = Percentile(us, 1.0);
    state.counters["pedestrians"] = s.people->count();
    state.counters["cars"] = s.traffic->carCount();
    int walking = 0;
    for (const Ref<kit::PedestrianControl>& p : s.people->pedestrians()) walking += p->isWalking() ? 1 : 0;
    // Sums the speeds the drivers want, not those they reach, with negative ones counted as 0. The
    // division below is skipped when there are no cars.
    double speed = 0;
    for (const Ref<kit::AIVehicle>& c : s.traffic->cars())
        if (c) speed += std::max(0.f, c->desiredSpeed());
    state.counters["walking"] = walking;
    state.counters["car_mps"] = s.traffic->carCount() ? speed / s.traffic->carCount() : 0;
    state.counters["agents"] = NavigationSystem::Get().crowdAgentCount();
}
// 1200 frames are 20 simulated seconds, and they leave 11 samples above the one reported as p99.
BENCHMARK(BM_TrafficCityFrame)->Unit(benchmark::kMicrosecond)->Iterations(1200);

void BM_TrafficCrowd200(benchmark::State& state) {
    SetLogEcho(false);
    Engine engine;
    Street s = BuildStreet(engine);
    // Must come before the first tick, while no car has been spawned yet.
    s.traffic->maxCars = 0;
    engine.Tick(1.f / 60.f);  // the first fill places all 200
    NavigationSystem& nav = NavigationSystem::Get();
    // Everyone walks somewhere far off, so the whole crowd stays on the move while we time it.
    auto map = Pavements();
    for (const Ref<kit::PedestrianControl>& p : s.people->pedestrians()) {
        // Turned off so that wandering does not replace the destination set below.
        p->wander = false;
        Vector3 to;
        if (map->RandomPoint(p->transform().position(), 60, 120, to))
            p->GetComponent<NavMeshAgent>()->SetDestination(to);
    }
    // One untimed step after the destinations are set, so the first response to them stays out of
    // the samples.
    nav.Step(1.f / 60.f);
    std::vector<double> us;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        // Only the navigation system advances here; the engine is not ticked, so physics, rigs and
        // spawning add nothing to the time.
        nav.Step(1.f / 60.f);
        const double t = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        us.push_back(t);
        // The benchmark expects seconds and t is in microseconds.
        state.SetIterationTime(t * 1e-6);
    }
    state.counters["p50_us"] = Percentile(us, 0.5);
    state.counters["p99_us"] = Percentile(us, 0.99);
    state.counters["agents"] = nav.crowdAgentCount();
}
// Manual time makes the reported figure the step alone, without the bookkeeping around it. The 600
// steps cover 10 simulated seconds, so a walker would need 6 m/s to reach a goal 60 m off before
// the end; many more iterations could let the crowd arrive and stand still.
BENCHMARK(BM_TrafficCrowd200)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
