// The persisted store: a read (served from memory) and a frame of writes committed to the file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/prefs.h"

namespace {
namespace fs = std::filesystem;

// A temporary data folder holding a store with about as many keys as the game uses.
struct BenchFolder {
    fs::path dir;
    BenchFolder() {
        std::string tmpl = (fs::temp_directory_path() / "skyline-store-bench-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        sky::Prefs::Open(dir);
        for (int i = 0; i < 60; ++i) sky::Prefs::SetInt("Key_" + std::to_string(i), i);
        for (int m = 1; m <= 3; ++m)
            for (int n = 1; n <= 10; ++n)
                sky::Prefs::SetInt("MissionModeStars_" + std::to_string(m) + "_" + std::to_string(n), 3);
        sky::Prefs::SetInt("TotalCash", 1000);
        sky::Prefs::SetString("VehicleControl", "joystick");
        sky::Prefs::Save();
    }
    ~BenchFolder() {
        sky::Prefs::UseMemory();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_StoreReadInt(benchmark::State& state) {
    sky::SetLogEcho(false);
    BenchFolder folder;
    for (auto _ : state) benchmark::DoNotOptimize(sky::Prefs::GetInt("TotalCash"));
}
BENCHMARK(BM_StoreReadInt);

void BM_StoreReadComposedKey(benchmark::State& state) {
    sky::SetLogEcho(false);
    BenchFolder folder;
    const std::string key = "MissionModeStars_2_7";
    for (auto _ : state) benchmark::DoNotOptimize(sky::Prefs::GetInt(key));
}
BENCHMARK(BM_StoreReadComposedKey);

void BM_StoreReadString(benchmark::State& state) {
    sky::SetLogEcho(false);
    BenchFolder folder;
    for (auto _ : state) benchmark::DoNotOptimize(sky::Prefs::GetString("VehicleControl", "joystick"));
}
BENCHMARK(BM_StoreReadString);

// One frame of the game writing 100 keys, then the end-of-frame commit to the database file.
void BM_StoreFrameWith100WritesCommitted(benchmark::State& state) {
    sky::SetLogEcho(false);
    BenchFolder folder;
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i) keys.push_back("Frame_" + std::to_string(i));
    int v = 0;
    for (auto _ : state) {
        ++v;
        for (int i = 0; i < 100; ++i) {
            if (i % 10 == 9)
                sky::Prefs::SetString(keys[static_cast<size_t>(i)], "value " + std::to_string(v));
            else
                sky::Prefs::SetInt(keys[static_cast<size_t>(i)], v + i);
        }
        if (!sky::Prefs::Save()) state.SkipWithError("commit failed");
    }
}
BENCHMARK(BM_StoreFrameWith100WritesCommitted)->Unit(benchmark::kMicrosecond);

// The end-of-frame cost when nothing was written (most frames).
void BM_StoreIdleFrameCommit(benchmark::State& state) {
    sky::SetLogEcho(false);
    BenchFolder folder;
    for (auto _ : state) benchmark::DoNotOptimize(sky::Prefs::Save());
}
BENCHMARK(BM_StoreIdleFrameCommit);

}  // namespace
