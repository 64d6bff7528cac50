/*
 * Builds the showcase's widget panel and keeps it live. BuildShowcaseUi makes sure there is a
 * canvas, lays out the panel from top to bottom using the constants below, and returns handles to
 * the widgets. A ShowcasePanel behaviour on the panel object holds references to the read-outs and
 * the two effects. The button, toggle and slider report to it through listeners that update the
 * texts, and a repeating timer restarts the effects. Initial texts are written by hand and must
 * agree with the initial widget values, since listeners only run on later changes.
 */
#include "scenes/showcase/showcase_ui.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_kit.h"

namespace sky {
namespace {

// ---- the look: the theme's dark glass, its blue accent, an amber badge ----
constexpr const ui::Palette& kColors = ui::kTheme.palette;

// ---- the layout, in canvas units from the panel's top-left corner (y down is negative) ----
using ui::kLeftMiddle, ui::kTopLeft, ui::kTopRight;
constexpr Vector2 kPanelPos{20, -118};  // below the HUD's status bar
// The inner width is 296 - 2 * 16 = 264, and the rows below are sized to fill it.
constexpr float kWidth = 296, kPad = 16, kInner = kWidth - 2 * kPad;
constexpr float kTitleY = -10, kRuleY = -46;
// The caption's top lies 2 units under the tile: -58 - 62 - 2 = -122.
constexpr float kTileY = -58, kTileSize = 62, kTileCaptionY = kTileY - kTileSize - 2;
// Top edges of the rows. Each must clear the height of the one above: the button is 40 high, so it
// ends at -216 and the toggle starts at -226.
constexpr float kTextY = -144, kButtonY = -176, kToggleY = -226, kSliderY = -264;
// The slider row ends at -264 - 26 = -290, which leaves 12 units of margin; a new row needs a
// taller panel.
constexpr float kHeight = 302;
constexpr Vector2 kBadgeSize{62, 24};
constexpr Vector2 kBadgeTarget{-kPad, -14};
// The badge hangs by its right edge, so an x of 62 + 8 = 70 puts even its left edge 8 units
// outside the panel.
constexpr Vector2 kBadgeStart{kBadgeSize.x + 8, -14};  // past the right edge, clipped by the panel
constexpr float kFill = 0.65f;

// A row item: its top edge at `y`, its pivot on its left edge so labels beside it line up.
RectTransform& Row(RectTransform& rt, float x, float y, Vector2 size) {
    // The pivot is at mid-height, so half the height is taken off the top edge: the button at -176
    // with a height of 40 is placed at -196.
    return ui::Place(rt, kTopLeft, {x, y - size.y * 0.5f}, size, kLeftMiddle);
}

// Rounds instead of cutting off, so 0.498 reads 50% and not 49%.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.f))) + "%"; }

// Keeps the panel's live bits: the click count, the read-outs and the replay of the two effects.
class ShowcasePanel final : public Behaviour {
public:
    // Filled by BuildShowcaseUi after the component is added. Each is tested before use, so an
    // empty one just skips its update.
    Ref<Text> counter, toggleState, sliderValue;
    Ref<FadeInController> fade;
    Ref<UIComponentAnimation> badge;

