/*
 * Keeps tweens in reusable slots, addressed by index and generation, and steps them in one pass
 * per frame. A step spends the delay, takes the start value when movement first begins, advances
 * the timeline, writes the eased value or passes it to a callback, and finishes the tween at its
 * end. Settings and playback calls look the record up through Find and return quietly when the
 * handle is dead. Callbacks may add or kill tweens, which can move or reuse records, so the code
 * looks a slot up again and compares generations after running one.
 */
#include "kit/tween/tweener.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/assert.h"
#include "engine/core/log.h"

namespace sky::kit {

Tweener& Tweener::Get() { return Engine::Get().GetSystem<Tweener>(); }

// ---- records ----

Tweener::Record* Tweener::Find(TweenId id) {
    if (id.index == 0 || id.index >= records_.size()) return nullptr;
    Record& r = records_[id.index];
    if (!r.used || r.generation != id.generation) return nullptr;
    if (r.owned && !r.owner) return nullptr;  // owner gone; the slot is freed at the next step
    return &r;
}

const Tweener::Record* Tweener::Find(TweenId id) const { return const_cast<Tweener*>(this)->Find(id); }

TweenId Tweener::Add(TweenDesc desc) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
    }
    // Taken only after the vector has grown, since growth moves the records.
    Record& r = records_[index];
    r.used = true;
    r.owner = desc.owner;
    r.owned = desc.owner != nullptr;
    r.target = desc.target;
    r.access = desc.access;
    r.onValue = std::move(desc.onValue);
    r.value = desc.value;
    r.to = desc.to;
    r.timeline = Timeline{};
    r.timeline.duration = desc.duration;
    // AfterUpdate skips the tween while this equals the current frame. The start value is not read
    // here but in Start, so it reflects the target when the delay is over.
    r.bornFrame = Engine::Get().time().frameCount;
    r.playing = true;
    ++live_;
    return {index, r.generation};
}

void Tweener::Free(uint32_t index) {
    Record& r = records_[index];
    if (!r.used) return;
    // The new generation makes old handles fail in Find: a slot freed at generation 1 comes back
    // as 2. When the counter wraps from 4294967295 to 0 it becomes 1, so 0 stays reserved for
    // empty handles.
    const uint32_t generation = r.generation + 1;
    r = Record{};
    r.generation = generation == 0 ? 1 : generation;
    free_.push_back(index);
    --live_;
}

bool Tweener::Alive(uint32_t index) {
    Record& r = records_[index];
    if (r.owned && !r.owner) {
        Free(index);
        return false;
    }
    return true;
}

void Tweener::Start(Record& r) {
    // A fixed start value is kept, as is that of a tween without a read function.
    if (!r.fromFixed && r.access.read) r.access.read(r.target, r.from);
    r.started = true;
}

void Tweener::Apply(uint32_t index) { ApplyAt(index, records_[index].timeline.Factor()); }

void Tweener::ApplyAt(uint32_t index, float factor) {
    Record& r = records_[index];
    const float k = Evaluate(r.ease, factor);
    if (!r.onValue) {
        if (r.access.write) r.access.write(r.target, r.from, r.to, k);
        return;
    }
    // The callback may kill this tween or add others (moving the records): run it from a local.
    const uint32_t generation = r.generation;
    const float v = r.from.x * (1.f - k) + r.to.x * k;
    // Moved out, so that freeing the slot inside the call does not destroy the function while it
    // runs. It goes back only if the slot still holds the same tween and no other function.
    auto fn = std::move(r.onValue);
    fn(v);
    Record& after = records_[index];
    if (after.used && after.generation == generation && !after.onValue) after.onValue = std::move(fn);
}

