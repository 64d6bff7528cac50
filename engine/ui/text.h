#pragma once
// A text label.
//
// `text` is UTF-8; "\n" breaks lines. With horizontalOverflow Wrap, lines break at spaces to fit the
// rect's width (a word longer than a line breaks between letters); Overflow never wraps. With
// verticalOverflow Truncate, lines that do not fit the rect's height are dropped; Overflow (the
// default, so a slightly small rect never hides a label) draws them all. Best fit picks the largest
// whole size in [resizeTextMinSize, resizeTextMaxSize] whose layout fits the rect without breaking a
// word, else the minimum.
//
// The layout is kept until the text, a setting or the rect's size changes; drawing a kept layout only
// maps its glyphs to the screen.
#include <string>
#include <vector>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"

namespace sky {

enum class TextAnchor : uint8_t {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
enum class HorizontalWrapMode : uint8_t { Wrap, Overflow };
enum class VerticalWrapMode : uint8_t { Truncate, Overflow };

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;  // canvas units per em
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Overflow;
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    // A glyph of the layout: pen position on its baseline in local units.
    struct PlacedGlyph {
        float x, baseline;
        int slot;
    };
    struct Line {
        int firstGlyph, glyphCount;
        float width;  // advance width without trailing spaces
    };
    struct Layout {
        std::vector<PlacedGlyph> glyphs;
        std::vector<Line> lines;
        int fontSize = 0;  // the size used (best fit changes it)
        float width = 0;   // widest line
        float height = 0;  // from the first line's ascent to the last line's descent
        bool brokeWord = false;
    };

    // Return the current layout, laying out again when something changed.
    const Layout& layout();
    // Return the size best fit chose (fontSize without best fit).
    int appliedFontSize() { return layout().fontSize; }
    int lineCount() { return static_cast<int>(layout().lines.size()); }
    // Return the width and height the text wants unwrapped (width) and wrapped in its rect (height).
    float preferredWidth();
    float preferredHeight();
    // Return how many times this text was laid out (tests, benchmarks).
    uint64_t layoutCount() const { return layouts_; }

    void Emit(UiEmitter& out, const Rect& rect) override;

    // Lay out `text` into a rect of size `box` at `size` (no caching).
    static void LayoutText(const Font& font, std::string_view text, float size, Vector2 box,
                           float lineSpacing, HorizontalWrapMode wrap, TextAnchor align,
                           VerticalWrapMode vertical, Layout& out);

private:
    struct Key {
        std::string text;
        int fontSize = -1;
        FontStyle style = FontStyle::Normal;
        TextAnchor alignment = TextAnchor::UpperLeft;
        float lineSpacing = 0;
        HorizontalWrapMode wrap = HorizontalWrapMode::Wrap;
        VerticalWrapMode vertical = VerticalWrapMode::Overflow;
        bool bestFit = false;
        int minSize = 0, maxSize = 0;
        Vector2 box{-1, -1};
        bool operator==(const Key&) const = default;
    };
    bool Stale(Vector2 box) const;
    void Relayout(Vector2 box);

    Key key_;
    Layout layout_;
    uint64_t layouts_ = 0;
};

}  // namespace sky
