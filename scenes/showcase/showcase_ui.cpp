#include "scenes/showcase/showcase_ui.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_factory.h"

namespace sky {
namespace {

// ---- the look: the HUD's dark glass, one blue accent, an amber badge ----
const Color kPanel{0.06f, 0.07f, 0.10f, 0.72f};
const Color kTile{1, 1, 1, 0.08f};
const Color kRule{0.30f, 0.65f, 1.f, 0.9f};
const Color kAccent{0.22f, 0.52f, 0.98f, 1};
const Color kTrack{1, 1, 1, 0.16f};
const Color kText{1, 1, 1, 1};
const Color kTextSoft{1, 1, 1, 0.72f};
const Color kBadge{1.f, 0.78f, 0.22f, 1};
const Color kBadgeText{0.16f, 0.11f, 0.02f, 1};
const Color kHeart{1.f, 1.f, 1.f, 1};

// ---- the layout, in canvas units from the panel's top-left corner (y down is negative) ----
constexpr Vector2 kTopLeft{0, 1}, kTopRight{1, 1}, kMiddle{0.5f, 0.5f}, kLeftMiddle{0, 0.5f};
constexpr Vector2 kPanelPos{20, -118};  // below the HUD's status bar
constexpr float kWidth = 296, kPad = 16, kInner = kWidth - 2 * kPad;
constexpr float kTitleY = -10, kRuleY = -46;
constexpr float kTileY = -58, kTileSize = 62, kTileCaptionY = kTileY - kTileSize - 2;
constexpr float kTextY = -144, kButtonY = -176, kToggleY = -226, kSliderY = -264;
constexpr float kHeight = 302;
constexpr Vector2 kBadgeSize{62, 24};
constexpr Vector2 kBadgeTarget{-kPad, -14};
constexpr Vector2 kBadgeStart{kBadgeSize.x + 8, -14};  // past the right edge, clipped by the panel
constexpr float kFill = 0.65f;

// Anchor a rect at one point of its parent and put its pivot at `pos` from there.
RectTransform& Place(RectTransform& rt, Vector2 anchor, Vector2 pos, Vector2 size, Vector2 pivot) {
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
}

// A row item: its top edge at `y`, its pivot on its left edge so labels beside it line up.
RectTransform& Row(RectTransform& rt, float x, float y, Vector2 size) {
    return Place(rt, kTopLeft, {x, y - size.y * 0.5f}, size, kLeftMiddle);
}

Image* Decor(std::string name, Transform* parent, Vector2 size, Color c, const Sprite* s) {
    Image* img = ui::CreateImage(std::move(name), parent, size, c, s);
    img->raycastTarget = false;
    return img;
}

Text* Label(std::string name, Transform* parent, std::string_view text, int size, Vector2 box,
            TextAnchor align = TextAnchor::MiddleLeft, Color c = kText, FontStyle style = FontStyle::Normal) {
    Text* t = ui::CreateText(std::move(name), parent, text, size, box, align, c);
    t->fontStyle = style;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->raycastTarget = false;
    return t;
}

std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.f))) + "%"; }

// Keeps the panel's live bits: the click count, the read-outs and the replay of the two effects.
class ShowcasePanel final : public Behaviour {
public:
    Ref<Text> counter, toggleState, sliderValue;
    Ref<FadeInController> fade;
    Ref<UIComponentAnimation> badge;

    void Start() override {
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
        if (fade) fade->SetEnabled(false), fade->SetEnabled(true);
        if (badge) badge->SetEnabled(false), badge->SetEnabled(true);
    }

private:
    int clicks_ = 0;
};

// A faint square with a picture in it and a caption underneath.
RectTransform& Tile(Transform* panel, float x, std::string_view caption) {
    Image* tile = Decor("Tile", panel, {kTileSize, kTileSize}, kTile, sprites::RoundedRect());
    tile->pixelsPerUnitMultiplier = 2;  // a softer 12-unit corner on a small square
    Place(tile->rectTransform(), kTopLeft, {x, kTileY}, {kTileSize, kTileSize}, kTopLeft);
    Text* t = Label("Caption", panel, caption, 13, {kTileSize + 24, 18}, TextAnchor::MiddleCenter, kTextSoft);
    Place(t->rectTransform(), kTopLeft, {x + kTileSize * 0.5f, kTileCaptionY}, {kTileSize + 24, 18},
          {0.5f, 1});
    return tile->rectTransform();
}

}  // namespace

