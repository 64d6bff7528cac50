/*
 * Runs the fade-in, fade-out and fader components on a small canvas and checks the graphic's
 * colour as frames go by. The fixture builds an object with a graphic and these components, both
 * fades switched off. A test then enables a fade, directly or through the fader, and the fade
 * takes its first step at once and later ones with the game's scaled time. A frame has to run
 * before a fade starts, since that first step needs a known frame time. The expected values rest
 * on 60 frames a second.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/fade_controller.h"
#include "game/ui/fade_in_controller.h"
#include "game/ui/fade_out_controller.h"
#include "support/engine_fixture.h"

using namespace sky;
using sky::test::EngineFixture;

namespace {

class FadesTest : public EngineFixture {
protected:
    GameObject* canvas = nullptr;

    void SetUp() override {
        EngineFixture::SetUp();
        canvas = Make("MainCanvas");
        canvas->AddComponent<Canvas>();
        Frames(1);  // a running game: the frame time is known when a fade starts
    }

    // A UI element with a graphic and the fade components, disabled the way a scene sets them up.
    template <class G>
    GameObject* Element(const Color& color, G** graphic) {
        // Nothing starts before the scope ends, and by then the colour is set and both fades are
        // off; otherwise they could run before a test asks for them.
        Engine::BuildScope build;
        GameObject* go = Make("fader", &canvas->transform());
        RectTransform::Of(*go);
        *graphic = go->AddComponent<G>();
        (*graphic)->color = color;
        go->AddComponent<FadeInController>()->SetEnabled(false);
        go->AddComponent<FadeOutController>()->SetEnabled(false);
        go->AddComponent<FadeController>();
        return go;
    }
};

TEST_F(FadesTest, ImageFadesInToItsOwnColourInAboutOnePointOneSecondsThenSwitchesOff) {
    Image* image;
    GameObject* go = Element(Color(1, 0.5f, 0, 1), &image);
    auto* fade = go->GetComponent<FadeInController>();
    fade->SetEnabled(true);
    EXPECT_EQ(fade->image.Get(), image);
    // The target is the alpha the graphic had before the fade cleared it.
    EXPECT_EQ(fade->targetAlpha, 1.f);
    EXPECT_LT(image->color.a, 0.02f);  // transparent at once (one step taken)
    EXPECT_EQ(image->color.r, 1.f);
    EXPECT_EQ(image->color.g, 0.5f);

    Seconds(1.f);
    // The values fit a rise of 0.9 a second, or 0.015 a frame. With the step taken on enabling,
    // one second makes 61 steps: 61 * 0.015 = 0.915. Six more give 67 * 0.015 = 1.005, which is
    // held at 1.
    EXPECT_NEAR(image->color.a, 0.915f, 0.005f);
    EXPECT_TRUE(fade->enabled());
    Frames(6);  // 1.1 s: opaque
    EXPECT_EQ(image->color, Color(1, 0.5f, 0, 1));
    EXPECT_TRUE(fade->enabled());
    Frames(1);  // and off one frame later
    EXPECT_FALSE(fade->enabled());
    EXPECT_EQ(image->color, Color(1, 0.5f, 0, 1));

    // Enabling it again starts over from transparent.
    fade->SetEnabled(true);
    EXPECT_LT(image->color.a, 0.02f);
}

TEST_F(FadesTest, TextFadesInToItsOwnAlphaAndStaysEnabled) {
    Text* text;
    GameObject* go = Element(Color(0.2f, 0.4f, 0.6f, 0.6f), &text);
    auto* fade = go->GetComponent<FadeInController>();
    fade->SetEnabled(true);
    EXPECT_FALSE(fade->image);
    EXPECT_EQ(fade->text.Get(), text);
    EXPECT_EQ(fade->targetAlpha, 0.6f);
    EXPECT_LT(text->color.a, 0.02f);
    Seconds(0.5f);
    // 31 steps of 0.015 make 0.465; 0.6 is reached after 40 steps and must not be overshot.
    EXPECT_NEAR(text->color.a, 0.465f, 0.005f);
    Seconds(0.5f);
    EXPECT_EQ(text->color, Color(0.2f, 0.4f, 0.6f, 0.6f));
    Seconds(1.f);
    EXPECT_EQ(text->color.a, 0.6f);
    EXPECT_TRUE(fade->enabled());
    EXPECT_EQ(fade->RoutineCount(), 0u);  // the fade itself has ended
}

TEST_F(FadesTest, FadeOutTurnsTheCoverBlackAndEndsAtExactlyZeroAfterTwoSeconds) {
    Image* image;
    GameObject* go = Element(Color(1, 0, 0, 0.3f), &image);
    auto* fade = go->GetComponent<FadeOutController>();
    fade->SetEnabled(true);
    // The graphic's own red and its alpha of 0.3 are both replaced: the cover starts black and
    // almost opaque.
    EXPECT_EQ(image->color.r, 0.f);
    EXPECT_GT(image->color.a, 0.99f);
    Seconds(1.f);
    // Alpha falls by 0.5 a second, so 1.9 s still leaves about 0.04, and at 2 s the extra first
    // step must not take it below 0.
    EXPECT_NEAR(image->color.a, 0.5f, 0.01f);
    Seconds(0.9f);
    EXPECT_GT(image->color.a, 0.f);
    EXPECT_TRUE(fade->enabled());
    Seconds(0.1f);
    EXPECT_EQ(image->color, Color(0, 0, 0, 0));
    Frames(1);  // it sees the 0 on its next step and switches off
    EXPECT_FALSE(fade->enabled());
    EXPECT_EQ(image->color, Color(0, 0, 0, 0));
}

TEST_F(FadesTest, FadesStandStillAtTimeScaleZero) {
    Image* cover;
    Text* label;
    GameObject* a = Element(Color::White(), &cover);
    GameObject* b = Element(Color::White(), &label);
    Time::SetTimeScale(0);
    // Without this frame the step taken on enabling could still use the length of an unpaused one
    // and move both alphas.
    Frames(1);  // the game is paused
    a->GetComponent<FadeOutController>()->SetEnabled(true);
    b->GetComponent<FadeInController>()->SetEnabled(true);
    Seconds(3.f);
    EXPECT_EQ(cover->color, Color(0, 0, 0, 1));
    EXPECT_EQ(label->color.a, 0.f);
    EXPECT_TRUE(a->GetComponent<FadeOutController>()->enabled());
    Time::SetTimeScale(1);
    Seconds(2.1f);
    EXPECT_EQ(cover->color.a, 0.f);
    EXPECT_EQ(label->color.a, 1.f);
}

TEST_F(FadesTest, DeactivatingTheObjectStopsTheFadeAndReactivatingRestartsIt) {
    Image* image;
    GameObject* go = Element(Color::White(), &image);
    go->GetComponent<FadeInController>()->SetEnabled(true);
    Seconds(0.5f);
    go->SetActive(false);
    const float held = image->color.a;
    Seconds(1.f);
    EXPECT_EQ(image->color.a, held);
    go->SetActive(true);
    EXPECT_LT(image->color.a, 0.02f);
    Seconds(1.2f);
    // Full alpha shows that the restart did not take the half-faded value, about 0.465, as its new
    // target.
    EXPECT_EQ(image->color.a, 1.f);
    EXPECT_FALSE(go->GetComponent<FadeInController>()->enabled());
}

TEST_F(FadesTest, ScreenFaderDarkensThenReopens) {
    Image* cover;
    GameObject* go = Element(Color::Black(), &cover);
    auto* fader = go->GetComponent<FadeController>();
    // The names refer to the cover: fading it in darkens the screen, fading it out shows the scene
    // again.
    fader->FadeIn();
    EXPECT_TRUE(go->GetComponent<FadeInController>()->enabled());
    Seconds(3.f);
    EXPECT_EQ(cover->color, Color(0, 0, 0, 1));
    EXPECT_FALSE(go->GetComponent<FadeInController>()->enabled());
    fader->FadeOut();
    EXPECT_TRUE(go->GetComponent<FadeOutController>()->enabled());
    Seconds(2.f);
    EXPECT_EQ(cover->color.a, 0.f);
    Frames(1);
    EXPECT_FALSE(go->GetComponent<FadeOutController>()->enabled());

    // A fader without the fade components does nothing.
    GameObject* bare = Make("bare", &canvas->transform());
    bare->AddComponent<FadeController>()->FadeIn();
    bare->GetComponent<FadeController>()->FadeOut();
    Frames(1);
}

}  // namespace
