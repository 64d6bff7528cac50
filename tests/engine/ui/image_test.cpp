/*
 * Builds small UI images in a fixture, runs a frame after each change and checks the quads that
 * come out: positions in screen pixels with y down, texture coordinates, colours and clip
 * rectangles. The cases go from plain, filled, ring and sliced drawing to sizing, generated
 * sprites, group alpha, draw order and masks. Expected numbers rest on a 1280x720 screen at scale
 * 1, where one canvas unit is one pixel. Quads are read again after each frame, since a changed
 * property shows only in the next frame's output.
 */
#include <cmath>

#include "ui_fixture.h"

using namespace sky;
using sky::test::Near;
using sky::test::UiFixture;

namespace {

// A 100x50 texture whose sprite is the rectangle (20, 10, 40, 20): uv (0.2, 0.2) to (0.6, 0.6).
const Sprite* TestSprite(Vector4 border = {0, 0, 0, 0}) {
    TextureData img;
    img.width = 100;
    img.height = 50;
    img.rgba.assign(100 * 50 * 4, 255);
    const TextureId id = TextureRegistry::Add(std::move(img));
    // The rectangle is in texture pixels, so its far corner (60, 30) divided by 100x50 gives the
    // uv 0.6, 0.6.
    return Sprite::Create(id, {20, 10, 40, 20}, border);
}

class ImageTest : public UiFixture {
protected:
    // A 200x100 image centred on the 1280x720 screen: pixels (540, 310) to (740, 410).
    Image* Make(const Sprite* s = nullptr) {
        Image* img = MakeImage({200, 100});
        img->sprite = s;
        return img;
    }
};

TEST_F(ImageTest, SimpleImageMapsTheSpriteRect) {
    const Sprite* s = TestSprite();
    Image* img = Make(s);
    img->color = Color(1, 0.5f, 0, 0.8f);
    Frames(1);
    ASSERT_EQ(Quads().size(), 1u);
    const UiQuad& q = Quads()[0];
    EXPECT_TRUE(Near(q.min, {540, 310}));
    EXPECT_TRUE(Near(q.max, {740, 410}));
    EXPECT_TRUE(Near(q.uvMin, {0.2f, 0.2f}, 1e-5f));
    EXPECT_TRUE(Near(q.uvMax, {0.6f, 0.6f}, 1e-5f));
    EXPECT_EQ(q.texture, s->texture);
    EXPECT_EQ(q.color, Color(1, 0.5f, 0, 0.8f));
}

TEST_F(ImageTest, OverrideSpriteWinsAndNoSpriteIsFlatColour) {
    Image* img = Make(TestSprite());
    const Sprite* other = sprites::Circle();
    // The sprite stays set, so the frame shows which of the two wins rather than a fallback.
    img->overrideSprite = other;
    Frames(1);
    EXPECT_EQ(Quads().at(0).texture, other->texture);
    EXPECT_TRUE(Near(Quads()[0].uvMin, other->uvMin, 1e-6f));
    img->overrideSprite = nullptr;
    img->sprite = nullptr;
    Frames(1);
    // Texture id 0 marks a quad drawn in plain colour, without a sprite.
    EXPECT_EQ(Quads().at(0).texture, 0u);
}

TEST_F(ImageTest, HorizontalAndVerticalFillsCutTheQuadAndItsUvs) {
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        Vector2 min, max, uvMin, uvMax;
    };
    // A quarter of 200 pixels is 50, so the left fill ends at x 590 and its u at 0.2 + 0.25 * 0.4
    // = 0.3; from the right it starts at 690 and u 0.5. Vertically 0.3 of 100 is 30 pixels, so the
    // bottom fill starts at y 380 and v 0.6 - 0.3 * 0.4 = 0.48. The last case asks for 1.7 and
    // gets the full quad, as an amount of 1 would.
    const Case cases[] = {
        {FillMethod::Horizontal,
         fill_origin::Left,
         0.25f,
         {540, 310},
         {590, 410},
         {0.2f, 0.2f},
         {0.3f, 0.6f}},
        {FillMethod::Horizontal,
         fill_origin::Right,
         0.25f,
         {690, 310},
         {740, 410},
         {0.5f, 0.2f},
         {0.6f, 0.6f}},
        {FillMethod::Vertical,
         fill_origin::Bottom,
         0.3f,
         {540, 380},
         {740, 410},
         {0.2f, 0.48f},
         {0.6f, 0.6f}},
        {FillMethod::Vertical, fill_origin::Top, 0.3f, {540, 310}, {740, 340}, {0.2f, 0.2f}, {0.6f, 0.32f}},
        {FillMethod::Horizontal, fill_origin::Left, 1.7f, {540, 310}, {740, 410}, {0.2f, 0.2f}, {0.6f, 0.6f}},
    };
    Image* img = Make(TestSprite());
    img->type = ImageType::Filled;
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        Frames(1);
        ASSERT_EQ(Quads().size(), 1u);
        const UiQuad& q = Quads()[0];
        EXPECT_TRUE(Near(q.min, c.min)) << static_cast<int>(c.method) << "/" << c.origin;
        EXPECT_TRUE(Near(q.max, c.max)) << static_cast<int>(c.method) << "/" << c.origin;
        EXPECT_TRUE(Near(q.uvMin, c.uvMin, 1e-5f)) << static_cast<int>(c.method) << "/" << c.origin;
        EXPECT_TRUE(Near(q.uvMax, c.uvMax, 1e-5f)) << static_cast<int>(c.method) << "/" << c.origin;
    }
    // Zero must give no quad at all, not one of zero width.
    img->fillAmount = 0;
    Frames(1);
    EXPECT_TRUE(Quads().empty()) << "an empty fill draws nothing";
}

