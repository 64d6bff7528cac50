/*
 * Turns the command line into an Options value and checks up front that a screenshot file can be
 * opened for writing. Parsing walks argv once from left to right, then settles the combinations of
 * options, so the order in which they are typed does not affect those rules. Failures are returned
 * with a message in the caller's `error` string; nothing here prints or exits. The usage text
 * takes its scene names from the caller, so scenes have to be registered before the names are
 * collected.
 */
#include "app/options.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string_view>

namespace app {
namespace {

// Accepts `s` only if the whole of it is a number within min and max: from_chars must stop exactly
// at the end, so "12a", "" and " 5" all fail. A value too large for T comes back as an error in
// `ec` rather than wrapping. `out` is written only on success, so a default in it survives a
// failure.
template <class T>
bool ParseNumber(std::string_view s, T& out, T min, T max = std::numeric_limits<T>::max()) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < min || v > max) return false;
    out = v;
    return true;
}

}  // namespace

std::string Usage(const std::vector<std::string>& scenes) {
    std::string names;
    // The first name gets only its quotes and later ones a comma before them: Splash and MainMenu
    // become "Splash", "MainMenu".
    for (const std::string& n : scenes) names += (names.empty() ? "\"" : ", \"") + n + "\"";
    return "usage: skyline-heroes [options]\n"
           "  --headless         no window and no sound device\n"
           "  --frames N         run N frames, then quit\n"
           "  --seed S           seed of the random source and of the house ads\n"
           "  --ads-test         house ads in test mode: every ad loads in 0.5 s and fills\n"
           "  --data-dir DIR     folder of the saved progress (default: the user's data folder)\n"
           "  --scene NAME       start in this scene instead of the first: " +
           names +
           "\n"
           "  --screenshot FILE  write a PNG of the last frame (needs a window)\n"
           "  --size WxH         window size, from 320x240 to 7680x4320 (default 1280x720)\n"
           "  --verbose          also print the developer's debug lines\n"
           "  --catalogue URL    address of the more-games catalogue, \"\" for none (default: the studio's;\n"
           "                     runs with --headless, --frames or --screenshot download nothing)\n"
           "  --digest           a headless run of the city that can be repeated (the navmesh baked whole,\n"
           "                     no cache, the store in memory unless --data-dir is given), then a digest\n"
           "                     of its state; with --verbose every line that went into it\n"
           "  --help             this text\n";
}

std::optional<Options> ParseOptions(int argc, char** argv, std::string& error) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        // Takes the next argument as the value and moves `i` past it, so the loop does not read it
        // again as an option. Whatever follows is taken, even a word that starts with dashes.
        auto value = [&](std::string_view& out) {
            if (i + 1 >= argc) {
                error = std::string(a) + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string_view v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--digest") {
            o.digest = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return std::nullopt;
            // Zero is a valid count; negative numbers are refused by the minimum.
            if (!ParseNumber(v, n, 0L)) {
                error = "--frames needs a whole number of frames, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.frames = n;
        } else if (a == "--seed") {
            uint32_t s = 0;
            if (!value(v)) return std::nullopt;
            // The range comes from uint32_t itself: 4294967296 overflows in from_chars, and a
            // minus sign is not accepted for an unsigned type.
            if (!ParseNumber(v, s, 0u)) {
                error = "--seed needs a number from 0 to 4294967295, not '" + std::string(v) + "'";
                return std::nullopt;
            }
            o.seed = s;
        } else if (a == "--ads-test") {
            o.adsTest = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return std::nullopt;
            o.dataDir = v;
        } else if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            o.scene = v;
        } else if (a == "--catalogue") {
            if (!value(v)) return std::nullopt;
            // Set even when the value is "", which keeps "no catalogue" distinct from the option
            // not being given.
            o.catalogue = std::string(v);
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            o.screenshot = v;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            // Splits at the first x: "1280x720" gives "1280" and "720", while "1280x720x2" leaves
            // "720x2", which fails as a number.
            auto x = v.find('x');
            if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), o.width, kMinWidth, kMaxWidth) ||
                !ParseNumber(v.substr(x + 1), o.height, kMinHeight, kMaxHeight)) {
                error = "--size needs WIDTHxHEIGHT from 320x240 to 7680x4320, such as 1280x720, not '" +
                        std::string(v) + "'";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + std::string(a) + "'";
            return std::nullopt;
        }
    }
    // Must come before --digest switches headless on below; otherwise the user would be told about
    // a --headless they never typed.
    if (o.digest && !o.screenshot.empty()) {
        error = "--digest runs headless; it cannot be used with --screenshot";
        return std::nullopt;
    }
    if (o.digest) {
        o.headless = true;
        if (o.scene.empty()) o.scene = "Gameplay";  // the state it sums up is the city's
    }
    if (!o.screenshot.empty() && o.headless) {
        error = "--screenshot needs a window; it cannot be used with --headless";
        return std::nullopt;
    }
    return o;
}

bool CheckScreenshotTarget(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The error_code overload keeps a failed lookup from throwing; a path that does not exist
    // simply counts as no folder.
    if (fs::is_directory(path, ec)) {
        error = "--screenshot " + path + " is a folder; give the name of a PNG file";
        return false;
    }
    // Open the file the way the picture will be written, so every reason it cannot be (a missing or
    // read-only folder, a read-only file) shows now rather than after the last frame. A file made
    // only for the check goes again; an existing one is opened without truncating it.
    const bool existed = fs::exists(path, ec);
    // O_EXCL makes the open fail if another process creates the file after the exists check, so
    // the unlink below removes only a file made here. O_NONBLOCK keeps a named pipe without a
    // reader from hanging the program: the open fails at once instead.
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | (existed ? 0 : O_CREAT | O_EXCL), 0644);
    if (fd < 0) {
        error = "--screenshot cannot write " + path + " (" + std::strerror(errno) + ")";
        return false;
    }
    ::close(fd);
    if (!existed) ::unlink(path.c_str());
    return true;
}

}  // namespace app
