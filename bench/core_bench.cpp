// Hot paths of the runtime: update dispatch, waiting routines, instantiate and destroy.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/core/statics.h"

namespace {

using namespace sky;

struct Empty : Behaviour {
    void Update() override {}
};

struct Waiter : Behaviour {
    Routine Sleep() {
        for (;;) co_await Wait(1000.f);
    }
};

struct Marker : Behaviour {};

struct Counter : Behaviour {
    int count = 0;
    void Update() override { ++count; }
};

struct RandomWaiter : Behaviour {
    int wakes = 0;
    Routine Loop() {
        for (;;) {
            co_await Wait(Random::Range(0.5f, 1.5f));
            ++wakes;
        }
    }
};

// The workloads other engines are measured on as well: 50 Hz frames after 60 warm-up frames.
constexpr float kFrame50Hz = 0.02f;
constexpr int kWarmUpFrames = 60;

// Target: at most 0.1 ms a frame (10 ns a call) for 10,000 behaviours with an empty update.
void BM_EmptyUpdates10k(benchmark::State& state) {
    ResetProcessState();
    Engine engine;
    for (int i = 0; i < 10000; ++i) CreateGameObject("e")->AddComponent<Empty>();
    engine.Tick(1.f / 60.f);
    for (auto _ : state) engine.Tick(1.f / 60.f);
    state.counters["ns_per_update"] = benchmark::Counter(
        10000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EmptyUpdates10k)->Unit(benchmark::kMicrosecond);

// Target: at most 0.2 ms a frame of bookkeeping for 10,000 routines waiting on game time.
void BM_WaitingRoutines10k(benchmark::State& state) {
    ResetProcessState();
    Engine engine;
    for (int i = 0; i < 100; ++i) {
        auto* w = CreateGameObject("w")->AddComponent<Waiter>();
        for (int k = 0; k < 100; ++k) w->StartRoutine(w->Sleep());
    }
    engine.Tick(1.f / 60.f);
    for (auto _ : state) engine.Tick(1.f / 60.f);
}
BENCHMARK(BM_WaitingRoutines10k)->Unit(benchmark::kMicrosecond);

// 10,000 objects, each incrementing a counter in its update.
void BM_CounterUpdates10k(benchmark::State& state) {
    ResetProcessState();
    Engine engine;
    std::vector<Counter*> counters;
    for (int i = 0; i < 10000; ++i) counters.push_back(CreateGameObject("c")->AddComponent<Counter>());
    for (int i = 0; i < kWarmUpFrames; ++i) engine.Tick(kFrame50Hz);
    for (auto _ : state) engine.Tick(kFrame50Hz);
    benchmark::DoNotOptimize(counters.back()->count);
    state.counters["updates"] = counters.back()->count;
}
BENCHMARK(BM_CounterUpdates10k)->Unit(benchmark::kMicrosecond);

// 10,000 routines on 10,000 objects, each waiting a random 0.5 to 1.5 s of game time in a loop: about
// 200 wake in each 50 Hz frame.
void BM_RandomWaitRoutines10k(benchmark::State& state) {
    ResetProcessState();
    Engine engine;
    Random::InitState(21);
    std::vector<RandomWaiter*> waiters;
    for (int i = 0; i < 10000; ++i) {
        auto* w = CreateGameObject("w")->AddComponent<RandomWaiter>();
        w->StartRoutine(w->Loop());
        waiters.push_back(w);
    }
    for (int i = 0; i < kWarmUpFrames; ++i) engine.Tick(kFrame50Hz);
    auto wakes = [&] {
        long n = 0;
        for (const RandomWaiter* w : waiters) n += w->wakes;
        return n;
    };
    const long before = wakes();
    for (auto _ : state) engine.Tick(kFrame50Hz);
    state.counters["wakes_per_frame"] =
        static_cast<double>(wakes() - before) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_RandomWaitRoutines10k)->Unit(benchmark::kMicrosecond);

// The frame cost with no objects at all, to read the two above against.
void BM_EmptyFrame(benchmark::State& state) {
    ResetProcessState();
    Engine engine;
    for (auto _ : state) engine.Tick(1.f / 60.f);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

// Target: at most 5 us each for instantiating and destroying a five-object template.
void BM_InstantiateDestroyFiveObjects(benchmark::State& state) {
    ResetProcessState();
    Engine engine;
    Template t{"Crate", [](GameObject& root) {
                   root.AddComponent<Marker>();
                   for (int i = 0; i < 4; ++i) {
                       GameObject* c = CreateGameObject("part", &root.transform());
                       c->AddComponent<Marker>();
                   }
               }};
    constexpr int kBatch = 100;
    for (auto _ : state) {
        for (int i = 0; i < kBatch; ++i) Destroy(engine.Instantiate(t));
        engine.Tick(1.f / 60.f);
    }
    // items_per_second counts instantiate-and-destroy pairs.
    state.SetItemsProcessed(state.iterations() * kBatch);
}
BENCHMARK(BM_InstantiateDestroyFiveObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
