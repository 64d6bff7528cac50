// The showcase's widget panel, built by the scene's UI hook and driven through real input.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "scenes/showcase/showcase_scene.h"
#include "scenes/showcase/showcase_ui.h"
#include "support/engine_fixture.h"

namespace sky {
namespace {

class ShowcaseUiTest : public test::EngineFixture {
protected:
    // The order matters: the base creates the engine, and the builder must be in place before the
    // scene loads, because that load is what runs it and fills `ui`. If the panel is missing, the
    // assertion fails the test before its body uses the widgets.
    void SetUp() override {
        EngineFixture::SetUp();
        SetShowcaseUiBuilder([this](GameObject& canvas) { ui = BuildShowcaseUi(canvas); });
        RegisterShowcaseScene();
        ASSERT_TRUE(engine->LoadSceneNow(SceneManager::GetSceneByName("Showcase").buildIndex));
        ASSERT_TRUE(ui.panel);
    }
    // The builder lambda captures `this`, so it must be gone before the fixture object is.
    void TearDown() override {
        SetShowcaseUiBuilder(nullptr);  // the hook outlives scenes; leave it as the next test expects
        EngineFixture::TearDown();
    }

    static Rect ScreenRectOf(Component& c) { return RectTransform::Of(c.gameObject()).ScreenRect(); }
    // Shared edges count as inside, so a widget may lie flush with the panel's border.
    static bool Inside(const Rect& inner, const Rect& outer) {
        return inner.xMin() >= outer.xMin() && inner.yMin() >= outer.yMin() && inner.xMax() <= outer.xMax() &&
               inner.yMax() <= outer.yMax();
    }
    // The first frame runs before the centre is read, so the position is current. Press and
    // release are fed with a frame after each, so the UI handles them separately, both at the same
    // point, as a tap and not a drag.
    void Tap(Component& c) {
        Frames(1);
        const Vector2 at = RectTransform::Of(c.gameObject()).ScreenCenter();
        Input::FeedTouch(3, TouchAction::Down, at);
        Frames(1);
        Input::FeedTouch(3, TouchAction::Up, at);
        Frames(1);
    }
    Vector2 BadgePos() const { return RectTransform::Of(ui.badge->gameObject()).anchoredPosition(); }

