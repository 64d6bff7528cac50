/*
 * Checks that the describe-and-build helpers turn a description into the right components, colours
 * and layout, and that the results behave properly under real clicks. The first tests build a
 * control and compare its fields with the theme, so a change of theme colours does not break them.
 * The last two run a frame to get the rects laid out, then click at screen points and count which
 * handlers ran. Those handlers capture local counters by reference, so they are valid only within
 * their test.
 */
#include "engine/ui/ui_kit.h"

#include "ui_fixture.h"

using namespace sky;
using sky::test::Near;
using sky::test::UiFixture;

namespace {

using UiKitTest = UiFixture;

// Gives null for a control built without a caption, which the caption test relies on.
Text* CaptionOf(Component* c) { return c->gameObject().GetComponentInChildren<Text>(true); }

TEST_F(UiKitTest, ButtonTakesItsLookFromTheStyle) {
    struct Case {
        ui::Style style;
        std::optional<Color> face;  // set: overrides the style's
    };
    // Only Promo brings a face colour of its own; the others leave it empty and must show the one
    // from the theme.
    const Case cases[] = {
        {ui::Style::Primary, {}}, {ui::Style::Secondary, {}}, {ui::Style::Danger, {}},
        {ui::Style::Ghost, {}},   {ui::Style::Glass, {}},     {ui::Style::Promo, Color(0.1f, 0.2f, 0.3f, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        const ui::ButtonLook& look = ui::kTheme.button(c.style);
        Button* b = ui::Button(root(), {.name = "B",
                                        .text = "Go",
                                        .style = c.style,
                                        .size = {200, 60},
                                        .anchor = ui::kBottomRight,
                                        .pos = {-120, 50},
                                        .fontSize = 22,
                                        .color = c.face});
        auto* face = b->GetComponent<Image>();
        ASSERT_TRUE(face);
        // For Promo this expects the given 0.1, 0.2, 0.3; for the rest value_or falls back to the
        // look's face.
        EXPECT_EQ(face->color, c.face.value_or(look.face));
        EXPECT_EQ(b->colors.normalColor, look.colors.normalColor);
        EXPECT_EQ(b->colors.pressedColor, look.colors.pressedColor);
        // The state colours act on the target graphic, so it has to be the button's own face for a
        // press to be seen.
        EXPECT_EQ(b->targetGraphic.Get(), face);
        EXPECT_TRUE(face->raycastTarget);
        RectTransform& rt = b->rectTransform();
        EXPECT_EQ(rt.anchorMin(), ui::kBottomRight);
        EXPECT_EQ(rt.anchorMax(), ui::kBottomRight);
        EXPECT_TRUE(Near(rt.anchoredPosition(), {-120, 50}));
        EXPECT_TRUE(Near(rt.sizeDelta(), {200, 60}));
        Text* caption = CaptionOf(b);
        ASSERT_TRUE(caption);
        EXPECT_EQ(caption->text, "Go");
        EXPECT_EQ(caption->color, look.text);
        EXPECT_EQ(caption->fontSize, 22);
        EXPECT_EQ(caption->fontStyle, FontStyle::Bold);
        // The caption lies over the whole face, so it must not take the touch in place of the
        // button.
        EXPECT_FALSE(caption->raycastTarget);
        EXPECT_EQ(caption->rectTransform().rect().size(), rt.rect().size())
            << "the caption covers the button";
    }
    // The looks that tell choices apart must differ.
    EXPECT_NE(ui::kTheme.button(ui::Style::Primary).face, ui::kTheme.button(ui::Style::Secondary).face);
    // Positive is not among the cases above and is checked only here.
    EXPECT_NE(ui::kTheme.button(ui::Style::Positive).face, ui::kTheme.button(ui::Style::Danger).face);
}

TEST_F(UiKitTest, ButtonCaptionOnlyWhenAsked) {
    Button* bare = ui::Button(root(), {.name = "Bare", .round = true});
    // Asks for a caption without giving its text, for a button whose words are set later; the Text
    // exists but is empty.
    Button* later = ui::Button(root(), {.name = "Later", .captioned = true});
    EXPECT_EQ(CaptionOf(bare), nullptr);
    EXPECT_EQ(bare->GetComponent<Image>()->sprite, sprites::Circle());
    ASSERT_TRUE(CaptionOf(later));
    EXPECT_EQ(CaptionOf(later)->text, "");
    EXPECT_EQ(later->GetComponent<Image>()->sprite, sprites::RoundedRect());
}

TEST_F(UiKitTest, LabelAndImageFieldsLand) {
    // With bestFit on, fontSize becomes the largest size tried and minSize the smallest, so this
    // label may be drawn at anything from 12 to 40.
    Text* t = ui::Label(root(), {.name = "Score",
                                 .text = "1200",
                                 .fontSize = 40,
                                 .fontStyle = FontStyle::Italic,
                                 .color = ui::kTheme.palette.amber,
                                 .align = TextAnchor::MiddleRight,
                                 .size = {300, 50},
                                 .anchor = ui::kTopRight,
                                 .pos = {-10, -10},
                                 .pivot = {1, 1},
                                 .wrap = true,
                                 .bestFit = true,
                                 .minSize = 12});
    EXPECT_EQ(t->gameObject().name(), "Score");
    EXPECT_EQ(t->text, "1200");
    EXPECT_EQ(t->color, ui::kTheme.palette.amber);
    EXPECT_EQ(t->alignment, TextAnchor::MiddleRight);
    EXPECT_EQ(t->horizontalOverflow, HorizontalWrapMode::Wrap);
    EXPECT_TRUE(t->resizeTextForBestFit);
    EXPECT_EQ(t->resizeTextMinSize, 12);
    EXPECT_EQ(t->resizeTextMaxSize, 40);
    EXPECT_EQ(t->rectTransform().pivot(), Vector2(1, 1));
    EXPECT_FALSE(t->raycastTarget);
    // A label that does not ask for wrapping stays on one line and may run past its box.
    EXPECT_EQ(ui::Label(root(), {.text = "x"})->horizontalOverflow, HorizontalWrapMode::Overflow);

    // Giving a fill is enough to make the image a radial gauge that starts at the top; here a
    // quarter of it runs anticlockwise, and turn is the rotation about z in degrees.
    Image* gauge = ui::Image(root(), {.sprite = sprites::Circle(),
                                      .size = {80, 80},
                                      .preserveAspect = true,
                                      .turn = 90,
                                      .fill = ui::FillDesc{.amount = 0.25f, .clockwise = false}});
    EXPECT_EQ(gauge->type, ImageType::Filled);
    EXPECT_EQ(gauge->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(gauge->fillOrigin, fill_origin::RadialTop);
    EXPECT_EQ(gauge->fillAmount, 0.25f);
    EXPECT_FALSE(gauge->fillClockwise);
    EXPECT_TRUE(gauge->preserveAspect);
    EXPECT_NEAR(gauge->transform().localEulerAngles().z, 90, 1e-3f);
    EXPECT_FALSE(gauge->raycastTarget);
    // Stretching puts the upper anchor in the parent's far corner, so the panel follows the
    // parent's size.
    Image* panel = ui::Panel(root(), {.stretch = true});
    EXPECT_EQ(panel->type, ImageType::Sliced);
    EXPECT_EQ(panel->color, ui::kTheme.palette.glass);
    EXPECT_EQ(panel->rectTransform().anchorMax(), Vector2(1, 1));
}

TEST_F(UiKitTest, DecorationLetsTouchesThroughToTheControlUnderIt) {
    int clicks = 0;
    // Made first and so drawn lowest; the panel, icon and label that follow are stacked over its
    // centre, where the click lands. A single one of them taking touches would leave the count at
    // 0.
    Button* under = ui::Button(root(), {.name = "Under", .size = {200, 100}, .onClick = [&] { ++clicks; }});
    ui::Panel(root(), {.name = "Glass", .size = {300, 150}});
    ui::Image(root(), {.name = "Icon", .sprite = sprites::Star(), .size = {60, 60}});
    ui::Label(root(), {.text = "over the button"});
    Frames(1);
    Click(CentreOf(under));
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiKitTest, PopupWiresItsButtonsAndCoversWhatIsBehind) {
    int behind = 0, yes = 0, no = 0;
    // As large as the 1280x720 canvas, so a touch that the pop-up lets through is counted here
    // wherever it lands.
    Button* game = ui::Button(root(), {.name = "Game", .size = {1280, 720}, .onClick = [&] { ++behind; }});
    ui::PopupParts p = ui::Popup(
        root(),
        {.name = "Ask",
         .title = "Sure?",
         .body = "Really quit the mission?",
         .accent = ui::kTheme.palette.red,
         .buttons = {
             {.name = "Yes", .text = "YES", .pos = {-140, -112}, .onClick = [&] { ++yes; }},
             {.name = "No", .text = "NO", .style = ui::Style::Secondary, .pos = {140, -112}, .onClick = [&] {
                  ++no;
              }}}});
    ASSERT_EQ(p.buttons.size(), 2u);
    EXPECT_FALSE(p.root->activeSelf()) << "built hidden";
    EXPECT_EQ(p.title->text, "Sure?");
    EXPECT_EQ(p.title->color, ui::kTheme.palette.red);
    EXPECT_EQ(p.body->text, "Really quit the mission?");
    EXPECT_EQ(p.body->horizontalOverflow, HorizontalWrapMode::Wrap);
    EXPECT_EQ(p.root->GetComponent<Image>()->color, ui::kTheme.popup(ui::PopupStyle::Modal).backdrop);
    EXPECT_EQ(p.buttons[1]->GetComponent<Image>()->color, ui::kTheme.button(ui::Style::Secondary).face);

    Frames(1);
    // Shows that the game button works at all; without this, a count that stays put later on would
    // prove nothing.
    Click(CentreOf(game));
    EXPECT_EQ(behind, 1) << "hidden, the pop-up takes nothing";

    p.root->SetActive(true);
    // The pop-up was hidden until now, so a frame has to lay it out before CentreOf can read its
    // rects.
    Frames(1);
    // Buttons come back in the order they were described, so index 1 is No. Pressing it does not
    // close the pop-up, which is why Yes can still be clicked afterwards.
    Click(CentreOf(p.buttons[1]));
    Click(CentreOf(p.buttons[0]));
    // The screen is the size of the canvas, so 60 pixels down from the card's centre is 60 units,
    // well above the buttons' centres at -112.
    Click(CentreOf(p.card) + Vector2(0, -60));  // on the card, between the buttons and the text
    Click({20, 20});                            // on the backdrop
    EXPECT_EQ(no, 1);
    EXPECT_EQ(yes, 1);
    // Still the one click from before the pop-up was shown.
    EXPECT_EQ(behind, 1) << "the backdrop and the card take the touches meant for the game";
}

}  // namespace
