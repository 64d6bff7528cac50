/*
 * Checks how canvas scale, anchors, pivots and offsets become places on the screen. The canvas
 * tests set a screen size and compare the scale factor and the resulting quads; the rect tests
 * read rectangles, corners and positions from the transforms, some after a frame has run the
 * layout. Two vertical directions meet here: canvas space and world corners have y up, while quads
 * and screen rectangles have y down. The expected values assume a 1280x720 reference size, at
 * which the scale is 1.
 */
#include <cmath>

#include "ui_fixture.h"

using namespace sky;
using sky::test::Near;
using sky::test::UiFixture;

namespace {

using CanvasTest = UiFixture;
using RectTransformTest = UiFixture;

TEST_F(CanvasTest, ScalesLikeAPhoneGameAtCommonSizes) {
    struct Case {
        int w, h;
        float scale;
    };
    // With the default match the scale is the geometric mean of the width and height ratios. For
    // 2400x1080 that is sqrt(1.875 * 1.5) = 1.677, and for 1280x1440 it is sqrt(1 * 2) = 1.414.
    const Case cases[] = {
        {1280, 720, 1.f},
        {1920, 1080, 1.5f},
        {2400, 1080, std::sqrt(2400.f / 1280.f * 1080.f / 720.f)},  // half-way in log space
        {640, 360, 0.5f},
        {1280, 1440, std::sqrt(2.f)},
    };
    for (const Case& c : cases) {
        Screen::Set(c.w, c.h, 96);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
        // The canvas size is in canvas units, so it shrinks as the scale grows: 1920 pixels at 1.5
        // are 1280 units again.
        const Vector2 size = canvas->size();
        EXPECT_NEAR(size.x, static_cast<float>(c.w) / c.scale, 0.01f);
        EXPECT_NEAR(size.y, static_cast<float>(c.h) / c.scale, 0.01f);
    }
}

TEST_F(CanvasTest, MatchWidthOrHeightWeightsTheAxes) {
    Screen::Set(2400, 1080, 96);
    // At 0 only the width counts (1.875) and at 1 only the height (1.5).
    canvas->matchWidthOrHeight = 0;
    EXPECT_NEAR(canvas->scaleFactor(), 2400.f / 1280.f, 1e-4f);
    canvas->matchWidthOrHeight = 1;
    EXPECT_NEAR(canvas->scaleFactor(), 1.5f, 1e-4f);
    // In this mode neither the screen size nor the match weight, still at 1, has a say.
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = 2;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.f);
}

TEST_F(CanvasTest, ImageQuadFollowsTheScreenSize) {
    MakeImage({200, 100});
    struct Case {
        int w, h;
        Vector2 min, max;
    };
    const float s = std::sqrt(2400.f / 1280.f * 1080.f / 720.f);
    // The image stays centred and its half size of 100x50 grows with the scale: at 1.5 it covers
    // 960 ± 150 by 540 ± 75.
    const Case cases[] = {
        {1280, 720, {540, 310}, {740, 410}},
        {1920, 1080, {810, 465}, {1110, 615}},
        {2400, 1080, {1200 - 100 * s, 540 - 50 * s}, {1200 + 100 * s, 540 + 50 * s}},
    };
    for (const Case& c : cases) {
        Screen::Set(c.w, c.h, 96);
        Frames(1);
        ASSERT_EQ(Quads().size(), 1u);
        EXPECT_TRUE(Near(Quads()[0].min, c.min)) << c.w << "x" << c.h;
        EXPECT_TRUE(Near(Quads()[0].max, c.max)) << c.w << "x" << c.h;
    }
}

TEST_F(CanvasTest, CornerAnchoredElementsStayInTheirCorner) {
    Image* img = MakeImage({100, 50});
    RectTransform& rt = img->rectTransform();
    // Anchor and pivot both sit in the upper-right corner, so the offset of -20 is the gap from
    // the image's own corner to the screen's. It is in canvas units and therefore 20 * s pixels;
    // the upper gap shows up as min.y because quads have y down.
    rt.SetAnchors({1, 1}, {1, 1});
    rt.SetPivot({1, 1});
    rt.SetAnchoredPosition({-20, -20});
    for (auto [w, h] : {std::pair{1280, 720}, {2400, 1080}, {1024, 768}}) {
        Screen::Set(w, h, 96);
        Frames(1);
        const float s = canvas->scaleFactor();
        ASSERT_EQ(Quads().size(), 1u);
        EXPECT_NEAR(Quads()[0].max.x, static_cast<float>(w) - 20 * s, 0.01f) << w << "x" << h;
        EXPECT_NEAR(Quads()[0].min.y, 20 * s, 0.01f) << w << "x" << h;
        EXPECT_NEAR(Quads()[0].max.x - Quads()[0].min.x, 100 * s, 0.01f);
    }
}

