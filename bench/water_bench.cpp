// The sea: the height at a point (what physics and the drawn surface ask thousands of times a frame),
// with and without splash rings about, one boat hull's buoyancy step, and the drawn surface's frame.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/vehicles/game_entity.h"
#include "kit/water/ocean.h"
#include "kit/water/ocean_surface.h"
#include "kit/water/wave_field.h"
#include "scenes/city/harbour_boats.h"

namespace {

using namespace sky;
using namespace sky::kit;

WaveField HarbourField(int rings) {
    WaveField f;
    f.level = -1.5f;
    f.SetWaves(HarbourWaves());
    // Splashes spread over the harbour, most of them far from the points asked.
    for (int i = 0; i < rings; ++i) {
        const int row = i / 8, column = i % 8;
        f.AddRing({static_cast<float>(column) * 30.f, 0, static_cast<float>(row) * 30.f}, 0.5f,
                  0.1f * float(i));
    }
    return f;
}

// Target: at most 50 ns a point.
void BM_WaterHeight(benchmark::State& state) {
    const WaveField f = HarbourField(static_cast<int>(state.range(0)));
    float x = 3.1f, z = -7.4f, t = 1.5f, sum = 0;
    for (auto _ : state) {
        sum += f.Height(x, z, t);
        x += 0.37f;
        z -= 0.21f;
        if (x > 200) x -= 200, z += 150;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rings"] = static_cast<double>(f.rings().size());
}
BENCHMARK(BM_WaterHeight)->Arg(0)->Arg(8)->Arg(32)->Unit(benchmark::kNanosecond);

// The height with the normal and the foam, as the drawn surface takes it per vertex.
void BM_WaterSample(benchmark::State& state) {
    const WaveField f = HarbourField(static_cast<int>(state.range(0)));
    float x = 3.1f, z = -7.4f, sum = 0;
    for (auto _ : state) {
        const WaterSample s = f.Sample(x, z, 1.5f);
        sum += s.height + s.normal.x;
        x += 0.37f;
        z -= 0.21f;
        if (x > 200) x -= 200, z += 150;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_WaterSample)->Arg(0)->Arg(8)->Unit(benchmark::kNanosecond);

// Target: at most 20 us a physics step for one boat's hull: pose its triangles, cut them at the water
// line against the shared three-point height, and give the body their forces (FloatingGameEntityRealist's
// step, on the harbour's boat in a real physics world).
void BM_BoatHullBuoyancy(benchmark::State& state) {
    SetLogEcho(false);
    Engine engine;
    auto* ocean = CreateGameObject("Ocean")->AddComponent<Ocean>();
    ocean->field.level = -1.5f;
    ocean->field.SetWaves(HarbourWaves());
    GameObject* boat = Instantiate(city::BoatTemplate(), {0, -1.4f, 0}, kIdentity);
    auto* hull = boat->GetComponent<FloatingGameEntityRealist>();
    for (int i = 0; i < 100; ++i) engine.Tick(0.02f);  // afloat, rocking on the swell
    for (auto _ : state) hull->FixedUpdate();
    state.counters["triangles"] = static_cast<double>(hull->triangles.triangleCount());
    state.counters["wet"] = hull->nbrWetTriangles;
    state.counters["dry"] = hull->nbrDryTriangles;
}
BENCHMARK(BM_BoatHullBuoyancy)->Unit(benchmark::kMicrosecond);

// The drawn sea's frames, on the harbour's waves with a few splashes about, the sea south of z = 0:
// 0 on the quay looking out to sea, 1 in the streets looking inland with the sea behind.
// BM_OceanSurfaceRebuild times lifting the grid alone; BM_OceanSurfaceFrame whole frames of the small
// scene (the engine's own cost included), where the surface decides what to redo.
struct SeaScene {
    Engine engine;
    Ocean* ocean;
    OceanSurface* surface;
    Transform* eye;

    explicit SeaScene(int64_t view) {
        SetLogEcho(false);
        ocean = CreateGameObject("Ocean")->AddComponent<Ocean>();
        ocean->field.level = -1.5f;
        ocean->field.SetWaves(HarbourWaves());
        GameObject* cam = CreateGameObject("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<Camera>();
        eye = &cam->transform();
        if (view == 0) {
            eye->SetPosition({0, 4, -4});
            eye->LookAt(Vector3(30, -1.5f, -200));
        } else {
            eye->SetPosition({0, 6, 300});
            eye->LookAt(Vector3(20, 6, 600));
        }
        surface = CreateGameObject("Sea")->AddComponent<OceanSurface>();
        surface->ocean = ocean;
        surface->area = {-4200, -4800, 4200, 0};
        for (int i = 0; i < 60; ++i) {
            if (i % 10 == 0) ocean->RegisterInteraction({static_cast<float>(i) - 20.f, 0, -12}, 0.5f);
            engine.Tick(1.f / 60);
        }
    }
};

void BM_OceanSurfaceRebuild(benchmark::State& state) {
    SeaScene s(state.range(0));
    const Vector3 at = s.eye->position();
    for (auto _ : state) s.surface->Rebuild(at);
    state.counters["vertices"] = static_cast<double>(s.surface->mesh()->vertexCount());
}
BENCHMARK(BM_OceanSurfaceRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_OceanSurfaceFrame(benchmark::State& state) {
    SeaScene s(state.range(0));
    for (auto _ : state) s.engine.Tick(1.f / 60);
}
BENCHMARK(BM_OceanSurfaceFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
