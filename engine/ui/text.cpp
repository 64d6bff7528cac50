/*
 * Turns a string into positioned glyphs and then into textured quads. `LayoutText` does the work
 * in three passes: break into lines, cut to height, align in the box. `Relayout` stores its result
 * together with a key of the inputs, and both `layout()` and `Emit` compare that key first, so an
 * unchanged text is not laid out again. The preferred sizes run `LayoutText` on a temporary and
 * leave the cached layout alone.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sky {
namespace {

constexpr int kSpaceSlot = 0;  // ' ' is the font's first slot

// Decode one UTF-8 code point at s[i] and advance i; malformed bytes read as U+FFFD.
char32_t NextCodePoint(std::string_view s, size_t& i) {
    // Needs `i` inside the string. At least one byte is consumed per call, so a caller's loop
    // always ends.
    const auto b0 = static_cast<unsigned char>(s[i++]);
    if (b0 < 0x80) return b0;
    int extra = 0;
    char32_t cp = 0;
    if ((b0 & 0xE0) == 0xC0)
        extra = 1, cp = b0 & 0x1F;
    else if ((b0 & 0xF0) == 0xE0)
        extra = 2, cp = b0 & 0x0F;
    else if ((b0 & 0xF8) == 0xF0)
        extra = 3, cp = b0 & 0x07;
    else
        return 0xFFFD;
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed: C3 41 reads as U+FFFD and then as 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        // Each continuation byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

void Text::LayoutText(const Font& font, std::string_view text, float size, Vector2 box, float lineSpacing,
                      HorizontalWrapMode wrap, TextAnchor align, VerticalWrapMode vertical, Layout& out) {
    out.glyphs.clear();
    out.lines.clear();
    out.width = out.height = 0;
    out.brokeWord = false;
    if (text.empty() || size <= 0) return;
    const float maxWidth = wrap == HorizontalWrapMode::Wrap ? box.x : std::numeric_limits<float>::infinity();
    auto& glyphs = out.glyphs;
    // A glyph uses up at least one byte, so the byte count is an upper bound.
    glyphs.reserve(text.size());

    // 1. Place glyphs on lines, x from the line start; a line is a glyph range.
    int lineStart = 0, lastSpace = -1, prev = -1;
    float pen = 0;
    auto finishLine = [&](int end) {
        // Trailing spaces stay in the line's range but not in its width, so they do not push
        // centred or right-aligned text aside.
        int last = end - 1;
        while (last >= lineStart && glyphs[static_cast<size_t>(last)].slot == kSpaceSlot) --last;
        const float w = last >= lineStart ? glyphs[static_cast<size_t>(last)].x +
                                                font.Advance(glyphs[static_cast<size_t>(last)].slot) * size
                                          : 0.f;
        out.lines.push_back({lineStart, end - lineStart, w});
    };
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodePoint(text, i);
        if (cp == '\n') {
            finishLine(static_cast<int>(glyphs.size()));
            lineStart = static_cast<int>(glyphs.size());
            pen = 0;
            lastSpace = prev = -1;
            continue;
        }
        if (cp == '\r') continue;
        const int slot = font.SlotOf(cp);
        const float advance = font.Advance(slot) * size;
        float x = prev >= 0 ? pen + font.Kern(prev, slot) * size : pen;
        const int count = static_cast<int>(glyphs.size());
        // Spaces never cause a break and may hang past the edge. Requiring a glyph on the line
        // first means a box narrower than one letter still gets one letter per line.
        if (slot != kSpaceSlot && x + advance > maxWidth && count > lineStart) {
            if (lastSpace >= lineStart) {
                // Break at the last space: it ends the line and belongs to neither.
                finishLine(lastSpace);
                // Moves the carried word back to x = 0. With advances of 10, no kerning and a
                // width of 45, the 'd' of "ab cde" would end at 50: the shift is 30, so 'c' goes
                // to 0 and 'd' to 10. If the space was the last glyph placed, the new glyph itself
                // starts the line.
                const float shift = lastSpace + 1 < count ? glyphs[static_cast<size_t>(lastSpace) + 1].x : x;
                for (int j = lastSpace + 1; j < count; ++j) glyphs[static_cast<size_t>(j)].x -= shift;
                x -= shift;
                lineStart = lastSpace + 1;
            } else {
                // One word wider than the line: break between its letters.
                finishLine(count);
                lineStart = count;
                x = 0;
                out.brokeWord = true;
            }
            lastSpace = -1;
        }
        if (slot == kSpaceSlot) lastSpace = static_cast<int>(glyphs.size());
        glyphs.push_back({x, 0, slot});
        pen = x + advance;
        prev = slot;
    }
    // Closes the last line even when it is empty, so "a\n" has two lines.
    finishLine(static_cast<int>(glyphs.size()));

    // 2. Lines that do not fit the height go when truncating.
    const float body = (font.ascent() - font.descent()) * size;
    const float lineHeight = (font.ascent() - font.descent() + font.lineGap()) * size * lineSpacing;
    if (vertical == VerticalWrapMode::Truncate) {
        size_t fit = 0;
        // The first line needs only `body`, each further one `lineHeight`. With 10 and 12, a box
        // 35 high fits 1 + floor(25 / 12) = 3 lines. The small tolerances keep rounding from
        // dropping a line that fits exactly.
        if (box.y + 1e-3f >= body)
            fit = 1 + static_cast<size_t>(lineHeight > 0 ? std::floor((box.y - body) / lineHeight + 1e-4f)
                                                         : 1e6f);
        // Only the line records are cut; their glyphs stay in the array unaligned. Readers must
        // therefore go through `lines`, not over all glyphs.
        if (out.lines.size() > fit) out.lines.resize(fit);
    }
    if (out.lines.empty()) return;

    // 3. Align the block and each line inside the box (origin at its lower-left corner, y up).
    const int a = static_cast<int>(align);
    // Relies on TextAnchor listing its values row by row: 5 is column 2, row 1, so middle right.
    const int column = a % 3, row = a / 3;  // 0 left / upper, 1 centre / middle, 2 right / lower
    out.height = body + static_cast<float>(out.lines.size() - 1) * lineHeight;
    // For a box 100 high and a block of 40, the top edge lies at 100, 70 or 40.
    const float top = row == 0 ? box.y : row == 1 ? (box.y + out.height) * 0.5f : out.height;
    for (size_t l = 0; l < out.lines.size(); ++l) {
        const Line& line = out.lines[l];
        out.width = std::max(out.width, line.width);
        // Negative when an unwrapped line is wider than the box: centred text then spills over
        // both sides, right-aligned text over the left.
        const float dx = column == 0 ? 0.f : column == 1 ? (box.x - line.width) * 0.5f : box.x - line.width;
        const float baseline = top - font.ascent() * size - static_cast<float>(l) * lineHeight;
        for (int j = line.firstGlyph; j < line.firstGlyph + line.glyphCount; ++j) {
            PlacedGlyph& g = glyphs[static_cast<size_t>(j)];
            g.x += dx;
            g.baseline = baseline;
        }
    }
}

// Every input of the layout must be compared here and stored in `Relayout`, or a change to it
// would not show. The best-fit limits count only while best fit is on.
bool Text::Stale(Vector2 box) const {
    return key_.box != box || key_.fontSize != fontSize || key_.style != fontStyle ||
           key_.alignment != alignment || key_.lineSpacing != lineSpacing ||
           key_.wrap != horizontalOverflow || key_.vertical != verticalOverflow ||
           key_.bestFit != resizeTextForBestFit ||
           (resizeTextForBestFit &&
            (key_.minSize != resizeTextMinSize || key_.maxSize != resizeTextMaxSize)) ||
           key_.text != text;
}

void Text::Relayout(Vector2 box) {
    key_.text = text;
    key_.fontSize = fontSize;
    key_.style = fontStyle;
    key_.alignment = alignment;
    key_.lineSpacing = lineSpacing;
    key_.wrap = horizontalOverflow;
    key_.vertical = verticalOverflow;
    key_.bestFit = resizeTextForBestFit;
    key_.minSize = resizeTextMinSize;
    key_.maxSize = resizeTextMaxSize;
    key_.box = box;
    ++layouts_;

    const Font* font = Font::Get(fontStyle);
    if (!font) {
        layout_ = Layout{};
        return;
    }
    int size = fontSize;
    if (resizeTextForBestFit) {
        // The largest whole size that fits without breaking a word; sizes that fit form a prefix.
        int lo = std::max(1, resizeTextMinSize), hi = std::max(lo, resizeTextMaxSize);
        // Used as it is when no size fits.
        size = lo;
        Layout probe;
        while (lo <= hi) {
            // Binary search: with limits 10 and 40 and 22 the largest fit, it tries 25, 17, 21, 23
            // and 22.
            const int mid = (lo + hi) / 2;
            // Probes with Overflow so that all lines are measured; Truncate would drop the excess
            // and make a size that is too large seem to fit.
            LayoutText(*font, text, static_cast<float>(mid), box, lineSpacing, horizontalOverflow, alignment,
                       VerticalWrapMode::Overflow, probe);
            const bool fits =
                probe.height <= box.y + 1e-3f && !probe.brokeWord && probe.width <= box.x + 1e-3f;
            if (fits) {
                size = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
    }
    LayoutText(*font, text, static_cast<float>(size), box, lineSpacing, horizontalOverflow, alignment,
               verticalOverflow, layout_);
    // `Emit` scales by this size, which under best fit differs from the `fontSize` field.
    layout_.fontSize = size;
}

// The returned layout is overwritten in place by the next relayout.
const Text::Layout& Text::layout() {
    const Vector2 box = rectTransform().rect().size();
    if (Stale(box)) Relayout(box);
    return layout_;
}

float Text::preferredWidth() {
    const Font* font = Font::Get(fontStyle);
    if (!font) return 0;
    Layout l;
    LayoutText(*font, text, static_cast<float>(fontSize), {0, 0}, lineSpacing, HorizontalWrapMode::Overflow,
               alignment, VerticalWrapMode::Overflow, l);
    return l.width;
}

// When wrapping, the result depends on the rect's current width, so set the width before asking
// for the height. Best fit is not considered.
float Text::preferredHeight() {
    const Font* font = Font::Get(fontStyle);
    if (!font) return 0;
    Layout l;
    LayoutText(*font, text, static_cast<float>(fontSize), rectTransform().rect().size(), lineSpacing,
               horizontalOverflow, alignment, VerticalWrapMode::Overflow, l);
    return l.height;
}

void Text::Emit(UiEmitter& out, const Rect& rect) {
    if (Stale(rect.size())) Relayout(rect.size());
    if (layout_.lines.empty()) return;
    Font* font = Font::Get(fontStyle);
    if (!font) return;
    const float size = static_cast<float>(layout_.fontSize);
    const Font::Page* page = font->PageFor(size * out.pixelScale());
    if (!page) return;
    // Converts page pixels to canvas units: text of size 20 drawn from a 40-pixel page gives 0.5,
    // so a glyph 30 pixels wide covers 15 units.
    const float k = size / static_cast<float>(page->pixelSize);
    const Vector2 o = rect.min();
    for (const Line& line : layout_.lines) {
        for (int j = line.firstGlyph; j < line.firstGlyph + line.glyphCount; ++j) {
            const PlacedGlyph& g = layout_.glyphs[static_cast<size_t>(j)];
            const Font::Glyph& pg = page->glyphs[static_cast<size_t>(g.slot)];
            if (pg.empty()) continue;
            const float x = o.x + g.x, y = o.y + g.baseline;
            // Page offsets grow downwards from the baseline while the canvas has y up, so they are
            // subtracted and `y1` gives the lower edge.
            out.Quad({x + pg.x0 * k, y - pg.y1 * k}, {x + pg.x1 * k, y - pg.y0 * k}, pg.uvMin, pg.uvMax,
                     color, page->texture);
        }
    }
}

}  // namespace sky
