#pragma once
// Timed routines: C++20 coroutines owned by a component.
//
//   Routine Blink() { for (;;) { light->SetActive(!light->activeSelf()); co_await Wait(0.5f); } }
//   StartRoutine(Blink());
//
// A routine runs at once up to its first co_await; afterwards it is resumed after Update, at the
// earliest in the next frame. Awaiting another Routine runs it to its end first. Deactivating or
// destroying the owner's object stops every routine of the owner. A Wait awaited by a coroutine that
// was not started with StartRoutine asserts.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace sky {

class Component;
class RoutineScheduler;

// Identifies a started routine; stays safe to use after the routine ended.
struct RoutineHandle {
    uint32_t index = 0;  // 1-based; 0 is empty
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind : uint8_t { None, GameTime, RealTime, NextFrame, Until };

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        uint32_t slot = 0;               // scheduler slot of the outermost routine
        std::coroutine_handle<> parent;  // routine awaiting this one, if any

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    // Give up ownership of the coroutine frame (the scheduler takes it).
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it as a sub-routine of the awaiting one.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        auto& pp = parent.promise();
        auto& cp = h_.promise();
        cp.scheduler = pp.scheduler;
        cp.slot = pp.slot;
        cp.parent = parent;
        SetCurrent(pp.scheduler, pp.slot, h_);
        return h_;
    }
    void await_resume() const noexcept {}

private:
    static void SetCurrent(RoutineScheduler* s, uint32_t slot, std::coroutine_handle<> h);
    Handle h_;
};

// Awaitable that parks the routine until the scheduler sees its condition met.
struct WaitAwaiter {
    WaitKind kind;
    float seconds = 0;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};

// Wait `seconds` of game time (scaled: stands still while the time scale is 0).
inline WaitAwaiter Wait(float seconds) { return {WaitKind::GameTime, seconds, {}}; }
// Wait `seconds` of real time (runs on at time scale 0).
inline WaitAwaiter WaitRealtime(float seconds) { return {WaitKind::RealTime, seconds, {}}; }
// Wait until the next frame.
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0, {}}; }
// Wait until `pred` returns true; checked once a frame after Update.
inline WaitAwaiter WaitUntil(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }
// Wait while `pred` returns true.
inline WaitAwaiter WaitWhile(std::function<bool()> pred) {
    return {WaitKind::Until, 0, [p = std::move(pred)] { return !p(); }};
}

}  // namespace sky