    ShowcaseUi ui;
};

TEST_F(ShowcaseUiTest, ThePanelHangsUnderTheMainCanvasWithEveryWidget) {
    GameObject* canvas = FindWithTag("MainCanvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_NE(canvas->GetComponent<Canvas>(), nullptr);
    Transform* panel = canvas->transform().Find("Widgets Panel");
    ASSERT_NE(panel, nullptr);
    // Compares addresses, so the panel found by name has to be the very object the builder
    // returned, not a second one of the same name.
    EXPECT_EQ(&panel->gameObject(), &ui.panel->gameObject());
    GameObject& p = panel->gameObject();

    EXPECT_EQ(p.GetComponentsInChildren<Button>().size(), 1u);
    EXPECT_EQ(p.GetComponentsInChildren<Toggle>().size(), 1u);
    EXPECT_EQ(p.GetComponentsInChildren<Slider>().size(), 1u);
    EXPECT_NE(p.GetComponentInChildren<FadeInController>(), nullptr);
    UIComponentAnimation* slide = p.GetComponentInChildren<UIComponentAnimation>();
    ASSERT_NE(slide, nullptr);
    EXPECT_TRUE(slide->OnEveryEnable);

    // The flags gather over all the texts, so their order doesn't matter. The badge text counts
    // only as a direct child of the animated object, since that is what makes it move with the
    // slide.
    bool titled = false, badgeText = false;
    for (Text* t : p.GetComponentsInChildren<Text>()) {
        titled |= t->text == "Widgets";
        badgeText |= t->text == "NEW!" && t->transform().parent() == &slide->transform();
    }
    EXPECT_TRUE(titled);
    EXPECT_TRUE(badgeText);

    int sprites = 0, radial = 0;
    for (Image* img : p.GetComponentsInChildren<Image>()) {
        if (img->type == ImageType::Simple && img->sprite == sprites::Coin()) ++sprites;
        if (img->type == ImageType::Filled && img->fillMethod == FillMethod::Radial360 &&
            img->fillAmount == 0.65f)
            ++radial;
    }
    EXPECT_EQ(sprites, 1);
    EXPECT_EQ(radial, 1);
}

TEST_F(ShowcaseUiTest, ThePanelKeepsToTheLeftBelowTheStatusBarAndHoldsItsWidgets) {
    Frames(1);
    const Rect panel = ScreenRectOf(*ui.panel);
    const Rect screen(0, 0, 1280, 720);
    EXPECT_TRUE(Inside(panel, screen));
    // 30% of the 1280 pixel width puts the limit at x = 384.
    EXPECT_LE(panel.xMax(), screen.width * 0.3f);  // the street in the middle stays clear
    // Screen y grows downwards here, so yMin is the panel's top edge.
    EXPECT_GE(panel.yMin(), 110.f);                // under the HUD's top bar
    // The badge is left out on purpose: this early it is still parked outside the panel and would
    // fail the check.
    Component* widgets[] = {ui.title.Get(),   ui.sprite.Get(),      ui.filled.Get(),     ui.fading.Get(),
                            ui.caption.Get(), ui.button.Get(),      ui.counter.Get(),    ui.toggle.Get(),
                            ui.slider.Get(),  ui.sliderValue.Get(), ui.toggleState.Get()};
    for (Component* w : widgets) {
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(Inside(ScreenRectOf(*w), panel)) << w->gameObject().name();
    }
}

// The label is compared after every tap, so a press that counted twice or not at all shows at
// once. The last tap proves that only the button's own area counts.
TEST_F(ShowcaseUiTest, TappingTheButtonCountsTheClicks) {
    EXPECT_EQ(ui.counter->text, "Clicks: 0");
    Tap(*ui.button);
    EXPECT_EQ(ui.counter->text, "Clicks: 1");
    Tap(*ui.button);
    EXPECT_EQ(ui.counter->text, "Clicks: 2");
    Tap(*ui.counter);  // the read-out beside it is no button
    EXPECT_EQ(ui.counter->text, "Clicks: 2");
}

TEST_F(ShowcaseUiTest, TheToggleAndTheSliderShowTheirValues) {
    ASSERT_TRUE(ui.toggle->isOn());
    EXPECT_EQ(ui.toggleState->text, "On");
    Tap(*ui.toggle);
    EXPECT_FALSE(ui.toggle->isOn());
    EXPECT_EQ(ui.toggleState->text, "Off");

    EXPECT_EQ(ui.sliderValue->text, "50%");
    // A tap near the track's right end moves the value there.
    Frames(1);
    const Rect track = ScreenRectOf(*ui.slider);
    // Two pixels in from the right edge keeps the touch on the track while asking for nearly the
    // full value.
    const Vector2 at{track.xMax() - 2, track.center().y};
    Input::FeedTouch(4, TouchAction::Down, at);
    Frames(1);
    Input::FeedTouch(4, TouchAction::Up, at);
    Frames(1);
    EXPECT_GT(ui.slider->value(), 0.9f);
    // The expected label comes from the slider's own value, as the tap needn't land on a round
    // number. It is rounded, not cut: 0.976 must read "98%", where truncation would give "97%".
    EXPECT_EQ(ui.sliderValue->text,
              std::to_string(static_cast<int>(std::lround(ui.slider->value() * 100))) + "%");
}

// Alpha is read before any frame of the test, then partway, then after 1.2 s in all. The middle
// bounds are loose, so they prove a gradual fade without fixing its exact curve. At the end alpha
// must be exactly 1 and the controller must have switched itself off.
TEST_F(ShowcaseUiTest, TheImageFadesInToFullAlpha) {
    FadeInController* fade = ui.fading->GetComponent<FadeInController>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(ui.fading->color.a, 0.f);
    Seconds(0.5f);
    EXPECT_GT(ui.fading->color.a, 0.3f);
    EXPECT_LT(ui.fading->color.a, 0.6f);
    Seconds(0.7f);
    EXPECT_EQ(ui.fading->color.a, 1.f);
    EXPECT_FALSE(fade->enabled());
}

// Follows the badge through its delay and its slide: parked at first, still parked after half a
// second, and exactly on its target a second later. Positions are compared in anchored
// coordinates, while the checks against the panel and title use screen rectangles.
TEST_F(ShowcaseUiTest, TheBadgeSlidesFromBehindTheEdgeToItsPlaceInTheTitleBar) {
    const Vector2 start = BadgePos();
    EXPECT_EQ(start, Vector2(ui.badge->startPos.x, ui.badge->startPos.y));
    Frames(1);
    // Parked past the panel's right edge, where the panel's mask hides it.
    EXPECT_GE(ScreenRectOf(*ui.badge).xMin(), ScreenRectOf(*ui.panel).xMax());
    Seconds(0.5f);
    EXPECT_EQ(BadgePos(), start);  // still waiting
    Seconds(1.f);
    EXPECT_EQ(BadgePos(), Vector2(ui.badge->moveToPos.x, ui.badge->moveToPos.y));
    Frames(1);
    EXPECT_TRUE(Inside(ScreenRectOf(*ui.badge), ScreenRectOf(*ui.panel)));
    EXPECT_GE(ScreenRectOf(*ui.badge).xMin(), ScreenRectOf(*ui.title).xMax());  // clear of the title
}

TEST_F(ShowcaseUiTest, BothEffectsReplayEveryFewSeconds) {
    Seconds(2.f);
    // Both effects must have finished their first run here. Otherwise the low alpha and the start
    // position checked below could be that first run and not a replay.
    ASSERT_EQ(ui.fading->color.a, 1.f);
    ASSERT_NE(BadgePos(), Vector2(ui.badge->startPos.x, ui.badge->startPos.y));
    // With the 2 s already run, this stops about 0.1 s after the replay is due: the fade has
    // barely begun and the badge is still waiting. The 1.5 s that follow are enough for both to
    // finish again.
    Seconds(kShowcaseReplaySeconds - 2.f + 0.1f);
    EXPECT_LT(ui.fading->color.a, 0.2f);
    EXPECT_EQ(BadgePos(), Vector2(ui.badge->startPos.x, ui.badge->startPos.y));
    Seconds(1.5f);
    EXPECT_EQ(ui.fading->color.a, 1.f);
    EXPECT_EQ(BadgePos(), Vector2(ui.badge->moveToPos.x, ui.badge->moveToPos.y));
}

}  // namespace
}  // namespace sky
