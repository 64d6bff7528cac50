// The car-service level's screens: the task panel (UIManager) on a canvas of its own over the HUD,
// with its clock, greeting line, crash picture and pop-up, result, pause and rate-us panels and the
// control-settings pop-up template.
#include <algorithm>
#include <string>
#include <type_traits>

#include "engine/render/texture_painter.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_kit.h"
#include "game/carservice/ui_manager.h"
#include "game/missions/game_state_panel.h"
#include "game/ui/crash_pop_up.h"
#include "game/ui/result_screens.h"
#include "kit/hud/hud_icons.h"
#include "kit/hud/in_game_ui.h"
#include "kit/tween/tween_components.h"
#include "scenes/service/service_scene.h"

namespace sky::service {
namespace {

// Placement, timing and colours shared by the builders below. The greeting positions are used
// twice, for the card's starting place and for the ends of its slide, so they live here rather
// than in two literals.
struct ScreenTable {
    // The card is 440 wide, so a centre at -420 puts its right edge at -200, fully outside the
    // screen, and a centre at 250 puts its left edge at 30, just inside. Widening the card by more
    // than 400 would let it peek in while it should be hidden.
    float greetingInX = 250, greetingOutX = -420;  // the greeting card's centre from the left edge
    float greetingSeconds = 0.4f;
    int sortingOrder = 20;
    Color gold{1.f, 0.82f, 0.2f, 1};
    Color crash{0.92f, 0.16f, 0.12f, 1};
};
constexpr ScreenTable kScreens;

// Bind a click to an operation of a component, skipped once it is gone; returns the button. The
// operation names the type, so a screen binds its base's operations without a cast.
template <class T>
Button* OnClick(Button* b, std::type_identity_t<T>& target, void (T::*op)()) {
    // The listener keeps a Ref instead of the reference it was given, because the button may
    // outlive the component; the HUD's pause button, for one, sits on a different canvas from its
    // target. Each call adds a listener, so binding the same button twice would run both
    // operations on one click.
    b->onClick.AddListener([r = Ref<T>(&target), op] {
        if (T* t = r.Get()) (t->*op)();
    });
    // Handing the button back lets a caller bind it and store it in the ServiceScene in one
    // statement.
    return b;
}

// Lay a pop-up's buttons out in a row along the bottom of its card.
ui::PopupDesc Row(ui::PopupDesc d) {
    // The descriptor is taken by value, so it can be edited and returned inside the call to Popup.
    // Any size or position a caller gave its buttons is overwritten below; name, text and style
    // are kept.
    const float n = static_cast<float>(d.buttons.size());
    // The step is the distance between button centres: an equal share of the card less 40 for
    // margins, capped at 250 so that few buttons don't grow too wide. A 760 card with three
    // buttons gives 720 / 3 = 240; a 720 card with two would give 340 and is held to 250. The
    // inner max avoids dividing by zero when there are no buttons.
    const float step = std::min(250.f, (d.cardSize.x - 40.f) / std::max(n, 1.f));
    for (size_t i = 0; i < d.buttons.size(); ++i) {
        ui::ButtonDesc& b = d.buttons[i];
        // Taking 20 off the step leaves that much space between neighbours, so a step of 240 gives
        // buttons 220 wide.
        b.size = {step - 20.f, 76};
        // Positions count from the card's centre, and subtracting half of n - 1 centres the row:
        // with three buttons and a step of 240 the x values are -240, 0 and 240. The y puts the
        // centres 60 above the bottom edge, which is -220 on a card 560 high. The index is
        // converted to float first because an unsigned subtraction would wrap for the left-hand
        // buttons.
        b.pos = {(static_cast<float>(i) - (n - 1) * 0.5f) * step, -d.cardSize.y * 0.5f + 60.f};
    }
    return d;
}

// Returns a name and a function that fills in a new root object. The pop-up is built when the
// template is instantiated, not here, and the function captures nothing, so it can be kept and run
// long after this call has returned.
Template ControlSettingsTemplate() {
    return {
        "ControlSettings", [](GameObject& root) {
            // The root has to fill its parent first, because the pop-up is laid out inside it.
            ui::Stretch(*root.AddComponent<RectTransform>());
            ui::PopupParts p = ui::Popup(
                &root.transform(),
                Row({.name = "ControlSettingsPopUp",
                     .title = "Controls",
                     .body =
                         "Drive with the pedals and arrows at the bottom of the screen (or W A S D and the "
                         "arrow keys). Stop in each yellow bay and wait for its task clock; keep clear of "
                         "the orange barrels.",
                     .cardSize = {820, 440},
                     .buttons = {{.name = "OkButton", .text = "OK"}},
                     .shown = true}));
            // The listener runs after the builder has returned, so it holds a Ref to the root. OK
            // destroys the whole instance instead of hiding it, which keeps instances from piling
            // up when the template is built again.
            Ref<GameObject> self(&root);
            p.buttons[0]->onClick.AddListener([self] {
                if (GameObject* g = self.Get()) Destroy(g);
            });
        }};
}

// The bonus button's padlock: grey shackle and body with a keyhole. Painted once per process, again
// only if its texture went away.
const Sprite* Padlock() {
    static const Sprite* s = nullptr;
    // The static pointer outlives a texture registry that has been emptied, so a cached sprite is
    // reused only while its texture can still be found. Otherwise the code falls through, paints a
    // new one and replaces the pointer.
    if (s && TextureRegistry::Get(s->texture)) return s;
    TexturePainter p(40, 40);
    const Color metal{0.82f, 0.84f, 0.88f, 1};
    // The order of painting matters: the body starts at y 16 and covers the far half of this ring,
    // centred at y 15, so that what remains looks like a shackle. The keyhole goes last, on top of
    // the body.
    p.FillRing({20, 15}, 9, 4, metal);
    p.FillRoundedRect({6, 16}, {34, 38}, 4, metal);
    p.FillCircle({20, 26}, 3.5f, {0.2f, 0.21f, 0.24f, 1});
    s = Sprite::FromImage(p.Take(), "Padlock");
    return s;
}

// A lucky-level reward panel on a result card: the announcement, the bonus button with its lock and the
// congratulations pop-up over the screen.
GameStatePanel* LuckyPanel(Transform* card, Transform* screen, bool levelClear, Vector2 pos,
                           ServiceScene& s) {
    // Called once for each result card. The holder with the bonus button goes on the card, while
    // the congratulations pop-up is parented to the screen root, so it isn't confined to the
    // card's layout.
    RectTransform* holder = ui::CreateRect("LuckyLevel", card, {600, 70});
    ui::Place(*holder, ui::kCentre, pos, {600, 70});
    auto* panel = holder->gameObject().AddComponent<GameStatePanel>();
    panel->luckyLevels = kLuckyLevels;
    panel->isLevelClearState = levelClear;
    Transform* h = &holder->transform();
    ui::Label(h,
              {.name = "Next", .text = "Lucky reward", .fontSize = 24, .size = {220, 34}, .pos = {-190, 14}});
    panel->ref_BonusText = ui::Label(h, {.name = "BonusText",
                                         .text = "",
                                         .fontSize = 24,
                                         .color = kScreens.gold,
                                         .size = {220, 34},
                                         .pos = {-190, -16}});
    Button* bonus = ui::Button(h, {.name = "BonusButton",
                                   .text = "BONUS",
                                   .style = ui::Style::Accent,
                                   .size = {180, 60},
                                   .pos = {170, 0}});
    // The button starts disabled under its padlock. Nothing in this function unlocks it; the panel
    // receives both the button and the lock image and works on them through these references.
    bonus->SetInteractable(false);
    panel->ref_Bonus_btn = bonus;
    panel->ref_Locker = ui::Image(h, {.name = "Locker",
                                      .sprite = Padlock(),
                                      .color = {1, 1, 1, 0.9f},
                                      .size = {40, 40},
                                      .pos = {250, 18}});
    ui::PopupParts c = ui::Popup(screen, Row({.name = "Congrats",
                                              .title = "Congratulations!",
                                              .body = "",
                                              .accent = kScreens.gold,
                                              .buttons = {{.name = "CloseButton", .text = "COLLECT"}}}));
    panel->ref_congratsPanel = c.root;
    panel->ref_bonusMsg = c.body;
    panel->ref_inventory = ui::Image(
        &c.card->transform(), {.name = "Reward", .color = kScreens.gold, .size = {70, 70}, .pos = {0, 60}});
    // Four slots with the same ring icon, so indices 0 to 3 all give a valid picture.
    for (int i = 0; i < 4; ++i) panel->ref_inventorySprites.push_back(kit::HudIconSprite(kit::HudIcon::Ring));
    OnClick(bonus, *panel, &GameStatePanel::showRewardPOP);
    OnClick(c.buttons[0], *panel, &GameStatePanel::disableCongratsPanel);
    // Both result cards build this panel, but ServiceScene has a single set of fields for it. Only
    // the level-complete one is recorded; without this test the card built last would decide which
    // panel the fields refer to.
    if (levelClear) {
        s.bonus = bonus;
        s.congratsClose = c.buttons[0];
        s.lucky = panel;
    }
    return panel;
}

// Creates what is seen while driving and hands each piece to the UIManager, which works through
// those references. The timer and the crash picture start inactive and the greeting starts off
// screen, so at first just the direction line and the controls button show.
void BuildTaskPanels(ServiceScene& s, UIManager& m, Transform* r) {
    s.direction = ui::Label(r, {.name = "Direction",
                                .text = "",
                                .fontSize = 28,
                                .fontStyle = FontStyle::Bold,
                                .size = {600, 40},
                                .anchor = ui::kTopCentre,
                                .pos = {0, -36},
                                .bestFit = true,
                                .minSize = 18});
    // The same label is held twice: by the scene struct for tests and tools, and by the manager.
    m.gameTotalTask_txt = s.direction;

    Image* timer = ui::Panel(
        r, {.name = "TaskTimerPanel", .size = {420, 150}, .anchor = ui::kTopCentre, .pos = {0, -140}});
    Transform* t = &timer->transform();
    ui::Label(
        t, {.name = "Caption", .text = "TASK TIME LEFT", .fontSize = 22, .size = {400, 30}, .pos = {0, 50}});
    m.eachTaskTimer_txt = ui::Label(t, {.name = "Clock",
                                        .text = "00h:00m:00s",
                                        .fontSize = 44,
                                        .fontStyle = FontStyle::Bold,
                                        .size = {400, 56},
                                        .pos = {0, 8}});
    s.skip = ui::Button(t, {.name = "SkipButton",
                            .text = "SKIP  (10 CASH)",
                            .style = ui::Style::Secondary,
                            .size = {260, 48},
                            .pos = {0, -48},
                            .fontSize = 22});
    OnClick(s.skip.Get(), m, &UIManager::SkipToContinueClick);
    // Switched off once its children exist and the skip button is wired. The manager gets the
    // panel's object, so turning that on brings back the caption, clock and button together.
    timer->gameObject().SetActive(false);
    m.taskTimerPanel = &timer->gameObject();

    Image* greet = ui::Panel(r, {.name = "TaskDescription",
                                 .size = {440, 130},
                                 .anchor = ui::kLeftMiddle,
                                 .pos = {kScreens.greetingOutX, 60}});
    m.msgTaskDoing = ui::Label(
        &greet->transform(),
        {.name = "Message", .text = "", .fontSize = 30, .fontStyle = FontStyle::Bold, .size = {400, 110}});
    auto* slide = greet->gameObject().AddComponent<kit::PositionTween>();
    // The start equals the position the card was created at, so the slide begins without a jump.
    // Both ends keep y at 60, which makes the movement purely horizontal: 670 units in 0.4
    // seconds.
    slide->from = {kScreens.greetingOutX, 60, 0};
    slide->to = {kScreens.greetingInX, 60, 0};
    slide->duration = kScreens.greetingSeconds;
    slide->ease = kit::Ease::OutQuad;
    // Without this the greeting would slide in as soon as the screens come alive, before there is
    // a message in it. The manager holds the tween itself, not the card, so it can start the
    // slide.
    slide->playOnEnable = false;
    m.taskDesPanel = slide;

    Text* crashed = ui::Label(r, {.name = "CrashedImg",
                                  .text = "CRASHED!",
                                  .fontSize = 96,
                                  .fontStyle = FontStyle::Bold,
                                  .color = kScreens.crash,
                                  .size = {800, 120},
                                  .pos = {0, 120}});
    crashed->gameObject().SetActive(false);
    m.crashedImg = &crashed->gameObject();

    s.controls = ui::Button(r, {.name = "VehiclesButton",
                                .text = "CONTROLS",
                                .style = ui::Style::Ghost,
                                .size = {180, 56},
                                .anchor = ui::kTopRight,
                                .pos = {-110, -50},
                                .fontSize = 22});
    m.vehiclesBtn = &s.controls->gameObject();
    // OnClick takes operations without arguments, so this one is bound by hand. The template is
    // read from the manager at the moment of the click, so it need not be set when the button is
    // wired.
    s.controls->onClick.AddListener([u = Ref<UIManager>(&m)] {
        if (UIManager* x = u.Get()) x->InstantiatePopUp(x->controlSettings);
    });
}

// Builds the pop-ups that interrupt or end a level. Most follow one pattern: make the pop-up, put
// its component on the pop-up's root, bind the buttons by their index in the descriptor, then give
// the root to the manager. Reordering a button list therefore means changing the indices below it
// as well.
void BuildResultPanels(ServiceScene& s, UIManager& m, Transform* r) {
    // Crash pop-up.
    ui::PopupParts crash =
        ui::Popup(r, Row({.name = "CrashPopUp",
                          .title = "Crashed!",
                          .body = "You hit an obstacle. Give up the level, or drive on?",
                          .accent = kScreens.crash,
                          .buttons = {{.name = "BackButton", .text = "GIVE UP", .style = ui::Style::Danger},
                                      {.name = "ContinueButton", .text = "DRIVE ON"}}}));
    auto* cp = crash.root->AddComponent<CrashPopUP>();
    cp->msg = crash.body;
    s.crashBack = OnClick(crash.buttons[0], *cp, &CrashPopUP::BackBtn);
    // The button marked DRIVE ON is bound to the operation called RestartGame; follow the binding,
    // not the name, when tracing a click.
    s.crashContinue = OnClick(crash.buttons[1], *cp, &CrashPopUP::RestartGame);
    m.crashPopUp = crash.root;

    // Game over.
    ui::PopupParts over = ui::Popup(
        r, Row({.name = "GameOver",
                .title = "Level Failed",
                .body = "The car crashed before the job was done.",
                .accent = kScreens.crash,
                .cardSize = {720, 420},
                .buttons = {{.name = "ReplayButton", .text = "REPLAY"},
                            {.name = "HomeButton", .text = "HOME", .style = ui::Style::Secondary}}}));
    auto* gou = over.root->AddComponent<GameOverUI>();
    gou->failedText = over.body;
    // Replay and Home are named through BaseUI, so the listener holds a Ref to BaseUI and the
    // derived component converts to it implicitly.
    s.overReplay = OnClick(over.buttons[0], *gou, &BaseUI::Replay);
    s.overHome = OnClick(over.buttons[1], *gou, &BaseUI::Home);
    LuckyPanel(&over.card->transform(), r, false, {0, -40}, s);
    m.gameOver = over.root;

    // Level complete with the tally.
    ui::PopupParts done = ui::Popup(
        r, Row({.name = "LevelComplete",
                .title = "Level Complete!",
                .body = "",
                .accent = kScreens.gold,
                .cardSize = {760, 560},
                .buttons = {{.name = "NextButton", .text = "NEXT"},
                            {.name = "ReplayButton", .text = "REPLAY", .style = ui::Style::Secondary},
                            {.name = "HomeButton", .text = "HOME", .style = ui::Style::Secondary}}}));
    auto* lc = done.root->AddComponent<LevelCompleteUI>();
    Transform* card = &done.card->transform();
    // These captions and the fields in the next array are paired by index, so both must keep the
    // same order and length, and the loop bound must match them.
    const char* rows[] = {"Level bonus", "Star bonus", "Ring bonus", "Total"};
    // Pointers to the component's own Ref fields, so the loop can store each new value label
    // straight into LevelCompleteUI.
    Ref<Text>* values[] = {&lc->levelBonus_lbl, &lc->starCollectBonus_lbl, &lc->ringBonus_lbl,
                           &lc->totalBonus_lbl};
    for (int i = 0; i < 4; ++i) {
        // Rows go down from 150 in steps of 46: 150, 104, 58 and 12. The last is the total, drawn
        // larger and in gold. A fifth row would land at -34, on top of the lucky panel placed at
        // -40.
        const float y = 150.f - 46.f * static_cast<float>(i);
        const bool total = i == 3;
        ui::Label(card, {.name = std::string(rows[i]) + "Label",
                         .text = rows[i],
                         .fontSize = total ? 32 : 28,
                         .fontStyle = total ? FontStyle::Bold : FontStyle::Normal,
                         .align = TextAnchor::MiddleLeft,
                         .size = {300, 40},
                         .pos = {-140, y}});
        *values[i] = ui::Label(card, {.name = std::string(rows[i]) + "Value",
                                      .text = "0",
                                      .fontSize = total ? 32 : 28,
                                      .fontStyle = FontStyle::Bold,
                                      .color = total ? kScreens.gold : Color::White(),
                                      .align = TextAnchor::MiddleRight,
                                      .size = {200, 40},
                                      .pos = {160, y}});
    }
    LuckyPanel(card, r, true, {0, -40}, s);
    s.completeNext = OnClick(done.buttons[0], *lc, &LevelCompleteUI::NextPressed);
    s.completeReplay = OnClick(done.buttons[1], *lc, &BaseUI::Replay);
    s.completeHome = OnClick(done.buttons[2], *lc, &BaseUI::Home);
    s.complete = lc;
    m.levelComplete = done.root;

    // Pause: a plain BaseUI (with the rate-us step) and the mini-map switch.
    ui::PopupParts pause = ui::Popup(
        r, Row({.name = "Pause",
                .title = "Paused",
                .body = "The clock waits for you.",
                .buttons = {{.name = "ResumeButton", .text = "RESUME"},
                            {.name = "ReplayButton", .text = "REPLAY", .style = ui::Style::Secondary},
                            {.name = "HomeButton", .text = "HOME", .style = ui::Style::Secondary}}}));
    // The buttons need a BaseUI to act on, so its pointer is kept; PauseGameUI sits beside it on
    // the same root and takes no clicks from here.
    auto* base = pause.root->AddComponent<BaseUI>();
    pause.root->AddComponent<PauseGameUI>();
    s.resume = OnClick(pause.buttons[0], *base, &BaseUI::Resume);
    s.pauseReplay = OnClick(pause.buttons[1], *base, &BaseUI::Replay);
    s.pauseHome = OnClick(pause.buttons[2], *base, &BaseUI::Home);
    m.pause = pause.root;

    // Rate us.
    ui::PopupParts rate =
        ui::Popup(r, Row({.name = "RateUs",
                          .title = "Enjoying Skyline Heroes?",
                          .body = "Rate us in the store: it helps a lot.",
                          .buttons = {{.name = "YesButton", .text = "RATE"},
                                      {.name = "LaterButton", .text = "LATER", .style = ui::Style::Secondary},
                                      {.name = "NoButton", .text = "NO", .style = ui::Style::Secondary}}}));
    // These answers go to the manager itself, so this pop-up gets no component of its own. The row
    // runs yes, later, no, which differs from the field order in ServiceScene, so match the
    // indices with care.
    s.rateYes = OnClick(rate.buttons[0], m, &UIManager::Rateus_Yes);
    s.rateLater = OnClick(rate.buttons[1], m, &UIManager::Rateus_Later);
    s.rateNo = OnClick(rate.buttons[2], m, &UIManager::Rateus_No);
    m.Rate_us = rate.root;
}

}  // namespace

// Reads s.camera and s.hud, so the scene must have set both before this call. It fills in the
// screen references of `s`, and the manager it creates lives on the root of the new canvas,
// together with the panels it controls.
void BuildServiceScreens(ServiceScene& s) {
    Canvas* canvas = ui::CreateCanvas("ServiceScreens", kScreens.sortingOrder);
    // As in Unity's canvas scaler, 1 scales the layout by screen height alone. Vertical spacing
    // keeps its proportions on any aspect ratio, while the visible width varies, which is why side
    // elements are anchored to their edges.
    canvas->matchWidthOrHeight = 1;
    GameObject& root = canvas->gameObject();
    auto* m = root.AddComponent<UIManager>();
    s.ui = m;
    m->controlSettings = ControlSettingsTemplate();
    m->mainCam = s.camera;
    Transform* r = &root.transform();
    BuildTaskPanels(s, *m, r);
    BuildResultPanels(s, *m, r);
    // The pause button and the driving controls belong to the HUD, which has its own canvas. If
    // the HUD is gone, this block is skipped and s.pause stays as it was; the task and result
    // panels are complete either way.
    if (kit::InGameUI* hud = s.hud.Get()) {
        m->VehicleControlsPanel = hud->ControlSetObject(kit::ControlSet::Vehicle);
        // The HUD can lack a pause button, so the pointer is tested before it is stored and bound.
        if (Button* p = hud->button(kit::HudButton::Pause)) {
            s.pause = p;
            OnClick(p, *m, &UIManager::GamePause);
        }
    }
}

}  // namespace sky::service
