/*
 * Builds the menu's two reward pop-ups: the seven-day bonus, placed in the scene at once, and the
 * free-cash panel, returned as a template that fills a copy when one is made. Both lay out their
 * widgets, give a controller component references to them, and bind the buttons to the
 * controller's methods through a Ref that is tested at the click. The link between widgets and
 * controllers rests on order and on names: the day buttons and their children must keep their
 * order, and the page names used by the free-cash buttons must equal the names of the pages.
 */
#include "scenes/menu/reward_screens.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "engine/audio/audio_clips.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_kit.h"
#include "game/rewards/daily_bonus.h"
#include "game/rewards/free_cash_panel.h"
#include "scenes/menu/menu_scene.h"

namespace sky::menu {
namespace {

// ---- the table: sizes and places on the 1280x720 reference canvas ----
constexpr Vector2 kDayButton{132, 170};
// Leaves 14 units between buttons 132 wide. Seven of them take 6 * 146 + 132 = 1008 units, which
// leaves 56 on each side of the 1120-wide card.
constexpr float kDayStep = 146;
constexpr Vector2 kBonusCard{1120, 470};

// A ring of coins that the daily bonus bursts over a collected day.
Template CoinBurst() {
    // The root is a small rect that serves as the ring's middle; the coins are placed around it
    // and reach far outside its 10x10 size.
    return {"CoinsEffect", [](GameObject& root) {
                ui::Place(*root.AddComponent<RectTransform>(), ui::kCentre, {0, 0}, {10, 10});
                for (int i = 0; i < 8; ++i) {
                    // Eight steps of 45 degrees on a circle of radius 52: coin 0 sits at (52, 0),
                    // coin 2 at (0, 52) and coin 4 at (-52, 0). Neighbours are about 40 units
                    // apart, so coins 34 wide don't overlap.
                    const float a = static_cast<float>(i) * kPi / 4;
                    ui::Image(&root.transform(), {.name = "Coin",
                                                  .sprite = sprites::Coin(),
                                                  .size = {34, 34},
                                                  .pos = {52 * std::cos(a), 52 * std::sin(a)}});
                }
            }};
}

// A page button of the free-cash panel: `op` of the panel with the page's name.
std::function<void()> PageOp(FreeCashPanel& panel, void (FreeCashPanel::*op)(std::string_view),
                             const char* name) {
    // `name` is kept as a bare pointer and read at the click, so it must outlive the button; the
    // callers here pass string literals, which do. The panel is held by a Ref, and a click after
    // it has gone does nothing.
    return [p = Ref<FreeCashPanel>(&panel), op, name] {
        if (FreeCashPanel* f = p.Get()) (f->*op)(name);
    };
}

}  // namespace

// m.canvas must be set before this is called, since the checker is added to it at the end.
void BuildDailyBonus(MenuScene& m, Transform* root) {
    ui::PopupParts pop = ui::Popup(root, {.name = "DailyBonus",
                                          .title = "DAILY BONUS",
                                          .body = "Come back every day: the seventh day pays the most.",
                                          .cardSize = kBonusCard});
    // The pop-up's text is moved above the row of days: centred at 110 and 44 high, it ends at 88,
    // just over the buttons' upper edge at 85.
    if (pop.body) {
        RectTransform& body = RectTransform::Of(pop.body->gameObject());
        body.SetSizeDelta({kBonusCard.x - 80, 44});
        body.SetAnchoredPosition({0, 110});
    }
    auto* ui = pop.root->AddComponent<DailyBonusUiController>();
    // Entry i is the gift of day i + 1, so entry 0 is 250 and entry 6 is 3000. The day buttons are
    // added in the same order below.
    ui->RewardAmount.assign(std::begin(kDailyAmounts), std::end(kDailyAmounts));
    ui->CoinsEffect = CoinBurst();
    ui->CoinSound = AudioClips::Get("coin");
    Transform* card = &pop.card->transform();
    for (int i = 0; i < 7; ++i) {
        // Centres the row on the card: day 1 lands at 146 * -3 = -438, day 4 at 0 and day 7 at
        // 438. The outer edges are then at 504 on either side, inside the card's 560.
        const float x = kDayStep * (static_cast<float>(i) - 3);
        // The last day alone gets the promo style, to match the largest gift.
        Button* day = ui::Button(card, {.name = "Day" + std::to_string(i + 1),
                                        .style = i == 6 ? ui::Style::Promo : ui::Style::Secondary,
                                        .size = kDayButton,
                                        .pos = {x, 0}});
        Transform* d = &day->transform();
        // Child 0: the collected mark; child 1: the amount (the controller finds them by order).
        Image* mark = ui::Panel(d, {.name = "Collected",
                                    .color = {0.10f, 0.55f, 0.25f, 1},
                                    .size = {kDayButton.x - 12, 38},
                                    .pos = {0, -60}});
        ui::Label(&mark->transform(), {.name = "Tick",
                                       .text = "GOT IT",
                                       .fontSize = 22,
                                       .fontStyle = FontStyle::Bold,
                                       .size = {116, 34}});
        // Starts hidden, as a day counts as uncollected until the controller says otherwise. An
        // inactive child still keeps its place in the order.
        mark->gameObject().SetActive(false);
        // Made without a text, because the amounts are given to the controller through
        // RewardAmount.
        ui::Label(d, {.name = "Amount",
                      .fontSize = 30,
                      .fontStyle = FontStyle::Bold,
                      .color = ui::kTheme.palette.gold,
                      .size = {124, 44},
                      .pos = {0, 10}});
        // From top to bottom the parts cover 78 to 38 for the name, 32 to -12 for the amount, -10
        // to -38 for the coin and -41 to -79 for the mark, so the mark hides none of the others
        // when it appears.
        ui::Label(d, {.name = "DayName",
                      .text = "DAY " + std::to_string(i + 1),
                      .fontSize = 26,
                      .size = {124, 40},
                      .pos = {0, 58}});
        ui::Image(d, {.name = "Coin", .sprite = sprites::Coin(), .size = {28, 28}, .pos = {0, -24}});
        // `i` is captured by value, so each button keeps its own day after the loop has moved on.
        day->onClick.AddListener([u = Ref<DailyBonusUiController>(ui), i] {
            using Op = void (DailyBonusUiController::*)();
            // The controller has a separate method without arguments for each day, and this table
            // turns the index into the right one: 0 calls RewardCollected_Day1, 6 calls
            // RewardCollected_Day7. It must stay in day order and have as many entries as the loop
            // has turns.
            static constexpr std::array<Op, 7> kOps{
                &DailyBonusUiController::RewardCollected_Day1, &DailyBonusUiController::RewardCollected_Day2,
                &DailyBonusUiController::RewardCollected_Day3, &DailyBonusUiController::RewardCollected_Day4,
                &DailyBonusUiController::RewardCollected_Day5, &DailyBonusUiController::RewardCollected_Day6,
                &DailyBonusUiController::RewardCollected_Day7};
            if (DailyBonusUiController* c = u.Get()) (c->*kOps[static_cast<size_t>(i)])();
        });
        // Added once per turn, so position i here belongs to the same day as entry i of
        // RewardAmount.
        ui->RewardImages.emplace_back(day);
    }
    // Closing goes through the controller instead of hiding the root directly, so that the
    // controller takes part in it.
    ui::Button(card, {.name = "CloseButton",
                      .text = "CLOSE",
                      .style = ui::Style::Primary,
                      .size = {240, 76},
                      .pos = {0, -170},
                      .onClick = [u = Ref<DailyBonusUiController>(ui)] {
                          if (DailyBonusUiController* c = u.Get()) c->ClosePress();
                      }});
    m.dailyBonus = pop.root;

    // The checker sits on the canvas because the pop-up is built hidden: a component on an
    // inactive object would not run and could never open it.
    auto* check = m.canvas->AddComponent<CheckDailyBonuns>();
    check->DailyBonus = pop.root;
}

Template FreeCashTemplate() {
    return {"FreeCashPanel", [](GameObject& root) {
                ui::Stretch(*root.AddComponent<RectTransform>());
                auto* panel = root.AddComponent<FreeCashPanel>();
                // Made before the pages, since the buttons' handlers are built together with them
                // and need it.
                const Ref<FreeCashPanel> p(panel);
                // This helper and the next hold the raw panel pointer, which is fine because they
                // are called just while the copy is being built; the functions they return hold a
                // Ref.
                auto open = [panel](const char* name) {
                    return PageOp(*panel, &FreeCashPanel::OpenPanel, name);
                };
                auto close = [panel](const char* name) {
                    return PageOp(*panel, &FreeCashPanel::ClosePanel, name);
                };
                Transform* r = &root.transform();
                // The one page that starts shown. The names given to `open` must match those in
                // the page list below, letter for letter. The lower row places three 200-wide
                // buttons 230 apart, which leaves gaps of 30 and ends at 330, inside the card's
                // half width of 380.
                ui::PopupParts main = ui::Popup(r, {.name = "MainPanel",
                                                    .cardSize = {760, 460},
                                                    .buttons = {{.name = "CollectButton",
                                                                 .text = "COLLECT",
                                                                 .style = ui::Style::Promo,
                                                                 .size = {260, 84},
                                                                 .pos = {0, -40},
                                                                 .onClick =
                                                                     [p] {
                                                                         // Unlike its neighbours this button names no page:
                                                                         // the outcome is left to the panel, and no button
                                                                         // here opens the two TimerRewardPanel pages.
                                                                         if (FreeCashPanel* f = p.Get())
                                                                             f->CollectTimerReward();
                                                                     }},
                                                                {.name = "VideoButton",
                                                                 .text = "VIDEO",
                                                                 .style = ui::Style::Accent,
                                                                 .size = {200, 70},
                                                                 .pos = {-230, -150},
                                                                 .onClick = open("VideoCashPanel")},
                                                                {.name = "OffersButton",
                                                                 .text = "OFFERS",
                                                                 .style = ui::Style::Secondary,
                                                                 .size = {200, 70},
                                                                 .pos = {0, -150},
                                                                 .onClick = open("MoondewPanel")},
                                                                {.name = "CloseButton",
                                                                 .text = "CLOSE",
                                                                 .style = ui::Style::Primary,
                                                                 .size = {200, 70},
                                                                 .pos = {230, -150},
                                                                 .onClick = close("MainPanel")}},
                                                    .shown = true});
                // Made without a text and handed to the panel as its timer label. It covers 120 to
                // 20, above the collect button, whose upper edge is at 2.
                panel->FreeCashTimeTxt = ui::Label(&main.card->transform(), {.name = "Timer",
                                                                             .fontSize = 34,
                                                                             .fontStyle = FontStyle::Bold,
                                                                             .color = ui::kTheme.palette.gold,
                                                                             .size = {600, 100},
                                                                             .pos = {0, 70}});
                // The timer label takes the body's place on this page, so the body is switched off
                // if the pop-up has one.
                if (main.body) main.body->gameObject().SetActive(false);
                // Each entry pairs a page's root with one of its texts. The main page goes in
                // first and gives its title, while the pages below give their body.
                panel->Panels.push_back({main.root, main.title});
                for (const char* name : {"TimerRewardPanel_timer_running", "TimerRewardPanel_No_Timer",
                                         "VideoCashPanel", "MoondewPanel"}) {
                    // `name` points to a string literal, so the close handler can still read it
                    // long after the loop has ended.
                    ui::PopupParts page = ui::Popup(r, {.name = name,
                                                        .cardSize = {700, 380},
                                                        .buttons = {{.name = "OkButton",
                                                                     .text = "OK",
                                                                     .style = ui::Style::Primary,
                                                                     .pos = {0, -120},
                                                                     .onClick = close(name)}}});
                    // These pages speak through their body alone, so the title is hidden and the
                    // body moved up to 40, clear of the OK button at -120.
                    if (page.title) page.title->gameObject().SetActive(false);
                    if (page.body) {
                        RectTransform::Of(page.body->gameObject()).SetAnchoredPosition({0, 40});
                        panel->Panels.push_back({page.root, page.body});
                    }
                }
            }};
}

}  // namespace sky::menu
