#pragma once
// Owns every running routine and resumes each when its wait is over. Waits on time sit in heaps,
// so a frame costs nothing for routines that are not due.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/routine.h"

namespace sky {

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Take the routine, run it to its first wait, and return its handle (empty if it already ended).
    RoutineHandle Start(Routine routine, Component* owner);
    // Stop a routine; a no-op for an ended or empty handle. Safe from inside the routine itself.
    void Stop(RoutineHandle h);
    // Return true while the routine has not ended or been stopped.
    bool IsRunning(RoutineHandle h) const;
    // Set the clocks that new waits are measured against (called by the engine each frame).
    void SetClock(uint64_t frame, double gameTime, double realTime);
    // Resume every routine whose wait is over and that has waited since an earlier frame.
    void ResumeDue();
    // Destroy every routine.
    void Clear();
    // Return the number of live routines.
    size_t Count() const { return live_; }

private:
    friend struct WaitAwaiter;
    friend class Routine;
    struct Slot {
        std::coroutine_handle<> root;
        std::coroutine_handle<> current;
        Component* owner = nullptr;
        std::function<bool()> predicate;
        uint32_t generation = 1;
        uint64_t setFrame = 0;
        WaitKind kind = WaitKind::None;
        bool used = false, running = false, cancelled = false;
    };
    struct Timed {
        double until;
        uint64_t seq;
        uint32_t index, generation;
        bool operator>(const Timed& o) const { return until != o.until ? until > o.until : seq > o.seq; }
    };
    struct Parked {
        uint32_t index, generation;
    };

    void Park(uint32_t index, WaitKind kind, float seconds, std::function<bool()> pred);
    void Run(uint32_t index);
    void Finish(uint32_t index);
    bool Current(uint32_t index, uint32_t generation) const {
        return index < slots_.size() && slots_[index].used && slots_[index].generation == generation;
    }
    void Push(std::vector<Timed>& heap, double until, uint32_t index);
    void ResumeHeap(std::vector<Timed>& heap, double now);

    std::vector<Slot> slots_{1};  // slot 0 unused so handles are 1-based
    std::vector<uint32_t> free_;
    std::vector<Timed> gameHeap_, realHeap_;
    std::vector<Parked> nextFrame_, until_, scratch_;
    std::vector<Timed> deferred_;
    uint64_t frame_ = 0, seq_ = 0;
    double gameTime_ = 0, realTime_ = 0;
    size_t live_ = 0;
};

}  // namespace sky
