#include "engine/core/background.h"
#include "engine/core/prepared.h"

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

// Each Take hands over one whole value made once, whether a worker made it after Start or the taker
// made it itself.
TEST(Prepared, EachTakeGetsOneValueMadeOnce) {
    for (const bool started : {false, true}) {
        std::atomic<int> made{0};
        Prepared<std::vector<int>> p([&] {
            made.fetch_add(1);
            return std::vector<int>(1000, 7);
        });
        if (started) p.Start();
        p.Start();  // a second Start queues nothing more
        EXPECT_EQ(p.Take(), std::vector<int>(1000, 7)) << started;
        EXPECT_EQ(made.load(), 1) << started;
        EXPECT_EQ(p.Take().size(), 1000u) << started;  // taken again: made anew
        EXPECT_EQ(made.load(), 2) << started;
    }
}

// Takers racing for one making: the loser makes the next instead of reading an empty value.
TEST(Prepared, TakersOnManyThreadsEachGetAWholeValue) {
    constexpr int kThreads = 8, kTakes = 50;
    std::atomic<int> made{0};
    Prepared<std::vector<int>> p([&] {
        made.fetch_add(1);
        return std::vector<int>(64, 3);
    });
    std::atomic<int> whole{0};
    std::vector<std::thread> takers;
    takers.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t)
        takers.emplace_back([&] {
            for (int i = 0; i < kTakes; ++i) {
                p.Start();
                if (p.Take() == std::vector<int>(64, 3)) whole.fetch_add(1);
            }
        });
    for (std::thread& t : takers) t.join();
    EXPECT_EQ(whole.load(), kThreads * kTakes);
    // One more Take settles a making a last Start may have queued: then every making was taken once.
    p.Take();
    EXPECT_EQ(made.load(), kThreads * kTakes + 1);
}

}  // namespace
}  // namespace sky
