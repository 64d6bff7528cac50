// Start to first frame: the game started as a process, as a player starts it, timed from the fork to
// the line it writes (--verbose) when the first frame of the city is done. With the navigation cache
// in the data folder (a warm start) and without it (a first start, held to two cores), headless and,
// when there is a display, in a window.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path DataFolder(const char* name) { return fs::temp_directory_path() / "skyline-start-bench" / name; }

// Run the game once; returns the seconds from the fork to its first-frame line, or a negative value.
double StartOnce(const fs::path& data, bool window, int cores) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        if (cores > 0) {
            cpu_set_t allowed, use;
            CPU_ZERO(&use);
            if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
                for (int c = 0, n = 0; c < CPU_SETSIZE && n < cores; ++c)
                    if (CPU_ISSET(c, &allowed)) CPU_SET(c, &use), ++n;
                sched_setaffinity(0, sizeof use, &use);
            }
        }
        dup2(pipeFds[1], STDERR_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        if (FILE* out = std::freopen("/dev/null", "w", stdout); !out) _exit(127);
        const std::string dir = data.string();
        std::vector<const char*> args = {SKYLINE_GAME_EXE, "--scene",   "Gameplay", "--frames", "3",
                                         "--data-dir",     dir.c_str(), "--verbose"};
        if (!window) args.push_back("--headless");
        args.push_back(nullptr);
        execv(SKYLINE_GAME_EXE, const_cast<char* const*>(args.data()));
        _exit(127);
    }
    close(pipeFds[1]);
    double seconds = -1;
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) {
        text.append(buf, static_cast<size_t>(n));
        if (seconds < 0 && text.find("First frame of Gameplay") != std::string::npos)
            seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void Report(benchmark::State& state, std::vector<double> s) {
    std::sort(s.begin(), s.end());
    if (s.empty()) return;
    state.counters["median_ms"] = s[s.size() / 2] * 1e3;
    state.counters["best_ms"] = s.front() * 1e3;
}

// range(0): 1 with the cache present; range(1): 1 in a window.
void BM_StartToFirstFrame(benchmark::State& state) {
    const bool cached = state.range(0) != 0, window = state.range(1) != 0;
    const char* display = std::getenv("DISPLAY");
    if (window && (!display || !*display)) {
        state.SkipWithError("no display");
        return;
    }
    const fs::path warm = DataFolder("warm");
    if (cached && StartOnce(warm, false, 0) < 0) {  // leaves the navigation cache behind
        state.SkipWithError("the game did not start");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        const fs::path data = cached ? warm : DataFolder("first");
        if (!cached) fs::remove_all(data);
        const double s = StartOnce(data, window, cached ? 0 : 2);
        if (s < 0) {
            state.SkipWithError("the game did not start");
            return;
        }
        times.push_back(s);
        state.SetIterationTime(s);
    }
    state.counters["cached"] = cached ? 1 : 0;
    Report(state, times);
}
BENCHMARK(BM_StartToFirstFrame)
    ->ArgNames({"cached", "window"})
    ->ArgsProduct({{1, 0}, {0, 1}})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
