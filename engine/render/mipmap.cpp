#include "engine/render/mipmap.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

// Where the centre of texel `i` of the smaller side falls on the source side, as a texel position
// (0 the first texel's centre), with the two texels around it and the weight of the second.
struct Tap {
    int first, second;
    float t;
};
Tap TapAt(int i, int source, int target) {
    const float scale = static_cast<float>(source) / static_cast<float>(target);
    const float at =
        std::clamp((static_cast<float>(i) + 0.5f) * scale - 0.5f, 0.f, static_cast<float>(source - 1));
    const int first = static_cast<int>(at);
    return {first, std::min(first + 1, source - 1), at - static_cast<float>(first)};
}

// A side that halves exactly (even) puts every tap halfway between two texels, and a side of 1 on its
// only texel (taken twice here), so the filter is a rounded average of 4 texels: the same bytes as the
// float taps give (their sums are exact in float, and both round halves up), several times faster.
void Average(const uint8_t* rgba, int width, int height, MipLevel& out) {
    const size_t row = static_cast<size_t>(width) * 4;
    const size_t dx = width > 1 ? 4 : 0, dy = height > 1 ? row : 0;
    uint8_t* dst = out.rgba.data();
    for (int y = 0; y < out.height; ++y) {
        const uint8_t* a = rgba + static_cast<size_t>(y) * 2 * dy;
        for (int x = 0; x < out.width; ++x, a += 2 * dx)
            for (size_t k = 0; k < 4; ++k, ++dst)
                *dst = static_cast<uint8_t>((a[k] + a[k + dx] + a[k + dy] + a[k + dx + dy] + 2u) >> 2);
    }
}

}  // namespace

MipLevel NextMipLevel(const uint8_t* rgba, int width, int height) {
    MipLevel out;
    out.width = std::max(1, width / 2);
    out.height = std::max(1, height / 2);
    out.rgba.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 4);
    if ((width == 1 || width % 2 == 0) && (height == 1 || height % 2 == 0)) {
        Average(rgba, width, height, out);
        return out;
    }
    const auto texel = [&](int x, int y) {
        return rgba + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    };
    uint8_t* dst = out.rgba.data();
    for (int y = 0; y < out.height; ++y) {
        const Tap ty = TapAt(y, height, out.height);
        for (int x = 0; x < out.width; ++x) {
            const Tap tx = TapAt(x, width, out.width);
            const uint8_t *a = texel(tx.first, ty.first), *b = texel(tx.second, ty.first);
            const uint8_t *c = texel(tx.first, ty.second), *d = texel(tx.second, ty.second);
            for (int k = 0; k < 4; ++k, ++dst) {
                const float top = static_cast<float>(a[k]) + static_cast<float>(b[k] - a[k]) * tx.t;
                const float bottom = static_cast<float>(c[k]) + static_cast<float>(d[k] - c[k]) * tx.t;
                *dst = static_cast<uint8_t>(std::lround(top + (bottom - top) * ty.t));
            }
        }
    }
    return out;
}

}  // namespace sky
