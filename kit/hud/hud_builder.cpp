// Builds the HUD of InGameUI: the widget tree, its layout on the 1280x720 reference screen and its look.
#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_kit.h"
#include "kit/hud/hud_icons.h"
#include "kit/hud/in_game_ui.h"
#include "kit/hud/mini_map.h"
#include "kit/hud/pop_in_animation.h"

namespace sky::kit {
namespace {

// ---- the look: the theme's glass, and the tints of the controls' pictures ----
constexpr const ui::Palette& kColors = ui::kTheme.palette;
const Color kGas{0.45f, 0.95f, 0.50f, 1};
const Color kBrake{1.f, 0.45f, 0.40f, 1};
const Color kStarLit{1.f, 0.82f, 0.20f, 1};
const Color kStarSlot{1.f, 1.f, 1.f, 0.22f};
const Color kMarker{1.f, 0.84f, 0.15f, 1};

using ui::kBottomLeft, ui::kBottomRight, ui::kTopLeft, ui::kTopRight, ui::kCentre, ui::kTopCentre,
    ui::kLeftMiddle, ui::kRightMiddle;

// HUD labels are bold and keep one line.
Text* Label(Transform* parent, ui::LabelDesc d) {
    d.fontStyle = FontStyle::Bold;
    return ui::Label(parent, d);
}

struct Control {
    HudButton id;
    Vector2 anchor;
    Vector2 pos;
    Vector2 size;
    HudIcon icon;
    float turn = 0;              // degrees anticlockwise; icons point up
    std::string_view caption{};  // small text under the icon
    Color tint = kColors.text;
    bool round = true;
};

// A thumb control: a dark glass disc (or rounded box) with a faint rim, an icon and a caption.
Button* MakeControl(InGameUI& hud, Transform* parent, const Control& c) {
    Button* b = ui::Button(parent, {.name = std::string(HudButtonName(c.id)),
                                    .style = ui::Style::Glass,
                                    .size = c.size,
                                    .anchor = c.anchor,
                                    .pos = c.pos,
                                    .round = c.round});
    Transform* face = &b->transform();
    if (c.round)
        ui::Image(
            face,
            {.name = "Rim", .sprite = HudIconSprite(HudIcon::Ring), .color = kColors.rim, .stretch = true});
    const float side = std::min(c.size.x, c.size.y);
    const bool captioned = !c.caption.empty();
    // Pedals are tall or wide boxes: their icons may fill more of them than a disc allows.
    const float share = c.round ? (captioned ? 0.46f : 0.54f) : 0.72f;
    ui::Image(face, {.name = "Icon",
                     .sprite = HudIconSprite(c.icon),
                     .color = c.tint,
                     .size = Vector2(side) * share,
                     .pos = {0, captioned ? side * 0.08f : 0.f},
                     .preserveAspect = true,
                     .turn = c.turn});
    if (captioned)
        Label(face, {.name = "Caption",
                     .text = c.caption,
                     .fontSize = static_cast<int>(std::max(14.f, side * 0.13f)),
                     .color = kColors.textSoft,
                     .size = {c.size.x, side * 0.2f},
                     .pos = {0, -side * 0.3f}});
    hud.buttons[static_cast<size_t>(c.id)] = b;
    return b;
}

void MakeSet(InGameUI& hud, Transform* controls, int index, const char* name,
             std::initializer_list<Control> list) {
    RectTransform& set = ui::Group(name, controls);
    for (const Control& c : list) MakeControl(hud, &set.transform(), c);
    hud.controlSets[static_cast<size_t>(index)] = &set.gameObject();
}

// ---- the parts of the screen ----

// Over the steering buttons, beside the shift: the left thumb's corner, clear of the pedals on any
// screen from 4:3 up.
void BuildSpeedometer(InGameUI& hud, Transform* vehicleSet) {
    Image* face = ui::Panel(
        vehicleSet, {.name = "Speedometer", .size = {150, 96}, .anchor = kBottomLeft, .pos = {285, 275}});
    Transform* f = &face->transform();
    hud.speedText =
        Label(f, {.name = "SpeedText", .text = "0", .fontSize = 46, .size = {140, 56}, .pos = {0, 12}});
    Label(f, {.name = "SpeedUnit",
              .text = "km/h",
              .fontSize = 20,
              .color = kColors.textSoft,
              .size = {140, 26},
              .pos = {0, -30}});
}

// Beside the ENTER button: the key that does the same on a keyboard.
void BuildEntryPrompt(InGameUI& hud, Transform* panel) {
    Image* prompt = ui::Panel(
        panel, {.name = "EntryPrompt", .size = {200, 64}, .anchor = kBottomRight, .pos = {-280, 372}});
    Transform* p = &prompt->transform();
    Image* key = ui::Image(p, {.name = "Key",
                               .sprite = sprites::RoundedRect(),
                               .color = kColors.amber,
                               .size = {46, 46},
                               .anchor = kLeftMiddle,
                               .pos = {34, 0}});
    Label(&key->transform(),
          {.name = "KeyText", .text = "F", .fontSize = 30, .color = kColors.ink, .size = {46, 46}});
    Label(p, {.name = "PromptText",
              .text = "ENTER",
              .fontSize = 26,
              .color = kColors.amber,
              .align = TextAnchor::MiddleLeft,
              .size = {120, 40},
              .anchor = kLeftMiddle,
              .pos = {68, 0},
              .pivot = kLeftMiddle});
    hud.entryPrompt = &prompt->gameObject();
    prompt->gameObject().SetActive(false);
    if (Button* enter = hud.button(HudButton::GetIn)) {
        Transform& t = enter->transform();
        if (Transform* rim = t.Find("Rim")) hud.enterRim = rim->gameObject().GetComponent<Image>();
        if (Transform* icon = t.Find("Icon")) hud.enterIcon = icon->gameObject().GetComponent<Image>();
    }
}

void BuildControls(InGameUI& hud, Transform* panel) {
    Transform* controls = &ui::Group("Controls", panel).transform();
    // The joystick's place: bottom left, where the left thumb rests.
    RectTransform* joy = ui::CreateRect("JoystickArea", controls);
    ui::Place(*joy, kBottomLeft, {175, 175}, {270, 270});
    hud.joystickArea = joy;

    const Vector2 big{140, 140}, mid{130, 130}, small{110, 110}, gas{120, 190}, brake{150, 130};
    // One control per line, so the sets read as the layout tables they are.
    // clang-format off
    MakeSet(hud, controls, ControlSet::Vehicle, "CarControls", {
        {HudButton::Left, kBottomLeft, {115, 115}, big, HudIcon::Triangle, 90},
        {HudButton::Right, kBottomLeft, {285, 115}, big, HudIcon::Triangle, -90},
        {HudButton::Accel, kBottomRight, {-95, 130}, gas, HudIcon::GasPedal, 0, "GAS", kGas, false},
        {HudButton::Brake, kBottomRight, {-265, 100}, brake, HudIcon::BrakePedal, 0, "BRAKE", kBrake, false},
        {HudButton::HandBrake, kBottomRight, {-265, 245}, small, HudIcon::HandBrake, 0, {}, kColors.amber},
        {HudButton::GetOut, kBottomRight, {-95, 310}, small, HudIcon::DoorOut, 0, "EXIT"},
        {HudButton::Camera, kBottomRight, {-420, 100}, small, HudIcon::Camera},
        {HudButton::Shift, kBottomLeft, {115, 275}, small, HudIcon::DoubleChevron, 0, "SHIFT", kColors.amber},
    });
    MakeSet(hud, controls, ControlSet::OnFoot, "OnFootControls", {
        {HudButton::Jump, kBottomRight, {-100, 100}, big, HudIcon::Jump},
        {HudButton::Punch, kBottomRight, {-262, 80}, mid, HudIcon::Fist},
        {HudButton::Kick, kBottomRight, {-110, 245}, mid, HudIcon::Boot},
        {HudButton::Sword, kBottomRight, {-255, 225}, small, HudIcon::Sword},
        {HudButton::Fly, kBottomRight, {-400, 80}, small, HudIcon::Wings, 0, "FLY"},
        {HudButton::GetIn, kBottomRight, {-110, 372}, small, HudIcon::DoorIn, 0, "ENTER"},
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
        {HudButton::HeliUp, kBottomRight, {-105, 255}, mid, HudIcon::DoubleChevron, 0, "UP", kColors.amber},
        {HudButton::HeliDown, kBottomRight, {-105, 95}, mid, HudIcon::DoubleChevron, 180, "DOWN", kColors.amber},
        {HudButton::HeliGetOut, kBottomRight, {-425, 95}, small, HudIcon::DoorOut, 0, "EXIT"},
    });
    // clang-format on
    BuildSpeedometer(hud, &hud.controlSets[ControlSet::Vehicle]->transform());
    BuildEntryPrompt(hud, panel);
}

// One icon and value of the stats panel, hidden unless `shown`; returns the value text.
Text* Stat(Transform* panel, const char* name, float x, float width, const Sprite* icon, Color tint,
           std::string_view value, bool shown = true) {
    Image* image = ui::Image(panel, {.name = std::string(name) + "Icon",
                                     .sprite = icon,
                                     .color = tint,
                                     .size = {44, 44},
                                     .anchor = kLeftMiddle,
                                     .pos = {x + 22, 0},
                                     .preserveAspect = true});
    Text* text = Label(panel, {.name = name,
                               .text = value,
                               .fontSize = 32,
                               .align = TextAnchor::MiddleLeft,
                               .size = {width, 50},
                               .anchor = kLeftMiddle,
                               .pos = {x + 52, 0},
                               .pivot = kLeftMiddle});
    image->gameObject().SetActive(shown);
    text->gameObject().SetActive(shown);
    return text;
}

void BuildStatus(InGameUI& hud, Transform* panel, bool combat) {
    MakeControl(hud, panel, {HudButton::Pause, kTopLeft, {66, -66}, {96, 96}, HudIcon::Pause});

    // Without fights only the cash is left: it moves from behind the health to the front.
    Image* stats = ui::Panel(panel, {.name = "StatsPanel",
                                     .size = {combat ? 480.f : 200.f, 80},
                                     .anchor = kTopLeft,
                                     .pos = {130, -26},
                                     .pivot = kTopLeft});
    Transform* st = &stats->transform();
    hud.healthText = Stat(st, "HealthText", 14, 90, sprites::Heart(), Color::White(), "100", combat);
    hud.cashText = Stat(st, "CashText", combat ? 162.f : 14.f, 150, sprites::Coin(), Color::White(), "0");
    hud.killsText = Stat(st, "KillsText", 370, 60, HudIconSprite(HudIcon::Skull), kColors.text, "0", combat);

    Image* rampage = ui::Panel(panel, {.name = "RampageKillImage",
                                       .size = {260, 64},
                                       .anchor = kTopLeft,
                                       .pos = {130, -118},
                                       .pivot = kTopLeft});
    Transform* r = &rampage->transform();
    ui::Image(r, {.name = "RampageIcon",
                  .sprite = HudIconSprite(HudIcon::Crosshair),
                  .color = kColors.redHud,
                  .size = {40, 40},
                  .anchor = kLeftMiddle,
                  .pos = {34, 0}});
    Label(r, {.name = "RampageLabel",
              .text = "RAMPAGE",
              .fontSize = 22,
              .color = kColors.redHud,
              .align = TextAnchor::MiddleLeft,
              .size = {120, 40},
              .anchor = kLeftMiddle,
              .pos = {62, 0},
              .pivot = kLeftMiddle});
    hud.rampageKillText = Label(r, {.name = "RampageKillText",
                                    .text = "0",
                                    .fontSize = 32,
                                    .align = TextAnchor::MiddleRight,
                                    .size = {70, 50},
                                    .anchor = kRightMiddle,
                                    .pos = {-16, 0},
                                    .pivot = kRightMiddle});
    hud.rampageKillImage = &rampage->gameObject();
    rampage->gameObject().SetActive(false);

    // Below the second row and left of the mini-map even on a 4:3 screen (960 units wide).
    Image* banner = ui::Panel(
        panel, {.name = "KillCivilians", .size = {400, 54}, .anchor = kTopCentre, .pos = {0, -220}});
    Label(&banner->transform(),
          {.text = "KILL 7 CIVILIANS!", .fontSize = 28, .color = kColors.redHud, .size = {380, 50}});
    hud.killCivilians = &banner->gameObject();
    banner->gameObject().SetActive(false);

    // Under the stats panel's right end, beside the rampage counter: on a narrow screen the top row
    // has no room left between the stats and the mini-map.
    RectTransform* stars = ui::CreateRect("Stars", panel);
    ui::Place(*stars, kTopLeft, {530, -150}, {160, 50});
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 1);
        Image* slot = ui::Image(&stars->transform(), {.name = "StarSlot" + n,
                                                      .sprite = sprites::Star(),
                                                      .color = kStarSlot,
                                                      .size = {46, 46},
                                                      .pos = {static_cast<float>(i - 1) * 52.f, 0}});
        Image* lit =
            ui::Image(&slot->transform(),
                      {.name = "Star" + n, .sprite = sprites::Star(), .color = kStarLit, .size = {42, 42}});
        hud.stars[static_cast<size_t>(i)] = &lit->gameObject();
        lit->gameObject().SetActive(false);
    }
    stars->gameObject().SetActive(combat);
}