ShowcaseUi BuildShowcaseUi(GameObject& canvasObject) {
    Engine::BuildScope build;
    if (!canvasObject.GetComponent<Canvas>()) {
        Canvas* c = canvasObject.AddComponent<Canvas>();
        c->referenceResolution = {1280, 720};
        c->matchWidthOrHeight = 1;  // like the HUD: a wide phone gains width, not height
    }
    RectTransform::Of(canvasObject);

    ShowcaseUi ui;
    Image* bg = ui::CreateImage("Widgets Panel", &canvasObject.transform(), {kWidth, kHeight}, kPanel,
                                sprites::RoundedRect());
    bg->pixelsPerUnitMultiplier = 1.5f;
    RectTransform& panelRect = Place(bg->rectTransform(), kTopLeft, kPanelPos, {kWidth, kHeight}, kTopLeft);
    GameObject& panelObject = bg->gameObject();
    panelObject.AddComponent<RectMask2D>();  // the badge slides in from behind the right edge
    ShowcasePanel* panel = panelObject.AddComponent<ShowcasePanel>();
    Transform* p = &panelObject.transform();
    ui.panel = &panelRect;

    // Title bar.
    ui.title = Label("Title", p, "Widgets", 22, {160, 30}, TextAnchor::MiddleLeft, kText, FontStyle::Bold);
    Place(ui.title->rectTransform(), kTopLeft, {kPad, kTitleY}, {160, 30}, kTopLeft);
    Image* rule = Decor("Rule", p, {kInner, 2}, kRule, nullptr);
    Place(rule->rectTransform(), kTopLeft, {kPad, kRuleY}, {kInner, 2}, kTopLeft);

    Image* badgeBg = Decor("New Badge", p, kBadgeSize, kBadge, sprites::RoundedRect());
    badgeBg->pixelsPerUnitMultiplier = 2;
    Place(badgeBg->rectTransform(), kTopRight, kBadgeTarget, kBadgeSize, kTopRight);
    Text* badgeText = Label("Text", &badgeBg->transform(), "NEW!", 14, kBadgeSize, TextAnchor::MiddleCenter,
                            kBadgeText, FontStyle::Bold);
    badgeText->rectTransform().StretchToParent();
    badgeText->rectTransform().SetSizeDelta({0, 0});
    UIComponentAnimation* slide = badgeBg->gameObject().AddComponent<UIComponentAnimation>();
    slide->startPos = {kBadgeStart.x, kBadgeStart.y, 0};
    slide->moveToPos = {kBadgeTarget.x, kBadgeTarget.y, 0};
    slide->speed = 0.45f;
    slide->startWait = 0.6f;
    slide->type = kit::Ease::OutBack;
    slide->OnEveryEnable = true;
    ui.badge = slide;

    // Pictures: a sprite, a radial fill, a fade.
    const float gap = (kInner - 3 * kTileSize) / 2;
    const float tileX[] = {kPad, kPad + kTileSize + gap, kPad + 2 * (kTileSize + gap)};
    const Vector2 pic{44, 44};

    Transform* t0 = &Tile(p, tileX[0], "Sprite").transform();
    ui.sprite = Decor("Sprite Image", t0, pic, Color::White(), sprites::Coin());
    ui.sprite->preserveAspect = true;

    Transform* t1 = &Tile(p, tileX[1], "Radial fill").transform();
    Decor("Fill Track", t1, pic, kTrack, sprites::Circle());
    ui.filled = Decor("Filled Image", t1, pic, kAccent, sprites::Circle());
    ui.filled->type = ImageType::Filled;
    ui.filled->fillMethod = FillMethod::Radial360;
    ui.filled->fillOrigin = fill_origin::RadialTop;
    ui.filled->fillClockwise = true;
    ui.filled->fillAmount = kFill;
    Label("Value", t1, Percent(kFill), 13, pic, TextAnchor::MiddleCenter, kText, FontStyle::Bold);

    Transform* t2 = &Tile(p, tileX[2], "Fade in").transform();
    ui.fading = Decor("Fade Image", t2, pic, kHeart, sprites::Heart());
    ui.fading->preserveAspect = true;
    FadeInController* fade = ui.fading->gameObject().AddComponent<FadeInController>();

    // Body text.
    ui.caption = Label("Body Text", p, "Tap, toggle and drag the controls.", 15, {kInner, 20},
                       TextAnchor::MiddleLeft, kTextSoft);
    Row(ui.caption->rectTransform(), kPad, kTextY, {kInner, 20});

    // Button and its click counter.
    const Vector2 buttonSize{128, 40};
    ui.button = ui::CreateButton("Tap Button", p, buttonSize, {}, kAccent);
    Row(ui.button->rectTransform(), kPad, kButtonY, buttonSize);
    Label("Text", &ui.button->transform(), "Tap me", 17, buttonSize, TextAnchor::MiddleCenter, kText,
          FontStyle::Bold);
    ui.counter = Label("Counter", p, "Clicks: 0", 17, {kInner - buttonSize.x - 16, 40});
    Row(ui.counter->rectTransform(), kPad + buttonSize.x + 16, kButtonY, {kInner - buttonSize.x - 16, 40});

    // Toggle with its label and state.
    const Vector2 box{30, 30};
    ui.toggle = ui::CreateToggle("Toggle", p, box, true);
    if (auto* boxImage = ui.toggle->GetComponent<Image>())
        boxImage->pixelsPerUnitMultiplier = 3;  // a box, not a dot
    Row(ui.toggle->rectTransform(), kPad, kToggleY, box);
    Text* toggleLabel = Label("Toggle Label", p, "Toggle", 17, {120, 30});
    Row(toggleLabel->rectTransform(), kPad + box.x + 12, kToggleY, {120, 30});
    ui.toggleState = Label("Toggle State", p, "On", 17, {60, 30}, TextAnchor::MiddleRight, kTextSoft);
    Place(ui.toggleState->rectTransform(), kTopRight, {-kPad, kToggleY - 15}, {60, 30}, {1, 0.5f});

    // Slider with its value.
    const Vector2 track{kInner - 62, 26};
    ui.slider = ui::CreateSlider("Slider", p, track);
    Row(ui.slider->rectTransform(), kPad, kSliderY, track);
    ui.slider->SetValueWithoutNotify(0.5f);
    if (Transform* back = ui.slider->transform().Find("Background"))
        if (auto* img = back->gameObject().GetComponent<Image>())
            img->color = kTrack;  // reads on the dark glass
    ui.sliderValue =
        Label("Slider Value", p, Percent(0.5f), 17, {52, 30}, TextAnchor::MiddleRight, kTextSoft);
    Place(ui.sliderValue->rectTransform(), kTopRight, {-kPad, kSliderY - 13}, {52, 30}, {1, 0.5f});

    panel->counter = ui.counter;
    panel->toggleState = ui.toggleState;
    panel->sliderValue = ui.sliderValue;
    panel->fade = fade;
    panel->badge = slide;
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