TEST_F(ImageTest, RadialFillCoversWholeQuadrants) {
    // With no sprite the texture coordinates run from 0 to 1 over the image, which the next test
    // relies on for its uv checks.
    Image* img = Make();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = fill_origin::RadialTop;
    img->fillAmount = 0.25f;
    Frames(1);
    ASSERT_EQ(Quads().size(), 1u);
    const UiQuad& q = Quads()[0];
    // The four corners are read as well as the bounds, because their order, starting at the
    // centre, is what lets a cut quadrant become a triangle later.
    const UiCorners& c = Corners(0);
    // Clockwise from the top: the upper-right quarter (centre, top middle, corner, right middle).
    EXPECT_TRUE(Near(c.position[0], {640, 360}));
    EXPECT_TRUE(Near(c.position[1], {640, 310}));
    EXPECT_TRUE(Near(c.position[2], {740, 310}));
    EXPECT_TRUE(Near(c.position[3], {740, 360}));
    EXPECT_TRUE(Near(q.min, {640, 310}));
    EXPECT_TRUE(Near(q.max, {740, 360}));

    // Each whole quadrant is a quad of its own, listed in the order of the sweep, so half the
    // circle gives two.
    img->fillAmount = 0.5f;
    Frames(1);
    ASSERT_EQ(Quads().size(), 2u);
    EXPECT_TRUE(Near(Quads()[1].min, {640, 360}));
    EXPECT_TRUE(Near(Quads()[1].max, {740, 410})) << "then the lower-right quarter";

    // The amount is still 0.5, so the count stays at two and only the side that the sweep starts
    // on changes.
    img->fillClockwise = false;
    Frames(1);
    ASSERT_EQ(Quads().size(), 2u);
    EXPECT_TRUE(Near(Quads()[0].min, {540, 310})) << "anticlockwise starts with the upper-left quarter";
}

