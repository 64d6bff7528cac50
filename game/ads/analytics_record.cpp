/*
 * Holds a bounded queue of named events and a running total in one function-local state. Both Add
 * overloads build an event and hand it to Push, the only place where the queue grows.
 */
#include "game/ads/analytics_record.h"

#include <algorithm>

#include "engine/core/statics.h"

namespace sky {
namespace {
struct RecordState {
    std::deque<AnalyticsEvent> events;
    size_t total = 0;
};
RecordState& State() {
    static RecordState s;
    return s;
}
SKY_STATIC_RESET { AnalyticsRecord::Clear(); }

void Push(AnalyticsEvent e) {
    RecordState& s = State();
    // Making room first keeps the queue within kCapacity: the 257th event drops the first, leaving
    // 256 kept and a total of 257.
    if (s.events.size() == AnalyticsRecord::kCapacity) s.events.pop_front();
    s.events.push_back(std::move(e));
    ++s.total;
}
}  // namespace

void AnalyticsRecord::Add(std::string_view name) { Push({std::string(name), {}, 0, false}); }

void AnalyticsRecord::Add(std::string_view screen, std::string_view name, int value) {
    Push({std::string(name), std::string(screen), value, true});
}

// This is the live queue, not a copy: a later Add or Clear changes what the caller sees.
const std::deque<AnalyticsEvent>& AnalyticsRecord::Events() { return State().events; }

std::vector<std::string> AnalyticsRecord::Names() {
    std::vector<std::string> out;
    out.reserve(State().events.size());
    for (const auto& e : State().events) out.push_back(e.name);
    return out;
}

int AnalyticsRecord::Count(std::string_view name) {
    const auto& ev = State().events;
    return static_cast<int>(
        std::count_if(ev.begin(), ev.end(), [&](const AnalyticsEvent& e) { return e.name == name; }));
}

size_t AnalyticsRecord::Total() { return State().total; }

void AnalyticsRecord::Clear() {
    State().events.clear();
    State().total = 0;
}

}  // namespace sky
