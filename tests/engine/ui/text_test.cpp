/*
 * Checks how text is laid out and drawn, using real font metrics instead of fixed glyph positions.
 * A test makes a Text on the fixture's canvas, changes its public fields and asks for its layout;
 * most expected values are computed from the font's advances, ascent and descent, so they follow
 * whichever font is installed. Direct calls to layout() need no frame, while the tests on caching
 * and quads run frames because they look at what the engine does while drawing. The font must be
 * loaded before a test body runs.
 */
#include <algorithm>

#include "ui_fixture.h"

using namespace sky;
using sky::test::Near;
using sky::test::UiFixture;

namespace {

class TextTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        font = Font::Get(FontStyle::Normal);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to
        // dereference a null font.
        ASSERT_NE(font, nullptr) << "DejaVu Sans must be installed (fonts-dejavu-core)";
    }
    Text* Make(const std::string& s, Vector2 box, int size = 20) {
        return ui::CreateText("Text", root(), s, size, box, TextAnchor::UpperLeft);
    }
    // The text of each laid-out line, read back from the glyphs.
    std::vector<std::u32string> Lines(Text* t) {
        std::vector<std::u32string> out;
        const auto& l = t->layout();
        for (const auto& line : l.lines) {
            std::u32string s;
            // All lines share one glyph array, and a line is the range that starts at firstGlyph.
            // Slots are turned back into characters through the Normal font, so this helper suits
            // only text laid out in that style.
            for (int j = line.firstGlyph; j < line.firstGlyph + line.glyphCount; ++j)
                s.push_back(font->CodePointOf(l.glyphs[static_cast<size_t>(j)].slot));
            out.push_back(s);
        }
        return out;
    }
    Font* font = nullptr;
};

TEST_F(TextTest, WrapsAtSpacesToFitTheWidth) {
    Text* t = Make("the quick brown fox jumps over the lazy dog", {150, 400});
    const auto lines = Lines(t);
    ASSERT_GT(lines.size(), 2u);
    std::u32string joined;
    for (const auto& l : lines) {
        EXPECT_NE(l.front(), U' ') << "the breaking space belongs to no line";
        // Puts back one space per break, so the comparison also catches a word that was lost,
        // doubled or split.
        joined += (joined.empty() ? U"" : U" ") + l;
    }
    EXPECT_EQ(joined, U"the quick brown fox jumps over the lazy dog");
    for (const auto& l : t->layout().lines) EXPECT_LE(l.width, 150.f);
    // Each line is as full as it can be: the next line's first word would not have fitted.
    const auto& lay = t->layout();
    for (size_t i = 0; i + 1 < lay.lines.size(); ++i) {
        const auto& next = lay.lines[i + 1];
        float word = 0;
        for (int j = next.firstGlyph; j < next.firstGlyph + next.glyphCount; ++j) {
            const int slot = lay.glyphs[static_cast<size_t>(j)].slot;
            if (font->CodePointOf(slot) == U' ') break;
            // Advances are per em, so they are multiplied by the font size, 20, to give canvas
            // units.
            word += font->Advance(slot) * 20;
        }
        // Line width plus one space plus the next word must pass the 150 box; one unit is allowed
        // for rounding.
        EXPECT_GT(lay.lines[i].width + font->Advance(font->SlotOf(U' ')) * 20 + word, 150.f - 1.f) << i;
    }
    EXPECT_FALSE(lay.brokeWord);
}

TEST_F(TextTest, LongWordBreaksBetweenLettersAndNewlinesBreakLines) {
    Text* t = Make("abcdefghijklmnopqrstuvwxyz", {100, 400});
    const auto lines = Lines(t);
    ASSERT_GT(lines.size(), 1u);
    std::u32string joined;
    for (const auto& l : lines) joined += l;
    EXPECT_EQ(joined, U"abcdefghijklmnopqrstuvwxyz");
    EXPECT_TRUE(t->layout().brokeWord);

    t->text = "one\n\ntwo\r\nthree";
    // A blank line is kept as an empty entry, and \r\n counts as a single break that leaves no \r
    // in the text.
    EXPECT_EQ(Lines(t), (std::vector<std::u32string>{U"one", U"", U"two", U"three"}));
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->text = "a line far too long for the box but never wrapped";
    ASSERT_EQ(Lines(t).size(), 1u);
    EXPECT_GT(t->layout().width, 100.f);
}

