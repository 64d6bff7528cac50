/*
 * Covers tweens on UI objects: anchored position, group alpha, and image and text colours. The
 * first tests start tweens directly through Tween, the last two through the PositionTween and
 * AlphaTween components. SetUp makes one canvas and Element hangs new objects under it, so a test
 * just adds the component it wants to animate. What matters here is which property a tween writes
 * and that the value stays valid when an ease overshoots.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "kit/tween/tween.h"
#include "kit/tween/tween_components.h"
#include "support/engine_fixture.h"

using namespace sky;
using namespace sky::kit;
using sky::test::EngineFixture;

namespace {

class TweenUiTest : public EngineFixture {
protected:
    GameObject* canvas = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        canvas = Make("MainCanvas");
        canvas->AddComponent<Canvas>();
    }
    GameObject* Element(const char* name) {
        GameObject* go = Make(name, &canvas->transform());
        RectTransform::Of(*go);
        return go;
    }
};

TEST_F(TweenUiTest, AnchoredPositionSlidesWithDelayAndEase) {
    GameObject* go = Element("panel");
    RectTransform& rect = RectTransform::Of(*go);
    rect.SetAnchoredPosition({-500, 0});
    Tween::AnchoredPosition(rect, {0, 0}, 0.5f).SetDelay(0.25f).SetEase(Ease::OutBack);
    Seconds(0.25f);
    EXPECT_EQ(rect.anchoredPosition(), Vector2(-500, 0));
    // Starts below the panel's own -500, so the first frame already replaces it.
    float peak = -1000;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        peak = std::max(peak, rect.anchoredPosition().x);
    }
    // OutBack peaks near 1.1, which is -500 + 1.1 * 500 = 50 past the start of the scale; 20
    // leaves room for frames that miss the peak.
    EXPECT_GT(peak, 20.f);  // about 10 % of the way past the anchor
    EXPECT_EQ(rect.anchoredPosition(), Vector2(0, 0));
}

TEST_F(TweenUiTest, GroupAlphaStaysInRangeWhenTheEaseOvershoots) {
    GameObject* go = Element("group");
    auto* group = go->AddComponent<CanvasGroup>();
    group->alpha = 0;
    float high = 0;
    Tween::Alpha(*group, 1.f, 1.f).SetEase(Ease::OutElastic);
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        high = std::max(high, group->alpha);
    }
    // OutElastic reaches about 1.25 a tenth of the way in. Equality with 1 shows both that the top
    // was reached early or late and that no frame went above it.
    EXPECT_EQ(high, 1.f);
    EXPECT_EQ(group->alpha, 1.f);
}

TEST_F(TweenUiTest, ImageAndTextColours) {
    auto* image = Element("image")->AddComponent<Image>();
    auto* text = Element("text")->AddComponent<Text>();
    image->color = Color(0, 0, 0, 1);
    text->color = Color(1, 1, 1, 1);
    Tween::ImageColor(*image, Color(1, 0.5f, 0.25f, 0.5f), 1.f);
    // Half as long as the image tween: after 0.5 s the text is finished while the image is
    // half-way, its green at 0.25.
    Tween::Alpha(*text, 0.f, 0.5f);
    Seconds(0.5f);
    EXPECT_NEAR(image->color.g, 0.25f, 0.01f);
    // Red, green and blue keep their values; Alpha changes the last channel alone.
    EXPECT_EQ(text->color, Color(1, 1, 1, 0));
    Seconds(0.5f);
    EXPECT_EQ(image->color, Color(1, 0.5f, 0.25f, 0.5f));
}

TEST_F(TweenUiTest, DestroyingTheTargetComponentAloneEndsItsTween) {
    GameObject* go = Element("group");
    auto* group = go->AddComponent<CanvasGroup>();
    Tween tw = Tween::Alpha(*group, 0.f, 1.f);
    Seconds(0.5f);
    Destroy(group);  // the object stays; only the component goes
    // Longer than the half second the tween had left, so a step on the destroyed component would
    // have come due.
    Seconds(1.f);
    EXPECT_FALSE(tw.IsActive());
    EXPECT_EQ(go->GetComponent<CanvasGroup>(), nullptr);
}

TEST_F(TweenUiTest, PositionTweenMovesTheAnchoredPositionOfAUiObject) {
    GameObject* go = Element("taskDesPanel");
    PositionTween* tw;
    {
        Engine::BuildScope build;
        tw = go->AddComponent<PositionTween>();
        tw->from = {0, -300, 0};
        tw->to = {0, 0, 0};
        tw->duration = 0.5f;
        tw->SetEnabled(false);
    }
    tw->PlayForward();
    Seconds(0.5f);
    // The same from and to fields that move a plain transform set the anchored position here, with
    // z dropped.
    EXPECT_EQ(RectTransform::Of(*go).anchoredPosition(), Vector2(0, 0));
    tw->PlayReverse();
    Seconds(0.5f);
    EXPECT_EQ(RectTransform::Of(*go).anchoredPosition(), Vector2(0, -300));
}

TEST_F(TweenUiTest, AlphaTweenPrefersTheGroupThenTheGraphic) {
    GameObject* grouped = Element("grouped");
    auto* group = grouped->AddComponent<CanvasGroup>();
    auto* groupedImage = grouped->AddComponent<Image>();
    GameObject* plain = Element("plain");
    auto* image = plain->AddComponent<Image>();
    // Both objects get the same tween, so a different outcome can come just from the CanvasGroup
    // on the first.
    for (GameObject* go : {grouped, plain}) {
        auto* tw = go->AddComponent<AlphaTween>();
        tw->from = 1;
        tw->to = 0.25f;
        tw->duration = 0.5f;
    }
    Seconds(0.5f);
    EXPECT_EQ(group->alpha, 0.25f);
    // The image under the group keeps its own alpha; fading both would dim it twice.
    EXPECT_EQ(groupedImage->color.a, 1.f);
    EXPECT_EQ(image->color.a, 0.25f);
}

}  // namespace
