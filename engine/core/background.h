#pragma once
// Work made off the main thread: a process-wide pool of worker threads for pure work that does not
// touch an engine (synthesising, rasterising, baking). A task is run by whoever takes it first: a
// worker, or a caller that needs its result before any worker got to it, so waiting never queues
// behind other work and a pool with no free worker never deadlocks.
#include <functional>
#include <memory>

namespace sky {

class BackgroundTask {
public:
    // A task with no work: done.
    BackgroundTask() = default;
    // Run the work here if nobody has started it, else wait until it is done. Safe from any thread.
    // At exit the pool drops work nobody took; waiting on it then returns at once.
    void Wait();
    // True once the work has finished.
    bool Done() const;

    struct State;  // the pool's own

private:
    friend class Background;
    explicit BackgroundTask(std::shared_ptr<State> s) : state_(std::move(s)) {}
    std::shared_ptr<State> state_;
};

class Background {
public:
    // Queue `work` for the workers; they start on first use (one fewer than the cores, at least one, at
    // most `kMaxWorkers`). The work must not touch an engine, and it must not throw.
    // Read what the work wrote after `Wait()` on the task.
    static BackgroundTask Run(std::function<void()> work);
    static constexpr unsigned kMaxWorkers = 6;
};

}  // namespace sky
