#pragma once
// Whole-frame timings of a benchmark loop, and their percentiles for the counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace sky::bench {

// Time `frame` once per benchmark iteration; return the times in milliseconds, sorted.
template <class Frame>
std::vector<double> TimeFrames(benchmark::State& state, Frame&& frame) {
    std::vector<double> ms;
    ms.reserve(4096);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

// Return the `p` (0..1) percentile of sorted frame times, 0 without any.
inline double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())))];
}

// Set the p50_ms, p99_ms and max_ms counters.
inline void FrameCounters(benchmark::State& state, const std::vector<double>& sorted) {
    state.counters["p50_ms"] = Percentile(sorted, 0.50);
    state.counters["p99_ms"] = Percentile(sorted, 0.99);
    state.counters["max_ms"] = sorted.empty() ? 0.0 : sorted.back();
}

}  // namespace sky::bench
