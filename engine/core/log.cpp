#include "engine/core/log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace sky {
namespace {
// Loading threads and downloads log too. One lock keeps a line whole from capture to terminal; on the
// main thread alone it is never contended, so it costs an uncontended lock per line.
std::mutex gMutex;
std::atomic<LogCapture*> gCapture{nullptr};
std::atomic<bool> gEcho{true};
std::atomic<LogLevel> gEchoLevel{LogLevel::Info};
}  // namespace

void SetLogEcho(bool on) { gEcho.store(on, std::memory_order_relaxed); }
void SetLogLevel(LogLevel lowest) { gEchoLevel.store(lowest, std::memory_order_relaxed); }
LogLevel GetLogLevel() { return gEchoLevel.load(std::memory_order_relaxed); }

bool LogWanted(LogLevel level) {
    return gCapture.load(std::memory_order_relaxed) ||
           (gEcho.load(std::memory_order_relaxed) && level >= GetLogLevel());
}

void LogAt(LogLevel level, std::string_view text) {
    // A line is one event: text from outside (a database's report, a path) may hold line breaks.
    std::string folded;
    if (text.find_first_of("\r\n") != std::string_view::npos) {
        folded.reserve(text.size());
        for (char c : text) {
            if (c != '\n' && c != '\r')
                folded += c;
            else if (!folded.empty() && folded.back() != ' ')
                folded += ' ';
        }
        text = folded;
    }
    const std::string_view line = text;
    std::lock_guard lock(gMutex);
    bool echo = gEcho.load(std::memory_order_relaxed) && level >= GetLogLevel();
    for (LogCapture* c = gCapture.load(std::memory_order_relaxed); c; c = c->outer_) {
        c->lines_.emplace_back(line);
        if (!c->echo_) echo = false;
    }
    if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

LogCapture::LogCapture(bool echo) : echo_(echo) {
    std::lock_guard lock(gMutex);
    outer_ = gCapture.load(std::memory_order_relaxed);
    gCapture.store(this, std::memory_order_relaxed);
}
LogCapture::~LogCapture() {
    std::lock_guard lock(gMutex);
    gCapture.store(outer_, std::memory_order_relaxed);
}

std::vector<std::string> LogCapture::Snapshot() const {
    std::lock_guard lock(gMutex);
    return lines_;
}
void LogCapture::Clear() {
    std::lock_guard lock(gMutex);
    lines_.clear();
}
bool LogCapture::Contains(std::string_view line) const {
    std::lock_guard lock(gMutex);
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}
bool LogCapture::ContainsPart(std::string_view part) const {
    std::lock_guard lock(gMutex);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace sky