TEST_F(ImageTest, RadialFillCutsInsideAQuadrant) {
    Image* img = Make();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = fill_origin::RadialTop;
    // 0.1 = 36 degrees from the top: short of the corner (at 45 on the unit square), a triangle.
    img->fillAmount = 0.1f;
    Frames(1);
    ASSERT_EQ(Quads().size(), 1u);
    // The angle is taken on a unit square and then stretched to the image, so the cut meets the
    // top edge at half the width times tan 36: 640 + 100 * 0.727 = 712.7.
    const float t = std::tan(36.f * kDegToRad);
    EXPECT_TRUE(Near(Corners(0).position[2], {640 + 100 * t, 310}, 0.02f));
    // The fourth corner repeats the third, which makes the second triangle of the quad empty.
    EXPECT_TRUE(Near(Corners(0).position[3], Corners(0).position[2]));
    // 0.2 = 72 degrees: past the corner, ending on the right edge.
    img->fillAmount = 0.2f;
    Frames(1);
    ASSERT_EQ(Quads().size(), 1u);
    // 72 degrees from the top leaves 18 to the horizontal, so the cut meets the right edge 50 *
    // tan 18 = 16.2 pixels above the centre, at y 343.8.
    const float u = std::tan(18.f * kDegToRad);
    EXPECT_TRUE(Near(Corners(0).position[2], {740, 310}));
    EXPECT_TRUE(Near(Corners(0).position[3], {740, 360 - 50 * u}, 0.02f));
    // Texture coordinates follow the positions: the corner is the sprite's upper-right corner.
    EXPECT_TRUE(Near(Corners(0).uv[2], {1, 0}, 1e-5f));
    EXPECT_TRUE(Near(Corners(0).uv[0], {0.5f, 0.5f}, 1e-5f));
}

TEST_F(ImageTest, RadialFillFromEachOrigin) {
    struct Case {
        int origin;
        Vector2 min, max;  // the first quarter, clockwise
    };
    // A clockwise sweep from the bottom heads left and from the right heads down, so each origin
    // has a different first quarter. Listing all four catches a swapped pair of origins, which one
    // case alone could miss.
    const Case cases[] = {
        {fill_origin::RadialBottom, {540, 360}, {640, 410}},  // lower-left
        {fill_origin::RadialRight, {640, 360}, {740, 410}},   // lower-right
        {fill_origin::RadialTop, {640, 310}, {740, 360}},     // upper-right
        {fill_origin::RadialLeft, {540, 310}, {640, 360}},    // upper-left
    };
    Image* img = Make();
    img->type = ImageType::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillAmount = 0.25f;
    for (const Case& c : cases) {
        img->fillOrigin = c.origin;
        Frames(1);
        ASSERT_EQ(Quads().size(), 1u);
        EXPECT_TRUE(Near(Quads()[0].min, c.min)) << c.origin;
        EXPECT_TRUE(Near(Quads()[0].max, c.max)) << c.origin;
    }
}

TEST_F(ImageTest, ARingSpriteDrawsOnlyItsBand) {
    const Sprite* plain = TestSprite();
    // Same texture and rectangle as the plain sprite, so uv can be checked with the plain quad's
    // mapping. The last argument sets the band: at 0.8 the points at 0.82 and 0.98 of the radius
    // are drawn and those at 0.6 are not.
    const Sprite* ring = Sprite::Create(plain->texture, plain->rect, {}, 100, "Ring", 0.8f);
    Make(ring);  // stretched to an ellipse: 200x100 at (540, 310)
    Frames(1);
    ASSERT_GT(Quads().size(), 8u);
    // Is the screen point p inside the triangles (0, 1, 2) or (0, 2, 3) of any quad?
    auto inTri = [](Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
        auto side = [](Vector2 o, Vector2 u, Vector2 v) {
            return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
        };
        // The point is inside when the three cross products do not differ in sign, whichever way
        // the triangle winds. A zero counts as inside, so a point on the edge between two quads is
        // not taken for a gap.
        const float d1 = side(p, a, b), d2 = side(p, b, c), d3 = side(p, c, a);
        return !((d1 < 0 || d2 < 0 || d3 < 0) && (d1 > 0 || d2 > 0 || d3 > 0));
    };
    auto covered = [&](Vector2 p) {
        for (size_t i = 0; i < Quads().size(); ++i) {
            const auto& c = Corners(i).position;
            if (inTri(p, c[0], c[1], c[2]) || inTri(p, c[0], c[2], c[3])) return true;
        }
        return false;
    };
    float area = 0;
    for (size_t i = 0; i < Quads().size(); ++i) {
        const UiCorners& c = Corners(i);
        for (int k = 0; k < 4; ++k) {
            const Vector2 p = c.position[k];
            EXPECT_GE(p.x, 540 - 1e-3f);
            EXPECT_LE(p.x, 740 + 1e-3f);
            EXPECT_GE(p.y, 310 - 1e-3f);
            EXPECT_LE(p.y, 410 + 1e-3f);
            // Texture coordinates follow the position, as on the plain quad.
            EXPECT_TRUE(
                Near(c.uv[k], {0.2f + 0.4f * (p.x - 540) / 200, 0.2f + 0.4f * (p.y - 310) / 100}, 1e-4f));
        }
        // Half the absolute cross product, so the winding does not matter here either.
        auto tri = [](Vector2 a, Vector2 b, Vector2 d) {
            return std::abs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / 2;
        };
        area += tri(c.position[0], c.position[1], c.position[2]) +
                tri(c.position[0], c.position[2], c.position[3]);
    }
    // An exact elliptical band from 0.8 to 1 covers pi * 100 * 50 * (1 - 0.64) = 5655 square
    // pixels, and the limit is 6000. The quads may therefore stray only a little from the curve,
    // and overlapping ones would count twice.
    EXPECT_LT(area, 0.3f * 200 * 100) << "the clear middle and corners are not drawn";
    const Vector2 centre(640, 360);
    EXPECT_FALSE(covered(centre));
    for (int a = 0; a < 16; ++a) {
        // The start of 0.39 is just under one step of 6.2832 / 16 = 0.3927, which keeps the
        // sixteen samples slightly off the axes. The direction is scaled by the half sizes 100 and
        // 50, so the factors below are fractions of the ellipse's radius at that angle.
        const float t = 0.39f + 6.2831853f * a / 16;
        const Vector2 dir(std::cos(t) * 100, std::sin(t) * 50);
        EXPECT_TRUE(covered(centre + dir * 0.82f)) << "inner edge of the band, angle " << a;
        EXPECT_TRUE(covered(centre + dir * 0.98f)) << "outer edge of the band, angle " << a;
        EXPECT_FALSE(covered(centre + dir * 0.6f)) << "the hole, angle " << a;
    }
}

