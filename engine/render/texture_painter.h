#pragma once
// Paints RGBA8 pictures in code: textures, sprites and icons. Colours are straight (not premultiplied)
// and each channel is stored as the nearest byte of its value clamped to [0, 1]. Pixel coordinates
// have their origin at the top-left corner, x right and y down; pixel (x, y) covers [x, x + 1) x
// [y, y + 1), so its centre is (x + 0.5, y + 0.5). Every operation clips to the picture: nothing is
// written outside it, and reads outside it return Color::Clear().
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/render/ui_draw_list.h"

namespace sky {

// A rectangle of whole pixels: its top-left pixel and its size. Empty when either size is 0 or less.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// Return the byte that stores a channel value: nearest of v clamped to [0, 1], times 255 (halves
// round up; NaN stores 0).
inline uint8_t ChannelByte(float v) {
    // Inline and without lround: painting stores four of these a pixel. s - whole is exact, so this
    // rounds as lround does.
    const float s = std::min(std::max(v, 0.f), 1.f) * 255.f;
    if (!(s > 0)) return 0;
    const int whole = static_cast<int>(s);
    return static_cast<uint8_t>(whole + (s - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}
// Return a well-mixed hash of a pixel and a seed, for grain and noise that repeat exactly.
uint32_t PixelHash(uint32_t x, uint32_t y, uint32_t seed);
// Return `top` drawn over `under` (straight alpha); fully clear results are white with alpha 0.
Color Over(const Color& top, const Color& under);

// How a shade function is sampled for each pixel (see TexturePainter::Shade).
enum class Sampling {
    Centre,    // one sample at the pixel's centre; the function does its own edge ramp
    Edges4x4,  // one sample where the centre and the four corners agree, 4 x 4 on edges
    All4x4,    // 4 x 4 samples everywhere
};

class TexturePainter {
public:
    // Start a picture of width x height pixels filled with `fill`; sizes below 0 count as 0.
    TexturePainter(int width, int height, const Color& fill = Color::Clear());
    // Paint on an existing image (a pixel buffer of the wrong size is cut or padded with clear pixels).
    explicit TexturePainter(TextureData image);

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const TextureData& image() const { return image_; }
    // Return the picture, leaving the painter empty (0 x 0).
    TextureData Take();
    // Add the picture to the TextureRegistry and return its id; the painter is left empty.
    TextureId Register();

    // Return the colour of a pixel (Color::Clear() outside).
    Color Get(int x, int y) const { return Contains(x, y) ? GetAt(x, y) : Color::Clear(); }
    // Set a pixel, ignoring coordinates outside.
    void Set(int x, int y, const Color& c) {
        if (Contains(x, y)) SetAt(x, y, c);
    }
    // Draw `c` over a pixel with its alpha scaled by `coverage` (0: unchanged, 1: plain over).
    void Blend(int x, int y, const Color& c, float coverage = 1) {
        if (Contains(x, y)) BlendAt(x, y, Ink(c), coverage);
    }

    // Set every pixel.
    void Fill(const Color& c);
    // Set the pixels of a rectangle.
    void FillRect(PixelRect r, const Color& c);
    // Blend a rectangle with fractional edges (pixel units) over the picture, each edge pixel
    // covered by the share of it inside the rectangle.
    void FillRect(Vector2 min, Vector2 max, const Color& c);
    // Blend a vertical (top to bottom) or horizontal (left to right) gradient over a rectangle; the
    // first and last pixel centres take `from` and `to`.
    void FillGradient(PixelRect r, const Color& from, const Color& to, bool vertical = true);

    // Anti-aliased shapes blended over the picture, in pixel units, with a one-pixel ramp at the edge.
    void FillCircle(Vector2 centre, float radius, const Color& c);
    // A band of `thickness` centred on the circle of `radius`.
    void FillRing(Vector2 centre, float radius, float thickness, const Color& c);
    void FillRoundedRect(Vector2 min, Vector2 max, float cornerRadius, const Color& c);
    // A line from a to b of `thickness` (at least one pixel) with round ends.
    void DrawLine(Vector2 a, Vector2 b, float thickness, const Color& c);
    // Blend `c` over the pixels of `bounds` by a signed distance in pixels (negative inside) that
    // `distance` returns for each pixel centre.
    template <class F>
    void FillShape(PixelRect bounds, const Color& c, F&& distance) {
        bounds = Clip(bounds);
        const Ink ink(c);
        for (int y = bounds.y; y < bounds.y + bounds.height; ++y)
            for (int x = bounds.x; x < bounds.x + bounds.width; ++x) {
                const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                BlendAt(x, y, ink, 0.5f - distance(p));
            }
    }

    // Copy `src` with its top-left pixel at (x, y), replacing what is there.
    void Blit(const TextureData& src, int x, int y);
    // Draw `src` over the picture with its top-left pixel at (x, y).
    void BlitOver(const TextureData& src, int x, int y);

    // Set each pixel of `area` to colourAt(x, y); a function returning std::optional<Color> leaves
    // the pixels it answers std::nullopt for.
    template <class F>
    void Paint(PixelRect area, F&& colourAt) {
        area = Clip(area);
        for (int y = area.y; y < area.y + area.height; ++y)
            for (int x = area.x; x < area.x + area.width; ++x) {
                if constexpr (std::is_same_v<std::decay_t<decltype(colourAt(x, y))>, std::optional<Color>>) {
                    if (const std::optional<Color> c = colourAt(x, y)) SetAt(x, y, *c);
                } else {
                    SetAt(x, y, colourAt(x, y));
                }
            }
    }
    // Set the pixels of `cell` from shade(p), p the point in the cell's own square [-1, 1]^2 with
    // y up. Samples are averaged premultiplied, so soft edges do not darken; a pixel no sample
    // covers keeps the colour shade gives at its centre (with alpha 0).
    template <class F>
    void Shade(PixelRect cell, Sampling sampling, F&& shade) {
        const float w = static_cast<float>(cell.width), h = static_cast<float>(cell.height);
        auto at = [&](float px, float py) -> Color { return shade(Vector2(px / w * 2 - 1, 1 - py / h * 2)); };
        const PixelRect clipped = Clip(cell);
        for (int y = clipped.y; y < clipped.y + clipped.height; ++y)
            for (int x = clipped.x; x < clipped.x + clipped.width; ++x) {
                const float fx = static_cast<float>(x - cell.x), fy = static_cast<float>(y - cell.y);
                SetAt(x, y, ShadePixel(sampling, fx, fy, at));
            }
    }

private:
    // The pixel operations without the bounds check, for loops over a clipped area; the painting
    // loops are inline so that a whole map picture does not cost a call per pixel and channel.
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width() && y < height(); }
    size_t PixelOffset(int x, int y) const {
        return (static_cast<size_t>(y) * static_cast<size_t>(image_.width) + static_cast<size_t>(x)) * 4;
    }
    Color GetAt(int x, int y) const {
        const uint8_t* p = &image_.rgba[PixelOffset(x, y)];
        return {static_cast<float>(p[0]) / 255.f, static_cast<float>(p[1]) / 255.f,
                static_cast<float>(p[2]) / 255.f, static_cast<float>(p[3]) / 255.f};
    }
    void SetAt(int x, int y, const Color& c) {
        uint8_t* p = &image_.rgba[PixelOffset(x, y)];
        p[0] = ChannelByte(c.r);
        p[1] = ChannelByte(c.g);
        p[2] = ChannelByte(c.b);
        p[3] = ChannelByte(c.a);
    }
    // A colour with its stored bytes worked out once for a whole shape: most pixels of a shape are
    // fully covered and take the bytes as they are.
    struct Ink {
        explicit Ink(const Color& c)
            : colour(c), bytes{ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a)} {}
        Color colour;
        uint8_t bytes[4];
    };
    // Coverage is clamped to [0, 1] here.
    void BlendAt(int x, int y, const Ink& ink, float coverage) {
        const Color& c = ink.colour;
        const float a = c.a * std::min(std::max(coverage, 0.f), 1.f);
        if (a <= 0) return;
        if (a >= 1) {
            std::memcpy(&image_.rgba[PixelOffset(x, y)], ink.bytes, 4);  // a move, not a call
            return;
        }
        const Color d = GetAt(x, y);
        // Over an opaque pixel (most of them) the mix stays opaque exactly.
        if (d.a >= 1)
            return SetAt(x, y,
                         {d.r * (1 - a) + c.r * a, d.g * (1 - a) + c.g * a, d.b * (1 - a) + c.b * a, 1});
        SetAt(x, y, Over({c.r, c.g, c.b, a}, d));
    }

    template <class At>
    static Color ShadePixel(Sampling sampling, float fx, float fy, At& at) {
        if (sampling == Sampling::Centre) return at(fx + 0.5f, fy + 0.5f);
        Vector4 acc(0);
        if (sampling == Sampling::Edges4x4) {
            const Color c0 = at(fx + 0.5f, fy + 0.5f);
            if (at(fx, fy) == c0 && at(fx + 1, fy) == c0 && at(fx, fy + 1) == c0 && at(fx + 1, fy + 1) == c0)
                return Resolve(Premultiplied(c0), c0);
        }
        constexpr int kSub = 4;
        for (int sy = 0; sy < kSub; ++sy)
            for (int sx = 0; sx < kSub; ++sx)
                acc += Premultiplied(at(fx + (static_cast<float>(sx) + 0.5f) / kSub,
                                        fy + (static_cast<float>(sy) + 0.5f) / kSub));
        acc /= static_cast<float>(kSub * kSub);
        return acc.w > 0 ? Resolve(acc, {}) : Resolve(acc, at(fx + 0.5f, fy + 0.5f));
    }
    static Vector4 Premultiplied(const Color& c) { return {c.r * c.a, c.g * c.a, c.b * c.a, c.a}; }
    // Straight colour of a premultiplied sum; `clear` gives the colour where nothing covers.
    static Color Resolve(const Vector4& acc, const Color& clear) {
        if (!(acc.w > 0)) return {clear.r, clear.g, clear.b, 0};
        const Vector3 rgb = Vector3(acc) / acc.w;
        return {rgb.x, rgb.y, rgb.z, acc.w};
    }
    PixelRect Clip(PixelRect r) const;

    TextureData image_;
};

}  // namespace sky
