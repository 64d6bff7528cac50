// The wall clock a test can set, and the two stored forms of a moment, read back strictly.
#include "engine/core/wall_clock.h"

#include <gtest/gtest.h>

#include <string>

#include "support/engine_fixture.h"

namespace sky {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Days since the epoch plus hours give a count of hours, which converts to the finer clock ticks
// without loss; the result is a UTC moment.
WallClock::Instant At(year_month_day d, hours h) {
    return WallClock::Instant(sys_days(d).time_since_epoch() + h);
}

class WallClockTest : public test::EngineFixture {};

TEST_F(WallClockTest, SetAdvanceAndLocalZone) {
    // 23:00 UTC plus the two-hour zone is 01:00 on the next day, so the date has to roll over
    // along with the hour.
    WallClock::Set(At(2026y / 3 / 1, 23h), 2h);
    EXPECT_EQ(FormatLocalText(WallClock::LocalNow()), "2026-03-02 01:00:00") << "two hours east of UTC";
    WallClock::Advance(duration_cast<WallClock::Ticks>(24h + 30min));
    EXPECT_EQ(FormatLocalText(WallClock::LocalNow()), "2026-03-03 01:30:00");
    // Drops the set time. The 5 s allowance covers the gap between the two clock readings.
    WallClock::UseSystem();
    const auto sys = time_point_cast<WallClock::Ticks>(system_clock::now());
    EXPECT_LT(abs(WallClock::Now() - sys), duration_cast<WallClock::Ticks>(5s));
}

TEST_F(WallClockTest, LocalTextRoundTripsAndRejectsAnythingElse) {
    const WallClock::Local t{local_days(2024y / 2 / 29).time_since_epoch() + 13h + 5min + 9s};
    ASSERT_EQ(FormatLocalText(t), "2024-02-29 13:05:09");
    EXPECT_EQ(ParseLocalText("2024-02-29 13:05:09"), t);
    // A lenient parser would roll 31 April over to 1 May or ignore a trailing space; both must
    // fail here. 2023 has no 29 February.
    for (const char* bad :
         {"", "garbage", "2024-02-29 13:05", "2024-02-29 13:05:09 ", " 2024-02-29 13:05:09",
          "2023-02-29 13:05:09", "2024-13-01 00:00:00", "2024-00-10 00:00:00", "2024-04-31 00:00:00",
          "2024-01-01 24:00:00", "2024-01-01 23:60:00", "2024-01-01 23:00:60", "0000-01-01 00:00:00",
          "2024/01/01 00:00:00", "2024-01-01T00:00:00", "+024-01-01 00:00:00", "3/1/2026 9:00:00 AM"})
        EXPECT_FALSE(ParseLocalText(bad)) << '"' << bad << '"';
}

TEST_F(WallClockTest, BinaryFormIsTheLocalKindOfUtcTicks) {
    // At 10,000,000 ticks a second, 12345 ticks are 1.2345 ms, so a form that keeps whole seconds
    // would lose them.
    const WallClock::Instant t =
        At(2026y / 1 / 1, 0h) + WallClock::Ticks(12345);  // a tick count not whole seconds
    const std::string text = FormatBinaryLocal(t);
    EXPECT_EQ(text.front(), '-') << "the local kind sets the top bit";
    EXPECT_EQ(ParseBinaryLocal(text), t);
    // 2026-01-01 00:00 UTC counts 639028224000000000 ticks since 0001-01-01.
    EXPECT_EQ(BinaryTicks(At(2026y / 1 / 1, 0h)), 639028224000000000LL);
    // Bit 62 without the top bit is a well-formed number of another kind, and must be refused.
    const std::string utcKind = std::to_string(639028224000000000LL | (1LL << 62));
    for (const std::string& bad :
         {std::string(), std::string("garbage"), std::string("639028224000000000"), utcKind, text + "0",
          " " + text, text + " ", std::string("-1"), std::string("99999999999999999999")})
        EXPECT_FALSE(ParseBinaryLocal(bad)) << '"' << bad << '"';
}

}  // namespace
}  // namespace sky
