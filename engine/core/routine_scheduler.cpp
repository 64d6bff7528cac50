/*
 * Drives coroutines from the frame loop. Start gives a routine a slot and runs it to its first
 * wait; the awaiter calls Park, which files the slot's index in a heap or list. ResumeDue later
 * hands due entries to Run, which resumes the innermost frame and calls Finish once the root is
 * done or stopped. Finish leaves queue entries behind, so index plus generation tells a stale one
 * from a live one. SetClock must move the frame on before ResumeDue, since waits parked in the
 * current frame are held back.
 */
#include "engine/core/routine_scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/object.h"

namespace sky {

// ---- Routine and awaiters ----

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    if (p.parent) {
        // Back to the awaiting routine; it owns this frame and destroys it when its co_await ends.
        Routine::SetCurrent(p.scheduler, p.slot, p.parent);
        return p.parent;
    }
    // A root has no parent to go to: control returns to the resume() call in Run, which then sees
    // root.done().
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        // Rethrown only to sort it by type. The exception ends here, so an awaiting parent carries
        // on as after a normal end.
        throw;
    } catch (const std::exception& e) {
        Log("Routine stopped by an exception: ", e.what());
    } catch (...) {
        Log("Routine stopped by an exception");
    }
}

void Routine::SetCurrent(RoutineScheduler* s, uint32_t slot, std::coroutine_handle<> h) {
    // Slot 0 is never handed out, so 0 here means there is no slot to update.
    if (s && slot) s->slots_[slot].current = h;
}

void WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    auto& p = h.promise();
    SKY_ASSERT(p.scheduler, "a routine must be started with StartRoutine");
    p.scheduler->Park(p.slot, kind, seconds, std::move(predicate));
}

// ---- scheduler ----

RoutineScheduler::~RoutineScheduler() { Clear(); }

void RoutineScheduler::SetClock(uint64_t frame, double gameTime, double realTime) {
    frame_ = frame;
    gameTime_ = gameTime;
    realTime_ = realTime;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.root = h;
    s.current = h;
    s.owner = owner;
    s.used = true;
    s.cancelled = false;
    s.kind = WaitKind::None;
    h.promise().scheduler = this;
    h.promise().slot = index;
    ++live_;
    const RoutineHandle handle{index, s.generation};
    // Filed before the first run: the routine may already end inside Run, and Finish must find the
    // handle to erase it.
    if (owner) owner->routines_.push_back(handle);
    Run(index);
    return IsRunning(handle) ? handle : RoutineHandle{};
}

void RoutineScheduler::Park(uint32_t index, WaitKind kind, float seconds, std::function<bool()> pred) {
    Slot& s = slots_[index];
    s.kind = kind;
    // ResumeDue compares this stamp with the current frame, so a routine that parks again during a
    // pass is not resumed twice in it.
    s.setFrame = frame_;
    s.predicate = std::move(pred);
    switch (kind) {
        case WaitKind::GameTime:
            // At game time 10.0 a wait of 0.5 is due at 10.5. A negative wait counts as 0, yet
            // still lasts until the next frame.
            Push(gameHeap_, gameTime_ + std::max(0.f, seconds), index);
            break;
        case WaitKind::RealTime:
            Push(realHeap_, realTime_ + std::max(0.f, seconds), index);
            break;
        case WaitKind::NextFrame:
            nextFrame_.push_back({index, s.generation});
            break;
        case WaitKind::Until:
            until_.push_back({index, s.generation});
            break;
        case WaitKind::None:
            break;
    }
}

void RoutineScheduler::Push(std::vector<Timed>& heap, double until, uint32_t index) {
    heap.push_back({until, seq_++, index, slots_[index].generation});
    // std::greater turns the max-heap into a min-heap, so the front is the earliest wait; for
    // equal times the lower seq, parked first, wins.
    std::push_heap(heap.begin(), heap.end(), std::greater<>());
}

