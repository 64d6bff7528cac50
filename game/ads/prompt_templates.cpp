/*
 * Describes two overlays as templates, each a name paired with a function that fills in the root
 * object it is given. Both stretch the root over its parent, dim it with an Image, then hang their
 * content beneath. The prompt's function also puts a DialogBox on the root and hands it references
 * to the widgets it creates, so texts and buttons can be changed through that component
 * afterwards. The loader needs no such wiring: its label is fixed and its ring turns itself.
 */
#include "game/ads/prompt_templates.h"

#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/ads/dialog_box.h"

namespace sky {
namespace {

constexpr const ui::Palette& kColors = ui::kTheme.palette;

// The prompt's texts are filled in later, so they may be long: they wrap.
Text* Line(Transform* card, const char* name, Vector2 pos, Vector2 size, int fontSize, Color color,
           FontStyle style = FontStyle::Normal) {
    return ui::Label(card, {.name = name,
                            .fontSize = fontSize,
                            .fontStyle = style,
                            .color = color,
                            .size = size,
                            .pos = pos,
                            .wrap = true});
}

// The captioned option supplies the Text that DialogBox treats as the button's caption.
Button* Answer(Transform* card, const char* name, Vector2 pos, ui::Style style) {
    return ui::Button(card, {.name = name,
                             .captioned = true,
                             .style = style,
                             .size = {240, 76},
                             .pos = pos,
                             .fontSize = 28,
                             .wrap = true});
}

// Turns the loader's ring on real time, so it spins while the game is paused.
class Spinner final : public Behaviour {
public:
    // At this rate a full turn takes 360 / 270, about 1.33 seconds.
    float degreesPerSecond = -270.f;
    void Update() override {
        transform().Rotate(Vector3(0, 0, degreesPerSecond * Time::unscaledDeltaTime()));
    }
};

}  // namespace

Template MakeDialogBoxTemplate(PromptTemplateDesc desc) {
    // desc is captured by value because this function can run after MakeDialogBoxTemplate has
    // returned, when a reference to the parameter would dangle.
    return {"DialogBox", [desc](GameObject& root) {
                RectTransform::Of(root).StretchToParent();
                root.AddComponent<Image>()->color =
                    kColors.dimPrompt;  // takes the taps meant for the game behind
                Transform* card = &ui::Panel(&root.transform(), {.name = "Card",
                                                                 .color = kColors.cardBlue,
                                                                 .size = {820, 480},
                                                                 .raycastTarget = true})
                                       ->transform();

                auto* box = root.AddComponent<DialogBox>();
                box->autoDestroy = desc.autoDestroy;
                box->hasBottomLine = desc.hasBottomLine;

                // Positions are centres measured from the card's middle: the picture covers x from
                // -370 to -190 and the 560-wide texts -170 to 390, which leaves a gap of 20 and
                // stays inside the card's half-width of 410.
                box->displayImage = ui::Image(card, {.name = "Image",
                                                     .sprite = sprites::Star(),
                                                     .color = {1.f, 0.8f, 0.2f, 1},
                                                     .size = {180, 180},
                                                     .pos = {-280, 20},
                                                     .preserveAspect = true,
                                                     .raycastTarget = true});
                box->headingText =
                    Line(card, "Heading", {110, 175}, {560, 60}, 34, kColors.gold, FontStyle::Bold);
                box->instructionText = Line(card, "Instruction", {110, 25}, {560, 200}, 24, kColors.body);
                box->bottomLineText =
                    Line(card, "BottomLine", {0, -105}, {740, 36}, 18, kColors.bodyQuiet, FontStyle::Italic);

                // The two 240-wide buttons cover x from -150 to 90 and from 130 to 370, so they
                // stay 40 apart.
                box->negativeButton = Answer(card, "NegativeButton", {-30, -175}, ui::Style::Danger);
                box->positiveButton = Answer(card, "PositiveButton", {250, -175}, ui::Style::Positive);
            }};
}

Template MakeAdLoaderTemplate() {
    return {
        "AdLoader", [](GameObject& root) {
            RectTransform::Of(root).StretchToParent();
            root.AddComponent<Image>()->color = kColors.dimPrompt;
            // Three quarters of the circle are drawn; a complete one would look the same at every
            // angle and hide the spin.
            Image* ring =
                ui::Image(&root.transform(),
                          {.name = "Ring",
                           .sprite = sprites::Circle(),
                           .color = kColors.gold,
                           .size = {120, 120},
                           .pos = {0, 30},
                           .raycastTarget = true,
                           .fill = ui::FillDesc{.origin = fill_origin::RadialBottom, .amount = 0.75f}});
            // Only the ring turns, because the label hangs from the root and not from the ring.
            ring->gameObject().AddComponent<Spinner>();
            Line(&root.transform(), "Label", {0, -70}, {600, 50}, 28, kColors.body)->text = "Loading ad...";
        }};
}

}  // namespace sky