    void Start() override {
        // The first replay waits a full interval, because the effects already play once when the
        // panel first appears.
        InvokeRepeating(&ShowcasePanel::Replay, kShowcaseReplaySeconds, kShowcaseReplaySeconds);
    }
    void Click() {
        ++clicks_;
        if (counter) counter->text = "Clicks: " + std::to_string(clicks_);
    }
    void ShowToggle(bool on) {
        if (toggleState) toggleState->text = on ? "On" : "Off";
    }
    void ShowSlider(float v) {
        if (sliderValue) sliderValue->text = Percent(v);
    }
    // Fade the picture in again and slide the badge in again: both start on enable.
    void Replay() {
        // Switched off first because only the change from disabled to enabled restarts the effect.
        if (fade) fade->SetEnabled(false), fade->SetEnabled(true);
        if (badge) badge->SetEnabled(false), badge->SetEnabled(true);
    }

private:
    int clicks_ = 0;
};

// A faint square with a picture in it and a caption underneath.
RectTransform& Tile(Transform* panel, float x, std::string_view caption) {
    const Vector2 square{kTileSize, kTileSize};
    Image* tile = ui::Panel(panel, {.name = "Tile",
                                    .color = kColors.haze,
                                    .size = square,
                                    .anchor = kTopLeft,
                                    .pos = {x, kTileY},
                                    .pivot = kTopLeft,
                                    .cornerScale = 2});  // a softer 12-unit corner on a small square
    // The caption is 86 wide, 12 more than the tile on each side, and centred on it. Tiles start
    // 101 apart, so neighbouring captions don't touch.
    ui::Label(panel, {.name = "Caption",
                      .text = caption,
                      .fontSize = 13,
                      .color = kColors.textMuted,
                      .size = {kTileSize + 24, 18},
                      .anchor = kTopLeft,
                      .pos = {x + kTileSize * 0.5f, kTileCaptionY},
                      .pivot = {0.5f, 1}});
    return tile->rectTransform();
}

}  // namespace

ShowcaseUi BuildShowcaseUi(GameObject& canvasObject) {
    Engine::BuildScope build;
    // A canvas that is already there keeps its own scaling settings.
    if (!canvasObject.GetComponent<Canvas>()) {
        Canvas* c = canvasObject.AddComponent<Canvas>();
        c->referenceResolution = {1280, 720};
        c->matchWidthOrHeight = 1;  // like the HUD: a wide phone gains width, not height
    }
    RectTransform::Of(canvasObject);

    ShowcaseUi ui;
    Image* bg = ui::Panel(&canvasObject.transform(), {.name = "Widgets Panel",
                                                      .color = kColors.glassDeep,
                                                      .size = {kWidth, kHeight},
                                                      .anchor = kTopLeft,
                                                      .pos = kPanelPos,
                                                      .pivot = kTopLeft,
                                                      .cornerScale = 1.5f,
                                                      .raycastTarget = true});
    // The mask, the panel behaviour and all the widgets hang on this one object.
    GameObject& panelObject = bg->gameObject();
    panelObject.AddComponent<RectMask2D>();  // the badge slides in from behind the right edge
    ShowcasePanel* panel = panelObject.AddComponent<ShowcasePanel>();
    Transform* p = &panelObject.transform();
    ui.panel = &bg->rectTransform();

    // Title bar.
    ui.title = ui::Label(p, {.name = "Title",
                             .text = "Widgets",
                             .fontSize = 22,
                             .fontStyle = FontStyle::Bold,
                             .align = TextAnchor::MiddleLeft,
                             .size = {160, 30},
                             .anchor = kTopLeft,
                             .pos = {kPad, kTitleY},
                             .pivot = kTopLeft});
    ui::Image(p, {.name = "Rule",
                  .color = kColors.rule,
                  .size = {kInner, 2},
                  .anchor = kTopLeft,
                  .pos = {kPad, kRuleY},
                  .pivot = kTopLeft});

    // Placed at its final spot; the animation below supplies the start outside the panel.
    Image* badgeBg = ui::Panel(p, {.name = "New Badge",
                                   .color = kColors.amberBadge,
                                   .size = kBadgeSize,
                                   .anchor = kTopRight,
                                   .pos = kBadgeTarget,
                                   .pivot = kTopRight,
                                   .cornerScale = 2});
    ui::Label(&badgeBg->transform(), {.text = "NEW!",
                                      .fontSize = 14,
                                      .fontStyle = FontStyle::Bold,
                                      .color = kColors.inkWarm,
                                      .stretch = true});
    UIComponentAnimation* slide = badgeBg->gameObject().AddComponent<UIComponentAnimation>();
    // Both points are measured from the badge's top right anchor, like its placed position, so the
    // slide ends exactly where the badge was laid out.
    slide->startPos = {kBadgeStart.x, kBadgeStart.y, 0};
    slide->moveToPos = {kBadgeTarget.x, kBadgeTarget.y, 0};
    slide->speed = 0.45f;
    slide->startWait = 0.6f;
    // This easing runs a little past the target and settles back.
    slide->type = kit::Ease::OutBack;
    // Needed by Replay, which restarts the slide by enabling the component again.
    slide->OnEveryEnable = true;
    ui.badge = slide;

    // Pictures: a sprite, a radial fill, a fade.
    const float gap = (kInner - 3 * kTileSize) / 2;
    const float tileX[] = {kPad, kPad + kTileSize + gap, kPad + 2 * (kTileSize + gap)};
    const Vector2 pic{44, 44};

    Transform* t0 = &Tile(p, tileX[0], "Sprite").transform();
    ui.sprite = ui::Image(
        t0, {.name = "Sprite Image", .sprite = sprites::Coin(), .size = pic, .preserveAspect = true});

    Transform* t1 = &Tile(p, tileX[1], "Radial fill").transform();
    // A full circle in the track colour lies under the partly filled one, so the missing 35% still
    // shows as a ring segment of the dial.
    ui::Image(t1, {.name = "Fill Track", .sprite = sprites::Circle(), .color = kColors.track, .size = pic});
    ui.filled = ui::Image(t1, {.name = "Filled Image",
                               .sprite = sprites::Circle(),
                               .color = kColors.blue,
                               .size = pic,
                               .fill = ui::FillDesc{.amount = kFill}});
    // Added last so that it draws over both circles, and taken from the same constant as the fill
    // so the two can't disagree.
    ui::Label(
        t1,
        {.name = "Value", .text = Percent(kFill), .fontSize = 13, .fontStyle = FontStyle::Bold, .size = pic});

    Transform* t2 = &Tile(p, tileX[2], "Fade in").transform();
    ui.fading = ui::Image(
        t2, {.name = "Fade Image", .sprite = sprites::Heart(), .size = pic, .preserveAspect = true});
    // Kept in a local because the panel behaviour needs it for the replay.
    FadeInController* fade = ui.fading->gameObject().AddComponent<FadeInController>();

    // Body text.
    ui.caption = ui::Label(p, {.name = "Body Text",
                               .text = "Tap, toggle and drag the controls.",
                               .fontSize = 15,
                               .color = kColors.textMuted,
                               .align = TextAnchor::MiddleLeft,
                               .size = {kInner, 20}});
    Row(ui.caption->rectTransform(), kPad, kTextY, {kInner, 20});

    // Button and its click counter.
    const Vector2 buttonSize{128, 40};
    ui.button = ui::Button(p, {.name = "Tap Button",
                               .text = "Tap me",
                               .style = ui::Style::Accent,
                               .size = buttonSize,
                               .fontSize = 17});
    Row(ui.button->rectTransform(), kPad, kButtonY, buttonSize);
    // What remains beside the button after a gap of 16: 264 - 128 - 16 = 120.
    const Vector2 counterSize{kInner - buttonSize.x - 16, 40};
    // The starting text repeats the wording used in ShowcasePanel::Click and its initial count of
    // 0.
    ui.counter = ui::Label(p, {.name = "Counter",
                               .text = "Clicks: 0",
                               .fontSize = 17,
                               .align = TextAnchor::MiddleLeft,
                               .size = counterSize});
    Row(ui.counter->rectTransform(), kPad + buttonSize.x + 16, kButtonY, counterSize);

    // Toggle with its label and state.
    const Vector2 box{30, 30};
    // Starts switched on, which the state text below has to match.
    ui.toggle = ui::CreateToggle("Toggle", p, box, true);
    if (auto* boxImage = ui.toggle->GetComponent<Image>())
        boxImage->pixelsPerUnitMultiplier = 3;  // a box, not a dot
    Row(ui.toggle->rectTransform(), kPad, kToggleY, box);
    Text* toggleLabel = ui::Label(p, {.name = "Toggle Label",
                                      .text = "Toggle",
                                      .fontSize = 17,
                                      .align = TextAnchor::MiddleLeft,
                                      .size = {120, 30}});
    Row(toggleLabel->rectTransform(), kPad + box.x + 12, kToggleY, {120, 30});
    // Hangs on the right edge and so bypasses Row. The 15 is half the toggle's height, which gives
    // the same centre line of -241.
    ui.toggleState = ui::Label(p, {.name = "Toggle State",
                                   .text = "On",
                                   .fontSize = 17,
                                   .color = kColors.textMuted,
                                   .align = TextAnchor::MiddleRight,
                                   .size = {60, 30},
                                   .anchor = kTopRight,
                                   .pos = {-kPad, kToggleY - 15},
                                   .pivot = ui::kRightMiddle});

    // Slider with its value.
    const Vector2 track{kInner - 62, 26};
    ui.slider = ui::CreateSlider("Slider", p, track);
    Row(ui.slider->rectTransform(), kPad, kSliderY, track);
    // Sets the start value without raising the change event; the read-out below is given the same
    // 0.5 directly.
    ui.slider->SetValueWithoutNotify(0.5f);
    // The track is looked up by the child's name, and if the name or its image isn't found the
    // slider keeps its own colour.
    if (Transform* back = ui.slider->transform().Find("Background"))
        if (auto* img = back->gameObject().GetComponent<Image>())
            img->color = kColors.track;  // reads on the dark glass
    // As with the toggle state, 13 is half the slider's height and keeps both on one centre line.
    ui.sliderValue = ui::Label(p, {.name = "Slider Value",
                                   .text = Percent(0.5f),
                                   .fontSize = 17,
                                   .color = kColors.textMuted,
                                   .align = TextAnchor::MiddleRight,
                                   .size = {52, 30},
                                   .anchor = kTopRight,
                                   .pos = {-kPad, kSliderY - 13},
                                   .pivot = ui::kRightMiddle});

    panel->counter = ui.counter;
    panel->toggleState = ui.toggleState;
    panel->sliderValue = ui.sliderValue;
    panel->fade = fade;
    panel->badge = slide;
    // The listeners capture this reference by value, since the locals are gone when they run. Each
    // checks it first, so an event arriving without a live panel does nothing.
    Ref<ShowcasePanel> self = panel;
    ui.button->onClick.AddListener([self] {
        if (self) self->Click();
    });
    ui.toggle->onValueChanged.AddListener([self](bool on) {
        if (self) self->ShowToggle(on);
    });
    ui.slider->onValueChanged.AddListener([self](float v) {
        if (self) self->ShowSlider(v);
    });
    return ui;
}

}  // namespace sky
