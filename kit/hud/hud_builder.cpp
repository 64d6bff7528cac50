// Builds the HUD of InGameUI: the widget tree, its layout on the 1280x720 reference screen and its look.
#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "kit/hud/hud_icons.h"
#include "kit/hud/in_game_ui.h"
#include "kit/hud/mini_map.h"
#include "kit/hud/pop_in_animation.h"

namespace sky::kit {
namespace {

// ---- the look ----
const Color kPanel{0.06f, 0.07f, 0.10f, 0.62f};       // HUD panels
const Color kButtonIdle{0.07f, 0.08f, 0.11f, 0.58f};  // control backgrounds (a tint over white)
const Color kButtonHover{0.13f, 0.15f, 0.20f, 0.66f};
const Color kButtonPressed{0.22f, 0.48f, 0.95f, 0.82f};
const Color kButtonDisabled{0.07f, 0.08f, 0.11f, 0.25f};
const Color kRim{1, 1, 1, 0.32f};
const Color kText{1, 1, 1, 1};
const Color kTextSoft{1, 1, 1, 0.85f};
const Color kAmber{1.f, 0.78f, 0.25f, 1};
const Color kGas{0.45f, 0.95f, 0.50f, 1};
const Color kBrake{1.f, 0.45f, 0.40f, 1};
const Color kStarLit{1.f, 0.82f, 0.20f, 1};
const Color kStarSlot{1.f, 1.f, 1.f, 0.22f};
const Color kRampage{1.f, 0.30f, 0.25f, 1};
const Color kMarker{1.f, 0.84f, 0.15f, 1};

constexpr Vector2 kBottomLeft{0, 0}, kBottomRight{1, 0}, kTopLeft{0, 1}, kTopRight{1, 1}, kMiddle{0.5f, 0.5f};
constexpr Vector2 kTopCentre{0.5f, 1};

// Anchor a rect at one point of its parent and put its pivot at `pos` from there.
RectTransform& Place(RectTransform& rt, Vector2 anchor, Vector2 pos, Vector2 size, Vector2 pivot = kMiddle) {
    rt.SetAnchors(anchor, anchor);
    rt.SetPivot(pivot);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
}

RectTransform& Stretch(RectTransform& rt) {
    rt.StretchToParent();
    rt.SetSizeDelta({0, 0});
    rt.SetAnchoredPosition({0, 0});
    return rt;
}

RectTransform& Group(std::string name, Transform* parent) {
    return Stretch(*ui::CreateRect(std::move(name), parent));
}

Image* Decor(std::string name, Transform* parent, Vector2 size, Color c, const Sprite* s) {
    Image* img = ui::CreateImage(std::move(name), parent, size, c, s);
    img->raycastTarget = false;
    return img;
}

Image* Icon(Transform* parent, HudIcon icon, Vector2 size, Color tint, Vector2 offset = {0, 0},
            float turn = 0) {
    Image* img = Decor("Icon", parent, size, tint, HudIconSprite(icon));
    img->preserveAspect = true;
    img->rectTransform().SetAnchoredPosition(offset);
    if (turn != 0) img->transform().SetLocalRotation(AngleAxis(turn, vec3::forward));
    return img;
}

Text* Label(std::string name, Transform* parent, std::string_view text, int size, Vector2 box,
            TextAnchor align = TextAnchor::MiddleCenter, Color c = kText, FontStyle style = FontStyle::Bold) {
    Text* t = ui::CreateText(std::move(name), parent, text, size, box, align, c);
    t->fontStyle = style;
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    t->raycastTarget = false;
    return t;
}

struct Control {
    HudButton id;
    Vector2 anchor;
    Vector2 pos;
    Vector2 size;
    HudIcon icon;
    float turn = 0;              // degrees anticlockwise; icons point up
    std::string_view caption{};  // small text under the icon
    Color tint = kText;
    bool round = true;
};

// A thumb control: a dark translucent disc (or rounded box) with a faint rim, an icon and a caption.
Button* MakeControl(InGameUI& hud, Transform* parent, const Control& c) {
    const std::string name(HudButtonName(c.id));
    const Sprite* shape = c.round ? sprites::Circle() : sprites::RoundedRect();
    Image* bg = ui::CreateImage(name, parent, c.size, Color::White(), shape);
    Place(bg->rectTransform(), c.anchor, c.pos, c.size);
    if (c.round) {
        Image* rim = Decor("Rim", &bg->transform(), c.size, kRim, HudIconSprite(HudIcon::Ring));
        Stretch(rim->rectTransform());
    }
    const float side = std::min(c.size.x, c.size.y);
    const bool captioned = !c.caption.empty();
    // Pedals are tall or wide boxes: their icons may fill more of them than a disc allows.
    const float share = c.round ? (captioned ? 0.46f : 0.54f) : 0.72f;
    const Vector2 iconSize = Vector2(side) * share;
    Icon(&bg->transform(), c.icon, iconSize, c.tint, {0, captioned ? side * 0.08f : 0.f}, c.turn);
    if (captioned) {
        const int fontSize = static_cast<int>(std::max(14.f, side * 0.13f));
        Text* t = Label("Caption", &bg->transform(), c.caption, fontSize, {c.size.x, side * 0.2f},
                        TextAnchor::MiddleCenter, kTextSoft);
        t->rectTransform().SetAnchoredPosition({0, -side * 0.3f});
    }
    Button* b = bg->gameObject().AddComponent<Button>();
    b->targetGraphic = bg;
    b->colors.normalColor = kButtonIdle;
    b->colors.highlightedColor = kButtonHover;
    b->colors.pressedColor = kButtonPressed;
    b->colors.disabledColor = kButtonDisabled;
    b->colors.fadeDuration = 0.06f;
    hud.buttons[static_cast<size_t>(c.id)] = b;
    return b;
}

void MakeSet(InGameUI& hud, Transform* controls, int index, const char* name,
             std::initializer_list<Control> list) {
    RectTransform& set = Group(name, controls);
    for (const Control& c : list) MakeControl(hud, &set.transform(), c);
    hud.controlSets[static_cast<size_t>(index)] = &set.gameObject();
}

// ---- the parts of the screen ----

void BuildControls(InGameUI& hud, Transform* panel) {
    Transform* controls = &Group("Controls", panel).transform();
    // The joystick's place: bottom left, where the left thumb rests.
    RectTransform* joy = ui::CreateRect("JoystickArea", controls);
    Place(*joy, kBottomLeft, {175, 175}, {270, 270});
    hud.joystickArea = joy;

    const Vector2 big{140, 140}, mid{130, 130}, small{110, 110}, gas{120, 190}, brake{150, 130};
    // One control per line, so the sets read as the layout tables they are.
    // clang-format off
    MakeSet(hud, controls, ControlSet::Vehicle, "CarControls", {
        {HudButton::Left, kBottomLeft, {115, 115}, big, HudIcon::Triangle, 90},
        {HudButton::Right, kBottomLeft, {285, 115}, big, HudIcon::Triangle, -90},
        {HudButton::Accel, kBottomRight, {-95, 130}, gas, HudIcon::GasPedal, 0, "GAS", kGas, false},
        {HudButton::Brake, kBottomRight, {-265, 100}, brake, HudIcon::BrakePedal, 0, "BRAKE", kBrake, false},
        {HudButton::HandBrake, kBottomRight, {-265, 245}, small, HudIcon::HandBrake, 0, {}, kAmber},
        {HudButton::GetOut, kBottomRight, {-95, 310}, small, HudIcon::DoorOut, 0, "EXIT"},
        {HudButton::Camera, kBottomRight, {-420, 100}, small, HudIcon::Camera},
    });
    MakeSet(hud, controls, ControlSet::OnFoot, "OnFootControls", {
        {HudButton::Jump, kBottomRight, {-100, 100}, big, HudIcon::Jump},
        {HudButton::Punch, kBottomRight, {-262, 80}, mid, HudIcon::Fist},
        {HudButton::Kick, kBottomRight, {-110, 258}, mid, HudIcon::Boot},
        {HudButton::Sword, kBottomRight, {-255, 225}, small, HudIcon::Sword},
        {HudButton::Fly, kBottomRight, {-400, 80}, small, HudIcon::Wings, 0, "FLY"},
        {HudButton::GetIn, kBottomRight, {-110, 400}, small, HudIcon::DoorIn, 0, "ENTER"},
    });
    MakeSet(hud, controls, ControlSet::Boat, "BoatControls", {
        {HudButton::BoatLeft, kBottomLeft, {115, 115}, big, HudIcon::Triangle, 90},
        {HudButton::BoatRight, kBottomLeft, {285, 115}, big, HudIcon::Triangle, -90},
        {HudButton::BoatForward, kBottomRight, {-110, 265}, big, HudIcon::Triangle},
        {HudButton::BoatBack, kBottomRight, {-110, 105}, big, HudIcon::Triangle, 180},
        {HudButton::BoatGetOut, kBottomRight, {-275, 105}, small, HudIcon::DoorOut, 0, "EXIT"},
    });
    // The turn buttons share the joystick's place: the control scheme shows one or the other.
    MakeSet(hud, controls, ControlSet::Helicopter, "HeliControls", {
        {HudButton::HeliLeft, kBottomLeft, {115, 115}, big, HudIcon::Triangle, 90},
        {HudButton::HeliRight, kBottomLeft, {285, 115}, big, HudIcon::Triangle, -90},
        {HudButton::HeliForward, kBottomRight, {-270, 255}, mid, HudIcon::Triangle},
        {HudButton::HeliBack, kBottomRight, {-270, 95}, mid, HudIcon::Triangle, 180},
        {HudButton::HeliUp, kBottomRight, {-105, 255}, mid, HudIcon::DoubleChevron, 0, "UP", kAmber},
        {HudButton::HeliDown, kBottomRight, {-105, 95}, mid, HudIcon::DoubleChevron, 180, "DOWN", kAmber},
        {HudButton::HeliGetOut, kBottomRight, {-425, 95}, small, HudIcon::DoorOut, 0, "EXIT"},
    });
    // clang-format on
}

// One icon and value of the stats panel; returns the value text.
Text* Stat(Transform* panel, const char* name, float x, float width, const Sprite* icon, Color tint,
           std::string_view value) {
    Image* img = Decor(std::string(name) + "Icon", panel, {44, 44}, tint, icon);
    img->preserveAspect = true;
    Place(img->rectTransform(), {0, 0.5f}, {x + 22, 0}, {44, 44});
    Text* t = Label(name, panel, value, 32, {width, 50}, TextAnchor::MiddleLeft);
    Place(t->rectTransform(), {0, 0.5f}, {x + 52, 0}, {width, 50}, {0, 0.5f});
    return t;
}

void BuildStatus(InGameUI& hud, Transform* panel) {
    MakeControl(hud, panel, {HudButton::Pause, kTopLeft, {66, -66}, {96, 96}, HudIcon::Pause});

    Image* stats = Decor("StatsPanel", panel, {480, 80}, kPanel, sprites::RoundedRect());
    Place(stats->rectTransform(), kTopLeft, {130, -26}, {480, 80}, {0, 1});
    hud.healthText = Stat(&stats->transform(), "HealthText", 14, 90, sprites::Heart(), Color::White(), "100");
    hud.cashText = Stat(&stats->transform(), "CashText", 162, 150, sprites::Coin(), Color::White(), "0");
    hud.killsText =
        Stat(&stats->transform(), "KillsText", 370, 60, HudIconSprite(HudIcon::Skull), kText, "0");

    Image* rampage = Decor("RampageKillImage", panel, {260, 64}, kPanel, sprites::RoundedRect());
    Place(rampage->rectTransform(), kTopLeft, {130, -118}, {260, 64}, {0, 1});
    Image* cross =
        Decor("RampageIcon", &rampage->transform(), {40, 40}, kRampage, HudIconSprite(HudIcon::Crosshair));
    Place(cross->rectTransform(), {0, 0.5f}, {34, 0}, {40, 40});
    Text* title = Label("RampageLabel", &rampage->transform(), "RAMPAGE", 22, {120, 40},
                        TextAnchor::MiddleLeft, kRampage);
    Place(title->rectTransform(), {0, 0.5f}, {62, 0}, {120, 40}, {0, 0.5f});
    hud.rampageKillText =
        Label("RampageKillText", &rampage->transform(), "0", 32, {70, 50}, TextAnchor::MiddleRight);
    Place(hud.rampageKillText->rectTransform(), {1, 0.5f}, {-16, 0}, {70, 50}, {1, 0.5f});
    hud.rampageKillImage = &rampage->gameObject();
    rampage->gameObject().SetActive(false);

    Image* banner = Decor("KillCivilians", panel, {440, 54}, kPanel, sprites::RoundedRect());
    Place(banner->rectTransform(), kTopCentre, {0, -140}, {440, 54});
    Label("Text", &banner->transform(), "KILL 7 CIVILIANS!", 28, {420, 50}, TextAnchor::MiddleCenter,
          kRampage);
    hud.killCivilians = &banner->gameObject();
    banner->gameObject().SetActive(false);

    RectTransform* stars = ui::CreateRect("Stars", panel);
    Place(*stars, kTopRight, {-350, -52}, {160, 50});
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        Image* slot = Decor("StarSlot" + n, &stars->transform(), {46, 46}, kStarSlot, sprites::Star());
        slot->rectTransform().SetAnchoredPosition({static_cast<float>(i - 1) * 52.f, 0});
        Image* lit = Decor("Star" + n, &slot->transform(), {42, 42}, kStarLit, sprites::Star());
        hud.stars[static_cast<size_t>(i)] = &lit->gameObject();
        lit->gameObject().SetActive(false);
    }
}

void BuildMiniMap(InGameUI& hud, Transform* panel) {
    constexpr float size = 236, disc = 216;
    RectTransform* root = ui::CreateRect("MiniMap", panel);
    Place(*root, kTopRight, {-140, -140}, {size, size});
    Engine::BuildScope build;
    MiniMap* mm = root->gameObject().AddComponent<MiniMap>();
    // The opaque map covers the frame's middle: the frame is drawn as the ring around it. The hole
    // stays inside the map's edge (its outline is a polygon inside the circle).
    // Sprites live for the process; made again only if the circle's texture was.
    static const Sprite* frameRing = nullptr;
    const Sprite* circle = sprites::Circle();
    if (!frameRing || frameRing->texture != circle->texture)
        frameRing = Sprite::Create(circle->texture, circle->rect, {}, circle->pixelsPerUnit, "MiniMapFrame",
                                   0.94f * disc / size);
    Decor("Frame", &root->transform(), {size, size}, {0.04f, 0.05f, 0.07f, 0.78f}, frameRing);

    GameObject* mapObject = CreateGameObject("Map", &root->transform());
    RectTransform::Of(*mapObject).SetSizeDelta({disc, disc});
    MapGraphic* map = mapObject->AddComponent<MapGraphic>();
    map->raycastTarget = false;
    map->color = MiniMapStyle{}.ground;
    Decor("Rim", &root->transform(), {disc + 4, disc + 4}, {1, 1, 1, 0.45f}, HudIconSprite(HudIcon::Ring));

    Image* marker =
        Decor("CheckpointMarker", &root->transform(), {30, 30}, kMarker, HudIconSprite(HudIcon::MapMarker));
    marker->gameObject().SetActive(false);
    Image* arrow =
        Decor("PlayerArrow", &root->transform(), {36, 36}, Color::White(), HudIconSprite(HudIcon::MapArrow));

    Image* north =
        Decor("North", &root->transform(), {30, 30}, {0.04f, 0.05f, 0.07f, 0.9f}, sprites::Circle());
    north->rectTransform().SetAnchoredPosition({0, size * 0.5f - 8});
    Label("N", &north->transform(), "N", 18, {30, 30}, TextAnchor::MiddleCenter, kAmber);

    mm->map = map;
    mm->arrow = &arrow->rectTransform();
    mm->marker = &marker->rectTransform();
    hud.miniMapObject = &root->gameObject();
    hud.miniMap = mm;
}

void BuildCountdown(InGameUI& hud, Transform* canvas) {
    Text* t = Label("racingStartTime", canvas, "", 120, {420, 170}, TextAnchor::MiddleCenter, kAmber);
    // Above the middle, clear of the rampage banner: the road ahead stays in view.
    const Vector2 rest{0, 90};
    Place(t->rectTransform(), kMiddle, rest, {420, 170});
    Engine::BuildScope build;
    PopInAnimation* pop = t->gameObject().AddComponent<PopInAnimation>();
    pop->restPosition = rest;
    hud.racingStartTime = t;
    hud.racingStartAnimation = pop;
}

void BuildObjective(InGameUI& hud, Transform* canvas) {
    // The dim cover takes every touch while the objective is up.
    Image* cover = ui::CreateImage("ObjectivePanel", canvas, {0, 0}, {0, 0, 0, 0.45f});
    Stretch(cover->rectTransform());
    Image* card = Decor("ObjectiveCard", &cover->transform(), {700, 330}, {0.08f, 0.09f, 0.12f, 0.94f},
                        sprites::RoundedRect());
    card->raycastTarget = true;
    Text* title = Label("ObjectiveTitle", &card->transform(), "MISSION", 26, {620, 40},
                        TextAnchor::MiddleCenter, kAmber);
    title->rectTransform().SetAnchoredPosition({0, 125});
    Decor("Accent", &card->transform(), {80, 4}, kAmber, nullptr)
        ->rectTransform()
        .SetAnchoredPosition({0, 100});
    Text* text = ui::CreateText("ObjectiveText", &card->transform(), "", 30, {620, 150},
                                TextAnchor::UpperCenter, kText);
    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    text->lineSpacing = 1.1f;
    text->raycastTarget = false;
    text->rectTransform().SetAnchoredPosition({0, 10});

    Button* ok = ui::CreateButton("OkButton", &card->transform(), {220, 80}, {}, {0.20f, 0.70f, 0.35f, 1});
    ok->rectTransform().SetAnchoredPosition({0, -112});
    Label("Text", &ok->transform(), "OK", 34, {220, 80});
    hud.buttons[static_cast<size_t>(HudButton::Ok)] = ok;
    hud.objectivePanel = &cover->gameObject();
    hud.objectiveText = text;
    hud.okButton = ok;
    cover->gameObject().SetActive(false);
}

}  // namespace

InGameUI* BuildInGameUI(const InGameUIOptions& options, GameObject* canvasObject) {
    Engine::BuildScope build;
    GameObject* root = canvasObject ? canvasObject : CreateGameObject("MainCanvas");
    root->SetName("MainCanvas");
    root->SetTag("MainCanvas");
    Canvas* canvas = root->GetComponent<Canvas>();
    if (!canvas) canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = options.sortingOrder;
    canvas->referenceResolution = {1280, 720};
    canvas->matchWidthOrHeight = 1;
    RectTransform::Of(*root);

    InGameUI* hud = root->AddComponent<InGameUI>();
    hud->canvas = canvas;
    RectTransform& panel = Group("GamePlayPanel", &root->transform());
    hud->gamePlayPanel = &panel.gameObject();
    BuildStatus(*hud, &panel.transform());
    BuildMiniMap(*hud, &panel.transform());
    BuildControls(*hud, &panel.transform());
    BuildCountdown(*hud, &root->transform());
    BuildObjective(*hud, &root->transform());

    if (options.map) hud->SetMapData(*options.map);
    hud->ShowControlSet(options.controlSet);
    return hud;
}

}  // namespace sky::kit
