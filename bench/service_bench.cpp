// The car-service garage headless: the scene's load from the loading screen's request to its first
// frame (goal: at most 0.5 s), for the easiest and the fullest layout (first_ms: the process's first
// load, which also makes the built-in sounds and pictures that the splash and the menu make in the game;
// run a layout alone, --benchmark_filter=GarageSceneLoad/1/1, for it); and whole frames with the car
// driven down the lane through its bays to the parking bay (goal: p99 at most 4 ms on one core; run it
// under taskset -c N). A finished or crashed run loads the level again outside the timed frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <vector>

#include "engine/core/time.h"
#include "frame_times.h"
#include "garage_driver.h"

namespace {
using namespace sky;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.f / 60.f;

// Args: mode, level.
void BM_GarageSceneLoad(benchmark::State& state) {
    const int mode = static_cast<int>(state.range(0)), level = static_cast<int>(state.range(1));
    double first = -1, best = 1e9;
    for (auto _ : state) {
        auto e = bench::GarageEngine(mode, level);
        const auto t0 = Clock::now();
        e->LoadSceneNow(bench::GarageIndex());
        e->Tick(kFrame);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        state.SetIterationTime(s);
        if (first < 0) first = s;
        best = std::min(best, s);
        if (!service::ServiceScene::Current().car) state.SkipWithError("no car in the garage");
    }
    state.counters["first_ms"] = first * 1000;
    state.counters["best_ms"] = best * 1000;
}
BENCHMARK(BM_GarageSceneLoad)
    ->Args({1, 1})
    ->Args({3, 10})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// CPU time of this thread in milliseconds: what the frame itself costs, whatever else the loaded
// machine runs on the same core meanwhile.
double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Args: mode, level. Counters: percentiles of the frames' CPU time (and wall_ of their wall time),
// levels finished and crashes meanwhile.
void BM_GarageFrameDriving(benchmark::State& state) {
    auto e = bench::GarageEngine(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    bench::GarageDriver driver;
    int finished = 0, crashed = 0;
    const auto load = [&] {
        Time::SetTimeScale(1);
        e->LoadSceneNow(bench::GarageIndex());
        e->Tick(kFrame);
        driver.Plan(service::ServiceScene::Current().plan);
    };
    load();
    std::vector<double> cpu, wall;
    cpu.reserve(4096);
    wall.reserve(4096);
    for (auto _ : state) {
        service::ServiceScene& s = service::ServiceScene::Current();
        driver.Steer(s);
        const double c0 = ThreadCpuMs();
        const auto t0 = Clock::now();
        e->Tick(kFrame);
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        cpu.push_back(ThreadCpuMs() - c0);
        UIManager* ui = s.ui.Get();
        const bool done = ui && ui->levelComplete && ui->levelComplete->activeSelf();
        const bool crash = ui && ui->crashPopUp && ui->crashPopUp->activeSelf();
        if (done || crash) {
            state.PauseTiming();
            (done ? finished : crashed)++;
            load();
            state.ResumeTiming();
        }
    }
    std::sort(cpu.begin(), cpu.end());
    std::sort(wall.begin(), wall.end());
    bench::FrameCounters(state, cpu);
    state.counters["wall_p99_ms"] = bench::Percentile(wall, 0.99);
    state.counters["finished"] = finished;
    state.counters["crashed"] = crashed;
    GameControl::accelFwd = GameControl::steerAmount = 0;
}
BENCHMARK(BM_GarageFrameDriving)
    ->Args({1, 1})
    ->Args({3, 10})
    ->Iterations(4000)
    ->Unit(benchmark::kMillisecond);

}  // namespace
