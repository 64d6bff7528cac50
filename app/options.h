#pragma once
// Command line of the game executable.
#include <cstdint>
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<long> frames;  // run this many frames, then quit
    std::optional<uint32_t> seed;
    std::string dataDir;     // empty: the user's data folder
    std::string scene;       // empty: the first registered scene
    std::string screenshot;  // PNG written after the last frame
    int width = 1280, height = 720;
};

// Parse argv; on a bad argument returns nullopt and fills `error`.
std::optional<Options> ParseOptions(int argc, char** argv, std::string& error);
const char* Usage();

}  // namespace app
