#pragma once
// A fixed wall clock for the reward tests: 2026-03-01 09:00 UTC, local time two hours ahead.
#include <chrono>

#include "engine/core/wall_clock.h"

namespace sky::test {

inline void SetRewardClock() {
    using namespace std::chrono;
    WallClock::Set(WallClock::Instant(sys_days(year(2026) / 3 / 1).time_since_epoch() + hours(9)), hours(2));
}

// Move the set clock by `d`.
template <class D>
void MoveClock(D d) {
    WallClock::Advance(std::chrono::duration_cast<WallClock::Ticks>(d));
}

}  // namespace sky::test