TEST_F(CanvasTest, CanvasesDrawInSortOrder) {
    // The front canvas is made first, so drawing in order of creation would fail. The fixture's
    // own canvas has to sort between -1 and 5.
    Canvas* front = ui::CreateCanvas("Front", 5);
    Canvas* back = ui::CreateCanvas("Back", -1);
    ui::CreateImage("F", &front->transform(), {10, 10}, Color(1, 0, 0, 1));
    ui::CreateImage("B", &back->transform(), {10, 10}, Color(0, 0, 1, 1));
    ui::CreateImage("M", root(), {10, 10}, Color(0, 1, 0, 1));
    Frames(1);
    ASSERT_EQ(Quads().size(), 3u);
    EXPECT_EQ(Quads()[0].color, Color(0, 0, 1, 1));
    EXPECT_EQ(Quads()[1].color, Color(0, 1, 0, 1));
    EXPECT_EQ(Quads()[2].color, Color(1, 0, 0, 1));
    // A disabled canvas takes its images out of the frame with it.
    front->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(Quads().size(), 2u);
}

TEST_F(RectTransformTest, RectFromAnchorsPivotAndSize) {
    struct Case {
        Vector2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
        Rect rect;      // local, around the pivot
        Vector2 local;  // Transform localPosition: the pivot in the canvas's space
    };
    // Parent: the 1280x720 canvas, rect (-640, -360, 1280, 720).
    const Case cases[] = {
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {-100, -50, 200, 100}, {0, 0}},
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 100}, {0, 0, 200, 100}, {-630, -340}},
        {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {-50, -50, 50, 50}, {630, 350}},
        // Stretched over the whole parent less 10 on each side.
        {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {-630, -350, 1260, 700}, {0, 0}},
        // A bar along the bottom, 80 high, pivot at its bottom edge.
        {{0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 80}, {-640, 0, 1280, 80}, {0, -355}},
        // Stretched horizontally with the pivot off-centre: the pivot weights the anchor points.
        {{0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0.5f}, {0, 0}, {0, 30}, {0, -15, 640, 30}, {-320, 0}},
    };
    // The size is the anchors' span of the parent plus the size delta, and the local rect starts
    // at minus pivot times size. In the last case the anchors span half of 1280, so the width is
    // 640; with pivot x at 0 the pivot sits on the left anchor, at -640 + 0.25 * 1280 = -320.
    for (const Case& c : cases) {
        RectTransform* rt = ui::CreateRect("R", root());
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchored);
        const Rect r = rt->rect();
        EXPECT_NEAR(r.x, c.rect.x, 1e-3f);
        EXPECT_NEAR(r.y, c.rect.y, 1e-3f);
        EXPECT_NEAR(r.width, c.rect.width, 1e-3f);
        EXPECT_NEAR(r.height, c.rect.height, 1e-3f);
        EXPECT_TRUE(Near(Vector2(rt->transform().localPosition()), c.local));
    }
}

TEST_F(RectTransformTest, WorldCornersAreScreenPixelsThroughNestedParents) {
    Screen::Set(1920, 1080, 96);  // scale 1.5
    RectTransform* panel = ui::CreateRect("Panel", root(), {400, 200});
    panel->SetAnchoredPosition({100, 50});
    RectTransform* child = ui::CreateRect("Child", &panel->transform(), {0, 0});
    child->SetAnchors({0, 0}, {0.5f, 1});  // left half of the panel
    const auto c = child->GetWorldCorners();
    // Panel centre on screen (y up): 960 + 150, 540 + 75; the panel spans 600 x 300 pixels.
    EXPECT_TRUE(Near(Vector2(c[0]), {1110 - 300, 615 - 150}));
    // Corner 0 is the lower-left and corner 2 the upper-right. The child has no size of its own:
    // half of 400 units at scale 1.5 gives 300 pixels.
    EXPECT_TRUE(Near(Vector2(c[2]), {1110, 615 + 150}));
    const Rect s = child->ScreenRect();
    // The top edge is at 765 with y up, which is 1080 - 765 = 315 with y down.
    EXPECT_TRUE(Near(s.min(), {810, 1080 - 765}));
    EXPECT_TRUE(Near(s.size(), {300, 300}));
    EXPECT_TRUE(child->ContainsScreenPoint({811, 1080 - 764}));
    // One pixel beyond the child's right edge but still over the panel, so only the child's own
    // bounds can reject it.
    EXPECT_FALSE(child->ContainsScreenPoint({1111, 400}));
}