void BuildMiniMap(InGameUI& hud, Transform* panel) {
    // Small enough that ENTER fits under it above the kick when a home bar raises the controls.
    constexpr float size = 220, disc = 200;
    RectTransform* root = ui::CreateRect("MiniMap", panel);
    ui::Place(*root, kTopRight, {-130, -130}, {size, size});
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
    Transform* m = &root->transform();
    ui::Image(
        m,
        {.name = "Frame", .sprite = frameRing, .color = {0.04f, 0.05f, 0.07f, 0.78f}, .size = {size, size}});

    GameObject* mapObject = CreateGameObject("Map", m);
    RectTransform::Of(*mapObject).SetSizeDelta({disc, disc});
    MapGraphic* map = mapObject->AddComponent<MapGraphic>();
    map->raycastTarget = false;
    map->color = MiniMapStyle{}.ground;
    ui::Image(m, {.name = "Rim",
                  .sprite = HudIconSprite(HudIcon::Ring),
                  .color = {1, 1, 1, 0.45f},
                  .size = {disc + 4, disc + 4}});

    Image* north = ui::Image(m, {.name = "North",
                                 .sprite = sprites::Circle(),
                                 .color = {0.04f, 0.05f, 0.07f, 0.9f},
                                 .size = {30, 30},
                                 .pos = {0, size * 0.5f - 8}});
    Label(&north->transform(),
          {.name = "N", .text = "N", .fontSize = 18, .color = kColors.amber, .size = {30, 30}});
    // Mission icons over the north badge (a marker due north stays readable), under the checkpoint
    // and the player's arrow, which must never hide behind them.
    RectTransform& missions = ui::Group("MissionMarkers", m);
    Image* marker = ui::Image(m, {.name = "CheckpointMarker",
                                  .sprite = HudIconSprite(HudIcon::MapMarker),
                                  .color = kMarker,
                                  .size = {30, 30}});
    marker->gameObject().SetActive(false);
    Image* arrow =
        ui::Image(m, {.name = "PlayerArrow", .sprite = HudIconSprite(HudIcon::MapArrow), .size = {36, 36}});

    mm->map = map;
    mm->arrow = &arrow->rectTransform();
    mm->marker = &marker->rectTransform();
    mm->markerLayer = &missions;
    hud.miniMapObject = &root->gameObject();
    hud.miniMap = mm;
}