void Tweener::Finish(uint32_t index) {
    Record& r = records_[index];
    if (r.autoKill) {
        auto fn = std::move(r.onComplete);
        // Freed before the callback, which therefore sees a dead handle and may start a tween in
        // this very slot.
        Free(index);
        if (fn) fn();
        return;
    }
    // Stopped before the callback, so a PlayBackward or Restart made inside it stays in force.
    r.playing = false;
    if (r.onComplete) {
        auto fn = r.onComplete;  // the callback may replace or kill it
        fn();
    }
}

// ---- the frame ----

void Tweener::AfterUpdate() {
    const TimeState& time = Engine::Get().time();
    const uint64_t frame = time.frameCount;
    const double gameDt = time.deltaTime;
    const double realDt = time.unscaledDeltaTime;
    // Tweens added during this pass sit in new or reused slots with bornFrame == frame: skipped.
    const size_t n = records_.size();
    for (uint32_t i = 1; i < n; ++i) {
        Record& r = records_[i];
        if (!r.used || !r.playing || r.bornFrame == frame) continue;
        if (!Alive(i)) continue;
        double dt = r.ignoreTimeScale ? realDt : gameDt;
        if (r.delayLeft > 0) {
            if (dt < r.delayLeft) {
                r.delayLeft -= static_cast<float>(dt);
                continue;
            }
            // With 0.01 s of delay left and a 0.016 s frame, the tween moves by 0.006 s at once.
            dt -= r.delayLeft;  // the rest of the frame counts towards the tween
            r.delayLeft = 0;
        }
        if (!r.started) Start(r);
        const bool done = r.timeline.Advance(dt);
        const uint32_t generation = r.generation;
        Apply(i);  // may run a value callback that kills this tween or reuses its slot
        const Record& after = records_[i];
        // The playing test also covers a value callback that paused or completed a kept tween,
        // which must not finish again here.
        if (done && after.used && after.generation == generation && after.playing) Finish(i);
    }
}

// ---- settings ----

void Tweener::SetDelay(TweenId id, float seconds) {
    if (Record* r = Find(id)) {
        r->delay = std::max(0.f, seconds);
        // Once the tween has started, a new delay waits for the next Restart or Rewind.
        if (!r->started) r->delayLeft = r->delay;
    }
}

void Tweener::SetEase(TweenId id, Ease ease) {
    if (Record* r = Find(id)) r->ease = ease;
}

void Tweener::SetLoops(TweenId id, LoopType loop, int cycles) {
    if (Record* r = Find(id)) {
        r->timeline.loop = loop;
        r->timeline.cycles = cycles;
    }
}

void Tweener::SetIgnoreTimeScale(TweenId id, bool ignore) {
    if (Record* r = Find(id)) r->ignoreTimeScale = ignore;
}

void Tweener::SetAutoKill(TweenId id, bool autoKill) {
    if (Record* r = Find(id)) r->autoKill = autoKill;
}

void Tweener::SetFrom(TweenId id, TweenValue value, const Vector4& from) {
    Record* r = Find(id);
    if (!r) return;
    SKY_ASSERT(value == r->value, "SetFrom with a value of another kind");
    if (value != r->value) {  // reached only with the checks compiled out
        Log("Tween: start value of the wrong kind ignored");
        return;
    }
    r->from = from;
    r->fromFixed = true;
    // A started tween shows the new start value at once; one still waiting leaves its target
    // untouched.
    if (r->started) Apply(id.index);
}

void Tweener::SetTo(TweenId id, TweenValue value, const Vector4& to) {
    Record* r = Find(id);
    if (!r) return;
    SKY_ASSERT(value == r->value, "SetTo with a value of another kind");
    if (value != r->value) {  // reached only with the checks compiled out
        Log("Tween: end value of the wrong kind ignored");
        return;
    }
    // Used from the next step on, with progress unchanged: a linear tween halfway from 0 to 100
    // stands at 50, and with a new end of 200 the halfway value becomes 100.
    r->to = to;
}

void Tweener::SetDuration(TweenId id, float seconds) {
    if (Record* r = Find(id)) r->timeline.duration = seconds;
}

