#pragma once
// The tween system: advances every running tween once a frame, after LateUpdate, on game time (or
// on real time for tweens that ignore the time scale). A tween writes one value of one target from
// its start value to its end value over a duration, after an optional delay, shaped by an ease.
//
// Tweens live in the engine (one Tweener per engine, made on first use) and are reached through
// Tween handles (tween.h). A tween dies with its target: once the target's object or component is
// destroyed the tween is dropped without touching it or running its callbacks. Finished tweens are
// dropped unless SetAutoKill(false) keeps them for playing backward or restarting.
//
// A tween made during a frame takes its first step in the next frame, so a tween of d seconds
// started from a per-frame callback arrives d seconds of frames later, not one frame early.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "kit/tween/ease.h"
#include "kit/tween/timeline.h"

namespace sky::kit {

// Handle of a tween; 1-based index plus generation, so a stale handle never reaches a new tween.
struct TweenId {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    bool operator==(const TweenId&) const = default;
};

// What kind of value a tween carries in its four floats (checked by SetFrom).
enum class TweenValue : uint8_t { Float, Vector2, Vector3, Quaternion, Color };

// How a tween reaches its target: read the current value (the start value) and write a value
// between `from` and `to` at eased progress k (k may leave [0, 1] for back and elastic eases).
struct TweenAccess {
    void (*read)(void* target, Vector4& value) = nullptr;
    void (*write)(void* target, const Vector4& from, const Vector4& to, float k) = nullptr;
};

// Everything needed to create a tween; the fluent Tween factories fill it.
struct TweenDesc {
    Object* owner = nullptr;  // the tween dies with it; nullptr for a tween that nothing owns
    void* target = nullptr;   // passed to the access functions; must live as long as `owner`
    TweenAccess access;
    TweenValue value = TweenValue::Float;
    Vector4 to{0};
    float duration = 0;
    std::function<void(float)> onValue;  // generic float tweens: receives the value instead of write
};

class Tweener final : public EngineSystem {
public:
    Tweener() = default;
    ~Tweener() override = default;

    // Return the running engine's tweener, creating it on first use.
    static Tweener& Get();

    // Create a playing tween and return its handle.
    TweenId Add(TweenDesc desc);

    // Advance every tween by this frame's time (called by the engine after LateUpdate).
    void AfterUpdate() override;
    void Shutdown() override { KillAll(); }

    // Settings; each is a no-op for a dead handle.
    void SetDelay(TweenId id, float seconds);
    void SetEase(TweenId id, Ease ease);
    void SetLoops(TweenId id, LoopType loop, int cycles);
    void SetIgnoreTimeScale(TweenId id, bool ignore);
    void SetAutoKill(TweenId id, bool autoKill);
    // Fix the start value instead of reading it from the target when the tween starts.
    void SetFrom(TweenId id, TweenValue value, const Vector4& from);
    void SetTo(TweenId id, TweenValue value, const Vector4& to);
    void SetDuration(TweenId id, float seconds);
    // Run `fn` each time playback reaches the end of its direction (once for a plain tween).
    void OnComplete(TweenId id, std::function<void()> fn);

    // Playback control.
    void Play(TweenId id);
    void Pause(TweenId id);
    // Set the direction and play; a finished tween plays back from where it stands.
    void PlayForward(TweenId id);
    void PlayBackward(TweenId id);
    // Put the tween at its beginning (the target takes the start value), wait the delay again, play.
    void Restart(TweenId id);
    // Put the tween at its beginning and pause it there.
    void Rewind(TweenId id);
    // Jump to the end of the forward direction: the target takes the end value, callbacks run.
    void Complete(TweenId id);
    // Drop the tween; its target keeps the value it has now.
    void Kill(TweenId id);
    // Drop every tween owned by `owner`; return how many were dropped.
    int KillTweensOf(const Object* owner);
    void KillAll();

    // Queries; a dead handle reads inactive.
    bool IsActive(TweenId id) const;
    bool IsPlaying(TweenId id) const;
    bool IsBackward(TweenId id) const;
    // Seconds of timeline played (delay excluded).
    float Elapsed(TweenId id) const;
    // Linear progress of the current cycle, 0..1.
    float Progress(TweenId id) const;
    // Return the number of live tweens.
    size_t ActiveCount() const { return live_; }

private:
    // Hot fields first: a frame's step reads the first two cache lines; callbacks sit at the end.
    struct Record {
        bool used = false;
        bool owned = false;  // has an owner whose death ends the tween
        bool playing = false;
        bool started = false;    // the start value has been taken
        bool fromFixed = false;  // the start value came from SetFrom
        bool autoKill = true;
        bool ignoreTimeScale = false;
        TweenValue value = TweenValue::Float;
        Ease ease = Ease::Linear;
        uint32_t generation = 1;
        float delay = 0;
        float delayLeft = 0;
        uint64_t bornFrame = 0;
        Timeline timeline;
        Ref<Object> owner;
        void* target = nullptr;
        TweenAccess access;
        Vector4 from{0}, to{0};
        std::function<void(float)> onValue;
        std::function<void()> onComplete;
    };

    Record* Find(TweenId id);
    const Record* Find(TweenId id) const;
    // Return false (and drop the record) when its owner is gone.
    bool Alive(uint32_t index);
    void Start(Record& r);
    void Apply(uint32_t index);
    void ApplyAt(uint32_t index, float factor);
    // Run the end-of-direction callbacks and the auto kill; the record may move or die.
    void Finish(uint32_t index);
    void Free(uint32_t index);

    std::vector<Record> records_{1};  // slot 0 unused so handles are 1-based
    std::vector<uint32_t> free_;
    size_t live_ = 0;
};

}  // namespace sky::kit