TEST_F(ImageTest, SlicedKeepsBordersAndStretchesTheMiddle) {
    // Border 5 px left, 4 bottom, 10 right, 6 top on the 40x20 sprite rect.
    Image* img = Make(TestSprite({5, 4, 10, 6}));
    img->type = ImageType::Sliced;
    Frames(1);
    // Three columns by three rows, with the lower-left piece at index 0, the middle at 4 and the
    // upper-right at 8.
    ASSERT_EQ(Quads().size(), 9u);
    // Bottom-left corner piece: 5 wide, 4 high, at the rect's lower-left.
    const UiQuad& bl = Quads()[0];
    EXPECT_TRUE(Near(bl.min, {540, 406}));
    EXPECT_TRUE(Near(bl.max, {545, 410}));
    EXPECT_TRUE(Near(bl.uvMin, {0.2f, 0.6f - 4.f / 50}, 1e-5f));
    EXPECT_TRUE(Near(bl.uvMax, {0.25f, 0.6f}, 1e-5f));
    // Middle piece stretches between the borders.
    const UiQuad& mid = Quads()[4];
    // The borders keep their pixel sizes and the middle takes the rest: x from 540 + 5 to 740 -
    // 10, y from 310 + 6 to 410 - 4.
    EXPECT_TRUE(Near(mid.min, {545, 316}));
    EXPECT_TRUE(Near(mid.max, {730, 406}));
    // Top-right corner.
    EXPECT_TRUE(Near(Quads()[8].min, {730, 310}));
    EXPECT_TRUE(Near(Quads()[8].max, {740, 316}));

    img->fillCenter = false;
    Frames(1);
    EXPECT_EQ(Quads().size(), 8u);

    // Too small for its borders: they shrink in proportion and the middle column vanishes.
    img->fillCenter = true;
    img->rectTransform().SetSizeDelta({10, 100});
    Frames(1);
    // The image now spans x 635 to 645, so a quad that starts left of 636 belongs to the left
    // column. The start value of -1 makes the check fail if there is none.
    float leftWidth = -1;
    for (const UiQuad& q : Quads())
        if (q.min.x < 636) leftWidth = q.max.x - q.min.x;
    // The side borders need 5 + 10 = 15 units but have 10, so the left one gets 10 * 5 / 15 = 3.33
    // and the right one 6.67. Nothing is left between them, and two columns of three rows make the
    // 6 quads.
    EXPECT_NEAR(leftWidth, 10.f * 5 / 15, 0.01f);
    EXPECT_EQ(Quads().size(), 6u);
}

