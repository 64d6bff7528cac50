#pragma once
// Plain-text developer log. Lines have no levels; tests capture them with LogCapture.
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

// Write one line to the log (stderr, and every active capture).
void Log(std::string_view line);

// Concatenate the arguments the way the game's messages are built ("Cash" + 300 -> "Cash300").
template <class... Args>
std::string Concat(const Args&... args) {
    std::ostringstream out;
    (out << ... << args);
    return out.str();
}

// Write the concatenation of the arguments as one line.
template <class A, class B, class... Rest>
void Log(const A& a, const B& b, const Rest&... rest) {
    Log(std::string_view(Concat(a, b, rest...)));
}

// Collect every line logged while alive. Captures nest; the innermost also sees the outer lines.
class LogCapture {
public:
    explicit LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Return the captured lines in order.
    const std::vector<std::string>& Lines() const { return lines_; }
    // Return true when some line equals `line` exactly.
    bool Contains(std::string_view line) const;
    // Return true when some line contains `part`.
    bool ContainsPart(std::string_view part) const;
    void Clear() { lines_.clear(); }

private:
    friend void Log(std::string_view);
    std::vector<std::string> lines_;
    bool echo_;
    LogCapture* outer_;
};

// Silence the stderr echo (benchmarks, bots). Captures still see every line.
void SetLogEcho(bool on);

}  // namespace sky
