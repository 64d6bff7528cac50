#include "engine/core/background.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace sky {

struct BackgroundTask::State {
    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable finished;
    bool taken = false, done = false;

    // Run the work here when nobody has taken it; returns false when someone has.
    bool TryRun() {
        {
            std::lock_guard lock(mutex);
            if (taken) return false;
            taken = true;
        }
        work();
        {
            std::lock_guard lock(mutex);
            done = true;
            work = nullptr;
        }
        finished.notify_all();
        return true;
    }

    // Give up work nobody took (at exit). What it holds goes now: work that holds its own task, as a
    // promise that waits on itself does, would otherwise never be freed.
    void Drop() {
        std::function<void()> dropped;
        {
            std::lock_guard lock(mutex);
            if (taken) return;
            taken = done = true;
            dropped = std::move(work);
            work = nullptr;
        }
        finished.notify_all();
    }
};

namespace {
// The cores this process may run on: a process held to a few cores (a phone's little cluster, a
// benchmark's affinity) gets no more workers than it can run.
unsigned UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::thread::hardware_concurrency();
}

struct Pool {
    std::mutex mutex;
    std::condition_variable queued;
    std::deque<std::shared_ptr<BackgroundTask::State>> queue;
    std::vector<std::thread> workers;
    bool closing = false;

    ~Pool() {
        // At exit nobody waits for what is still queued: drop it, finish what is being run.
        std::deque<std::shared_ptr<BackgroundTask::State>> dropped;
        {
            std::lock_guard lock(mutex);
            closing = true;
            dropped.swap(queue);
        }
        for (auto& task : dropped) task->Drop();
        queued.notify_all();
        for (std::thread& t : workers) t.join();
    }

    void Work() {
        for (;;) {
            std::shared_ptr<BackgroundTask::State> task;
            {
                std::unique_lock lock(mutex);
                queued.wait(lock, [&] { return closing || !queue.empty(); });
                if (queue.empty()) return;
                task = std::move(queue.front());
                queue.pop_front();
            }
            task->TryRun();
        }
    }
};

Pool& GetPool() {
    static Pool pool;
    return pool;
}
}  // namespace

void BackgroundTask::Wait() {
    if (!state_ || state_->TryRun()) return;
    std::unique_lock lock(state_->mutex);
    state_->finished.wait(lock, [&] { return state_->done; });
}

bool BackgroundTask::Done() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

BackgroundTask Background::Run(std::function<void()> work) {
    auto state = std::make_shared<BackgroundTask::State>();
    state->work = std::move(work);
    Pool& p = GetPool();
    {
        std::lock_guard lock(p.mutex);
        p.queue.push_back(state);
        if (p.workers.empty()) {
            const unsigned cores = std::max(2u, UsableCores());
            for (unsigned i = 0; i < std::min(kMaxWorkers, cores - 1); ++i)
                p.workers.emplace_back([&p] { p.Work(); });
        }
    }
    p.queued.notify_one();
    return BackgroundTask(std::move(state));
}

}  // namespace sky
