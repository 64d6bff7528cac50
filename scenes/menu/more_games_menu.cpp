/*
 * Puts promoted games into the menu: a list card on the main panel and a pop-up card over the
 * loading screens. BuildMoreGames first looks for a live MoreGameData and creates and configures
 * one if there is none, then builds the list card afresh for the menu it is given. The pop-up
 * cards are templates handed to MoreGameData, so nothing of them enters the scene here. A small
 * behaviour on each loading screen asks MoreGameData to show or hide the pop-up as the screen is
 * enabled or disabled. That link goes through MoreGameData::Instance, which is tested before each
 * use.
 */
#include "scenes/menu/more_games_menu.h"

#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_kit.h"
#include "game/crosspromo/more_game_data.h"
#include "game/crosspromo/more_games_panels.h"
#include "scenes/menu/menu_art.h"
#include "scenes/menu/menu_scene.h"

namespace sky::menu {
namespace {

// ---- places and sizes on the 1280x720 reference canvas ----
struct MoreGamesTable {
    // The card leaves 10 units on each side of a 240-wide item. In height it also has to hold the
    // heading above the item, so a change to either size needs the offsets in BuildMoreGames
    // checked too.
    Vector2 listCard{260, 250};
    Vector2 listPos{30, -25};  // from the left middle of the safe area: clear of PLAY and the wallet
    Vector2 item{240, 200};
    Vector2 popCard{1040, 190};  // below the loading bar
    float popMargin = 14;
    // Shared by the dim row and the gold row of the rating, which must be the same size to cover
    // each other exactly.
    Vector2 stars{170, 34};
};
const MoreGamesTable kMore;

// Shows the more-games pop-up while its object (a loading screen) is up, and closes it with it.
class MoreGamesWhileShown : public Behaviour {
public:
    // Tied to the object's own enabling, so whatever turns a loading screen on needs no knowledge
    // of the pop-up.
    void OnEnable() override {
        if (MoreGameData::Instance) MoreGameData::Instance->ShowMoreGamesInterstitial();
    }
    // The instance is looked up again instead of being kept from OnEnable, so a catalogue that has
    // gone in the meantime is skipped.
    void OnDisable() override {
        if (MoreGameData::Instance) MoreGameData::Instance->HideMoreGamesInterstitial();
    }
};

// The list item: the icon, the name and a download button.
Template ListItem() {
    // The function fills the root it is handed, so each item made from the template gets its own
    // widgets and its own listener.
    return {"MoreGamesItem", [](GameObject& root) {
                auto* rect = root.AddComponent<RectTransform>();
                ui::Place(*rect, ui::kCentre, {0, 0}, kMore.item);
                auto* item = root.AddComponent<MoreGamesList>();
                Transform* t = &root.transform();
                // The parts stack inside the 200-high item, whose edges lie at 100 and -100: the
                // icon covers 96 to -8, the title -13 to -47 and the button -52 to -100. The
                // button ends exactly on the lower edge, so anything taller or lower sticks out.
                item->icon = ui::Image(t, {.name = "Icon", .size = {104, 104}, .pos = {0, 44}});
                item->title = ui::Label(t, {.name = "Title",
                                            .fontSize = 24,
                                            .fontStyle = FontStyle::Bold,
                                            .size = {230, 34},
                                            .pos = {0, -30},
                                            .bestFit = true});
                item->Download = ui::Button(t, {.name = "DownloadButton",
                                                .text = "GET IT",
                                                .style = ui::Style::Primary,
                                                .size = {150, 48},
                                                .pos = {0, -76},
                                                .fontSize = 22});
                // The listener holds a Ref, not the raw pointer, so a click that comes after the
                // item is gone does nothing.
                item->Download->onClick.AddListener([i = Ref<MoreGamesList>(item)] {
                    if (MoreGamesList* l = i.Get()) l->OnButtonClick();
                });
            }};
}

// The promoted game's card at the top or the bottom of the screen.
Template PopUp(bool top, const char* name) {
    // `top` is captured by value because the builder runs after PopUp has returned.
    return {
        name, [top](GameObject& root) {
            auto* rect = root.AddComponent<RectTransform>();
            const Vector2 anchor = top ? ui::kTopCentre : ui::kBottomCentre;
            // The same point serves as anchor and pivot, so the margin is measured from the card's
            // own edge. At the top the offset is -14 and the 190-high card covers 14 to 204 below
            // the screen's edge; at the bottom the sign turns and it covers the same span upwards.
            ui::Place(*rect, anchor, {0, top ? -kMore.popMargin : kMore.popMargin}, kMore.popCard, anchor);
            // As a raycast target the card takes the clicks that land on it, so they don't reach
            // what lies behind.
            Image* card = ui::Panel(&root.transform(), {.name = "Card",
                                                        .color = ui::kTheme.palette.glassDeep,
                                                        .size = kMore.popCard,
                                                        .stretch = true,
                                                        .raycastTarget = true});
            Transform* c = &card->transform();
            auto* panel = root.AddComponent<MoreGames_Loading>();
            // Offsets run from the card's left edge. The splash is centred at 160 and covers 20 to
            // 300, the icon is centred at 375 and covers 320 to 430, and the text column starts at
            // 450.
            panel->splash = ui::Image(c, {.name = "Splash",
                                          .size = {280, 158},
                                          .anchor = ui::kLeftMiddle,
                                          .pos = {160, 0},
                                          .preserveAspect = true});
            panel->icon = ui::Image(
                c, {.name = "Icon", .size = {110, 110}, .anchor = ui::kLeftMiddle, .pos = {375, 0}});
            // The pivot is on the left, so 450 is where the text begins and not its middle; the
            // title below uses the same rule and lines up with it.
            panel->account = ui::Label(c, {.name = "Account",
                                           .fontSize = 22,
                                           .color = ui::kTheme.palette.textSoft,
                                           .align = TextAnchor::MiddleLeft,
                                           .size = {380, 30},
                                           .anchor = ui::kLeftMiddle,
                                           .pos = {450, 50},
                                           .pivot = ui::kLeftMiddle});
            panel->title = ui::Label(c, {.name = "Title",
                                         .fontSize = 34,
                                         .fontStyle = FontStyle::Bold,
                                         .color = ui::kTheme.palette.amber,
                                         .align = TextAnchor::MiddleLeft,
                                         .size = {380, 46},
                                         .anchor = ui::kLeftMiddle,
                                         .pos = {450, 10},
                                         .pivot = ui::kLeftMiddle,
                                         .bestFit = true});
            // The rating: dim stars under the gold ones that the rating fills from the left.
            const Vector2 starsAt{450 + kMore.stars.x * 0.5f, -40};
            // The rows are placed by their middle, so half their width is added to the text
            // column's start: 450 + 85 = 535 puts their left edge back at 450.
            ui::Image(c, {.name = "StarsTrack",
                          .sprite = StarRowPicture(),
                          .color = ui::kTheme.palette.track,
                          .size = kMore.stars,
                          .anchor = ui::kLeftMiddle,
                          .pos = starsAt});
            // Made after the track so that it draws over it. With the fill starting at the left,
            // an amount of 0.5 would show gold on the first 85 of the 170 units and leave the dim
            // stars visible on the rest.
            panel->stars = ui::Image(
                c, {.name = "Stars",
                    .sprite = StarRowPicture(),
                    .color = ui::kTheme.palette.gold,
                    .size = kMore.stars,
                    .anchor = ui::kLeftMiddle,
                    .pos = starsAt,
                    .fill = ui::FillDesc{.method = FillMethod::Horizontal, .origin = fill_origin::Left}});
            // The panel is handed the download and exit buttons themselves; unlike the list item's
            // button, they get no listener here.
            panel->download = ui::Button(c, {.name = "DownloadButton",
                                             .text = "DOWNLOAD",
                                             .style = ui::Style::Primary,
                                             .size = {230, 64},
                                             .anchor = ui::kRightMiddle,
                                             .pos = {-145, -30},
                                             .fontSize = 28});
            panel->ExitButton = ui::Button(c, {.name = "ExitButton",
                                               .text = "X",
                                               .style = ui::Style::Ghost,
                                               .size = {52, 52},
                                               .anchor = ui::kTopRight,
                                               .pos = {-34, -34},
                                               .round = true});
        }};
}

}  // namespace

// `mainPanel` and each pointer in `loadingScreens` must be non-null, as they are used without a
// test; an empty vector just means that no screen shows the pop-up. Fills m.moreGamesData and
// m.moreGamesList.
void BuildMoreGames(MenuScene& m, Transform* mainPanel, const std::vector<GameObject*>& loadingScreens,
                    const MoreGamesSource& source) {
    // Nothing wakes inside a build, so the fields set after each AddComponent, such as the address
    // and the templates, are in place before the components start to work.
    Engine::BuildScope build;
    // The catalogue outlives the menu: only the first menu of a run makes it, so it is fetched once.
    MoreGameData* data = MoreGameData::Instance.Get();
    // `source` is read in this branch alone: while a catalogue is live, a later menu that passes
    // another address or folder keeps the first one's settings.
    if (!data) {
        data = CreateGameObject("MoreGameData")->AddComponent<MoreGameData>();
        data->URL = source.url;
        data->cacheFolder = source.cacheFolder;
        // The four templates come from one builder and differ just in their name and in the screen
        // edge they hang from.
        data->InterstitialTop = PopUp(true, "MoreGamesTop");
        data->InterstitialBottom = PopUp(false, "MoreGamesBottom");
        data->BannerTop = PopUp(true, "MoreGamesBannerTop");
        data->BannerBottom = PopUp(false, "MoreGamesBannerBottom");
    }
    m.moreGamesData = data;

    // listPos.x names the card's left edge, while the anchor places its middle, so half the width
    // is added: 30 + 130 = 160, and the card covers 30 to 290.
    Image* card = ui::Panel(mainPanel, {.name = "MoreGamesPanel",
                                        .color = ui::kTheme.palette.glass,
                                        .size = kMore.listCard,
                                        .anchor = ui::kLeftMiddle,
                                        .pos = kMore.listPos + Vector2(kMore.listCard.x * 0.5f, 0)});
    // This switches off the image component and not the object, so the list component added to the
    // same object below is not held back by it.
    card->SetEnabled(false);  // shown once the list has its items
    ui::Label(&card->transform(), {.name = "Heading",
                                   .text = "MORE GAMES",
                                   .fontSize = 20,
                                   .fontStyle = FontStyle::Bold,
                                   .color = ui::kTheme.palette.textSoft,
                                   .size = {240, 28},
                                   .anchor = ui::kTopCentre,
                                   .pos = {0, -20}});
    // Lowered by 14 to clear the heading: the area reaches from 86 above the card's middle to 114
    // below it, and the heading's lower edge is at 91.
    RectTransform* items = ui::CreateRect("Items", &card->transform(), kMore.item);
    ui::Place(*items, ui::kCentre, {0, -14}, kMore.item);
    auto* list = card->gameObject().AddComponent<MoreGames_MainMenu>();
    list->itemPrefab = ListItem();
    list->itemsParent = items;
    m.moreGamesList = list;
    // One behaviour for each entry, so a screen must be listed once or it would ask for the pop-up
    // twice.
    for (GameObject* screen : loadingScreens) screen->AddComponent<MoreGamesWhileShown>();
}

}  // namespace sky::menu
