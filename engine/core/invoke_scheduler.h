#pragma once
// Delayed calls of component members ("run X after N seconds", optionally repeating). Owned by the
// engine, which runs the due calls once a frame after Update. Owners are plain pointers: the engine
// cancels a component's calls before it destroys it, and cancelled calls never run.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace sky {

class Component;

class InvokeScheduler {
public:
    // Names a member function of the owner (see Component::Invoke).
    using Key = std::array<unsigned char, 16>;

    // Queue `fn` of `owner` due at game time `due` (s), then every `rate` seconds when rate > 0. A call
    // queued in frame `frame` runs in a later frame at the earliest.
    void Add(const Component* owner, Key key, std::function<void()> fn, double due, float rate,
             uint64_t frame);
    // Cancel the owner's calls of `key`, or every call of the owner when `key` is null.
    void Cancel(const Component* owner, const Key* key);
    // Return true while the owner has a call of `key` (any call when `key` is null) queued.
    bool IsInvoking(const Component* owner, const Key* key) const;
    // Run the calls due at game time `time` that were queued before frame `frame`. A call may queue
    // and cancel calls; new ones wait for the next frame.
    void RunDue(double time, uint64_t frame);

private:
    struct Entry {
        const Component* owner;
        Key key;
        std::function<void()> fn;
        double due;
        float rate;
        uint64_t setFrame;
        bool cancelled;
    };

    std::vector<Entry> entries_;
    bool dirty_ = false;
};

}  // namespace sky