void BuildCountdown(InGameUI& hud, Transform* canvas) {
    // Above the middle, clear of the rampage banner: the road ahead stays in view.
    const Vector2 rest{0, 90};
    Text* t = Label(canvas, {.name = "racingStartTime",
                             .fontSize = 120,
                             .color = kColors.amber,
                             .size = {420, 170},
                             .pos = rest});
    Engine::BuildScope build;
    PopInAnimation* pop = t->gameObject().AddComponent<PopInAnimation>();
    pop->restPosition = rest;
    hud.racingStartTime = t;
    hud.racingStartAnimation = pop;
}

void BuildObjective(InGameUI& hud, Transform* canvas) {
    // The dim cover takes every touch while the objective is up.
    ui::PopupParts p = ui::Popup(
        canvas, {.name = "ObjectivePanel",
                 .style = ui::PopupStyle::Briefing,
                 .title = "MISSION",
                 .cardSize = {700, 330},
                 .cardName = "ObjectiveCard",
                 .titleName = "ObjectiveTitle",
                 .bodyName = "ObjectiveText",
                 .buttons = {{.name = "OkButton", .text = "OK", .size = {220, 80}, .pos = {0, -112}}}});
    hud.buttons[static_cast<size_t>(HudButton::Ok)] = p.buttons[0];
    hud.objectivePanel = p.root;
    hud.objectiveText = p.body;
    hud.okButton = p.buttons[0];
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
    RectTransform& panel = ui::Group("GamePlayPanel", &root->transform());
    panel.gameObject().AddComponent<SafeArea>();
    hud->gamePlayPanel = &panel.gameObject();
    BuildStatus(*hud, &panel.transform(), options.combat);
    BuildMiniMap(*hud, &panel.transform());
    BuildControls(*hud, &panel.transform());
    // Nobody gets out where nobody fights.
    if (Button* out = hud->button(HudButton::GetOut); out && !options.combat)
        out->gameObject().SetActive(false);
    BuildCountdown(*hud, &root->transform());
    BuildObjective(*hud, &root->transform());

    if (options.map && options.mapImage)
        hud->SetMapData(*options.map, options.mapImage->Take());
    else if (options.map)
        hud->SetMapData(*options.map);
    hud->ShowControlSet(options.controlSet);
    return hud;
}

void PreloadInGameUI() {
    PreloadHudIcons();
    sprites::Preload();
    // The pages the HUD's texts draw from at the reference resolution.
    Font::Preload(FontStyle::Bold, {32, 24, 16});
}

}  // namespace sky::kit
