/*
 * Builds the whole main menu in code: the background, the main and selection panels, the pop-ups,
 * two loading screens and the objects for sound and ads. BuildMenuScene first replaces the
 * MenuScene record kept per engine, then passes it to the builders in turn, which store their
 * panels and buttons there and wire the clicks to the menu's scripts. Those scripts are added
 * before the panels, since the builders also write references into them. Later children of the
 * canvas draw over earlier ones, so the order of building matters. RegisterMenuScene hands the
 * build to the scene manager.
 */
#include "scenes/menu/menu_scene.h"

#include <memory>
#include <string>

#include "engine/audio/audio_clips.h"
#include "engine/audio/audio_source.h"
#include "engine/core/per_engine.h"
#include "engine/core/scene_manager.h"
#include "engine/store/prefs.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font.h"
#include "engine/ui/safe_area.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_kit.h"
#include "game/ads/ads_manager.h"
#include "game/ads/prompt_templates.h"
#include "game/audio/sound_controller.h"
#include "game/audio/sounds_setting.h"
#include "game/core/names.h"
#include "game/core/prefs_keys.h"
#include "game/missions/level_selection.h"
#include "game/ui/loading.h"
#include "game/ui/main_menu_script.h"
#include "game/ui/pop_ups.h"
#include "kit/tween/tween_components.h"
#include "scenes/menu/garage_screen.h"
#include "scenes/menu/loading_screen.h"
#include "scenes/menu/menu_art.h"
#include "scenes/menu/menu_components.h"
#include "scenes/menu/reward_screens.h"
#include "scenes/menu/skin_store_screen.h"

