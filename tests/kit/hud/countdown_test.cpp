/*
 * Drives the pop-in animation of the race countdown text frame by frame, and separately scans the
 * pixels of the HUD icons. The countdown tests share pointers taken from the HUD after the fixture
 * has built it, and two helpers compare the text's position, scale and alpha with the animation's
 * start and rest values. MoveObject begins a run, frames carry it forward, and ResetPosition puts
 * the text back at its start. The icon test needs no HUD and reads alpha straight from the texture
 * data.
 */
#include <algorithm>
#include <set>

#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "hud_fixture.h"
#include "kit/hud/hud_icons.h"
#include "kit/hud/pop_in_animation.h"

using namespace sky;
using namespace sky::kit;
using sky::test::HudFixture;

namespace {

class CountdownTest : public HudFixture {
protected:
    void SetUp() override {
        // Builds the HUD, so it has to run before the pointers below are taken from it.
        HudFixture::SetUp();
        text = hud->racingStartTime.Get();
        pop = hud->racingStartAnimation.Get();
        rect = &RectTransform::Of(text->gameObject());
        group = text->gameObject().GetComponent<CanvasGroup>();
    }
    float scale() const { return text->transform().localScale().x; }
    void ExpectAtRest() {
        EXPECT_EQ(rect->anchoredPosition(), pop->restPosition);
        EXPECT_FLOAT_EQ(scale(), 1.f);
        EXPECT_FLOAT_EQ(group->alpha, 1.f);
    }
    void ExpectAtStart() {
        EXPECT_EQ(rect->anchoredPosition(), pop->restPosition + pop->startOffset);
        EXPECT_FLOAT_EQ(scale(), pop->startScale);
        EXPECT_FLOAT_EQ(group->alpha, 0.f);
    }

    Text* text = nullptr;
    PopInAnimation* pop = nullptr;
    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
};

TEST_F(CountdownTest, WaitsOutOfSightAndLetsTouchesThrough) {
    ASSERT_NE(text, nullptr);
    ASSERT_NE(pop, nullptr);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(text->name(), "racingStartTime");
    ExpectAtStart();
    // Being invisible does not by itself say that touches pass through, so this is checked apart
    // from the alpha.
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(pop->isPlaying());
}

TEST_F(CountdownTest, PopsInOvershootsAndSettlesAtItsPlace) {
    text->text = "3";
    pop->MoveObject();
    EXPECT_TRUE(pop->isPlaying());
    // Both begin far above what the animation should reach, so the first frame's sample replaces
    // them.
    float smallest = 10, lowest = 1e9f;
    bool grewBack = false;
    float last = scale();
    // Runs 0.1 s past the duration so that the animation has finished before the checks below.
    for (float t = 0; t < pop->duration + 0.1f; t += frameTime) {
        Frames(1);
        smallest = std::min(smallest, scale());
        lowest = std::min(lowest, rect->anchoredPosition().y);
        grewBack = grewBack || scale() > last;
        last = scale();
    }
    EXPECT_LT(smallest, 0.98f) << "the pop overshoots below full size";
    EXPECT_TRUE(grewBack) << "and comes back to it";
    EXPECT_LT(lowest, pop->restPosition.y) << "and drops a little past its place";
    EXPECT_FALSE(pop->isPlaying());
    ExpectAtRest();
    Frames(30);
    ExpectAtRest();
}

TEST_F(CountdownTest, ResetMidwayGoesBackAndStays) {
    pop->MoveObject();
    Frames(6);
    // Without this, a text that never moved would pass the reset check for nothing.
    ASSERT_NE(rect->anchoredPosition(), pop->restPosition + pop->startOffset);
    pop->ResetPosition();
    ExpectAtStart();
    // A run that the reset had only paused would show itself in these frames.
    Frames(40);
    ExpectAtStart();
    EXPECT_FALSE(pop->isPlaying());
}

TEST_F(CountdownTest, TheRaceCountdownEndsEachValueAtRest) {
    // 3, 2, 1, GO one second apart, each put back before the next, and put away after GO.
    for (const char* value : {"3", "2", "1", "GO"}) {
        pop->ResetPosition();
        text->text = value;
        pop->MoveObject();
        Seconds(1);
        ExpectAtRest();
        EXPECT_EQ(text->text, value);
    }
    pop->ResetPosition();
    Seconds(0.5f);
    ExpectAtStart();
}

TEST(HudIcons, EveryIconIsADistinctShapeInsideItsCell) {
    std::set<std::vector<uint8_t>> seen;
    for (int i = 0; i < static_cast<int>(HudIcon::Count); ++i) {
        const Sprite* s = HudIconSprite(static_cast<HudIcon>(i));
        ASSERT_NE(s, nullptr) << i;
        const TextureData* tex = TextureRegistry::Get(s->texture);
        ASSERT_NE(tex, nullptr);
        const int x0 = static_cast<int>(s->rect.x), y0 = static_cast<int>(s->rect.y);
        const int w = static_cast<int>(s->rect.width), h = static_cast<int>(s->rect.height);
        std::vector<uint8_t> alpha;
        int covered = 0, border = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows are tex->width pixels long, with four bytes a pixel and alpha last: at
                // width 256, pixel (2, 1) is byte (1 * 256 + 2) * 4 + 3 = 1035.
                const uint8_t a = tex->rgba[(static_cast<size_t>(y0 + y) * static_cast<size_t>(tex->width) +
                                             static_cast<size_t>(x0 + x)) *
                                                4 +
                                            3];
                alpha.push_back(a);
                covered += a > 127;
                if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) && a > 0) ++border;
            }
        // In a 64 by 64 cell of 4096 pixels, the bounds below allow 164 to 2867 covered ones.
        const float share = static_cast<float>(covered) / static_cast<float>(w * h);
        EXPECT_GT(share, 0.04f) << "icon " << i << " is nearly empty";
        EXPECT_LT(share, 0.7f) << "icon " << i << " fills its cell";
        EXPECT_EQ(border, 0) << "icon " << i << " touches its cell's edge and would bleed into the next";
        // insert gives false when an equal alpha list is already there, so icons that differ in
        // colour alone count as repeats.
        EXPECT_TRUE(seen.insert(alpha).second) << "icon " << i << " repeats another";
    }
    EXPECT_EQ(HudIconSprite(HudIcon::Count), nullptr);
}

}  // namespace
