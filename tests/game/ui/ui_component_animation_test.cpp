/*
 * Checks how a UI element jumps to a start position, slides to a target and fades through its
 * CanvasGroup. Build makes the element with its animation disabled, and each test then enables it,
 * which causes the jump. The slide follows by itself after a wait when OnEveryEnable is set;
 * otherwise the test calls MoveObject. Time advances only through Frames and Seconds, so the
 * positions and alpha read in between show exact stages of the movement.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_component_animation.h"
#include "support/engine_fixture.h"

using namespace sky;
using sky::test::EngineFixture;

namespace {

class UIComponentAnimationTest : public EngineFixture {
protected:
    GameObject* canvas = nullptr;
    GameObject* element = nullptr;
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    UIComponentAnimation* anim = nullptr;

    void SetUp() override {
        EngineFixture::SetUp();
        canvas = Make("MainCanvas");
        canvas->AddComponent<Canvas>();
        Frames(1);
    }

    // The countdown text of a race: starts off, slides from below to the middle.
    void Build(bool onEveryEnable, float startWait, bool fade) {
        Engine::BuildScope build;
        element = Make("racingStartTime", &canvas->transform());
        rect = &RectTransform::Of(*element);
        // Neither the start nor the target, so finding (0, -200) after enabling proves that the
        // jump took place.
        rect->SetAnchoredPosition({300, 300});
        group = element->AddComponent<CanvasGroup>();
        anim = element->AddComponent<UIComponentAnimation>();
        anim->startPos = {0, -200, 0};
        anim->moveToPos = {0, 0, 0};
        anim->OnEveryEnable = onEveryEnable;
        anim->startWait = startWait;
        anim->fadeAnimation = fade;
        // The jump belongs to the enabling, so the component is left off for each test to choose
        // that moment.
        anim->SetEnabled(false);
    }
    Vector2 Pos() const { return rect->anchoredPosition(); }
};

TEST_F(UIComponentAnimationTest, OnEveryEnableJumpsToTheStartAndSlidesAfterTheWait) {
    Build(true, 0.5f, false);
    anim->SetEnabled(true);
    EXPECT_EQ(Pos(), Vector2(0, -200));
    Seconds(0.45f);
    EXPECT_EQ(Pos(), Vector2(0, -200));
    Seconds(0.05f);  // the slide is called now and moves from the next frame
    EXPECT_EQ(Pos(), Vector2(0, -200));
    Frames(1);
    EXPECT_GT(Pos().y, -200.f);
    // Below any position on the path, so the first frame already replaces it.
    float peak = -1000;
    for (int i = 0; i < 5; ++i) {
        Frames(1);
        peak = std::max(peak, Pos().y);
    }
    EXPECT_GT(peak, 0.f);  // the back-out ease overshoots the target, then settles on it
    EXPECT_EQ(Pos(), Vector2(0, 0));

    // Enabled again: back to the start, and the slide follows again.
    anim->SetEnabled(false);
    anim->SetEnabled(true);
    EXPECT_EQ(Pos(), Vector2(0, -200));
    // Long enough for the wait of 0.5 s and the short slide after it.
    Seconds(0.7f);
    EXPECT_EQ(Pos(), Vector2(0, 0));
}

TEST_F(UIComponentAnimationTest, WithoutOnEveryEnableItOnlyJumps) {
    Build(false, 0.5f, false);
    anim->SetEnabled(true);
    EXPECT_EQ(Pos(), Vector2(0, -200));
    // Four times the wait of 0.5 s: without OnEveryEnable the wait starts nothing.
    Seconds(2.f);
    EXPECT_EQ(Pos(), Vector2(0, -200));
    anim->MoveObject();  // the race countdown plays it by hand
    Seconds(0.1f);
    EXPECT_EQ(Pos(), Vector2(0, 0));
}

TEST_F(UIComponentAnimationTest, ResetAfterAFadingSlideShowsItFullyAtTheStart) {
    Build(false, 0, true);
    anim->SetEnabled(true);
    anim->MoveObject();
    // Halfway through the slide the alpha lies between 1 and 0; at its end, 0.05 s later, the
    // element is at the target and invisible.
    Seconds(0.05f);
    EXPECT_GT(group->alpha, 0.f);
    EXPECT_LT(group->alpha, 1.f);
    Seconds(0.05f);
    EXPECT_EQ(Pos(), Vector2(0, 0));
    EXPECT_EQ(group->alpha, 0.f);
    // The reset must restore both position and alpha at once, since a faded element would return
    // to the start unseen.
    anim->ResetPosition();
    EXPECT_EQ(Pos(), Vector2(0, -200));
    EXPECT_EQ(group->alpha, 1.f);
    Seconds(0.5f);  // nothing left running to undo the reset
    EXPECT_EQ(Pos(), Vector2(0, -200));
    EXPECT_EQ(group->alpha, 1.f);
}

TEST_F(UIComponentAnimationTest, FadeAloneLeavesThePositionAndWithoutAGroupDoesNothing) {
    Build(false, 0, false);
    anim->SetEnabled(true);
    anim->FadeObject();
    Seconds(0.1f);
    EXPECT_EQ(group->alpha, 0.f);
    EXPECT_EQ(Pos(), Vector2(0, -200));

    // This element has no CanvasGroup: asking for a fade must neither fail nor hold up the slide
    // to (10, 20).
    GameObject* plain = Make("plain", &canvas->transform());
    RectTransform::Of(*plain);
    auto* a = plain->AddComponent<UIComponentAnimation>();
    a->fadeAnimation = true;
    a->moveToPos = {10, 20, 0};
    a->MoveObject();
    Seconds(0.1f);
    EXPECT_EQ(RectTransform::Of(*plain).anchoredPosition(), Vector2(10, 20));
}

TEST_F(UIComponentAnimationTest, TheSlideRunsToItsEndWhenTheComponentIsDisabledAndCarriesZ) {
    Build(false, 0, false);
    anim->moveToPos = {40, 80, -5};
    // The value acts as the length of the slide in seconds: 0.1 s enabled and 0.4 s disabled add
    // up to its end.
    anim->speed = 0.5f;
    anim->SetEnabled(true);
    anim->MoveObject();
    Seconds(0.1f);
    anim->SetEnabled(false);
    Seconds(0.4f);
    EXPECT_EQ(Pos(), Vector2(40, 80));
    // The anchored position holds only x and y, so the depth is read from the local position.
    EXPECT_EQ(element->transform().localPosition().z, -5.f);
}

}  // namespace
