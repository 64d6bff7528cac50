/*
 * Gives the current time from the system clock or from a stopped one, and converts moments to and
 * from their stored text and binary forms. The shared gClock picks the source: Now and ToLocal
 * test its fixed flag on each call, while Set, Advance and UseSystem replace or move it. The
 * parsers check shape before range and return nothing at the first failure.
 */
#include "engine/core/wall_clock.h"

#include <charconv>
#include <cstdio>
#include <ctime>

#include "engine/core/statics.h"

namespace sky {
namespace {

using namespace std::chrono;

struct ClockState {
    // While this is false, `at` and `offset` are ignored.
    bool fixed = false;
    WallClock::Instant at{};
    seconds offset{};
};
ClockState gClock;

SKY_STATIC_RESET { gClock = {}; }

// 0001-01-01 00:00 is this many ticks before 1970-01-01 00:00.
constexpr int64_t kTicksTo1970 = 621355968000000000LL;
// 9999-12-31 23:59:59.9999999, the last moment the binary form holds.
constexpr int64_t kMaxTicks = 3155378975999999999LL;
constexpr uint64_t kKindMask = 3ULL << 62;
constexpr uint64_t kKindLocal = 2ULL << 62;

// Looks the offset up for `t` itself, so summer and winter moments can differ under daylight
// saving. A failed lookup counts as UTC.
seconds SystemOffset(WallClock::Instant t) {
    const std::time_t tt = system_clock::to_time_t(time_point_cast<system_clock::duration>(t));
    std::tm tm{};
    if (!localtime_r(&tt, &tm)) return {};
    return seconds(tm.tm_gmtoff);
}

// Read exactly `n` decimal digits from `s` at `at`.
bool Digits(std::string_view s, size_t at, size_t n, int& out) {
    if (at + n > s.size()) return false;
    out = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

WallClock::Instant WallClock::Now() {
    if (gClock.fixed) return gClock.at;
    return time_point_cast<Ticks>(system_clock::now());
}

WallClock::Local WallClock::ToLocal(Instant t) {
    const seconds offset = gClock.fixed ? gClock.offset : SystemOffset(t);
    // floor rounds down before 1970 too: half a second before the epoch becomes -1 s, which is
    // 23:59:59 in UTC, where truncation would give 00:00:00.
    return Local(floor<seconds>(t.time_since_epoch()) + offset);
}

WallClock::Local WallClock::LocalNow() { return ToLocal(Now()); }

void WallClock::Set(Instant t, seconds utcOffset) { gClock = {true, t, utcOffset}; }

void WallClock::Advance(Ticks d) {
    // The offset is frozen along with the time, so moving past a daylight saving change does not
    // alter it.
    if (!gClock.fixed) gClock = {true, Now(), SystemOffset(Now())};
    gClock.at += d;
}

void WallClock::UseSystem() { gClock = {}; }

std::string FormatLocalText(WallClock::Local t) {
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss hms{t - day};
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return buf;
}

std::optional<WallClock::Local> ParseLocalText(std::string_view s) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    if (!Digits(s, 0, 4, y) || !Digits(s, 5, 2, mo) || !Digits(s, 8, 2, d) || !Digits(s, 11, 2, h) ||
        !Digits(s, 14, 2, mi) || !Digits(s, 17, 2, se))
        return std::nullopt;
    const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // chrono accepts year 0, so it is refused separately; ok() refuses dates such as 2023-02-29.
    if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
    return WallClock::Local(local_days(ymd).time_since_epoch() + hours(h) + minutes(mi) + seconds(se));
}

int64_t BinaryTicks(WallClock::Instant t) { return t.time_since_epoch().count() + kTicksTo1970; }

std::string FormatBinaryLocal(WallClock::Instant t) {
    // Ticks up to kMaxTicks stay below 2^62, so the kind bits do not overlap them. 1970-01-01
    // 00:00 UTC gives -8602016068854775808.
    const auto bits = static_cast<uint64_t>(BinaryTicks(t)) | kKindLocal;
    return std::to_string(static_cast<int64_t>(bits));
}

std::optional<WallClock::Instant> ParseBinaryLocal(std::string_view s) {
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The second test refuses trailing characters, which from_chars leaves unread without an
    // error.
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    const auto bits = static_cast<uint64_t>(v);
    if ((bits & kKindMask) != kKindLocal) return std::nullopt;
    const auto ticks = static_cast<int64_t>(bits & ~kKindMask);
    // 62 bits can hold counts beyond year 9999, so the upper end needs its own test.
    if (ticks > kMaxTicks) return std::nullopt;
    return WallClock::Instant(WallClock::Ticks(ticks - kTicksTo1970));
}

}  // namespace sky
