// Whole frames of the showcase city under the real renderer: 2,000 static boxes, 200 moving cars and
// 50 UI quads at 1280x720. Needs a display (xvfb-run -a -s "-screen 0 1280x720x24" for Mesa llvmpipe).
#if SKYLINE_HAS_WINDOW
#include <benchmark/benchmark.h>

#include "engine/backends/window_runner.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "scenes/showcase/showcase_scene.h"

namespace {

using namespace sky;

void FillUi(TextureId panel) {
    UiDrawList& ui = UiDrawList::Frame();
    ui.Clear();
    // A heads-up display's worth of quads: panels along the top and bottom, buttons on the right.
    for (int i = 0; i < 50; ++i) {
        const int col = i % 10, row = i / 10;  // rows 0-2 along the top, 3-4 along the bottom
        const float x = 20.f + static_cast<float>(col) * 124.f;
        const float y =
            row < 3 ? 16.f + static_cast<float>(row) * 48.f : 560.f + static_cast<float>(row - 3) * 70.f;
        ui.Add({.min = {x, y},
                .max = {x + 110.f, y + 40.f},
                .color = {1, 1, 1, 0.85f},
                .texture = i % 5 ? panel : 0});
    }
}

void CityFrames(benchmark::State& state, bool overview) {
    SetLogEcho(false);
    Engine engine;
    WindowRunner runner;
    // The game's own window settings (4x MSAA, none on software rasterisers), without waiting for vsync.
    if (!runner.Open({.width = 1280, .height = 720, .vsync = false})) {
        state.SkipWithError("no window: run under xvfb-run");
        return;
    }
    BuildShowcase({.cityBoxes = 2000, .movers = 200});
    if (overview) {
        // High over the street, looking across the blocks, with the far plane pushed out so that
        // nearly every box is in view.
        Camera* cam = Camera::main();
        cam->farClipPlane = 1000.f;
        cam->transform().SetPosition({0, 140, -140});
        cam->transform().LookAt({0, 0, 90});
    }
    const TextureId panel = PatternTexture({.pattern = TexturePattern::Checker, .cells = 2, .size = 32});
    for (int i = 0; i < 10; ++i) {  // warm-up: uploads and caches
        engine.Tick(1.f / 60.f);
        FillUi(panel);
        runner.Render();
    }
    for (auto _ : state) {
        runner.PumpEvents();
        engine.Tick(1.f / 60.f);
        FillUi(panel);
        runner.Render();
        runner.renderer().Finish();
    }
    const RenderStats& s = runner.renderer().stats();
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["visible"] = s.visibleRenderers;
    state.counters["culled"] = s.culledRenderers;
    UiDrawList::Frame().Clear();
    runner.Close();
}

void BM_RenderShowcaseCityStreet(benchmark::State& state) { CityFrames(state, false); }
void BM_RenderShowcaseCityOverview(benchmark::State& state) { CityFrames(state, true); }

BENCHMARK(BM_RenderShowcaseCityStreet)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderShowcaseCityOverview)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
#endif
