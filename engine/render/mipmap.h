#pragma once
// Mipmap levels made on the CPU, so a renderer need not ask the driver for them (a software
// rasteriser makes them with draws whose code it first has to compile).
#include <cstdint>
#include <vector>

namespace sky {

struct MipLevel {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height RGBA8 texels, in the rows' order of the source
    bool operator==(const MipLevel&) const = default;
};

// Return the next smaller level of `width` x `height` RGBA8 texels: each side halved, rounded down and
// at least 1. Each texel samples the source bilinearly at its own centre, which for even sizes is the
// rounded average of a 2 x 2 block, as drivers' own mipmaps are. Needs `width`, `height` >= 1.
MipLevel NextMipLevel(const uint8_t* rgba, int width, int height);

}  // namespace sky
