// The more-games panels on the catalogue MoreGameData serves: the menu's list slides a random item in
// every swipeTime, the loading pop-up shows the picked game and its buttons act, both wait for a
// catalogue that arrives late, and a pop-up destroyed with its canvas does not block the next one.
#include "game/crosspromo/more_games_panels.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>

#include "engine/core/application.h"
#include "engine/net/http_client.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_kit.h"
#include "game/ads/ads_fixture.h"
#include "support/loopback_server.h"
#include "support/test_pictures.h"
#include "support/ui_clicks.h"

using namespace sky;

namespace {

// The list item: a MoreGamesList with its icon and name.
Template ItemTemplate() {
    return {"Item", [](GameObject& root) {
                ui::Place(*root.AddComponent<RectTransform>(), ui::kCentre, {0, 0}, {200, 200});
                auto* item = root.AddComponent<MoreGamesList>();
                item->icon = ui::Image(&root.transform(), {.name = "Icon"});
                item->title = ui::Label(&root.transform(), {.name = "Title"});
            }};
}

// The pop-up: a MoreGames_Loading with every widget.
Template PopUpTemplate() {
    return {"Promo", [](GameObject& root) {
                ui::Place(*root.AddComponent<RectTransform>(), ui::kCentre, {0, 0}, {1000, 300});
                auto* p = root.AddComponent<MoreGames_Loading>();
                Transform* t = &root.transform();
                p->account = ui::Label(t, {.name = "Account", .pos = {-300, 100}});
                p->title = ui::Label(t, {.name = "Title", .pos = {0, 100}});
                p->icon = ui::Image(t, {.name = "Icon", .pos = {-300, -50}});
                p->splash = ui::Image(t, {.name = "Splash", .pos = {-100, -50}});
                p->stars = ui::Image(t, {.name = "Stars", .pos = {100, -50}, .fill = ui::FillDesc{}});
                p->download = ui::Button(t, {.name = "Download", .size = {150, 60}, .pos = {300, -50}});
                p->ExitButton = ui::Button(t, {.name = "Exit", .size = {60, 60}, .pos = {450, 100}});
            }};
}

class MoreGamesPanelsTest : public sky::test::AdsFixture {
protected:
    // A MoreGameData made the way the menu makes it; no address keeps it offline on the shipped games.
    MoreGameData* MakeData(const std::string& url = {}, bool builtIn = true) {
        GameObject* go = Make("MoreGameData");
        Engine::BuildScope build;
        auto* d = go->AddComponent<MoreGameData>();
        d->URL = url;
        d->useBuiltIn = builtIn;
        d->InterstitialBottom = PopUpTemplate();
        return d;
    }
    MoreGames_MainMenu* MakeList(float swipeTime) {
        Canvas* canvas = ui::CreateCanvas("MenuCanvas");
        Image* card = ui::Panel(&canvas->transform(), {.name = "MoreGamesPanel"});
        card->SetEnabled(false);
        Engine::BuildScope build;
        auto* list = card->gameObject().AddComponent<MoreGames_MainMenu>();
        list->itemPrefab = ItemTemplate();
        list->itemsParent = card->gameObject().GetComponent<RectTransform>();
        list->swipeTime = swipeTime;
        return list;
    }
    // The ads manager whose canvas takes the pop-ups.
    GameObject* MakeAdsCanvas() {
        if (!ads) ads = MakeManager();
        GameObject* canvas = &ui::CreateCanvas("AdsCanvas")->gameObject();
        ads->CanvasObj = canvas;
        return canvas;
    }
    static int Shown(const MoreGames_MainMenu& list) {
        int n = 0;
        for (const Ref<MoreGamesList>& i : list.gamesList) n += i->gameObject().activeSelf() ? 1 : 0;
        return n;
    }
    AdsManager* ads = nullptr;
};

TEST_F(MoreGamesPanelsTest, TheListHoldsEveryGameAndSlidesARandomOneInEverySwipeTime) {
    MoreGameData* data = MakeData();
    MoreGames_MainMenu* list = MakeList(2);
    ASSERT_TRUE(FramesUntil([&] { return !list->gamesList.empty(); }));
    ASSERT_EQ(data->count, 3);  // the shipped catalogue without this game's own entry
    ASSERT_EQ(list->gamesList.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        MoreGamesList& item = *list->gamesList[i];
        EXPECT_EQ(item.gameObject().name(), data->GameName[i]);
        EXPECT_EQ(item.title->text, data->GameName[i]);
        EXPECT_EQ(item.icon->sprite, data->Icons[i]);
        EXPECT_EQ(item.myData->path, data->PlayStoreLink[i]);
    }
    EXPECT_TRUE(list->GetComponent<Image>()->enabled());

    // Each swipe: one item on show, from 500 units left to its anchor with an overshoot, then still
    // until the next one jumps back to the left.
    std::set<const MoreGamesList*> seen{list->currentGame.Get()};
    auto x = [&] { return list->currentGame->GetComponent<RectTransform>()->anchoredPosition().x; };
    float prev = x(), most = prev;
    int swipes = 0;
    for (int f = 0; f < 24 * 120; ++f) {
        Frames(1);
        ASSERT_EQ(Shown(*list), 1);
        if (x() < prev - 100) {
            ++swipes;
            EXPECT_NEAR(prev, 0.f, 0.01f) << "swipe " << swipes;
            EXPECT_GT(most, 1.f) << "eases out past its anchor";
            EXPECT_LT(x(), -400.f);
            seen.insert(list->currentGame.Get());
            most = x();
        }
        most = std::max(most, x());
        prev = x();
    }
    EXPECT_NEAR(swipes, 24, 1);
    EXPECT_EQ(seen.size(), 3u);  // 24 fair draws of 3 miss one with odds below 1 in 10000

    // Open the shown game's store page from its item.
    list->currentGame->OnButtonClick();
    EXPECT_EQ(Application::lastOpenedURL(), list->currentGame->myData->path);
}

TEST_F(MoreGamesPanelsTest, ThePromotedGameShowsWithItsRatingAndItsButtonsAct) {
    GameObject* canvas = MakeAdsCanvas();
    MoreGameData* data = MakeData();
    Frames(1);
    data->ShowMoreGamesInterstitial();
    ASSERT_TRUE(data->tempInterstitial);
    auto* panel = data->tempInterstitial->GetComponent<MoreGames_Loading>();
    ASSERT_TRUE(FramesUntil([&] { return panel->myData.has_value(); }));
    const auto slot = static_cast<size_t>(data->gameIndex);
    ASSERT_LT(slot, static_cast<size_t>(data->count));
    EXPECT_EQ(panel->account->text, data->AccountTitle);
    EXPECT_EQ(panel->title->text, data->GameName[slot]);
    EXPECT_EQ(panel->icon->overrideSprite, data->Icons[slot]);
    EXPECT_EQ(panel->splash->overrideSprite, data->Icons[slot]);  // no picture of its own: the icon
    EXPECT_FLOAT_EQ(panel->stars->fillAmount, std::stof(data->RattingNum[slot]) * 2 / 10);
    EXPECT_TRUE(panel->stars->gameObject().activeSelf());

    EXPECT_TRUE(test::Click(*panel->download, [&](int n) { Frames(n); }));
    EXPECT_EQ(Application::lastOpenedURL(), data->PlayStoreLink[slot]);
    // Shown again, the panel wires its exit a second time; one press still closes it once.
    panel->gameObject().SetActive(false);
    panel->gameObject().SetActive(true);
    Frames(2);
    EXPECT_TRUE(test::Click(*panel->ExitButton, [&](int n) { Frames(n); }));
    EXPECT_FALSE(data->tempInterstitial);
    EXPECT_FALSE(data->IsIntertitial);
    EXPECT_TRUE(canvas->transform().children().empty());
}

TEST_F(MoreGamesPanelsTest, ACatalogueArrivingLateFillsThePanelsThatWaitForIt) {
    sky::test::LoopbackServer server;
    auto gate = std::make_shared<std::atomic<bool>>(false);
    server.Route("/icon.png", {.body = test::PngBytes(8, 8)});
    server.Route("/c.xml", {.body = "<MoreGames><Android><Game><GameName>Late Racer</GameName><GameIcon>" +
                                    server.Url("/icon.png") +
                                    "</GameIcon><PlayStoreLink>market://details?id=late</PlayStoreLink>"
                                    "<GameBundleID>late</GameBundleID></Game></Android></MoreGames>",
                            .gate = gate});
    MakeAdsCanvas();
    MoreGameData* data = MakeData(server.Url("/c.xml"), false);
    MoreGames_MainMenu* list = MakeList(10);
    Frames(1);
    data->ShowMoreGamesInterstitial();
    auto* panel = data->tempInterstitial->GetComponent<MoreGames_Loading>();
    Frames(30);
    // Waiting: nothing made, nothing shown, nothing to open.
    EXPECT_TRUE(list->gamesList.empty());
    EXPECT_FALSE(list->GetComponent<Image>()->enabled());
    EXPECT_FALSE(panel->myData);
    const int opened = Application::openedURLCount();
    panel->OnDownloadButtonClick();
    EXPECT_EQ(Application::openedURLCount(), opened);

    *gate = true;
    ASSERT_TRUE(FramesUntil([&] { return panel->myData.has_value(); }));
    EXPECT_EQ(panel->title->text, "Late Racer");
    EXPECT_FALSE(panel->stars->gameObject().activeSelf());  // no rating: no stars rather than five
    ASSERT_EQ(list->gamesList.size(), 1u);
    EXPECT_TRUE(list->GetComponent<Image>()->enabled());
    // The one item slides in again at every swipe.
    MoreGamesList* only = list->gamesList[0].Get();
    EXPECT_EQ(list->currentGame.Get(), only);
    auto* rect = only->GetComponent<RectTransform>();
    Frames(60);
    EXPECT_NEAR(rect->anchoredPosition().x, 0.f, 0.01f);
    float least = 0;
    for (int f = 0; f < 10 * 60; ++f, Frames(1)) least = std::min(least, rect->anchoredPosition().x);
    EXPECT_LT(least, -400.f);
    EXPECT_EQ(list->currentGame.Get(), only);
}

TEST_F(MoreGamesPanelsTest, APopUpGoneWithItsCanvasDoesNotBlockTheNextShow) {
    ads = MakeManager();
    MoreGameData* data = MakeData();
    data->BannerBottom = PopUpTemplate();
    Frames(1);
    // Asked for with no canvas at all, the request holds until a hide, as before.
    data->ShowMoreGamesInterstitial();
    EXPECT_TRUE(data->IsIntertitial);
    GameObject* canvas = MakeAdsCanvas();
    data->ShowMoreGamesInterstitial();
    EXPECT_FALSE(data->tempInterstitial);
    data->HideMoreGamesInterstitial();
    data->ShowMoreGamesInterstitial();
    ASSERT_TRUE(data->tempInterstitial);
    // The scene goes: its canvas and the pop-up on it with it; the catalogue stays.
    Destroy(canvas);
    Frames(1);
    ASSERT_FALSE(data->tempInterstitial);
    GameObject* next = MakeAdsCanvas();
    data->ShowMoreGamesInterstitial();
    ASSERT_TRUE(data->tempInterstitial);
    EXPECT_EQ(data->tempInterstitial->transform().parent(), &next->transform());
    // The banner the same way.
    data->HideMoreGamesInterstitial();
    data->ShowMoreGamesBanner();
    ASSERT_TRUE(data->tempBanner);
    Destroy(next);
    Frames(1);
    GameObject* third = MakeAdsCanvas();
    data->ShowMoreGamesBanner();
    ASSERT_TRUE(data->tempBanner);
    EXPECT_EQ(data->tempBanner->transform().parent(), &third->transform());
}

}  // namespace