void RoutineScheduler::Run(uint32_t index) {
    {
        Slot& s = slots_[index];
        s.running = true;
        // Reset so that a kind still None after the resume shows that the routine suspended
        // without calling Park.
        s.kind = WaitKind::None;
        std::coroutine_handle<> h = s.current;
        h.resume();  // may start routines and grow slots_: re-fetch below
    }
    Slot& s = slots_[index];
    s.running = false;
    // A Stop during the run only set `cancelled`; the routine is destroyed here even if it has
    // parked again, and its new queue entry goes stale.
    if (s.cancelled || s.root.done()) {
        Finish(index);
    } else if (s.kind == WaitKind::None) {
        // Suspended on a foreign awaitable: treat it as waiting one frame.
        Park(index, WaitKind::NextFrame, 0, {});
    }
}

void RoutineScheduler::Finish(uint32_t index) {
    Slot& s = slots_[index];
    if (!s.used) return;
    std::coroutine_handle<> root = s.root;
    Component* owner = s.owner;
    const RoutineHandle handle{index, s.generation};
    s = Slot{};
    // Raising the generation makes old handles and queue entries fail Current() when the slot is
    // reused: after {3, 1} ends, the next routine in slot 3 is {3, 2}.
    s.generation = handle.generation + 1;
    free_.push_back(index);
    --live_;
    if (owner) std::erase(owner->routines_, handle);
    // Comes last because destroying the frame runs the destructors of its locals, which may call
    // the scheduler: by now the slot is free and its old handle dead.
    root.destroy();  // destroys awaited sub-routines with it
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!Current(h.index, h.generation)) return;
    Slot& s = slots_[h.index];
    if (s.running) {
        s.cancelled = true;  // the frame is on the stack; Run finishes it when it suspends
        return;
    }
    Finish(h.index);
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    return h && Current(h.index, h.generation) && !slots_[h.index].cancelled;
}

void RoutineScheduler::ResumeHeap(std::vector<Timed>& heap, double now) {
    deferred_.clear();
    while (!heap.empty() && heap.front().until <= now) {
        std::pop_heap(heap.begin(), heap.end(), std::greater<>());
        const Timed t = heap.back();
        heap.pop_back();
        if (!Current(t.index, t.generation) || slots_[t.index].cancelled) continue;
        if (slots_[t.index].setFrame >= frame_) {
            deferred_.push_back(t);  // parked this frame: resumes next frame at the earliest
            continue;
        }
        Run(t.index);
    }
    // Put back only after the loop: their time is already due, so pushing them at once would pop
    // them again without end. They keep their seq and so their order.
    for (const Timed& t : deferred_) {
        heap.push_back(t);
        std::push_heap(heap.begin(), heap.end(), std::greater<>());
    }
}

void RoutineScheduler::ResumeDue() {
    ResumeHeap(gameHeap_, gameTime_);
    ResumeHeap(realHeap_, realTime_);

    scratch_.clear();
    // Swapped out first, since routines resumed below append new waits to nextFrame_ while this
    // loop runs.
    scratch_.swap(nextFrame_);
    for (const Parked& p : scratch_) {
        if (!Current(p.index, p.generation) || slots_[p.index].cancelled) continue;
        if (slots_[p.index].setFrame >= frame_)
            nextFrame_.push_back(p);
        else
            Run(p.index);
    }

    std::vector<Parked> waiting;
    waiting.swap(until_);
    for (const Parked& p : waiting) {
        if (!Current(p.index, p.generation) || slots_[p.index].cancelled) continue;
        if (slots_[p.index].setFrame >= frame_) {
            until_.push_back(p);
            continue;
        }
        // Copy: the predicate may start routines and move the slots.
        std::function<bool()> pred = slots_[p.index].predicate;
        if (!Current(p.index, p.generation)) continue;
        // An empty predicate counts as ready.
        const bool ready = !pred || pred();
        // The predicate may have stopped this very routine, in which case its slot is free or
        // belongs to another.
        if (!Current(p.index, p.generation)) continue;
        if (ready)
            Run(p.index);
        else
            until_.push_back(p);
    }
}

void RoutineScheduler::Clear() {
    // Starts at 1 to pass the unused slot. A running routine is passed over because a coroutine
    // may be destroyed only while suspended.
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].used && !slots_[i].running) Finish(i);
    gameHeap_.clear();
    realHeap_.clear();
    nextFrame_.clear();
    until_.clear();
}

}  // namespace sky
