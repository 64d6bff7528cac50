#include "engine/core/background.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace sky {
namespace {

TEST(Background, EveryTaskRunsOnceAndItsResultIsSeenAfterWait) {
    constexpr int kTasks = 200;
    std::vector<int> results(kTasks, 0);
    std::atomic<int> runs{0};
    std::vector<BackgroundTask> tasks;
    for (int i = 0; i < kTasks; ++i)
        tasks.push_back(Background::Run([&, i] {
            results[static_cast<size_t>(i)] = i * i;
            runs.fetch_add(1);
        }));
    for (BackgroundTask& t : tasks) t.Wait();
    for (int i = 0; i < kTasks; ++i) EXPECT_EQ(results[static_cast<size_t>(i)], i * i);
    for (BackgroundTask& t : tasks) {
        EXPECT_TRUE(t.Done());
        t.Wait();  // a second wait returns at once and runs nothing again
    }
    EXPECT_EQ(runs.load(), kTasks);
}

// With every worker held up, a caller that needs a queued task runs it itself instead of waiting.
TEST(Background, AWaitingCallerRunsAQueuedTaskItself) {
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    std::vector<BackgroundTask> blockers;
    for (unsigned i = 0; i < Background::kMaxWorkers; ++i)
        blockers.push_back(Background::Run([&] {
            std::unique_lock lock(m);
            cv.wait(lock, [&] { return release; });
        }));
    std::thread::id ranOn;
    BackgroundTask t = Background::Run([&] { ranOn = std::this_thread::get_id(); });
    t.Wait();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    for (BackgroundTask& b : blockers) b.Wait();
}

TEST(Background, ADefaultTaskIsDone) {
    BackgroundTask t;
    EXPECT_TRUE(t.Done());
    t.Wait();
}

}  // namespace
}  // namespace sky
