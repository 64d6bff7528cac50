#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/shape_distance.h"
#include "engine/render/texture_atlas.h"
#include "engine/render/texture_painter.h"

namespace sky {
namespace {

const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

// Return how many pixels differ from `c`.
int CountNot(const TexturePainter& p, const Color& c) {
    int n = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) n += p.Get(x, y) == c ? 0 : 1;
    return n;
}

TEST(TexturePainterTest, ChannelBytesRoundToNearestAndClamp) {
    const std::pair<float, int> cases[] = {{-1.f, 0},   {0.f, 0},   {0.5f / 255, 1}, {0.49f / 255, 0},
                                           {0.5f, 128}, {1.f, 255}, {7.f, 255}};
    for (auto [v, want] : cases) EXPECT_EQ(ChannelByte(v), want) << v;
}

// At and just below every half step, where adding 0.5 in float before truncating rounds the wrong
// way; an unset value stores 0.
TEST(TexturePainterTest, ChannelBytesRoundLikeLroundAtEveryHalfStep) {
    for (int k = 0; k < 255; ++k) {
        const float half = static_cast<float>(k) + 0.5f;
        for (const float s : {std::nextafter(half, 0.f), half}) {
            const float v = s / 255.f;
            EXPECT_EQ(ChannelByte(v), std::lround(v * 255.f)) << v;
        }
    }
    EXPECT_EQ(ChannelByte(std::nanf("")), 0);
}

TEST(TexturePainterTest, NegativeSizesMakeAnEmptyPictureThatIgnoresPainting) {
    TexturePainter p(-3, 5, kRed);
    EXPECT_EQ(p.width(), 0);
    EXPECT_EQ(p.height(), 5);
    EXPECT_TRUE(p.image().rgba.empty());
    p.FillRect({0, 0, 4, 4}, kBlue);
    p.FillCircle({1, 1}, 3, kBlue);
    p.Set(0, 0, kBlue);
    EXPECT_EQ(p.Get(0, 0), Color::Clear());
    // A buffer that does not match its size is made to fit rather than read past its end.
    TextureData bad;
    bad.width = bad.height = 2;
    EXPECT_EQ(TexturePainter(bad).image().rgba.size(), 16u);
}

TEST(TexturePainterTest, RectanglesClipAtTheBorders) {
    struct Case {
        PixelRect r;
        int painted;
    };
    const Case cases[] = {{{0, 0, 8, 6}, 48},   {{-2, -2, 4, 4}, 4}, {{6, 4, 10, 10}, 4},
                          {{-5, 2, 100, 1}, 8}, {{8, 0, 3, 3}, 0},   {{0, 6, 3, 3}, 0},
                          {{2, 2, 0, 3}, 0},    {{2, 2, 3, -1}, 0},  {{-9, -9, 3, 3}, 0}};
    for (const Case& c : cases) {
        TexturePainter p(8, 6);
        p.FillRect(c.r, kRed);
        EXPECT_EQ(CountNot(p, Color::Clear()), c.painted)
            << c.r.x << "," << c.r.y << " " << c.r.width << "x" << c.r.height;
    }
    TexturePainter p(4, 4);
    p.Set(-1, 0, kRed);
    p.Set(4, 3, kRed);
    p.Set(0, 4, kRed);
    EXPECT_EQ(CountNot(p, Color::Clear()), 0);
    EXPECT_EQ(p.Get(-1, 0), Color::Clear());
}

TEST(TexturePainterTest, FractionalRectanglesCoverEdgePixelsByTheirShare) {
    TexturePainter p(4, 2, Color::White());
    p.FillRect({0.5f, 0}, {2.f, 1.f}, Color::Black());
    EXPECT_EQ(p.image().rgba[0], 128);  // half of pixel 0 is covered
    EXPECT_EQ(p.Get(1, 0), Color::Black());
    EXPECT_EQ(p.Get(2, 0), Color::White());
    EXPECT_EQ(p.Get(1, 1), Color::White());
    EXPECT_EQ(p.Get(0, 0).a, 1.f);  // blending over an opaque pixel keeps it opaque
    TexturePainter clear(2, 1);
    clear.FillRect({0, 0}, {0.25f, 1}, kRed);
    EXPECT_EQ(clear.image().rgba[3], 64);
    EXPECT_EQ(clear.image().rgba[0], 255);  // straight colour, not darkened by the coverage
}

TEST(TexturePainterTest, CirclesAndLinesHaveSoftEdgesInsideTheirBounds) {
    TexturePainter p(21, 21);
    p.FillCircle({10.5f, 10.5f}, 6, kRed);
    EXPECT_EQ(p.Get(10, 10), kRed);
    EXPECT_EQ(p.Get(10, 2), Color::Clear());
    const float edge = p.Get(16, 10).a;  // centre 6 px from the middle: on the rim
    EXPECT_GT(edge, 0.2f);
    EXPECT_LT(edge, 0.8f);
    EXPECT_EQ(p.Get(4, 10), p.Get(16, 10));  // mirror images
    EXPECT_EQ(p.Get(10, 4), p.Get(10, 16));

    TexturePainter ring(21, 21);
    ring.FillRing({10.5f, 10.5f}, 8, 2, kBlue);
    EXPECT_EQ(ring.Get(10, 10), Color::Clear());
    EXPECT_EQ(ring.Get(18, 10), kBlue);

    TexturePainter line(16, 8);
    line.DrawLine({2, 4.5f}, {14, 4.5f}, 0.1f, kBlue);  // thinner than a pixel still draws one
    EXPECT_GT(line.Get(8, 4).a, 0.9f);
    EXPECT_EQ(line.Get(8, 6), Color::Clear());
    EXPECT_EQ(line.Get(0, 4), Color::Clear());
    line.DrawLine({-20, 0}, {40, 0}, 2, kRed);  // ends off the picture: clipped, no fault
    EXPECT_EQ(line.Get(15, 0), kRed);
}

TEST(TexturePainterTest, RoundedRectanglesCutTheirCornersOnly) {
    TexturePainter p(20, 20);
    p.FillRoundedRect({0, 0}, {20, 20}, 8, kRed);
    EXPECT_EQ(p.Get(10, 0), kRed);
    EXPECT_EQ(p.Get(0, 10), kRed);
    EXPECT_EQ(p.Get(0, 0), Color::Clear());
    EXPECT_EQ(p.Get(19, 19), Color::Clear());
    TexturePainter big(6, 6);
    big.FillRoundedRect({0, 0}, {6, 6}, 100, kRed);  // the radius is held to half the box: a disc
    EXPECT_EQ(big.Get(3, 3), kRed);
    EXPECT_EQ(big.Get(0, 0), Color::Clear());
}

TEST(TexturePainterTest, GradientsRunFromFirstToLastPixel) {
    TexturePainter p(3, 5);
    p.FillGradient({0, 0, 3, 5}, Color::Black(), Color::White());
    EXPECT_EQ(p.Get(1, 0), Color::Black());
    EXPECT_EQ(p.Get(1, 4), Color::White());
    EXPECT_EQ(p.image().rgba[(2 * 3 + 1) * 4], 128);
    p.FillGradient({0, 0, 3, 1}, kRed, kBlue, false);
    EXPECT_EQ(p.Get(0, 0), kRed);
    EXPECT_EQ(p.Get(2, 0), kBlue);
}

TEST(TexturePainterTest, BlitsClipAndBlendOverOnlyWhereAsked) {
    TexturePainter src(3, 3, kRed);
    src.Set(1, 1, {0, 0, 1, 0.5f});
    TexturePainter p(4, 4, Color::White());
    p.Blit(src.image(), -1, 2);  // the top-right 2 x 2 of the source lands at the bottom-left
    EXPECT_EQ(CountNot(p, Color::White()), 4);
    EXPECT_EQ(p.Get(0, 2), kRed);
    EXPECT_EQ(p.Get(1, 3), kRed);
    EXPECT_NEAR(p.Get(0, 3).a, 0.5f, 0.01f);  // copied, alpha and all
    TexturePainter q(3, 3, Color::White());
    q.BlitOver(src.image(), 0, 0);
    EXPECT_EQ(q.Get(1, 1).a, 1.f);
    EXPECT_NEAR(q.Get(1, 1).r, 0.5f, 0.01f);
    EXPECT_NEAR(q.Get(1, 1).b, 1.f, 0.01f);
}

TEST(TexturePainterTest, ShadeMapsTheCellToAUnitSquareWithYUp) {
    TexturePainter p(8, 8);
    p.Shade({4, 0, 4, 4}, Sampling::Centre,
            [](Vector2 q) { return Color(q.x * 0.5f + 0.5f, q.y * 0.5f + 0.5f, 0, 1); });
    EXPECT_EQ(p.Get(0, 0), Color::Clear());     // outside the cell
    EXPECT_NEAR(p.Get(4, 0).r, 0.125f, 0.01f);  // left column: x = -0.75
    EXPECT_NEAR(p.Get(4, 0).g, 0.875f, 0.01f);  // top row: y = +0.75
    EXPECT_NEAR(p.Get(7, 3).g, 0.125f, 0.01f);
    // A half-plane edge through the middle of a column: sampled 4 x 4, that column is half covered.
    TexturePainter e(5, 1);
    const auto half = [](Vector2 q) { return q.x < 0 ? Color(0, 1, 0, 1) : Color(1, 1, 1, 0); };
    e.Shade({0, 0, 5, 1}, Sampling::Edges4x4, half);
    EXPECT_EQ(e.Get(0, 0), Color(0, 1, 0, 1));
    EXPECT_EQ(e.image().rgba[2 * 4 + 3], 128);
    EXPECT_EQ(e.image().rgba[2 * 4 + 1], 255);  // the average is of premultiplied colours
    EXPECT_EQ(e.Get(4, 0), Color(1, 1, 1, 0));  // uncovered pixels keep the centre's colour
    // Shading a cell that hangs over the border clips it but keeps its mapping.
    TexturePainter c(2, 2);
    c.Shade({-2, 0, 4, 2}, Sampling::All4x4, half);
    EXPECT_EQ(c.Get(0, 0), Color(1, 1, 1, 0));
}

TEST(ShapeTest, DistancesAreSignedAndStarsPointUp) {
    EXPECT_FLOAT_EQ(shape::Circle({3, 4}, {0, 0}, 2), 3);
    EXPECT_FLOAT_EQ(shape::Box({0, 0}, {0, 0}, {2, 1}), -1);
    EXPECT_FLOAT_EQ(shape::Box({3, 1}, {0, 0}, {2, 1}), 1);
    EXPECT_NEAR(shape::Box({2, 1}, {0, 0}, {2, 1}, 0.5f), std::sqrt(0.5f) - 0.5f, 1e-5f);  // a rounded corner
    EXPECT_FLOAT_EQ(shape::Segment({5, 3}, {0, 0}, {4, 0}), glm::length(Vector2(1, 3)));
    EXPECT_FLOAT_EQ(shape::Segment({2, 2}, {1, 1}, {1, 1}), glm::length(Vector2(1, 1)));
    EXPECT_LT(shape::Polygon({0, 0.2f}, {{-1, -1}, {1, -1}, {0, 1}}), 0);
    EXPECT_NEAR(shape::Polygon({0, -2}, {{-1, -1}, {1, -1}, {0, 1}}), 1, 1e-5f);
    const shape::Star star(1, 0.4f);
    EXPECT_TRUE(star.Contains({0, 0.9f}));
    EXPECT_FALSE(star.Contains({0, -0.9f}));  // a notch, not a tip, points down
    EXPECT_TRUE(star.Contains({0, 0}));
}

// Return a w x h picture filled with one colour.
TextureData Plain(int w, int h, const Color& c) { return TexturePainter(w, h, c).Take(); }

TEST(AtlasBuilderTest, PacksTallestFirstAndReturnsTheirTextureCoordinates) {
    AtlasBuilder b(64, 1);
    b.Add("small", Plain(8, 8, kRed));
    b.Add("tall", Plain(20, 30, kBlue));
    b.Add("wide", Plain(40, 10, Color::White()));
    const TextureAtlas a = b.Build();
    ASSERT_EQ(a.entries.size(), 3u);
    EXPECT_TRUE(a.left.empty());
    EXPECT_EQ(a.entries[0].name, "small");  // entries keep the order they were added in
    EXPECT_EQ(a.Find("tall")->rect, (PixelRect{1, 1, 20, 30}));
    EXPECT_EQ(a.Find("wide")->rect, (PixelRect{23, 1, 40, 10}));
    EXPECT_EQ(a.Find("small")->rect, (PixelRect{1, 33, 8, 8}));  // no room on the first shelf
    EXPECT_EQ(a.image.width, 64);
    EXPECT_EQ(a.image.height, 42);
    EXPECT_EQ(a.Find("nothing"), nullptr);
    const TexturePainter atlas(a.image);
    for (const AtlasEntry& e : a.entries) {
        EXPECT_FLOAT_EQ(e.uvMin.x * 64, static_cast<float>(e.rect.x)) << e.name;
        EXPECT_FLOAT_EQ(e.uvMin.y * 42, static_cast<float>(e.rect.y)) << e.name;
        EXPECT_FLOAT_EQ(e.uvMax.x * 64, static_cast<float>(e.rect.x + e.rect.width)) << e.name;
        EXPECT_FLOAT_EQ(e.uvMax.y * 42, static_cast<float>(e.rect.y + e.rect.height)) << e.name;
        // The picture is copied in, and the padding round it stays clear.
        EXPECT_NE(atlas.Get(e.rect.x, e.rect.y), Color::Clear()) << e.name;
        EXPECT_NE(atlas.Get(e.rect.x + e.rect.width - 1, e.rect.y + e.rect.height - 1), Color::Clear())
            << e.name;
        EXPECT_EQ(atlas.Get(e.rect.x - 1, e.rect.y), Color::Clear()) << e.name;
        EXPECT_EQ(atlas.Get(e.rect.x + e.rect.width, e.rect.y + e.rect.height), Color::Clear()) << e.name;
    }
}

TEST(AtlasBuilderTest, LeavesOutWhatDoesNotFitAndPacksTheRest) {
    AtlasBuilder b(32, 2, 40);
    b.Add("fits", Plain(28, 20, kRed));
    b.Add("too wide with padding", Plain(30, 4, kRed));
    b.Add("empty", TextureData{});
    b.Add("too tall", Plain(4, 60, kRed));
    b.Add("no room below", Plain(28, 20, kBlue));
    b.Add("last", Plain(8, 8, kBlue));
    const TextureAtlas a = b.Build();
    std::vector<std::string> packed;
    for (const AtlasEntry& e : a.entries) packed.push_back(e.name);
    EXPECT_EQ(packed, (std::vector<std::string>{"fits", "last"}));
    EXPECT_EQ(a.left,
              (std::vector<std::string>{"too wide with padding", "empty", "too tall", "no room below"}));
    EXPECT_LE(a.image.height, 40);
    EXPECT_EQ(AtlasBuilder(16).Build().image.width, 16);  // nothing to pack: a blank one-row atlas
}

}  // namespace
}  // namespace sky