void Tweener::OnComplete(TweenId id, std::function<void()> fn) {
    if (Record* r = Find(id)) r->onComplete = std::move(fn);
}

// ---- playback ----

void Tweener::Play(TweenId id) {
    if (Record* r = Find(id)) r->playing = true;
}

void Tweener::Pause(TweenId id) {
    if (Record* r = Find(id)) r->playing = false;
}

void Tweener::PlayForward(TweenId id) {
    if (Record* r = Find(id)) {
        r->timeline.direction = 1;
        r->playing = true;
    }
}

// Elapsed time stays as it is, so a tween turned around midway runs back from there.
void Tweener::PlayBackward(TweenId id) {
    if (Record* r = Find(id)) {
        r->timeline.direction = -1;
        r->playing = true;
    }
}

void Tweener::Restart(TweenId id) {
    Record* r = Find(id);
    if (!r) return;
    r->timeline.direction = 1;
    r->timeline.Rewind();
    r->delayLeft = r->delay;
    r->playing = true;
    r->bornFrame = Engine::Get().time().frameCount;  // count the time from the next frame, as when new
    // Before the first start there is no start value to write. Afterwards the one taken then is
    // used again, not read afresh from the target.
    if (r->started) Apply(id.index);
}

void Tweener::Rewind(TweenId id) {
    Record* r = Find(id);
    if (!r) return;
    r->timeline.direction = 1;
    r->timeline.Rewind();
    // Armed again, so a Play after the rewind waits the full delay.
    r->delayLeft = r->delay;
    r->playing = false;
    if (r->started) Apply(id.index);
}

void Tweener::Complete(TweenId id) {
    Record* r = Find(id);
    if (!r) return;
    // Needed even though the tween jumps to its end: a kept tween may later play backward to this
    // start value.
    if (!r->started) Start(*r);
    r->delayLeft = 0;
    r->timeline.direction = 1;
    const double total = r->timeline.Total();
    // An endless loop completes at the end of its first cycle.
    r->timeline.elapsed = std::isinf(total) ? std::max(0.f, r->timeline.duration) : total;
    // Factor 1 is passed outright because a looping timeline need not end on it, as with a
    // ping-pong that finishes back at its start.
    ApplyAt(id.index, 1.f);
    if (records_[id.index].used && records_[id.index].generation == id.generation) Finish(id.index);
}

void Tweener::Kill(TweenId id) {
    if (Find(id)) Free(id.index);
}

int Tweener::KillTweensOf(const Object* owner) {
    // Tweens without an owner are not dropped here; they need their handle or KillAll.
    if (!owner) return 0;
    int killed = 0;
    for (uint32_t i = 1; i < records_.size(); ++i) {
        Record& r = records_[i];
        if (r.used && r.owned && r.owner.Get() == owner) {
            Free(i);
            ++killed;
        }
    }
    return killed;
}

void Tweener::KillAll() {
    // Free ignores unused slots and raises the generation of the others, so handles still held
    // elsewhere stay dead.
    for (uint32_t i = 1; i < records_.size(); ++i) Free(i);
}

// ---- queries ----

bool Tweener::IsActive(TweenId id) const { return Find(id) != nullptr; }

bool Tweener::IsPlaying(TweenId id) const {
    const Record* r = Find(id);
    // Also true while the delay is running.
    return r && r->playing;
}

bool Tweener::IsBackward(TweenId id) const {
    const Record* r = Find(id);
    return r && r->timeline.direction < 0;
}

float Tweener::Elapsed(TweenId id) const {
    const Record* r = Find(id);
    return r ? static_cast<float>(r->timeline.elapsed) : 0.f;
}

// A dead handle reads 0, just like a tween that has not moved; IsActive tells them apart.
float Tweener::Progress(TweenId id) const {
    const Record* r = Find(id);
    return r ? r->timeline.Factor() : 0.f;
}

}  // namespace sky::kit
