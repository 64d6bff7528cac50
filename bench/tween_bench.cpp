// The tween system's per-frame cost: many running tweens, the curves themselves, tween components.
#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/statics.h"
#include "kit/tween/tween.h"
#include "kit/tween/tween_components.h"

namespace {

using namespace sky;
using namespace sky::kit;

// Target: at most 0.5 ms a frame (50 ns a tween) for 10,000 transform tweens.
void BM_TransformTweens10k(benchmark::State& state) {
    ResetProcessState();
    Engine engine;
    for (int i = 0; i < 10000; ++i) {
        GameObject* go = CreateGameObject("t");
        Tween::LocalPosition(go->transform(), {1, 2, 3}, 5.f)
            .SetLoops(LoopType::PingPong)
            .SetEase(Ease::InOutQuad);
    }
    engine.Tick(1.f / 60.f);
    for (auto _ : state) engine.Tick(1.f / 60.f);
    state.counters["ns_per_tween"] = benchmark::Counter(
        10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TransformTweens10k)->Unit(benchmark::kMicrosecond);

// The same load as tween components updating themselves.
void BM_ScaleTweenComponents10k(benchmark::State& state) {
    ResetProcessState();
    Engine engine;
    for (int i = 0; i < 10000; ++i) {
        auto* tw = CreateGameObject("s")->AddComponent<ScaleTween>();
        tw->to = {2, 2, 2};
        tw->duration = 5;
        tw->style = LoopType::PingPong;
        tw->ease = Ease::OutBack;
    }
    engine.Tick(1.f / 60.f);
    for (auto _ : state) engine.Tick(1.f / 60.f);
    state.counters["ns_per_tween"] = benchmark::Counter(
        10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScaleTweenComponents10k)->Unit(benchmark::kMicrosecond);

// Every curve once per iteration.
void BM_EvaluateAllEases(benchmark::State& state) {
    float t = 0.1234f;
    for (auto _ : state) {
        float sum = 0;
        for (int e = 0; e < kEaseCount; ++e) sum += Evaluate(static_cast<Ease>(e), t);
        benchmark::DoNotOptimize(sum);
        t = t > 0.99f ? 0.0137f : t + 0.0071f;
    }
    state.counters["ns_per_curve"] = benchmark::Counter(
        kEaseCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EvaluateAllEases);

// Creating and finishing short tweens: the slot reuse path.
void BM_ShortLivedTweens(benchmark::State& state) {
    ResetProcessState();
    Engine engine;
    GameObject* go = CreateGameObject("t");
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) Tween::LocalPosition(go->transform(), {1, 0, 0}, 0.f);
        engine.Tick(1.f / 60.f);
    }
}
BENCHMARK(BM_ShortLivedTweens)->Unit(benchmark::kMicrosecond);

}  // namespace
