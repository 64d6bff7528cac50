#pragma once
// A value made on the background workers ahead of its first use (a picture, a table): Start queues
// the making early, Take hands the value over where it is needed, making it right there when no
// worker has started on it yet (so a first use before the preload, or without one, still works).
// What is made must not touch an engine or other shared state; whatever registers the value in
// an engine does so on the taker's thread.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "engine/core/background.h"

namespace sky {

template <class T>
class Prepared {
public:
    // `make` runs on a worker or on the thread that takes the value, once per Take.
    explicit Prepared(std::function<T()> make) : state_(std::make_shared<State>()) {
        state_->make = std::move(make);
    }

    // Queue the making unless it is queued, made or was taken already (a preload after the first use
    // has nothing to do). Safe from any thread.
    void Start() {
        std::lock_guard lock(state_->mutex);
        if (!state_->taken) StartLocked(state_);
    }
    // Return the value, waiting for a worker that is making it or making it here; a later Take makes
    // it anew. Safe from any thread.
    T Take() {
        for (;;) {
            BackgroundTask task;
            unsigned round = 0;
            {
                std::lock_guard lock(state_->mutex);
                StartLocked(state_);
                task = state_->task;
                round = state_->round;
            }
            task.Wait();
            std::unique_lock lock(state_->mutex);
            if (!state_->value) {
                // Another taker got this one first: make the next. Or the pool dropped the work at
                // exit: then make it here.
                if (state_->round != round) continue;
                state_->task = {};
                state_->queued = false;
                state_->taken = true;
                lock.unlock();
                return state_->make();
            }
            T out = std::move(*state_->value);
            state_->value.reset();
            state_->task = {};
            state_->queued = false;
            state_->taken = true;
            ++state_->round;
            return out;
        }
    }

private:
    struct State {
        std::function<T()> make;
        std::mutex mutex;
        BackgroundTask task;  // empty when nothing is queued or made
        bool queued = false, taken = false;
        unsigned round = 0;  // values taken so far
        std::optional<T> value;
    };
    // The work holds the state, so a value still being made at exit outlives its Prepared.
    static void StartLocked(const std::shared_ptr<State>& s) {
        if (s->queued) return;
        s->queued = true;
        s->task = Background::Run([s] {
            T made = s->make();
            std::lock_guard lock(s->mutex);
            s->value.emplace(std::move(made));
        });
    }
    std::shared_ptr<State> state_;
};

}  // namespace sky
