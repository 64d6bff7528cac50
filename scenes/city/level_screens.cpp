#include "scenes/city/level_screens.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_kit.h"
#include "game/ui/fade_controller.h"
#include "game/ui/fade_in_controller.h"
#include "game/ui/fade_out_controller.h"
#include "game/ui/result_screens.h"
#include "kit/hud/hud_icons.h"
#include "scenes/city/level_components.h"
#include "scenes/city/level_texts.h"

namespace sky::city {
namespace {

constexpr const ui::Palette& kColors = ui::kTheme.palette;
constexpr int kSortingOrder = 5;  // over the HUD (0), under the ad presenter

// A modal screen of the level's: a title in `accent` over a line of text, and its buttons.
ui::PopupParts Modal(std::string name, Transform* parent, const ScreenText& words, Color accent,
                     std::vector<ui::ButtonDesc> buttons, Vector2 cardSize = {700, 360}) {
    return ui::Popup(parent, {.name = std::move(name),
                              .title = words.title,
                              .body = words.body,
                              .accent = accent,
                              .cardSize = cardSize,
                              .buttons = std::move(buttons)});
}

// A banner in the upper middle; `y` from the top edge to its centre. Narrow enough for the gap
// between the HUD's stats and its mini-map on a 4:3 screen, so its text may take two lines.
GameObject* MakeBanner(std::string name, Transform* parent, std::string_view text, float y, Color textColor,
                       Vector2 size = {420, 70}) {
    Image* banner = ui::Panel(parent, {.name = std::move(name),
                                       .color = kColors.banner,
                                       .size = size,
                                       .anchor = ui::kTopCentre,
                                       .pos = {0, -y}});
    ui::Label(&banner->transform(), {.text = text,
                                     .fontSize = 26,
                                     .fontStyle = FontStyle::Bold,
                                     .color = textColor,
                                     .size = size - Vector2(30, 8),
                                     .wrap = true});
    banner->gameObject().SetActive(false);
    return &banner->gameObject();
}

void BuildHints(LevelScreens& s, Transform* root) {
    const HintTexts& h = Hints();
    // Below the HUD's rampage banner, clear of the stats and the mini-map. The civilian warning comes
    // only in a car mission, never with the rampage banner, so it takes that banner's place.
    const float y = 293;
    s.pickACar = MakeBanner("PickACar", root, h.pickACar, y, kColors.amber);
    s.leftCar = MakeBanner("LeftCar", root, h.leftCar, y, kColors.amber);
    s.leftBike = MakeBanner("LeftBike", root, h.leftBike, y, kColors.amber);
    s.completeSelectedMission =
        MakeBanner("CompleteSelectedMission", root, h.completeSelectedMission, y, kColors.amber);
    s.civilianKill = MakeBanner("CivilianKillImage", root, Screens().civilianKilled, 220, kColors.red);
}

void BuildGauge(LevelScreens& s, Transform* root) {
    // In the middle, under the hints and above the thumb controls, which on a 4:3 screen leave too
    // little room between them at the bottom. Placed from the top: a home bar raises the controls.
    RectTransform* face = ui::CreateRect("MarkerGauge", root);
    ui::Place(*face, ui::kTopCentre, {0, -447}, {150, 150});
    Transform* f = &face->transform();
    ui::Image(f, {.name = "Backdrop",
                  .sprite = sprites::Circle(),
                  .color = {0.05f, 0.06f, 0.08f, 0.7f},
                  .size = {150, 150}});
    ui::Image(f, {.name = "Track",
                  .sprite = kit::HudIconSprite(kit::HudIcon::Ring),
                  .color = {1, 1, 1, 0.25f},
                  .size = {140, 140}});
    // The gauge itself: a thick disc swept clockwise from the top as the charge fills.
    s.gauge = ui::Image(f, {.name = "Gauge",
                            .sprite = sprites::Circle(),
                            .color = kColors.amber,
                            .size = {118, 118},
                            .fill = ui::FillDesc{.amount = 0}});
    ui::Image(f, {.name = "Hole",
                  .sprite = sprites::Circle(),
                  .color = {0.05f, 0.06f, 0.08f, 0.9f},
                  .size = {84, 84}});
    ui::Label(f, {.name = "Label",
                  .text = Screens().gaugeLabel,
                  .fontSize = 26,
                  .fontStyle = FontStyle::Bold,
                  .size = {320, 34},
                  .pos = {0, 95}});
    s.gaugeFace = &face->gameObject();
    face->gameObject().SetActive(false);
}

void BuildPause(LevelScreens& s, Transform* root) {
    const ScreenText& w = Screens().pause;
    ui::PopupParts m =
        Modal("PausePanel", root, w, kColors.amber,
              {{.name = "ResumeButton", .text = w.ok, .pos = {-250, -112}},
               {.name = "RestartButton",
                .text = Screens().restart,
                .style = ui::Style::Secondary,
                .pos = {0, -112}},
               {.name = "HomeButton", .text = w.cancel, .style = ui::Style::Secondary, .pos = {250, -112}}},
              {760, 360});
    s.pausePanel = m.root;
    m.root->AddComponent<PauseGameUI>();  // the mini-map steps aside while paused
    s.resume = m.buttons[0];
    s.restart = m.buttons[1];
    s.home = m.buttons[2];
}

// A result screen with one OK button.
ui::PopupParts Result(std::string name, Transform* parent, const ScreenText& words, Color accent) {
    return Modal(std::move(name), parent, words, accent,
                 {{.name = "OkButton", .text = words.ok, .pos = {0, -112}}});
}

void BuildResults(LevelScreens& s, Transform* root) {
    const ScreenTexts& t = Screens();
    // The coin sits on the card under the button.
    ui::PopupParts complete = Modal("LevelCompletePanel", root, t.levelComplete, kColors.amber, {});
    Transform* card = &complete.card->transform();
    ui::Image(card, {.name = "Coin", .sprite = sprites::Coin(), .size = {56, 56}, .pos = {0, -40}});
    s.levelComplete = complete.root;
    complete.root->AddComponent<GameCompleteUI>();  // the mini-map steps aside while it shows
    s.levelCompleteOk = ui::Button(card, {.name = "OkButton", .text = t.levelComplete.ok, .pos = {0, -128}});

    ui::PopupParts failed = Result("GameOverPanel", root, t.gameOver, kColors.red);
    s.gameOver = failed.root;
    s.gameOverText = failed.body;
    s.gameOverOk = failed.buttons[0];
    {
        Engine::BuildScope build;
        // A lost route writes its own message; closing the screen brings the standing one back.
        failed.root->AddComponent<GameOverUI>()->failedText = failed.body;
    }

    ui::PopupParts outside = Result("GameOverPanel1", root, t.gameOverOutOfArea, kColors.red);
    s.gameOverOutOfArea = outside.root;
    s.gameOverOutOfAreaOk = outside.buttons[0];

    ui::PopupParts killed = Result("PlayerKilledPanel", root, t.playerKilled, kColors.red);
    s.playerKilled = killed.root;
    s.playerKilledOk = killed.buttons[0];
}

void BuildOffers(LevelScreens& s, Transform* root) {
    const ScreenTexts& t = Screens();
    ui::PopupParts ads = Modal("RemoveAdsPanel", root, t.removeAds, kColors.amber,
                               {{.name = "YesButton", .text = t.removeAds.ok, .pos = {-140, -112}},
                                {.name = "NoButton",
                                 .text = t.removeAds.cancel,
                                 .style = ui::Style::Secondary,
                                 .size = {250, 84},
                                 .pos = {140, -112}}});
    s.removeAds = ads.root;
    s.removeAdsYes = ads.buttons[0];
    s.removeAdsNo = ads.buttons[1];

    ui::PopupParts pop = Modal("AchievementPopup", root, t.achievement, kColors.amber, {});
    for (float x : {-300.f, 300.f})
        ui::Image(&pop.card->transform(), {.name = "Star",
                                           .sprite = sprites::Star(),
                                           .color = kColors.amber,
                                           .size = {56, 56},
                                           .pos = {x, 118}});
    s.achievementOk =
        ui::Button(&pop.card->transform(),
                   {.name = "OkButton", .text = t.achievement.ok, .size = {260, 84}, .pos = {0, -112}});
    s.achievement = pop.root;
    s.achievementText = pop.body;
}

void BuildLoading(LevelScreens& s, Transform* root) {
    Image* cover = ui::Backdrop(root, "LoadingPanel", kColors.night);
    ui::Label(&cover->transform(), {.text = Screens().loading,
                                    .fontSize = 54,
                                    .fontStyle = FontStyle::Bold,
                                    .color = kColors.amber,
                                    .size = {600, 80}});
    cover->gameObject().SetActive(false);
    s.loading = &cover->gameObject();
}

void BuildFader(LevelScreens& s, Transform* root) {
    sky::Image* cover = ui::Image(root, {.name = "ScreenFader", .color = {0, 0, 0, 0}, .stretch = true});
    GameObject& go = cover->gameObject();
    go.AddComponent<FadeInController>()->SetEnabled(false);
    go.AddComponent<FadeOutController>()->SetEnabled(false);
    go.AddComponent<FadeController>();
    s.fader = &go;
}

}  // namespace

LevelScreens BuildLevelScreens() {
    Engine::BuildScope build;
    LevelScreens s;
    Canvas* canvas = ui::CreateCanvas("LevelScreens", kSortingOrder);
    canvas->referenceResolution = {1280, 720};
    canvas->matchWidthOrHeight = 1;  // like the HUD: wide phones get room at the sides
    s.canvas = &canvas->gameObject();
    Transform* root = &canvas->transform();
    // Hints and the gauge keep to the safe area; the modal screens' covers darken the whole screen.
    RectTransform& safe = ui::Group("SafeArea", root);
    safe.gameObject().AddComponent<SafeArea>();
    BuildHints(s, &safe.transform());
    BuildGauge(s, &safe.transform());
    // Later siblings draw on top: the fade over the HUD, the modal screens last, loading over everything.
    BuildFader(s, root);
    BuildPause(s, root);
    BuildResults(s, root);
    BuildOffers(s, root);
    BuildLoading(s, root);
    auto* view = s.canvas->AddComponent<ChargeGaugeView>();
    view->gauge = s.gauge;
    view->face = s.gaugeFace;
    return s;
}

}  // namespace sky::city
