#include "scenes/city/level_screens.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "kit/hud/hud_icons.h"
#include "scenes/city/level_components.h"
#include "scenes/city/level_texts.h"

namespace sky::city {
namespace {

// ---- the look ----
const Color kCover{0, 0, 0, 0.55f};
const Color kCard{0.08f, 0.09f, 0.12f, 0.95f};
const Color kBanner{0.06f, 0.07f, 0.10f, 0.82f};
const Color kAmber{1.f, 0.78f, 0.25f, 1};
const Color kRed{1.f, 0.32f, 0.26f, 1};
const Color kGreen{0.20f, 0.70f, 0.35f, 1};
const Color kSlate{0.28f, 0.32f, 0.40f, 1};
const Color kWhite{1, 1, 1, 1};
constexpr int kSortingOrder = 5;  // over the HUD (0), under the ad presenter
constexpr Vector2 kCardSize{700, 360};

RectTransform& Stretch(RectTransform& rt) {
    rt.StretchToParent();
    rt.SetSizeDelta({0, 0});
    rt.SetAnchoredPosition({0, 0});
    return rt;
}

Text* Label(std::string name, Transform* parent, std::string_view text, int size, Vector2 box, Color c,
            FontStyle style = FontStyle::Bold, TextAnchor align = TextAnchor::MiddleCenter) {
    Text* t = ui::CreateText(std::move(name), parent, text, size, box, align, c);
    t->fontStyle = style;
    t->raycastTarget = false;
    return t;
}

Button* MakeButton(std::string name, Transform* parent, std::string_view caption, Color c, Vector2 pos,
                   Vector2 size = {230, 84}) {
    Button* b = ui::CreateButton(std::move(name), parent, size, {}, c);
    b->rectTransform().SetAnchoredPosition(pos);
    Label("Text", &b->transform(), caption, 34, size, kWhite);
    return b;
}

// A modal screen: a dim cover over everything and a card in the middle with the title and a text.
struct Modal {
    GameObject* root;
    Transform* card;
    Text* body;
};

Modal MakeModal(std::string name, Transform* parent, const ScreenText& words, Color titleColor,
                Vector2 cardSize = kCardSize) {
    Image* cover = ui::CreateImage(std::move(name), parent, {0, 0}, kCover);
    Stretch(cover->rectTransform());
    Image* card = ui::CreateImage("Card", &cover->transform(), cardSize, kCard, sprites::RoundedRect());
    Text* title = Label("Title", &card->transform(), words.title, 48, {cardSize.x - 60, 60}, titleColor);
    title->rectTransform().SetAnchoredPosition({0, cardSize.y * 0.5f - 62});
    Image* accent = ui::CreateImage("Accent", &card->transform(), {90, 5}, titleColor);
    accent->raycastTarget = false;
    accent->rectTransform().SetAnchoredPosition({0, cardSize.y * 0.5f - 102});
    Text* body =
        Label("Text", &card->transform(), words.body, 30, {cardSize.x - 80, 110}, kWhite, FontStyle::Normal);
    body->horizontalOverflow = HorizontalWrapMode::Wrap;
    body->rectTransform().SetAnchoredPosition({0, 10});
    cover->gameObject().SetActive(false);
    return {&cover->gameObject(), &card->transform(), body};
}

// A banner across the top of the screen; `y` below the top edge.
GameObject* MakeBanner(std::string name, Transform* parent, std::string_view text, float y, Color textColor,
                       Vector2 size = {680, 66}) {
    Image* banner = ui::CreateImage(std::move(name), parent, size, kBanner, sprites::RoundedRect());
    banner->raycastTarget = false;
    RectTransform& rt = banner->rectTransform();
    rt.SetAnchors({0.5f, 1}, {0.5f, 1});
    rt.SetAnchoredPosition({0, -y});
    Label("Text", &banner->transform(), text, 30, size - Vector2(30, 0), textColor);
    banner->gameObject().SetActive(false);
    return &banner->gameObject();
}

void BuildHints(LevelScreens& s, Transform* root) {
    const HintTexts& h = Hints();
    // Below the HUD's rampage banner, clear of the stats and the mini-map.
    const float y = 232;
    s.pickACar = MakeBanner("PickACar", root, h.pickACar, y, kAmber);
    s.leftCar = MakeBanner("LeftCar", root, h.leftCar, y, kAmber);
    s.leftBike = MakeBanner("LeftBike", root, h.leftBike, y, kAmber);
    s.completeSelectedMission =
        MakeBanner("CompleteSelectedMission", root, h.completeSelectedMission, y, kAmber);
    s.civilianKill = MakeBanner("CivilianKillImage", root, Screens().civilianKilled, 310, kRed, {640, 66});
}

void BuildGauge(LevelScreens& s, Transform* root) {
    // Low in the middle, between the thumb controls: the rider and the road ahead stay in view.
    RectTransform* face = ui::CreateRect("MarkerGauge", root, {200, 200});
    face->SetAnchors({0.5f, 0}, {0.5f, 0});
    face->SetAnchoredPosition({0, 118});
    Image* back = ui::CreateImage("Backdrop", &face->transform(), {150, 150}, {0.05f, 0.06f, 0.08f, 0.7f},
                                  sprites::Circle());
    back->raycastTarget = false;
    Image* ring = ui::CreateImage("Track", &face->transform(), {140, 140}, {1, 1, 1, 0.25f},
                                  kit::HudIconSprite(kit::HudIcon::Ring));
    ring->raycastTarget = false;
    // The gauge itself: a thick disc swept clockwise from the top as the charge fills.
    Image* gauge = ui::CreateImage("Gauge", &face->transform(), {118, 118}, kAmber, sprites::Circle());
    gauge->raycastTarget = false;
    gauge->type = ImageType::Filled;
    gauge->fillMethod = FillMethod::Radial360;
    gauge->fillOrigin = fill_origin::RadialTop;
    gauge->fillClockwise = true;
    gauge->fillAmount = 0;
    Image* hole =
        ui::CreateImage("Hole", &face->transform(), {84, 84}, {0.05f, 0.06f, 0.08f, 0.9f}, sprites::Circle());
    hole->raycastTarget = false;
    Text* label = Label("Label", &face->transform(), Screens().gaugeLabel, 26, {320, 40}, kWhite);
    label->rectTransform().SetAnchoredPosition({0, 100});
    s.gauge = gauge;
    s.gaugeFace = &face->gameObject();
    face->gameObject().SetActive(false);
}

void BuildPause(LevelScreens& s, Transform* root) {
    const ScreenText& w = Screens().pause;
    Modal m = MakeModal("PausePanel", root, w, kAmber, {760, 360});
    s.pausePanel = m.root;
    s.resume = MakeButton("ResumeButton", m.card, w.ok, kGreen, {-250, -112});
    s.restart = MakeButton("RestartButton", m.card, Screens().restart, kSlate, {0, -112});
    s.home = MakeButton("HomeButton", m.card, w.cancel, kSlate, {250, -112});
}

void BuildResults(LevelScreens& s, Transform* root) {
    const ScreenTexts& t = Screens();
    Modal complete = MakeModal("LevelCompletePanel", root, t.levelComplete, kAmber);
    Image* coin = ui::CreateImage("Coin", complete.card, {56, 56}, kWhite, sprites::Coin());
    coin->raycastTarget = false;
    coin->rectTransform().SetAnchoredPosition({0, -40});
    s.levelComplete = complete.root;
    s.levelCompleteOk = MakeButton("OkButton", complete.card, t.levelComplete.ok, kGreen, {0, -128});

    Modal failed = MakeModal("GameOverPanel", root, t.gameOver, kRed);
    s.gameOver = failed.root;
    s.gameOverText = failed.body;
    s.gameOverOk = MakeButton("OkButton", failed.card, t.gameOver.ok, kGreen, {0, -112});
    {
        Engine::BuildScope build;
        auto* standing = failed.root->AddComponent<StandingText>();
        standing->text = failed.body;
        standing->standing = std::string(t.gameOver.body);
    }

    Modal outside = MakeModal("GameOverPanel1", root, t.gameOverOutOfArea, kRed);
    s.gameOverOutOfArea = outside.root;
    s.gameOverOutOfAreaOk = MakeButton("OkButton", outside.card, t.gameOverOutOfArea.ok, kGreen, {0, -112});

    Modal killed = MakeModal("PlayerKilledPanel", root, t.playerKilled, kRed);
    s.playerKilled = killed.root;
    s.playerKilledOk = MakeButton("OkButton", killed.card, t.playerKilled.ok, kGreen, {0, -112});
}

void BuildOffers(LevelScreens& s, Transform* root) {
    const ScreenTexts& t = Screens();
    Modal ads = MakeModal("RemoveAdsPanel", root, t.removeAds, kAmber);
    s.removeAds = ads.root;
    s.removeAdsYes = MakeButton("YesButton", ads.card, t.removeAds.ok, kGreen, {-140, -112});
    s.removeAdsNo = MakeButton("NoButton", ads.card, t.removeAds.cancel, kSlate, {140, -112}, {250, 84});

    Modal pop = MakeModal("AchievementPopup", root, t.achievement, kAmber);
    for (float x : {-300.f, 300.f}) {
        Image* star = ui::CreateImage("Star", pop.card, {56, 56}, kAmber, sprites::Star());
        star->raycastTarget = false;
        star->rectTransform().SetAnchoredPosition({x, 118});
    }
    s.achievement = pop.root;
    s.achievementText = pop.body;
    s.achievementOk = MakeButton("OkButton", pop.card, t.achievement.ok, kGreen, {0, -112}, {260, 84});
}

void BuildLoading(LevelScreens& s, Transform* root) {
    Image* cover = ui::CreateImage("LoadingPanel", root, {0, 0}, {0.02f, 0.02f, 0.04f, 1});
    Stretch(cover->rectTransform());
    Text* t = Label("Text", &cover->transform(), Screens().loading, 54, {600, 80}, kAmber);
    t->rectTransform().SetAnchoredPosition({0, 0});
    cover->gameObject().SetActive(false);
    s.loading = &cover->gameObject();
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
    BuildHints(s, root);
    BuildGauge(s, root);
    // Later siblings draw on top: the modal screens last, loading over everything.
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
