/*
 * Drawing goes into one buffer of four bytes per pixel. FillRect with a PixelRect and Blit clip
 * first and then overwrite, while the soft shapes work out a pixel box with Around and hand it to
 * FillShape with a distance function. Gradients and BlitOver compute each pixel's colour in a
 * callback given to Paint, mixing with what is there through Over. Take and Register both move the
 * picture out and leave the painter empty.
 */
#include "engine/render/texture_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/render/shape_distance.h"

namespace sky {
namespace {

size_t Offset(const TextureData& t, int x, int y) {
    // Widening before the multiplication keeps large images from overflowing int. In an image 10
    // wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
    return (static_cast<size_t>(y) * static_cast<size_t>(t.width) + static_cast<size_t>(x)) * 4;
}

// Length of the overlap of the pixel span [i, i + 1] with [lo, hi].
float Overlap(int i, float lo, float hi) {
    const float a = std::max(static_cast<float>(i), lo), b = std::min(static_cast<float>(i + 1), hi);
    // A span that misses the pixel gives a negative difference, which counts as 0.
    return std::max(0.f, b - a);
}

// The whole pixels touched by the box min..max grown by `margin` on every side.
PixelRect Around(Vector2 min, Vector2 max, float margin) {
    // Rounding goes outwards on both sides: x from 1.5 to 3.2 with margin 1 becomes columns 0 to
    // 4, a width of 5.
    const int x0 = static_cast<int>(std::floor(min.x - margin)),
              y0 = static_cast<int>(std::floor(min.y - margin));
    const int x1 = static_cast<int>(std::ceil(max.x + margin)),
              y1 = static_cast<int>(std::ceil(max.y + margin));
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

uint32_t PixelHash(uint32_t x, uint32_t y, uint32_t seed) {
    // Unsigned arithmetic wraps, so the same position and seed give the same hash everywhere. The
    // shifts below carry high bits into the low ones.
    uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

Color Over(const Color& top, const Color& under) {
    const float a = top.a + under.a * (1 - top.a);
    // Colours are not premultiplied, so the result is divided by a; this return keeps a fully
    // clear pair from dividing by zero. Half-opaque red over opaque blue gives k = 0.5 and (0.5,
    // 0, 0.5, 1).
    if (a <= 0) return {1, 1, 1, 0};
    const float k = under.a * (1 - top.a);
    return {(top.r * top.a + under.r * k) / a, (top.g * top.a + under.g * k) / a,
            (top.b * top.a + under.b * k) / a, a};
}

TexturePainter::TexturePainter(int width, int height, const Color& fill) {
    image_.width = std::max(0, width);
    image_.height = std::max(0, height);
    image_.rgba.resize(static_cast<size_t>(image_.width) * static_cast<size_t>(image_.height) * 4);
    Fill(fill);
}

TexturePainter::TexturePainter(TextureData image) : image_(std::move(image)) {
    // A buffer of the wrong size would be read out of bounds: make it fit, clear where it grew.
    image_.width = std::max(0, image_.width);
    image_.height = std::max(0, image_.height);
    image_.rgba.resize(static_cast<size_t>(image_.width) * static_cast<size_t>(image_.height) * 4, 0);
}

TextureData TexturePainter::Take() {
    TextureData out = std::move(image_);
    // Moving leaves the old width and height behind; resetting them keeps Clip from accepting
    // pixels the emptied buffer no longer has.
    image_ = TextureData{};
    return out;
}

TextureId TexturePainter::Register() { return TextureRegistry::Add(Take()); }

PixelRect TexturePainter::Clip(PixelRect r) const {
    if (r.empty()) return {};
    // The far edges are computed from the unclipped origin, so cutting the left or top also
    // shrinks the size: {-3, 2, 10, 4} on an 8x8 image becomes {0, 2, 7, 4}.
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.width, width()), y1 = std::min(r.y + r.height, height());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void TexturePainter::Fill(const Color& c) { FillRect({0, 0, width(), height()}, c); }

void TexturePainter::FillRect(PixelRect r, const Color& c) {
    r = Clip(r);
    if (r.empty()) return;
    // The bytes replace the pixel, alpha included, so filling with a clear colour erases.
    const uint8_t px[4] = {ChannelByte(c.r), ChannelByte(c.g), ChannelByte(c.b), ChannelByte(c.a)};
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) std::memcpy(&image_.rgba[Offset(image_, x, y)], px, 4);
}

void TexturePainter::FillRect(Vector2 min, Vector2 max, const Color& c) {
    const PixelRect r = Clip(Around(min, max, 0));
    const Ink ink(c);
    for (int y = r.y; y < r.y + r.height; ++y) {
        // Coverage is the product of both overlaps: a corner pixel covered half across and a
        // quarter down gets 0.125.
        const float cy = Overlap(y, min.y, max.y);
        for (int x = r.x; x < r.x + r.width; ++x) BlendAt(x, y, ink, cy * Overlap(x, min.x, max.x));
    }
}

void TexturePainter::FillGradient(PixelRect r, const Color& from, const Color& to, bool vertical) {
    // One less than the size, so the last pixel gets exactly `to`: in a width of 5, column 2 is at
    // 2/4. A single pixel gets `from`.
    const int steps = (vertical ? r.height : r.width) - 1;
    const PixelRect area = r;
    Paint(area, [&](int x, int y) {
        const int i = vertical ? y - area.y : x - area.x;
        const Color c = steps > 0 ? Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps)) : from;
        return Over(c, Get(x, y));
    });
}

void TexturePainter::FillCircle(Vector2 centre, float radius, const Color& c) {
    FillShape(Around(centre - Vector2(radius), centre + Vector2(radius), 1), c,
              [&](Vector2 p) { return shape::Circle(p, centre, radius); });
}

void TexturePainter::FillRing(Vector2 centre, float radius, float thickness, const Color& c) {
    // The band reaches half its thickness beyond the radius, so the pixel box must too.
    const float outer = radius + thickness * 0.5f;
    FillShape(Around(centre - Vector2(outer), centre + Vector2(outer), 1), c,
              [&](Vector2 p) { return shape::Ring(p, centre, radius, thickness); });
}

void TexturePainter::FillRoundedRect(Vector2 min, Vector2 max, float cornerRadius, const Color& c) {
    // Swapped corners would give a negative half size, and std::clamp below needs an upper limit
    // of at least 0.
    const Vector2 centre = (min + max) * 0.5f, half = glm::max((max - min) * 0.5f, Vector2(0));
    const float radius = std::clamp(cornerRadius, 0.f, std::min(half.x, half.y));
    FillShape(Around(min, max, 1), c, [&](Vector2 p) { return shape::Box(p, centre, half, radius); });
}

void TexturePainter::DrawLine(Vector2 a, Vector2 b, float thickness, const Color& c) {
    // Thin lines are widened to one pixel.
    const float half = std::max(0.5f, thickness * 0.5f);
    FillShape(Around(glm::min(a, b), glm::max(a, b), half + 1), c,
              [&](Vector2 p) { return shape::Segment(p, a, b) - half; });
}

void TexturePainter::Blit(const TextureData& src, int x, int y) {
    const PixelRect r = Clip({x, y, src.width, src.height});
    for (int row = r.y; row < r.y + r.height; ++row) {
        // Subtracting x and y turns the clipped position back into a source one: drawn at x -3,
        // each row starts at source column 3. The source must hold all its width * height * 4
        // bytes.
        const auto from = src.rgba.begin() + static_cast<std::ptrdiff_t>(Offset(src, r.x - x, row - y));
        std::copy(from, from + static_cast<std::ptrdiff_t>(r.width) * 4,
                  &image_.rgba[Offset(image_, r.x, row)]);
    }
}

void TexturePainter::BlitOver(const TextureData& src, int x, int y) {
    // The copy gets a buffer that matches its size, and reads stay unaffected by what is being
    // painted even if src is this painter's own image.
    const TexturePainter source(src);
    Paint({x, y, src.width, src.height},
          [&](int px, int py) { return Over(source.Get(px - x, py - y), Get(px, py)); });
}

}  // namespace sky