TEST_F(TextTest, AlignsNineWays) {
    const Vector2 box(300, 200);
    Text* t = Make("Hi", box);
    // The descent is negative, being measured upwards from the baseline, so subtracting it adds
    // the part below.
    const float body = (font->ascent() - font->descent()) * 20;
    // The anchors run row by row from the upper left, so a % 3 is the column and a / 3 the row.
    // For a = 5 that is column 2 and row 1: the right edge at 300 and equal gaps above and below.
    for (int a = 0; a < 9; ++a) {
        t->alignment = static_cast<TextAnchor>(a);
        const auto& l = t->layout();
        ASSERT_EQ(l.lines.size(), 1u);
        const float left = l.glyphs[0].x;  // relative to the rect's left edge
        const float right = left + l.lines[0].width;
        const float top = l.glyphs[0].baseline + font->ascent() * 20;  // from the rect's bottom
        const float bottom = top - body;
        switch (a % 3) {
            case 0:
                EXPECT_NEAR(left, 0, 1e-3f) << a;
                break;
            case 1:
                // Centred means that the gap on the left equals the gap on the right.
                EXPECT_NEAR(left, box.x - right, 1e-3f) << a;
                break;
            default:
                EXPECT_NEAR(right, box.x, 1e-3f) << a;
                break;
        }
        switch (a / 3) {
            case 0:
                EXPECT_NEAR(top, box.y, 1e-3f) << a;
                break;
            case 1:
                EXPECT_NEAR(bottom, box.y - top, 1e-3f) << a;
                break;
            default:
                EXPECT_NEAR(bottom, 0, 1e-3f) << a;
                break;
        }
    }
}

TEST_F(TextTest, EachLineAlignsOnItsOwn) {
    Text* t = Make("short\na much longer line", {400, 200});
    t->alignment = TextAnchor::LowerRight;
    const auto& l = t->layout();
    ASSERT_EQ(l.lines.size(), 2u);
    for (const auto& line : l.lines)
        EXPECT_NEAR(l.glyphs[static_cast<size_t>(line.firstGlyph)].x + line.width, 400, 1e-3f);
    // The shorter first line starts further right, and as y points up its baseline has the larger
    // value.
    EXPECT_GT(l.glyphs[0].x, l.glyphs[static_cast<size_t>(l.lines[1].firstGlyph)].x);
    EXPECT_GT(l.glyphs[0].baseline, l.glyphs[static_cast<size_t>(l.lines[1].firstGlyph)].baseline);
}

TEST_F(TextTest, TruncateDropsLinesThatDoNotFit) {
    const float lineHeight = (font->ascent() - font->descent() + font->lineGap()) * 20;
    const float body = (font->ascent() - font->descent()) * 20;
    // The first line needs only its body and each further one a full line height, so this box
    // holds exactly three; the extra unit absorbs rounding.
    Text* t = Make("1\n2\n3\n4\n5", {100, body + lineHeight * 2 + 1});
    EXPECT_EQ(t->lineCount(), 5) << "overflow is the default";
    t->verticalOverflow = VerticalWrapMode::Truncate;
    EXPECT_EQ(t->lineCount(), 3);
    // One unit less than a single body, so not even the first line is kept.
    t->rectTransform().SetSizeDelta({100, body - 1});
    EXPECT_EQ(t->lineCount(), 0);
}

TEST_F(TextTest, BestFitPicksTheLargestSizeThatFits) {
    Text* t = Make("Level Complete", {200, 60});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = 60;
    const int size = t->appliedFontSize();
    EXPECT_GT(size, 10);
    EXPECT_LT(size, 60);
    EXPECT_LE(t->layout().height, 60.f);
    EXPECT_FALSE(t->layout().brokeWord);
    // One size up does not fit.
    Text::Layout bigger;
    // Lays out the same text directly at the next size, leaving the Text and its kept layout
    // alone.
    Text::LayoutText(*font, t->text, static_cast<float>(size + 1), {200, 60}, 1, HorizontalWrapMode::Wrap,
                     TextAnchor::UpperLeft, VerticalWrapMode::Overflow, bigger);
    // A size fails either by height or by having to split a word, so best fit must weigh both.
    EXPECT_TRUE(bigger.height > 60.f || bigger.brokeWord);
    t->text = "Hi";
    EXPECT_GT(t->appliedFontSize(), size) << "short text grows";
    // With no spaces to wrap at, 400 letters cannot fit a 200 wide box without being split, even
    // at size 10.
    t->text = std::string(400, 'W');
    EXPECT_EQ(t->appliedFontSize(), 10) << "nothing fits: the minimum";
}

