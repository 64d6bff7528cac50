#pragma once
// Plain-text developer log. Each line has a level; lines below the echo level (Info unless changed)
// stay out of the terminal, so a player's run shows only what matters. Captures (LogCapture) see
// every line whatever its level, so tests read the developer lines too.
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

// How much a line matters: Debug for the game's developer traces (one per trigger, kill or pick-up),
// Info for what a run reports once, Warning for bad data or a failing device.
enum class LogLevel : uint8_t { Debug, Info, Warning };

// Safe from any thread: each line reaches the captures and the terminal whole, never interleaved.
// Write one line at `level` to every active capture, and to stderr when `level` is at least the echo
// level. Line breaks inside `line` become single spaces, so one call is always one line.
void LogAt(LogLevel level, std::string_view line);
// Return true when a line at `level` would reach a capture or the terminal.
bool LogWanted(LogLevel level);
// Write one Info line.
inline void Log(std::string_view line) { LogAt(LogLevel::Info, line); }

// Concatenate the arguments the way the game's messages are built ("Cash" + 300 -> "Cash300").
template <class... Args>
std::string Concat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

// Write the concatenation of the arguments as one Info line.
template <class A, class B, class... Rest>
void Log(const A& a, const B& b, const Rest&... rest) {
    Log(std::string_view(Concat(a, b, rest...)));
}

// Write the concatenation of the arguments as one Debug line.
template <class... Args>
void LogDebug(const Args&... args) {
    if (LogWanted(LogLevel::Debug)) LogAt(LogLevel::Debug, std::string_view(Concat(args...)));
}

// Collect every line logged while alive, of every level, from any thread. Captures nest; the innermost
// also sees the outer lines. Create and destroy a capture on the main thread.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Return the captured lines in order. Only while no other thread logs (the reference is not locked).
    const std::vector<std::string>& Lines() const { return lines_; }
    // Return a copy of the captured lines, safe while other threads log.
    std::vector<std::string> Snapshot() const;
    // Return true when some line equals `line` exactly.
    bool Contains(std::string_view line) const;
    // Return true when some line contains `part`.
    bool ContainsPart(std::string_view part) const;
    void Clear();

private:
    friend void LogAt(LogLevel, std::string_view);
    std::vector<std::string> lines_;
    bool echo_;
    LogCapture* outer_;
};

// Silence the stderr echo (benchmarks, bots, tests). Captures still see every line.
void SetLogEcho(bool on);
// Set the lowest level echoed to stderr (Info by default; the app's --verbose sets Debug).
void SetLogLevel(LogLevel lowest);
LogLevel GetLogLevel();

}  // namespace sky
