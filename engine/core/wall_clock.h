#pragma once
// The wall clock: the date and the time of day, as opposed to the engine's game and real time. Every
// read of it in the game goes through WallClock, so a test can set the date, move it and fix the zone.
// A fresh engine (each test's) starts on the system clock and the system's zone.
//
// Text forms of a moment that the store keeps, each read back strictly: a value that is not exactly a
// form written here yields no moment, never a guess.
//   - local text: "YYYY-MM-DD HH:MM:SS", a local date and time of day (seconds, no zone);
//   - binary form: a signed 64-bit integer whose low 62 bits count 100 ns ticks since 0001-01-01 00:00
//     of the UTC instant and whose top two bits are the kind, 10 for a local date (so it is negative).
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sky {

class WallClock {
public:
    using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;  // 100 ns
    using Instant = std::chrono::sys_time<Ticks>;                           // a UTC instant
    using Local = std::chrono::local_time<std::chrono::seconds>;            // a local date and time

    WallClock() = delete;

    // Return the current UTC instant: the system clock's, or the test's set time.
    static Instant Now();
    // Return the current local date and time, to the second.
    static Local LocalNow();
    // Return `t` as a local date and time in the zone in use.
    static Local ToLocal(Instant t);

    // ---- for tests and tools ----
    // Stop the clock at `t`; `utcOffset` fixes the zone's offset (local = UTC + offset) from now on.
    static void Set(Instant t, std::chrono::seconds utcOffset = {});
    // Move a set clock by `d` (any sign); on the system clock, first stop it at the current instant.
    static void Advance(Ticks d);
    // Go back to the system clock and zone.
    static void UseSystem();
};

// Return `t` as local text "YYYY-MM-DD HH:MM:SS".
std::string FormatLocalText(WallClock::Local t);
// Return the moment of a local text, or nothing unless `text` is exactly that form of a real date.
std::optional<WallClock::Local> ParseLocalText(std::string_view text);
// Return the binary form of `t` as a local date (kind 10), in decimal.
std::string FormatBinaryLocal(WallClock::Instant t);
// Return the instant of a decimal binary form, or nothing unless it is a local date (kind 10) of a
// tick count within 0001-01-01 .. 9999-12-31.
std::optional<WallClock::Instant> ParseBinaryLocal(std::string_view text);
// Return the binary form's tick count of `t` (kind bits clear): the store's UTC form of a moment.
int64_t BinaryTicks(WallClock::Instant t);

}  // namespace sky