TEST_F(ImageTest, PreserveAspectShrinksAroundThePivot) {
    Image* img = Make(TestSprite());  // sprite 40x20, aspect 2; rect 200x100 -> already 2
    img->rectTransform().SetSizeDelta({200, 200});
    // A square rect must give up height to reach aspect 2: 200 wide means 100 high, centred on the
    // pivot at y 360.
    img->preserveAspect = true;
    Frames(1);
    ASSERT_EQ(Quads().size(), 1u);
    EXPECT_TRUE(Near(Quads()[0].min, {540, 310}));
    EXPECT_TRUE(Near(Quads()[0].max, {740, 410}));
    // The anchored position stays zero, so the pivot remains at the screen centre and the rect now
    // reaches up from it, y 160 to 360. The 100-pixel picture takes the lower half of that.
    img->rectTransform().SetPivot({0.5f, 0});  // bottom pivot: the picture sits on the bottom edge
    Frames(1);
    const float bottom = Quads()[0].max.y;
    EXPECT_NEAR(Quads()[0].max.y - Quads()[0].min.y, 100, 0.01f);
    EXPECT_NEAR(bottom, 360, 0.01f);
}

TEST_F(ImageTest, SetNativeSizeUsesTheSpritePixels) {
    Image* img = Make(TestSprite());
    // With stretched anchors the size delta is added to the parent's size, so the native size
    // holds only if the anchors are brought together, as checked below.
    img->rectTransform().SetAnchors({0, 0}, {1, 1});
    img->SetNativeSize();
    EXPECT_TRUE(Near(img->rectTransform().rect().size(), {40, 20}));
    EXPECT_EQ(img->rectTransform().anchorMax(), img->rectTransform().anchorMin());
    TextureData big;
    big.width = big.height = 64;
    big.rgba.assign(64 * 64 * 4, 255);
    // The empty rectangle takes in the whole 64x64 texture, and 64 * 100 / 200 = 32.
    img->sprite = Sprite::Create(TextureRegistry::Add(std::move(big)), {}, {}, 200);
    img->SetNativeSize();
    EXPECT_TRUE(Near(img->rectTransform().rect().size(), {32, 32})) << "200 pixels per unit halves it";
}

TEST_F(ImageTest, GeneratedSpritesShareOneTexture) {
    const Sprite* all[] = {sprites::RoundedRect(), sprites::Circle(), sprites::Star(),
                           sprites::Arrow(),       sprites::Coin(),   sprites::Heart()};
    const TextureData* tex = TextureRegistry::Get(all[0]->texture);
    ASSERT_NE(tex, nullptr);
    for (const Sprite* s : all) {
        EXPECT_EQ(s->texture, all[0]->texture);
        // Centre pixel opaque (every shape covers its middle), corner pixel clear.
        const int cx = static_cast<int>(s->rect.center().x), cy = static_cast<int>(s->rect.center().y);
        const int x0 = static_cast<int>(s->rect.x), y0 = static_cast<int>(s->rect.y);
        // Row times width plus column gives the pixel, times 4 its first byte, plus 3 its alpha.
        EXPECT_EQ(tex->rgba[static_cast<size_t>((cy * tex->width + cx) * 4 + 3)], 255) << s->name;
        EXPECT_EQ(tex->rgba[static_cast<size_t>((y0 * tex->width + x0) * 4 + 3)], 0) << s->name;
    }
    EXPECT_TRUE(sprites::RoundedRect()->hasBorder());
    EXPECT_EQ(sprites::Circle(), sprites::Circle()) << "made once";
    // The heart is red, the coin gold, the white shapes white.
    auto centre = [&](const Sprite* s) {
        // Colour is sampled ten rows below the middle. The alpha is given as 1, so the comparison
        // with white looks at colour alone.
        const int cx = static_cast<int>(s->rect.center().x), cy = static_cast<int>(s->rect.center().y) + 10;
        const uint8_t* p = &tex->rgba[static_cast<size_t>((cy * tex->width + cx) * 4)];
        return Color(p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1);
    };
    EXPECT_GT(centre(sprites::Heart()).r, 0.8f);
    EXPECT_LT(centre(sprites::Heart()).g, 0.3f);
    EXPECT_GT(centre(sprites::Coin()).g, 0.5f);
    EXPECT_LT(centre(sprites::Coin()).b, 0.5f);
    EXPECT_EQ(centre(sprites::Circle()), Color::White());
}