namespace sky::menu {
namespace {

// ---- the menu's table: texts, sizes and places on the 1280x720 reference canvas ----
struct MenuTable {
    const char* title = "SKYLINE HEROES";
    const char* tagline = "The city is yours. Drive, fly, fight.";
    const char* play = "PLAY";
    const char* missions = "MISSIONS";
    Vector2 bigButton{380, 100};
    // Taken as button centres, PLAY (100 high) covers -20 to 80 and MISSIONS (84 high) covers -122
    // to -38, which leaves 18 units between them.
    float playY = 30, missionsY = -80;
    // The bottom row, left to right.
    struct Small {
        const char* name;
        const char* text;
    };
    // The order matters: BuildMainPanel picks the buttons out of the finished row by index, row[0]
    // for settings up to row[5] for quit, and gives the last one the Ghost style. Moving entries
    // without changing those indices puts the handlers on the wrong buttons.
    std::array<Small, 6> bottom{{{"SettingsButton", "SETTINGS"},
                                 {"RateUsButton", "RATE US"},
                                 {"RemoveAdsButton", "NO ADS"},
                                 {"PrivacyButton", "PRIVACY"},
                                 {"MoreGamesButton", "MORE GAMES"},
                                 {"QuitButton", "QUIT"}}};
    // At 184 wide and a step of 195, neighbours stand 11 units apart; a wider button needs a
    // larger bottomStep.
    Vector2 smallButton{184, 64};
    // From the bottom edge of the safe area: the row keeps clear of the banner ad below it.
    float bottomStep = 195, bottomY = 150;
    // The pop-up buttons at the top right, right to left.
    std::array<Small, 4> top{{{"DailyBonusButton", "DAILY BONUS"},
                              {"GarageButton", "GARAGE"},
                              {"StoreButton", "STORE"},
                              {"FreeCashButton", "FREE CASH"}}};
    // At topStep 188 these stand 12 units apart. The fourth ends 24 + 3 * 188 + 176 = 764 units
    // from the right edge, so on a 1280-wide canvas it starts at 516, clear of the wallet, which
    // ends at 254.
    Vector2 topButton{176, 56};
    float topStep = 188;
    // The level selection.
    std::array<const char*, 3> modes{"EASY", "MEDIUM", "HARD"};
    // Goes with modes entry by entry: line i is printed under name i on the same card.
    std::array<const char*, 3> modeLines{"First steps in the city", "The streets fight back",
                                         "Only for heroes"};
    Vector2 modeCard{330, 190};
    // Cards centred at -370, 0 and 370 and 330 wide leave 40 units between them and reach 535 to
    // each side, inside the 1280-wide mode panel.
    float modeStep = 370;
    // Has to take a 1280-wide panel right off the screen: after 1700 its near edge is 1700 - 640 =
    // 1060 from the centre, while a 20:9 canvas 720 high reaches 800.
    float slide = 1700;  // how far the mode and level panels slide out
    float slideSeconds = 0.35f;
    // The step down of 140 leaves 36 units below a 104-high level button, just enough for the
    // 34-high stars.
    Vector2 gridStep{180, 140};
    // Rows are centred at 110 and -30. A third would land at -170, on top of the tasks at taskY,
    // so more than ten levels would need another layout.
    float gridTop = 110;
    float taskY = -165;  // the tasks and the buttons beside them, clear of the banner ad
    const char* privacyBody = "How we look after your data is written up on our website.";
};
const MenuTable kTable;

// A type of its own for the menu's slot, because PerEngine is asked for its value by type.
struct MenuInUse {
    std::unique_ptr<MenuScene> scene;
};
// Returns the slot itself, so callers can fill or replace the menu. It is empty until the first
// build or the first call of MenuScene::Current().
std::unique_ptr<MenuScene>& CurrentMenu() { return PerEngine<MenuInUse>::Get().scene; }

// Call `op` of `target` when `b` is clicked (nothing once the target is gone).
template <class T>
void OnClick(Button* b, T& target, void (T::*op)()) {
    // A null button is skipped, so builders can pass the result of Ref::Get() without a check.
    if (!b) return;
    b->onClick.AddListener([t = Ref<T>(&target), op] {
        if (T* p = t.Get()) (p->*op)();
    });
}

Text* Caption(Transform* parent, const ui::LabelDesc& d) { return ui::Label(parent, d); }

// ---- the main panel ----

void BuildMainPanel(MenuScene& m, Transform* safe, MainMenuScript& menu, UIController& nav) {
    RectTransform& panel = ui::Group("MainMenuPanel", safe);
    m.mainPanel = &panel.gameObject();
    Transform* p = &panel.transform();
    Caption(p, {.name = "Title",
                .text = kTable.title,
                .fontSize = 84,
                .fontStyle = FontStyle::Bold,
                .color = ui::kTheme.palette.amber,
                .size = {1000, 100},
                .pos = {0, 178}});
    Caption(p, {.name = "Tagline",
                .text = kTable.tagline,
                .fontSize = 30,
                .color = ui::kTheme.palette.textSoft,
                .size = {900, 44},
                .pos = {0, 112}});
    m.play = ui::Button(p, {.name = "PlayButton",
                            .text = kTable.play,
                            .style = ui::Style::Primary,
                            .size = kTable.bigButton,
                            .pos = {0, kTable.playY},
                            .fontSize = 44});
    m.missions = ui::Button(p, {.name = "MissionsButton",
                                .text = kTable.missions,
                                .style = ui::Style::Accent,
                                .size = {kTable.bigButton.x, 84},
                                .pos = {0, kTable.missionsY},
                                .fontSize = 38});
    OnClick(m.play.Get(), menu, &MainMenuScript::GamePlayButton);
    OnClick(m.missions.Get(), menu, &MainMenuScript::SelectionPanelBtn);

    // The bottom row.
    std::vector<Button*> row;
    // Centres the row: six buttons have five steps between them, so x0 = -195 * 5 / 2 = -487.5 and
    // the last button lands at -487.5 + 975 = 487.5.
    const float x0 = -kTable.bottomStep * (static_cast<float>(kTable.bottom.size()) - 1) * 0.5f;
    for (size_t i = 0; i < kTable.bottom.size(); ++i)
        row.push_back(
            ui::Button(p, {.name = kTable.bottom[i].name,
                           .text = kTable.bottom[i].text,
                           .style = i + 1 == kTable.bottom.size() ? ui::Style::Ghost : ui::Style::Secondary,
                           .size = kTable.smallButton,
                           .anchor = ui::kBottomCentre,
                           .pos = {x0 + kTable.bottomStep * static_cast<float>(i), kTable.bottomY},
                           .fontSize = 22}));
    m.settings = row[0];
    m.rateUs = row[1];
    m.removeAds = row[2];
    m.privacy = row[3];
    m.moreGames = row[4];
    m.quit = row[5];
    OnClick(m.settings.Get(), menu, &MainMenuScript::SettingButton);
    OnClick(m.rateUs.Get(), menu, &MainMenuScript::RateUs);
    // RemoveAds takes an argument, which OnClick cannot pass on, so the same Ref check is written
    // out here.
    m.removeAds->onClick.AddListener([t = Ref<MainMenuScript>(&menu)] {
        if (MainMenuScript* s = t.Get()) s->RemoveAds("RemoveAds");
    });
    OnClick(m.privacy.Get(), menu, &MainMenuScript::PrivacyPolicy);
    OnClick(m.moreGames.Get(), nav, &UIController::MoreGameBtnClicked);
    OnClick(m.quit.Get(), menu, &MainMenuScript::QuitButton);

    // The wallet at the top left, the pop-up buttons at the top right.
    Image* wallet = ui::Panel(p, {.name = "Wallet",
                                  .color = ui::kTheme.palette.glassDeep,
                                  .size = {230, 60},
                                  .anchor = ui::kTopLeft,
                                  .pos = {24, -22},
                                  .pivot = ui::kTopLeft});
    ui::Image(&wallet->transform(), {.name = "Coin",
                                     .sprite = sprites::Coin(),
                                     .size = {40, 40},
                                     .anchor = ui::kLeftMiddle,
                                     .pos = {34, 0}});
    // The selection panel has a cash text of its own, which goes to UIController as totalCash.
    // They are separate objects, so a change of cash has to be written to both.
    menu.cashTxt = Caption(&wallet->transform(), {.name = "Cash",
                                                  .text = "0",
                                                  .fontSize = 32,
                                                  .fontStyle = FontStyle::Bold,
                                                  .color = ui::kTheme.palette.gold,
                                                  .align = TextAnchor::MiddleLeft,
                                                  .size = {160, 50},
                                                  .anchor = ui::kLeftMiddle,
                                                  .pos = {64, 0},
                                                  .pivot = ui::kLeftMiddle});
    std::vector<Button*> top;
    for (size_t i = 0; i < kTable.top.size(); ++i)
        top.push_back(ui::Button(p, {.name = kTable.top[i].name,
                                     .text = kTable.top[i].text,
                                     .style = i == 3 ? ui::Style::Promo : ui::Style::Secondary,
                                     .size = kTable.topButton,
                                     .anchor = ui::kTopRight,
                                     .pos = {-24 - kTable.topStep * static_cast<float>(i), -22},
                                     .pivot = ui::kTopRight,
                                     .fontSize = 20}));
    // These indices follow kTable.top, and so does the i == 3 above that gives FREE CASH the Promo
    // style; change them together.
    m.dailyBonusButton = top[0];
    m.garageButton = top[1];
    m.store = top[2];
    m.freeCash = top[3];
    OnClick(m.freeCash.Get(), nav, &UIController::FreeCashBtnClicked);
    OnClick(m.store.Get(), nav, &UIController::StoreBtnClicked);
    // The daily bonus and the garage are panels of their own screens: shown when there is one.
    auto openPanel = [&m](Ref<GameObject> MenuScene::*screen) {
        // The parameter is gone by the time of a click, so `screen` is captured by value. It names
        // a field of MenuScene, not an object: the daily bonus and the garage are built after this
        // panel, and the field is read when the button is clicked.
        return [&m, screen] {
            if (UIController* ui = m.navigation.Get()) ui->DailyBonusBtnClicked();
            if (GameObject* g = (m.*screen).Get()) g->SetActive(true);
        };
    };
    m.dailyBonusButton->onClick.AddListener(openPanel(&MenuScene::dailyBonus));
    m.garageButton->onClick.AddListener(openPanel(&MenuScene::garage));
}

// ---- settings, quit and privacy ----

void BuildSettings(MenuScene& m, Transform* root, MainMenuScript& menu, MenuCaptions& captions) {
    ui::PopupParts pop =
        ui::Popup(root, {.name = "SettingPanel", .title = "SETTINGS", .cardSize = {700, 440}});
    Transform* card = &pop.card->transform();
    // The card holds controls in place of a message, so the pop-up's body text is switched off if
    // there is one.
    if (pop.body) pop.body->gameObject().SetActive(false);
    m.settingPanel = pop.root;
    menu.settingPanel = pop.root;

    Caption(card, {.name = "MusicLabel",
                   .text = "MUSIC",
                   .fontSize = 34,
                   .align = TextAnchor::MiddleLeft,
                   .size = {260, 60},
                   .pos = {-170, 40}});
    // The toggle is created with the stored setting, so it is already right when SoundsSetting and
    // MainMenuScript receive it below. With nothing stored, the default 0 reads as off.
    Toggle* music = ui::CreateToggle("MusicToggle", card, {72, 72}, Prefs::GetInt(prefs_keys::Music, 0) == 1);
    ui::Place(music->rectTransform(), ui::kCentre, {90, 40}, {72, 72});
    m.musicToggle = &music->gameObject();
    auto* setting = pop.root->AddComponent<SoundsSetting>();
    setting->Music = music;
    menu.Musics = music;
    // MusicOn and MusicOff lie on the same spot, so the words overlap unless one of them is
    // inactive. MainMenuScript gets both objects along with the toggle.
    menu.MusicOn = &Caption(card, {.name = "MusicOn",
                                   .text = "ON",
                                   .fontSize = 30,
                                   .fontStyle = FontStyle::Bold,
                                   .color = ui::kTheme.palette.green,
                                   .size = {90, 50},
                                   .pos = {200, 40}})
                        ->gameObject();
    menu.MusicOff = &Caption(card, {.name = "MusicOff",
                                    .text = "OFF",
                                    .fontSize = 30,
                                    .fontStyle = FontStyle::Bold,
                                    .color = ui::kTheme.palette.red,
                                    .size = {90, 50},
                                    .pos = {200, 40}})
                         ->gameObject();

    // There is no text yet, so `captioned` asks for a Text child all the same: the lookup below
    // needs one, and MenuCaptions then writes SOUND ON or SOUND OFF into it.
    m.soundSwitch = ui::Button(card, {.name = "SoundButton",
                                      .captioned = true,
                                      .style = ui::Style::Secondary,
                                      .size = {360, 76},
                                      .pos = {0, -60},
                                      .fontSize = 30});
    OnClick(m.soundSwitch.Get(), menu, &MainMenuScript::setSound);
    captions.sound = m.soundSwitch->gameObject().GetComponentInChildren<Text>();
    m.settingsBack = ui::Button(card, {.name = "BackButton",
                                       .text = "BACK",
                                       .style = ui::Style::Primary,
                                       .size = {240, 76},
                                       .pos = {0, -160}});
    // QuitButton doubles as the way back. The selection's BACK button and the last step of
    // MenuBackAction::Back call it too, so a change to it is felt in all of these places.
    OnClick(m.settingsBack.Get(), menu, &MainMenuScript::QuitButton);
}

// Asks before leaving the game. The buttons come back in the order they were listed, [0] YES and
// [1] NO; swapping the entries without the indices would make NO quit.
void BuildQuit(MenuScene& m, Transform* root, MainMenuScript& menu) {
    ui::PopupParts pop = ui::Popup(
        root,
        {.name = "QuitPanel",
         .title = "QUIT",
         .body = "Leave Skyline Heroes now?",
         .buttons = {{.name = "YesButton", .text = "YES", .style = ui::Style::Danger, .pos = {-140, -112}},
                     {.name = "NoButton", .text = "NO", .style = ui::Style::Secondary, .pos = {140, -112}}}});
    m.quitPanel = pop.root;
    menu.quitPanel = pop.root;
    m.quitYes = pop.buttons[0];
    m.quitNo = pop.buttons[1];
    OnClick(m.quitYes.Get(), menu, &MainMenuScript::YesQuit);
    OnClick(m.quitNo.Get(), menu, &MainMenuScript::NoQuit);
}

// The two buttons go to different components: READ IT to a PolicyUI added to the pop-up itself,
// CLOSE to MainMenuScript, whose PrivacyCancel the back action calls as well.
void BuildPrivacy(MenuScene& m, Transform* root, MainMenuScript& menu) {
    ui::PopupParts pop = ui::Popup(
        root,
        {.name = "PrivacyPanel",
         .title = "PRIVACY POLICY",
         .body = kTable.privacyBody,
         .buttons = {
             {.name = "ReadButton", .text = "READ IT", .style = ui::Style::Accent, .pos = {-140, -112}},
             {.name = "CloseButton", .text = "CLOSE", .style = ui::Style::Secondary, .pos = {140, -112}}}});
    m.privacyPanel = pop.root;
    menu.privacyPanel = pop.root;
    m.privacyRead = pop.buttons[0];
    m.privacyClose = pop.buttons[1];
    auto* link = pop.root->AddComponent<PolicyUI>();
    link->accountName = PolicyUI::Accounts::Zarnel;
    OnClick(m.privacyRead.Get(), *link, &PolicyUI::PrivacyPolicyBtn);
    OnClick(m.privacyClose.Get(), menu, &MainMenuScript::PrivacyCancel);
}

// The policy pop-up that every fourth arrival at the main panel brings up.
Template PolicyPopUpTemplate() {
    // The builder captures nothing. What it creates hangs off the root it is given, and its text
    // comes from kTable, so a copy does not depend on the MenuScene record.
    return {"PolicyPopUp", [](GameObject& root) {
                // The root needs a RectTransform that fills its parent before the pop-up can be
                // laid out inside it.
                ui::Stretch(*root.AddComponent<RectTransform>());
                // A copy has to be visible as soon as it is made, hence `shown`; the scene's own
                // panels leave that field out.
                ui::PopupParts pop = ui::Popup(&root.transform(), {.name = "PolicyCard",
                                                                   .title = "YOUR PRIVACY",
                                                                   .body = kTable.privacyBody,
                                                                   .buttons = {{.name = "ReadButton",
                                                                                .text = "READ IT",
                                                                                .style = ui::Style::Accent,
                                                                                .pos = {-140, -112}},
                                                                               {.name = "OkButton",
                                                                                .text = "OK",
                                                                                .style = ui::Style::Primary,
                                                                                .pos = {140, -112}}},
                                                                   .shown = true});
                // MenuBackAction looks for this component with FindObjectOfType, so the back key
                // closes the copy through the same BackBtn as the OK button.
                auto* popUp = root.AddComponent<PopUp>();
                popUp->title_txt = pop.title;
                popUp->msg_txt = pop.body;
                popUp->btn_txt = pop.buttons[1]->gameObject().GetComponentInChildren<Text>();
                auto* link = root.AddComponent<PolicyUI>();
                link->accountName = PolicyUI::Accounts::Zarnel;
                OnClick(pop.buttons[0], *link, &PolicyUI::PrivacyPolicyBtn);
                OnClick(pop.buttons[1], *popUp, &PopUp::BackBtn);
            }};
}

// ---- the level selection ----

kit::PositionTween* Slide(GameObject& panel, Vector3 shown, Vector3 hidden, bool shownForward) {
    // Adds a slide that rests at its end, t = 1. shownForward tells which end is in view: true
    // puts the shown place at `to`, false puts it at `from`. The modes use true and the levels
    // false, so playing both in the same direction brings one panel in while the other goes out.
    auto* t = panel.AddComponent<kit::PositionTween>();
    t->from = shownForward ? hidden : shown;
    t->to = shownForward ? shown : hidden;
    t->duration = kTable.slideSeconds;
    t->ease = kit::Ease::OutCubic;
    // Switching the selection panel on must not move anything; the slide waits until it is played.
    t->playOnEnable = false;
    t->Sample(1);  // the modes in, the levels out
    return t;
}

// Builds the three mode cards and the level grid, which take turns on the same part of the screen,
// under a common header. A click on a card goes to UIController; clicks on the levels, MODES and
// PLAY go to the LevelSelection on the level panel.
void BuildSelection(MenuScene& m, Transform* safe, MainMenuScript& menu, UIController& nav,
                    MenuCaptions& captions) {
    RectTransform& panel = ui::Group("SelectionPanel", safe);
    m.selectionPanel = &panel.gameObject();
    menu.selectionPanel = &panel.gameObject();
    Transform* p = &panel.transform();

    // The header: back, the wallet and the score.
    m.selectionBack = ui::Button(p, {.name = "BackButton",
                                     .text = "BACK",
                                     .style = ui::Style::Ghost,
                                     .size = {170, 60},
                                     .anchor = ui::kTopLeft,
                                     .pos = {24, -22},
                                     .pivot = ui::kTopLeft,
                                     .fontSize = 26});
    OnClick(m.selectionBack.Get(), menu, &MainMenuScript::QuitButton);
    Caption(p, {.name = "Heading",
                .text = "MISSIONS",
                .fontSize = 44,
                .fontStyle = FontStyle::Bold,
                .color = ui::kTheme.palette.amber,
                .size = {500, 60},
                .anchor = ui::kTopCentre,
                .pos = {0, -52}});
    Image* stats = ui::Panel(p, {.name = "Stats",
                                 .color = ui::kTheme.palette.glassDeep,
                                 .size = {330, 60},
                                 .anchor = ui::kTopRight,
                                 .pos = {-24, -22},
                                 .pivot = ui::kTopRight});
    ui::Image(&stats->transform(), {.name = "Coin",
                                    .sprite = sprites::Coin(),
                                    .size = {36, 36},
                                    .anchor = ui::kLeftMiddle,
                                    .pos = {30, 0}});
    nav.totalCash = Caption(&stats->transform(), {.name = "Cash",
                                                  .text = "0",
                                                  .fontSize = 28,
                                                  .fontStyle = FontStyle::Bold,
                                                  .color = ui::kTheme.palette.gold,
                                                  .align = TextAnchor::MiddleLeft,
                                                  .size = {120, 50},
                                                  .anchor = ui::kLeftMiddle,
                                                  .pos = {56, 0},
                                                  .pivot = ui::kLeftMiddle});
    nav.totalScore = Caption(&stats->transform(), {.name = "Score",
                                                   .text = "0",
                                                   .fontSize = 26,
                                                   .color = ui::kTheme.palette.textSoft,
                                                   .align = TextAnchor::MiddleRight,
                                                   .size = {140, 50},
                                                   .anchor = ui::kRightMiddle,
                                                   .pos = {-18, 0},
                                                   .pivot = ui::kRightMiddle});

    // The modes.
    RectTransform* modes = ui::CreateRect("ModePanel", p, {1280, 300});
    // Keep this place equal to the shown position passed to Slide at the end of the function.
    // Slide moves the panel there, so a change made only here would be lost. The same goes for the
    // level panel.
    ui::Place(*modes, ui::kCentre, {0, -10}, {1280, 300});
    m.modePanel = &modes->gameObject();
    Button* modeButtons[3];
    for (int i = 0; i < 3; ++i) {
        const float x = kTable.modeStep * static_cast<float>(i - 1);
        // The card is made without a text of its own; its name and line are two captions with
        // different sizes and colours.
        modeButtons[i] = ui::Button(&modes->transform(),
                                    {.name = std::string(kTable.modes[static_cast<size_t>(i)]) + "Button",
                                     .style = i == 0   ? ui::Style::Primary
                                              : i == 1 ? ui::Style::Accent
                                                       : ui::Style::Danger,
                                     .size = kTable.modeCard,
                                     .pos = {x, 0}});
        Caption(&modeButtons[i]->transform(), {.name = "Mode",
                                               .text = kTable.modes[static_cast<size_t>(i)],
                                               .fontSize = 46,
                                               .fontStyle = FontStyle::Bold,
                                               .size = {300, 60},
                                               .pos = {0, 26}});
        Caption(&modeButtons[i]->transform(), {.name = "Line",
                                               .text = kTable.modeLines[static_cast<size_t>(i)],
                                               .fontSize = 22,
                                               .color = ui::kTheme.palette.textSoft,
                                               .size = {300, 40},
                                               .pos = {0, -36}});
        // Modes count from 1, as ModeName expects, so card 0 sends 1 for EASY. The number is
        // captured by value because the loop variable is gone when the click comes.
        modeButtons[i]->onClick.AddListener([n = Ref<UIController>(&nav), mode = i + 1] {
            if (UIController* u = n.Get()) u->PressedMissionMode(mode);
        });
    }
    m.easy = modeButtons[0];
    m.medium = modeButtons[1];
    m.hard = modeButtons[2];

    // The level grid of the chosen mode.
    RectTransform* levels = ui::CreateRect("LevelPanel", p, {1280, 600});
    ui::Place(*levels, ui::kCentre, {0, -20}, {1280, 600});
    m.levelPanel = &levels->gameObject();
    Transform* lp = &levels->transform();
    // Added before the level buttons, since their listeners take a Ref to it and the loops below
    // fill its lists.
    auto* selection = levels->gameObject().AddComponent<LevelSelection>();
    m.levelSelection = selection;
    nav.levelSelection = selection;
    selection->LevelUIPanel = &levels->gameObject();
    const auto& looks = LevelButtonLooks();
    // Both lists share one order: 0 to 2 are the unlocked colours and 3 is the locked look. The
    // loop is bounded by `looks`, so LevelImgList needs room for at least as many entries.
    for (size_t i = 0; i < looks.size(); ++i) selection->LevelImgList[i] = looks[i];
    // The text is just a first value; MenuCaptions replaces it when the selected mode calls for
    // another.
    m.levelTitle = Caption(lp, {.name = "LevelTitle",
                                .text = "EASY MODE",
                                .fontSize = 36,
                                .fontStyle = FontStyle::Bold,
                                .size = {600, 50},
                                .pos = {0, 215}});
    captions.levelTitle = m.levelTitle;
    for (int i = 0; i < LevelSelection::kLevels; ++i) {
        // Five to a row, filled from the left. Level 7 has i = 6, so col 1 and row 1, which gives
        // x = 180 * (1 - 2) = -180 and y = 110 - 140 = -30.
        const int col = i % 5, row = i / 5;
        const Vector2 at{kTable.gridStep.x * static_cast<float>(col - 2),
                         kTable.gridTop - kTable.gridStep.y * static_cast<float>(row)};
        Button* b = ui::Button(lp, {.name = "Level" + std::to_string(i + 1),
                                    .text = std::to_string(i + 1),
                                    .size = kLevelButtonSize,
                                    .pos = at,
                                    .fontSize = 42,
                                    .color = Color::White()});
        // The look is a finished picture of the button's own size, so it is drawn plain, and the
        // white colour above leaves it untinted. The buttons all start with the locked look.
        if (auto* img = b->GetComponent<Image>()) {
            img->type = ImageType::Simple;
            img->sprite = looks[3];
        }
        // LevelsClick gets the level counted from 1, while levelList and levelwiseStars count from
        // 0: level n is at index n - 1.
        b->onClick.AddListener([s = Ref<LevelSelection>(selection), level = i + 1] {
            if (LevelSelection* l = s.Get()) l->LevelsClick(level);
        });
        m.levels.emplace_back(b);
        selection->levelList[static_cast<size_t>(i)] = &b->gameObject();
        Stars& stars = selection->levelwiseStars[static_cast<size_t>(i)];
        stars.name = "Level " + std::to_string(i + 1);
        for (int k = 0; k < 3; ++k) {
            // Three stars, 40 apart, below the button. For level 7 they are at x -220, -180 and
            // -140 and y -100. Their tops are 70 - 17 = 53 below the button's centre, one unit
            // under its lower edge at 52.
            const Vector2 sp{at.x + 40.f * static_cast<float>(k - 1), at.y - 70};
            // The faint slot stays on. The gold star is created after it on the same spot, so it
            // covers the slot once it is switched on through totalStar.
            ui::Image(lp, {.name = "StarSlot",
                           .sprite = sprites::Star(),
                           .color = {1, 1, 1, 0.22f},
                           .size = {34, 34},
                           .pos = sp});
            Image* star = ui::Image(lp, {.name = "Star" + std::to_string(k + 1),
                                         .sprite = sprites::Star(),
                                         .color = ui::kTheme.palette.gold,
                                         .size = {34, 34},
                                         .pos = sp});
            star->gameObject().SetActive(false);
            stars.totalStar[static_cast<size_t>(k)] = &star->gameObject();
        }
    }
    Caption(lp, {.name = "TasksLabel",
                 .text = "TASKS",
                 .fontSize = 26,
                 .color = ui::kTheme.palette.textSoft,
                 .align = TextAnchor::MiddleRight,
                 .size = {120, 44},
                 .pos = {-170, kTable.taskY}});
    for (int k = 0; k < 4; ++k) {
        // The icons stand at x -70, -8, 54 and 116, to the right of the label, whose box ends at
        // -110. They start hidden, and LevelSelection receives them in this order.
        Image* icon = ui::Image(lp, {.name = "Task" + std::to_string(k + 1),
                                     .sprite = TaskIcon(),
                                     .size = {48, 48},
                                     .pos = {-70.f + 62.f * static_cast<float>(k), kTable.taskY}});
        icon->gameObject().SetActive(false);
        selection->totalObjectivesList.emplace_back(&icon->gameObject());
    }
    m.levelBack = ui::Button(lp, {.name = "ModesButton",
                                  .text = "MODES",
                                  .style = ui::Style::Secondary,
                                  .size = {220, 76},
                                  .pos = {-470, kTable.taskY}});
    // This is the method MenuBackAction calls while the level grid is up, so the button and the
    // back key do the same thing.
    OnClick(m.levelBack.Get(), *selection, &LevelSelection::BackBtnClicked);
    m.levelPlay = ui::Button(lp, {.name = "PlayButton",
                                  .text = "PLAY",
                                  .style = ui::Style::Primary,
                                  .size = {260, 84},
                                  .pos = {470, kTable.taskY},
                                  .fontSize = 40});
    OnClick(m.levelPlay.Get(), *selection, &LevelSelection::PlayBtnClicked);
    // PLAY starts hidden. LevelSelection gets the object as playBtn, and nothing in this build
    // turns it on.
    m.levelPlay->gameObject().SetActive(false);
    selection->playBtn = &m.levelPlay->gameObject();

    // The modes must stay first, because MenuBackAction reads missionModeAnim.front() to tell
    // whether the level grid is up. At t = 1 the modes rest at (0, -10) and the levels at (1700,
    // -20), off to the right. Played backwards, the modes leave to x = -1700 and the levels arrive
    // at x = 0.
    nav.missionModeAnim.emplace_back(Slide(*m.modePanel, {0, -10, 0}, {-kTable.slide, -10, 0}, true));
    nav.missionModeAnim.emplace_back(Slide(*m.levelPanel, {0, -20, 0}, {kTable.slide, -20, 0}, false));
    // The menu opens on the main panel, so the selection waits hidden with both of its panels
    // already at rest.
    panel.gameObject().SetActive(false);
}

}  // namespace

// With no menu built yet this makes an empty record, so callers must check the references in it,
// as MenuBackAction::Back does with mainMenu. The result is valid until the next build replaces
// the record; fetch it again instead of keeping it.
MenuScene& MenuScene::Current() {
    auto& s = CurrentMenu();
    if (!s) s = std::make_unique<MenuScene>();
    return *s;
}

// Builds the scene from nothing and returns its record. The order follows what each step needs:
// the scripts before the panels that are wired to them, and the loading screens before the parts
// that refer to them.
MenuScene& BuildMenuScene(const MenuOptions& o) {
    // Lives until the function returns, so the whole build, including the onBuilt callback, runs
    // inside this scope.
    Engine::BuildScope build;
    // A new record for each build, so it holds no references to the objects of an earlier menu.
    // The old record is destroyed here, which is why m is taken only afterwards.
    CurrentMenu() = std::make_unique<MenuScene>();
    MenuScene& m = *CurrentMenu();

    // Sound and ads first: the menu looks them up when it starts.
    GameObject* soundObj = CreateGameObject("SoundController");
    auto* source = soundObj->AddComponent<AudioSource>();
    source->loop = true;
    auto* sound = soundObj->AddComponent<SoundController>();
    // Must run before the clip is handed to the source; the other way round, the source would get
    // whatever menu_music_clip held before.
    UseBuiltInClips(*sound);
    source->clip = sound->menu_music_clip;  // the menu's own music plays from the start
    m.sound = sound;

    GameObject* adsObj = CreateGameObject("AdsManager");
    auto* ads = adsObj->AddComponent<AdsManager>();
    ads->AdLoader = MakeAdLoaderTemplate();
    ads->DialogBox = MakeDialogBoxTemplate();
    ads->Loading = LoadingOverlayTemplate();
    m.ads = ads;

    Canvas* canvas = ui::CreateCanvas("MainCanvas", 10);
    canvas->matchWidthOrHeight = 1;  // wide phones get room at the sides, never a squeezed menu
    GameObject& root = canvas->gameObject();
    root.SetTag("MainCanvas");
    m.canvas = &root;
    // The ads object is made before the canvas, so its reference to the canvas is filled in as
    // soon as there is one.
    ads->CanvasObj = &root;
    Transform* r = &root.transform();
    // Both images are children of the canvas and not of the safe area, so they reach the edges of
    // the screen. The shade comes second to darken the picture behind the texts.
    ui::Image(r, {.name = "Background", .sprite = SkylinePicture(), .stretch = true});
    ui::Image(r, {.name = "Shade", .color = {0.02f, 0.02f, 0.06f, 0.35f}, .stretch = true});

    // These components sit on the canvas root, which stays active while panels are switched on and
    // off, so the back key and the captions work whichever panel is up.
    auto* menu = root.AddComponent<MainMenuScript>();
    auto* nav = root.AddComponent<UIController>();
    auto* captions = root.AddComponent<MenuCaptions>();
    root.AddComponent<MenuBackAction>();
    m.mainMenu = menu;
    m.navigation = nav;
    menu->can = &root;
    // A template given in the options wins; the menu's own store and free cash screens are used
    // when the option is empty.
    nav->storeUI = o.storeUI ? o.storeUI : SkinStoreTemplate();
    nav->freeCash = o.freeCash ? o.freeCash : FreeCashTemplate();

    RectTransform& safe = ui::Group("SafeArea", r);
    // The main panel, the selection and the garage go inside the safe area. The settings, privacy
    // and quit pop-ups and the loading screens hang on the canvas itself, so they can cover the
    // screen up to its edges.
    safe.gameObject().AddComponent<SafeArea>();
    BuildMainPanel(m, &safe.transform(), *menu, *nav);
    // BuildMainPanel records the panel only in m, unlike the builders of the selection, settings,
    // privacy and quit panels, which also set the script's field.
    menu->mainMenuPanel = m.mainPanel;
    BuildSelection(m, &safe.transform(), *menu, *nav, *captions);
    BuildSettings(m, r, *menu, *captions);
    BuildPrivacy(m, r, *menu);
    BuildQuit(m, r, *menu);
    BuildDailyBonus(m, r);
    // The component sits on the main panel because it is arrivals there that bring up the policy,
    // but its copies are parented to the canvas root, outside the safe area.
    auto* policy = m.mainPanel->AddComponent<PolicyPopUp>();
    policy->popUpPrefab = PolicyPopUpTemplate();
    policy->popUpParent = &root;

    // The loading screen over everything: it loads the city as soon as it shows.
    GameObject* loading = BuildLoadingScreen(r);
    loading->AddComponent<HideBannerWhileShown>();
    auto* loader = loading->AddComponent<LaodingScene>();
    // With this set the load needs no further call, so the screen must stay inactive until the
    // player is really leaving the menu.
    loader->OnStart = true;
    loader->LoadSceneName = std::string(scene_names::Gameplay);
    loader->LoadingBar = LoadingBarOf(*loading);
    loading->SetActive(false);
    m.loading = loading;
    menu->loading = loading;
    // The level selection's play button loads the garage level the selection names.
    GameObject* levelLoading = BuildLoadingScreen(r);
    levelLoading->AddComponent<HideBannerWhileShown>();
    auto* levelLoader = levelLoading->AddComponent<LaodingScene>();
    levelLoader->OnStart = true;
    levelLoader->LoadSceneName = std::string(scene_names::CarService);
    levelLoader->LoadingBar = LoadingBarOf(*levelLoading);
    // The caption is found by name. If BuildLoadingScreen names it differently, this screen
    // quietly keeps the standard words.
    if (Transform* what = levelLoading->transform().Find("What"))
        if (Text* t = what->gameObject().GetComponent<Text>()) t->text = "Loading the garage...";
    levelLoading->SetActive(false);
    m.levelLoading = levelLoading;
    // BuildSelection ran before this screen existed, so the selection gets its reference here.
    if (LevelSelection* ls = m.levelSelection.Get()) ls->Loading = levelLoading;
    // Takes both loading screens, so it has to come after them even though its parent is the main
    // panel.
    BuildMoreGames(m, &m.mainPanel->transform(), {loading, levelLoading}, o.moreGames);

    // Built late, but its parent is the safe area, which comes before the pop-ups and loading
    // screens among the canvas's children, so those still draw over it.
    BuildGarage(m, &safe.transform());
    BuildSkinStage(m);
    // Comes last, so the callback gets a finished menu that it can read or change.
    if (o.onBuilt) o.onBuilt(m);
    return m;
}

// Only a head start: the menu's pictures are also registered at their first use, so the build does
// not depend on this call.
void PreloadMenuPictures() {
    PreloadMenuArt();
    sprites::Preload();
    // The pages the menu's texts draw from at the reference resolution.
    Font::Preload(FontStyle::Bold, {96, 48, 32, 24});
    Font::Preload(FontStyle::Normal, {32});
}

// Builds nothing yet; the scene manager runs the function when it loads the main menu. The options
// are captured by value, so the caller's copy may go away and later loads use the same choices.
void RegisterMenuScene(const MenuOptions& options) {
    SceneManager::RegisterScene(std::string(scene_names::MainMenu), [options] { BuildMenuScene(options); });
}

}  // namespace sky::menu
