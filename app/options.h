#pragma once
// Command line of the game executable.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    bool verbose = false;                  // the developer's debug lines in the terminal too
    bool digest = false;                   // a reproducible headless run that prints a digest of the state
    std::optional<long> frames;            // run this many frames, then quit
    std::optional<uint32_t> seed;          // also the house ads' seed
    bool adsTest = false;                  // the house ads in test mode
    std::string dataDir;                   // empty: the user's data folder
    std::string scene;                     // empty: the first registered scene
    std::string screenshot;                // PNG written after the last frame
    std::optional<std::string> catalogue;  // the more-games catalogue's address; "" stays offline
    int width = 1280, height = 720;        // within the bounds below
};

inline constexpr int kMinWidth = 320, kMinHeight = 240;
inline constexpr int kMaxWidth = 7680, kMaxHeight = 4320;

// Parse argv; on a bad argument or a combination that cannot be honoured returns nullopt and fills
// `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
// Return true when a screenshot can be written at `path` (not a folder; its folder exists and takes
// writes), without leaving a file behind; else fill `error`.
bool CheckScreenshotTarget(const std::string& path, std::string& error);
// Return the usage text, listing `scenes` (the registered scenes' names) for --scene.
std::string Usage(const std::vector<std::string>& scenes);

}  // namespace app
