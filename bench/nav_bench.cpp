// Navigation on a city of the game's size: baking the navmesh, path queries across it, and the crowd
// stepping 60 walkers (the pedestrians and policemen of a busy street scene).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_streamer.h"
#include "engine/nav/navigation_system.h"

namespace {
using namespace sky;
namespace fs = std::filesystem;

constexpr float kCitySize = 600;   // metres on a side
constexpr float kBlockPitch = 60;  // block plus street
constexpr float kStreet = 16;      // road and both pavements

// A grid of blocks: streets on the ground, a raised pavement under each block's buildings, four
// buildings of mixed heights per block, lamp posts along the kerbs, parked cars and a few kiosks.
NavGeometry City() {
    NavGeometry g;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    const int quads = 12;
    const float q = kCitySize / quads;
    for (int z = 0; z < quads; ++z)
        for (int x = 0; x < quads; ++x)
            g.AddQuad({(static_cast<float>(x) + 0.5f) * q - kCitySize / 2, 0,
                       (static_cast<float>(z) + 0.5f) * q - kCitySize / 2},
                      {q, q});
    const int blocks = static_cast<int>(kCitySize / kBlockPitch);
    const float block = kBlockPitch - kStreet;
    for (int bz = 0; bz < blocks; ++bz) {
        for (int bx = 0; bx < blocks; ++bx) {
            const Vector3 c((static_cast<float>(bx) + 0.5f) * kBlockPitch - kCitySize / 2, 0,
                            (static_cast<float>(bz) + 0.5f) * kBlockPitch - kCitySize / 2);
            g.AddBox(c + Vector3(0, 0.075f, 0), kIdentity, {block + 6, 0.15f, block + 6});  // pavement
            for (int i = 0; i < 4; ++i) {
                const float sx = i % 2 ? 1.f : -1.f, sz = i / 2 ? 1.f : -1.f;
                const float h = 8 + 50 * unit(rng);
                g.AddBox(c + Vector3(sx * block / 4, h / 2, sz * block / 4), kIdentity,
                         {block / 2 - 2, h, block / 2 - 2});
            }
            for (int k = 0; k < 4; ++k) {  // lamp posts on every side
                for (float t = -block / 2; t <= block / 2; t += 11) {
                    const float e = block / 2 + 2;
                    const Vector3 at = k == 0   ? Vector3(t, 2, -e)
                                       : k == 1 ? Vector3(t, 2, e)
                                       : k == 2 ? Vector3(-e, 2, t)
                                                : Vector3(e, 2, t);
                    g.AddBox(c + at, kIdentity, {0.3f, 4, 0.3f});
                }
            }
            if (unit(rng) < 0.5f)  // a parked car in the street
                g.AddBox(c + Vector3(kBlockPitch / 2 - 2.5f, 0.75f, 10 * (unit(rng) - 0.5f)), kIdentity,
                         {2, 1.5f, 4.5f});
            if (unit(rng) < 0.2f)  // a kiosk on a corner, set at an angle
                g.AddBox(c + Vector3(block / 2 + 1, 1.4f, block / 2 + 1), Euler(0, 35, 0), {2, 2.5f, 2});
        }
    }
    return g;
}

const NavGeometry& CityGeometry() {
    static const NavGeometry g = City();
    return g;
}

std::shared_ptr<NavMesh> CityMesh() {
    static std::shared_ptr<NavMesh> mesh = [] {
        NavMeshBuilder b;
        return std::shared_ptr<NavMesh>(b.Build(CityGeometry()));
    }();
    return mesh;
}

// A point in a street: blocks' edges run along multiples of the pitch.
Vector3 StreetPoint(std::mt19937& rng) {
    std::uniform_int_distribution<int> line(0, static_cast<int>(kCitySize / kBlockPitch));
    std::uniform_real_distribution<float> along(-kCitySize / 2 + 5, kCitySize / 2 - 5);
    const float s = static_cast<float>(line(rng)) * kBlockPitch - kCitySize / 2;
    const float across = std::clamp(s, -kCitySize / 2 + 4, kCitySize / 2 - 4);
    return rng() % 2 ? Vector3(across, 0, along(rng)) : Vector3(along(rng), 0, across);
}

void BM_NavBuildCity600(benchmark::State& state) {
    SetLogEcho(false);
    const NavGeometry& g = CityGeometry();
    NavBuildReport report;
    for (auto _ : state) {
        NavMeshBuilder b;
        b.threads = static_cast<int>(state.range(0));
        auto mesh = b.Build(g);
        benchmark::DoNotOptimize(mesh.get());
        report = b.lastReport();
    }
    state.counters["seconds"] = report.seconds;
    state.counters["tiles"] = report.tiles;
    state.counters["polygons"] = report.polygons;
    state.counters["boxes"] = static_cast<double>(g.boxes.size());
}
BENCHMARK(BM_NavBuildCity600)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NavCacheLoadCity600(benchmark::State& state) {
    SetLogEcho(false);
    std::string tmpl = (fs::temp_directory_path() / "skyline-nav-bench-XXXXXX").string();
    const fs::path dir = mkdtemp(tmpl.data());
    NavMeshBuilder first;
    first.cacheFolder = dir;
    first.cacheMinBuildSeconds = 0;
    first.Build(CityGeometry());
    NavBuildReport report;
    for (auto _ : state) {
        NavMeshBuilder b;
        b.cacheFolder = dir;
        auto mesh = b.Build(CityGeometry());
        benchmark::DoNotOptimize(mesh.get());
        report = b.lastReport();
    }
    state.counters["seconds"] = report.seconds;
    state.counters["fromCache"] = report.fromCache;
    std::error_code ec;
    state.counters["fileMB"] =
        static_cast<double>(
            fs::file_size(first.CacheFile(NavMeshBuilder::Hash(CityGeometry(), first.settings())), ec)) /
        1e6;
    fs::remove_all(dir, ec);
}
BENCHMARK(BM_NavCacheLoadCity600)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same city streamed: the tiles within 100 m of the middle before Start returns, the rest on the
// workers while the main thread pumps once a 60 Hz frame. total_s is until the whole mesh is in;
// max_pump_ms the longest a frame spent adding tiles.
void BM_NavStreamCity600(benchmark::State& state) {
    SetLogEcho(false);
    NavBuildReport report;
    double maxPump = 0;
    for (auto _ : state) {
        NavStreamSettings st;
        st.workers = static_cast<int>(state.range(0));
        st.focus = {{{0, 0, 0}, 100}};
        NavMeshStreamer s({}, st);
        benchmark::DoNotOptimize(s.Start(CityGeometry()).get());
        while (!s.done()) {
            const auto t0 = std::chrono::steady_clock::now();
            s.Pump();
            maxPump = std::max(
                maxPump,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            std::this_thread::sleep_for(std::chrono::microseconds(16667));
        }
        report = s.report();
    }
    state.counters["sync_s"] = report.syncSeconds;
    state.counters["total_s"] = report.totalSeconds;
    state.counters["tiles"] = report.tiles;
    state.counters["max_pump_ms"] = maxPump;
}
BENCHMARK(BM_NavStreamCity600)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_NavPathAcrossCity(benchmark::State& state) {
    SetLogEcho(false);
    auto mesh = CityMesh();
    std::mt19937 rng(11);
    std::vector<std::pair<Vector3, Vector3>> pairs;
    for (int i = 0; i < 256; ++i) pairs.emplace_back(StreetPoint(rng), StreetPoint(rng));
    NavMeshPath path;
    size_t i = 0, complete = 0, corners = 0;
    for (auto _ : state) {
        const auto& [a, b] = pairs[i++ % pairs.size()];
        mesh->CalculatePath(a, b, path);
        complete += path.status == NavMeshPathStatus::Complete;
        corners += path.corners.size();
    }
    state.counters["complete"] = static_cast<double>(complete) / static_cast<double>(i);
    state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(i);
}
BENCHMARK(BM_NavPathAcrossCity)->Unit(benchmark::kMicrosecond);

void BM_NavSamplePosition(benchmark::State& state) {
    auto mesh = CityMesh();
    std::mt19937 rng(3);
    std::vector<Vector3> points;
    for (int i = 0; i < 256; ++i) points.push_back(StreetPoint(rng) + Vector3(0, 1, 0));
    NavMeshHit hit;
    size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(mesh->SamplePosition(points[i++ % points.size()], 2.f, hit));
}
BENCHMARK(BM_NavSamplePosition);

// 60 walkers in the streets around the middle of the city, each given a new street point once it
// arrives; one iteration is one 60 Hz crowd step.
void BM_NavCrowd60(benchmark::State& state) {
    SetLogEcho(false);
    auto mesh = CityMesh();
    Engine engine;
    NavigationSystem& nav = NavigationSystem::Get();
    nav.SetNavMesh(mesh);
    std::mt19937 rng(5);
    auto near = [&] {
        Vector3 p;
        do p = StreetPoint(rng);
        while (std::abs(p.x) > 150 || std::abs(p.z) > 150);
        return p;
    };
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 60; ++i) {
        GameObject* go = engine.CreateGameObject("Walker");
        go->transform().SetPosition(near());
        auto* a = go->AddComponent<NavMeshAgent>();
        a->obstacleAvoidance = static_cast<ObstacleAvoidance>(state.range(0));
        a->SetDestination(near());
        agents.push_back(a);
    }
    int frame = 0;
    for (auto _ : state) {
        nav.Step(1.f / 60.f);
        if (++frame % 30 == 0)
            for (NavMeshAgent* a : agents)
                if (a->hasArrived()) a->SetDestination(near());
    }
    state.counters["placed"] = nav.crowdAgentCount();
}
BENCHMARK(BM_NavCrowd60)
    ->Arg(static_cast<int>(ObstacleAvoidance::Medium))
    ->Arg(static_cast<int>(ObstacleAvoidance::High))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
