// The safe area: the platform's insets, and a UI group that keeps its content inside them.
#include <gtest/gtest.h>

#include "engine/ui/safe_area.h"
#include "ui_fixture.h"

namespace sky {
namespace {

using SafeAreaTest = test::UiFixture;

TEST(ScreenSafeArea, IsTheWholeScreenUntilThePlatformInsetsItAndKeepsItsInsetsAcrossSizes) {
    EXPECT_EQ(Screen::safeArea(), (PixelRect{0, 0, 1280, 720})) << "the desktop default";
    Screen::SetSafeAreaInsets({100, 10, 60, 40});
    EXPECT_EQ(Screen::safeArea(), (PixelRect{100, 10, 1120, 670}));
    Screen::Set(2400, 1080, 400);
    EXPECT_EQ(Screen::safeArea(), (PixelRect{100, 10, 2240, 1030})) << "a notch stays the same size";
    // Bad insets: negative ones count as none, ones wider than the screen leave a pixel.
    Screen::SetSafeAreaInsets({-5, 0, 3000, 2000});
    EXPECT_EQ(Screen::safeAreaInsets(), (ScreenInsets{0, 0, 3000, 2000}));
    EXPECT_EQ(Screen::safeArea(), (PixelRect{0, 0, 1, 1}));
    Screen::SetSafeAreaInsets({});
    Screen::Set(1280, 720, 96);
}

TEST_F(SafeAreaTest, ContentUnderItStaysInsideTheInsetsAndFollowsThemWhenTheyChange) {
    RectTransform& group = ui::Group("Safe", root());
    group.gameObject().AddComponent<SafeArea>();
    // A button in the group's top-left corner, and a backdrop beside the group over the whole screen.
    Button* corner = MakeButton("Corner", {100, 60}, {0, 0}, &group.transform());
    ui::Place(corner->rectTransform(), {0, 1}, {50, -30}, {100, 60});
    Image* backdrop = MakeImage({0, 0});
    backdrop->rectTransform().StretchToParent();
    struct Case {
        int w, h;
        ScreenInsets insets;
    };
    const Case cases[] = {
        {1280, 720, {}},
        {2400, 1080, {120, 0, 90, 45}},
        {1920, 1080, {0, 30, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::Set(c.w, c.h, 96);
        Screen::SetSafeAreaInsets(c.insets);
        Frames(1);
        const PixelRect safe = Screen::safeArea();
        const Rect g = group.ScreenRect();
        EXPECT_NEAR(g.x, static_cast<float>(safe.x), 0.01f);
        EXPECT_NEAR(g.y, static_cast<float>(safe.y), 0.01f);
        EXPECT_NEAR(g.width, static_cast<float>(safe.width), 0.01f);
        EXPECT_NEAR(g.height, static_cast<float>(safe.height), 0.01f);
        const Rect b = corner->rectTransform().ScreenRect();
        EXPECT_NEAR(b.x, static_cast<float>(c.insets.left), 0.01f) << "the corner moves in with the notch";
        EXPECT_NEAR(b.y, static_cast<float>(c.insets.top), 0.01f);
        EXPECT_NEAR(b.width, 100 * canvas->scaleFactor(), 0.01f) << "and keeps its size";
        EXPECT_EQ(backdrop->rectTransform().ScreenRect(),
                  Rect(0, 0, static_cast<float>(c.w), static_cast<float>(c.h)));
    }
}

}  // namespace
}  // namespace sky