TEST_F(ImageTest, CanvasGroupAlphaMultipliesDown) {
    RectTransform* outer = ui::CreateRect("Outer", root());
    RectTransform* inner = ui::CreateRect("Inner", &outer->transform());
    CanvasGroup* a = outer->gameObject().AddComponent<CanvasGroup>();
    CanvasGroup* b = inner->gameObject().AddComponent<CanvasGroup>();
    a->alpha = 0.5f;
    b->alpha = 0.5f;
    Image* img = MakeImage({10, 10}, {0, 0}, &inner->transform());
    img->color.a = 0.8f;
    Frames(1);
    ASSERT_EQ(Quads().size(), 1u);
    // 0.5 * 0.5 from the two groups times the image's own 0.8.
    EXPECT_NEAR(Quads()[0].color.a, 0.2f, 1e-6f);
    b->ignoreParentGroups = true;
    Frames(1);
    EXPECT_NEAR(Quads().at(0).color.a, 0.4f, 1e-6f);
    // The value stays at 0.4 by another route: the inner group's alpha and its ignoreParentGroups
    // both drop out, so the outer 0.5 applies to the 0.8 again.
    b->SetEnabled(false);
    Frames(1);
    EXPECT_NEAR(Quads().at(0).color.a, 0.4f, 1e-6f) << "a disabled group counts for nothing";
    a->alpha = 0;
    Frames(1);
    // At zero alpha the image is left out instead of being drawn invisibly.
    EXPECT_TRUE(Quads().empty());
}

TEST_F(ImageTest, InactiveObjectsAndDisabledImagesDrawNothing) {
    Image* parent = MakeImage({100, 100});
    MakeImage({10, 10}, {0, 0}, &parent->transform());
    Frames(1);
    EXPECT_EQ(Quads().size(), 2u);
    // Disabling the component silences that image alone, while deactivating its object below takes
    // the whole subtree with it.
    parent->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(Quads().size(), 1u) << "the child still draws";
    parent->gameObject().SetActive(false);
    Frames(1);
    EXPECT_TRUE(Quads().empty());
}

TEST_F(ImageTest, ChildrenDrawAfterParentsInSiblingOrder) {
    Image* a = MakeImage({50, 50});
    a->color = Color(1, 0, 0, 1);
    Image* child = MakeImage({10, 10}, {0, 0}, &a->transform());
    child->color = Color(0, 1, 0, 1);
    Image* b = MakeImage({50, 50});
    b->color = Color(0, 0, 1, 1);
    Frames(1);
    ASSERT_EQ(Quads().size(), 3u);
    EXPECT_EQ(Quads()[0].color, a->color);
    EXPECT_EQ(Quads()[1].color, child->color);
    EXPECT_EQ(Quads()[2].color, b->color);
    // The child moves along with its parent, so b becomes the first quad.
    a->transform().SetAsLastSibling();
    Frames(1);
    EXPECT_EQ(Quads()[0].color, b->color);
}

TEST_F(ImageTest, RectMaskClipsAndCullsChildren) {
    Image* panel = MakeImage({100, 100});
    panel->gameObject().AddComponent<RectMask2D>();
    MakeImage({40, 40}, {30, 0}, &panel->transform());   // inside
    // Its centre is at x 1040, so it spans 1020 to 1060, well past the panel's right edge at 690.
    MakeImage({40, 40}, {400, 0}, &panel->transform());  // wholly outside
    Frames(1);
    ASSERT_EQ(Quads().size(), 2u) << "the outside child is culled";
    // The child carries the panel's rectangle in screen pixels as its clip, not its own bounds.
    EXPECT_TRUE(Near(Quads()[1].clipMin, {590, 310}));
    EXPECT_TRUE(Near(Quads()[1].clipMax, {690, 410}));
}

}  // namespace