TEST_F(TextTest, LayoutIsKeptUntilSomethingChanges) {
    Text* t = Make("Score: 0", {300, 50});
    Frames(3);
    const uint64_t n = t->layoutCount();
    EXPECT_EQ(n, 1u);
    t->transform().SetLocalPosition({100, 50, 0});  // moving does not lay out again
    Screen::Set(1920, 1080, 96);                    // nor does a new screen scale
    Frames(2);
    EXPECT_EQ(t->layoutCount(), n);
    // The string is changed in place with no setter call, so the Text has to notice the new
    // content by itself.
    t->text.push_back('0');
    Frames(1);
    EXPECT_EQ(t->layoutCount(), n + 1);
    t->rectTransform().SetSizeDelta({200, 50});
    Frames(1);
    EXPECT_EQ(t->layoutCount(), n + 2);
    t->alignment = TextAnchor::MiddleCenter;
    Frames(1);
    EXPECT_EQ(t->layoutCount(), n + 3);
}

TEST_F(TextTest, GlyphQuadsComeFromTheAtlasAtScreenSize) {
    Text* t = Make("A b", {300, 100});
    t->color = Color(1, 0, 0, 0.5f);
    Frames(1);
    ASSERT_EQ(Quads().size(), 2u) << "spaces draw nothing";
    // Copied rather than referenced, because the draw list holds other quads after the next frame.
    const UiQuad q720 = Quads()[0];
    EXPECT_NE(q720.texture, 0u);
    EXPECT_EQ(q720.color, Color(1, 0, 0, 0.5f));
    const TextureData* atlas720 = TextureRegistry::Get(q720.texture);
    ASSERT_NE(atlas720, nullptr);
    EXPECT_GT(q720.uvMax.x, q720.uvMin.x);
    // The glyph sits at the rect's upper-left: the canvas is 1280x720 and the rect centred.
    EXPECT_NEAR(q720.min.x, 640 - 150, 3.f);
    EXPECT_GT(q720.min.y, 360 - 50);

    Screen::Set(1920, 1080, 96);
    Frames(1);
    ASSERT_EQ(Quads().size(), 2u);
    const UiQuad& q1080 = Quads()[0];
    // The canvas scales by 1080 / 720 = 1.5, so the glyph grows by the same factor; the tolerance
    // allows for rounding to atlas pixels.
    EXPECT_NEAR(q1080.max.y - q1080.min.y, (q720.max.y - q720.min.y) * 1.5f, 1.5f);
    EXPECT_NE(q1080.texture, q720.texture) << "30 screen pixels per em draw from a larger atlas than 20";
}

TEST_F(TextTest, Utf8AndMissingGlyphs) {
    Text* t = Make("é€中", {300, 100});
    const auto lines = Lines(t);
    ASSERT_EQ(lines.size(), 1u);
    // A character the font lacks is shown as a question mark and keeps its place in the line.
    EXPECT_EQ(lines[0], U"é€?");
    t->text = "ok\xff";  // a stray byte
    EXPECT_EQ(Lines(t).at(0), U"ok?");
}

TEST_F(TextTest, BoldIsWider) {
    Font* bold = Font::Get(FontStyle::Bold);
    ASSERT_NE(bold, nullptr);
    Text* t = Make("Mission Complete", {1000, 100});
    const float regular = t->layout().width;
    t->fontStyle = FontStyle::Bold;
    EXPECT_GT(t->layout().width, regular * 1.05f);
    // The box is wide enough that nothing wraps, so the preferred width and the laid-out width
    // agree.
    EXPECT_FLOAT_EQ(t->preferredWidth(), t->layout().width);
}

TEST_F(TextTest, EmptyTextDrawsNothing) {
    Text* t = Make("", {100, 100});
    Frames(1);
    EXPECT_TRUE(Quads().empty());
    // Empty text has no lines at all, unlike a blank line between two newlines, which counts as
    // one.
    EXPECT_EQ(t->lineCount(), 0);
    EXPECT_EQ(t->preferredHeight(), 0.f);
}

}  // namespace
