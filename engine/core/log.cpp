#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace sky {
namespace {
LogCapture* gCapture = nullptr;
bool gEcho = true;
LogLevel gEchoLevel = LogLevel::Info;
}  // namespace

void SetLogEcho(bool on) { gEcho = on; }
void SetLogLevel(LogLevel lowest) { gEchoLevel = lowest; }
LogLevel GetLogLevel() { return gEchoLevel; }

bool LogWanted(LogLevel level) { return gCapture || (gEcho && level >= gEchoLevel); }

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
    bool echo = gEcho && level >= gEchoLevel;
    for (LogCapture* c = gCapture; c; c = c->outer_) {
        c->lines_.emplace_back(line);
        if (!c->echo_) echo = false;
    }
    if (echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

LogCapture::LogCapture(bool echo) : echo_(echo), outer_(gCapture) { gCapture = this; }
LogCapture::~LogCapture() { gCapture = outer_; }

bool LogCapture::Contains(std::string_view line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}
bool LogCapture::ContainsPart(std::string_view part) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

}  // namespace sky