TEST_F(RectTransformTest, OffsetsInsetAStretchedRect) {
    RectTransform* rt = ui::CreateRect("R", root());
    rt->StretchToParent();
    rt->SetOffsetMin({10, 20});
    // The upper-right offset points inward when negative, so the width loses 10 + 30 and the
    // height 20 + 40.
    rt->SetOffsetMax({-30, -40});
    const Rect r = rt->rect();
    EXPECT_NEAR(r.width, 1280 - 40, 1e-3f);
    EXPECT_NEAR(r.height, 720 - 60, 1e-3f);
    EXPECT_TRUE(Near(rt->offsetMin(), {10, 20}));
    EXPECT_TRUE(Near(rt->offsetMax(), {-30, -40}));
    const auto c = rt->GetWorldCorners();
    EXPECT_TRUE(Near(Vector2(c[0]), {10, 20}));
    EXPECT_TRUE(Near(Vector2(c[2]), {1250, 680}));
    // The anchors still span the full 1280, so the size delta has to absorb the difference for the
    // rect to come out 100 wide.
    rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, 100);
    EXPECT_NEAR(rt->rect().width, 100, 1e-3f);
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
    RectTransform* rt = ui::CreateRect("R", root(), {50, 50});
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetAnchoredPosition({100, 100});
    Frames(1);
    // A tween or game code moves the Transform directly.
    rt->transform().SetLocalPosition({-500, -200, 3});
    // The anchor is the canvas's lower-left corner at (-640, -360), so the offset becomes -500 +
    // 640 = 140 and -200 + 360 = 160.
    EXPECT_TRUE(Near(rt->anchoredPosition(), {140, 160}));
    Frames(1);
    EXPECT_TRUE(Near(Vector2(rt->transform().localPosition()), {-500, -200}))
        << "the layout pass keeps the move";
    EXPECT_FLOAT_EQ(rt->transform().localPosition().z, 3.f);
    // Growing the parent keeps the offset from the anchor, not the old local position.
    Screen::Set(2560, 720, 96);
    Frames(1);
    // At 2560x720 the scale is sqrt(2), so the canvas is about 1810 units wide and its left edge
    // lies at -905. The element ends up near -765 instead of -500.
    const float halfWidth = canvas->size().x * 0.5f;
    EXPECT_NEAR(rt->transform().localPosition().x, -halfWidth + 140, 1e-2f);
}

TEST_F(RectTransformTest, ReparentingKeepsTheScreenPlace) {
    RectTransform* a = ui::CreateRect("A", root(), {400, 400});
    a->SetAnchoredPosition({-200, 0});
    RectTransform* b = ui::CreateRect("B", root(), {400, 400});
    b->SetAnchoredPosition({300, 100});
    RectTransform* item = ui::CreateRect("Item", &a->transform(), {20, 20});
    item->SetAnchoredPosition({10, 10});
    const Vector2 before = item->ScreenCenter();
    item->transform().SetParent(&b->transform(), true);
    Frames(1);
    EXPECT_TRUE(Near(item->ScreenCenter(), before, 1e-2f));
    // The item stood at (-190, 10) in canvas units, and measured from the new parent's centre at
    // (300, 100) that is (-490, -90). The frame before this check makes sure that layout does not
    // undo the move.
    EXPECT_TRUE(Near(item->anchoredPosition(), {-490, -90}, 1e-2f));
}

TEST_F(RectTransformTest, ScaleAndRotationOfTheTransformApply) {
    Image* img = MakeImage({100, 100});
    img->transform().SetLocalScale({2, 2, 1});
    Frames(1);
    ASSERT_EQ(Quads().size(), 1u);
    EXPECT_TRUE(Near(Quads()[0].min, {540, 260}));
    // An upright quad is described by min and max alone, and -1 says that it has no separate
    // corners.
    EXPECT_EQ(Quads()[0].cornersIndex, -1);
    img->transform().SetLocalEulerAngles({0, 0, 45});
    Frames(1);
    ASSERT_EQ(Quads().size(), 1u);
    const UiQuad& q = Quads()[0];
    const UiCorners& c = Corners(0);
    // Turned 45 degrees anticlockwise: the upper-right corner points straight up from the centre.
    EXPECT_TRUE(Near(c.position[1], {640, 360 - 100 * std::sqrt(2.f)}, 0.05f));
    EXPECT_TRUE(Near(c.position[0], {640 - 100 * std::sqrt(2.f), 360}, 0.05f));
    // For a turned image min and max hold the bounding box, as wide as the diagonal of the
    // 200-pixel square, about 283.
    EXPECT_NEAR(q.max.x - q.min.x, 200 * std::sqrt(2.f), 0.05f);
}

}  // namespace
