/*
 * Queued calls sit in one flat list; cancelling a call or firing a one-shot only marks its entry,
 * and RunDue erases marked entries after its loop. Indices therefore stay steady while callbacks
 * queue or cancel calls. Due calls run in list order, not by due time.
 */
#include "engine/core/invoke_scheduler.h"

#include <algorithm>

namespace sky {

void InvokeScheduler::Add(const Component* owner, Key key, std::function<void()> fn, double due, float rate,
                          uint64_t frame) {
    entries_.push_back({owner, key, std::move(fn), due, rate, frame, false});
}

void InvokeScheduler::Cancel(const Component* owner, const Key* key) {
    for (auto& e : entries_)
        if (e.owner == owner && (!key || e.key == *key) && !e.cancelled) {
            e.cancelled = true;
            dirty_ = true;
        }
}

bool InvokeScheduler::IsInvoking(const Component* owner, const Key* key) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.cancelled && e.owner == owner && (!key || e.key == *key);
    });
}

void InvokeScheduler::RunDue(double time, uint64_t frame) {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].cancelled || entries_[i].due > time || entries_[i].setFrame >= frame) continue;
        // Copy the call out: it may add invokes and reallocate the list.
        std::function<void()> fn = entries_[i].fn;
        if (entries_[i].rate > 0) {
            // Stepping from the old due time keeps lateness from adding up: due 1.0, rate 0.5, run
            // at 1.2 gives 1.5.
            entries_[i].due += entries_[i].rate;
        } else {
            // Marked before the call, so the callback can queue itself again.
            entries_[i].cancelled = true;
            dirty_ = true;
        }
        fn();
    }
    if (dirty_) {
        std::erase_if(entries_, [](const Entry& e) { return e.cancelled; });
        dirty_ = false;
    }
}

}  // namespace sky
