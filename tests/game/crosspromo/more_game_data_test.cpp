/*
 * Takes the catalogue of other games from an XML document to a ready pick. A local server hands
 * out the document and the icons; MoreGameData downloads and reads them, drops this application's
 * own entry, gives each kept slot an icon and stores a copy on disk. Start() makes the component
 * with a cache folder of the test's own, and Settled() must follow before the results of a
 * download are read. A stored copy serves at once on the next start, and a damaged one gives way
 * to the built-in catalogue if that is enabled. The last test feeds the parser alone with broken
 * and oversized text.
 */
#include "game/crosspromo/more_game_data.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/net/http_client.h"

#include "engine/core/application.h"
#include "engine/ui/sprite.h"
#include "game/ads/ads_fixture.h"
#include "game/crosspromo/builtin_catalogue.h"
#include "game/crosspromo/catalogue.h"
#include "support/loopback_server.h"
#include "support/test_pictures.h"

using namespace sky;
using sky::test::LoopbackServer;

namespace {

// The id serves both as store link and as bundle id. Nothing is escaped, so arguments must already
// be valid inside XML; extra goes in just before the closing tag, as the rating does.
std::string Game(const std::string& name, const std::string& icon, const std::string& id,
                 const std::string& extra = "") {
    return "<Game><GameName>" + name + "</GameName><GameIcon>" + icon + "</GameIcon><PlayStoreLink>" +
           "market://details?id=" + id + "</PlayStoreLink><GameBundleID>" + id + "</GameBundleID>" + extra +
           "</Game>";
}
std::string Doc(const std::string& games) {
    return "<MoreGames><Android>" + games + "</Android></MoreGames>";
}

class MoreGameDataTest : public sky::test::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        // The folder name joins the run's seed and the test's name, so tests do not read each
        // other's stored catalogue. It is also deleted up front, in case a run that broke off left
        // one behind.
        cache = std::filesystem::temp_directory_path() /
                ("promo-cache-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(cache);
        for (int i = 0; i < 5; ++i)
            server.Route("/i" + std::to_string(i) + ".png", {.body = test::PngBytes(8, 8)});
    }
    void TearDown() override {
        AdsFixture::TearDown();
        std::filesystem::remove_all(cache);
    }
    std::string Icon(int i) { return server.Url("/i" + std::to_string(i) + ".png"); }
    // Serve `xml` as the catalogue and start a MoreGameData on it.
    MoreGameData* Start(const std::string& url, bool builtIn = false) {
        GameObject* go = Make("MoreGameData");
        // The address, the folder and the timeout are set after the component is added, so they
        // belong inside this scope, before it starts its download.
        Engine::BuildScope build;
        auto* d = go->AddComponent<MoreGameData>();
        d->URL = url;
        d->cacheFolder = cache;
        d->useBuiltIn = builtIn;
        // Short enough that the endless and the trickling reply end soon instead of holding up the
        // test.
        d->downloadTimeoutMs = 800;
        return d;
    }
    // An empty queue may only be the gap between the catalogue's arrival and the requests for its
    // icons. Two more frames let those start, and the queue must then still be empty. The result
    // is false if that never comes about or if d is null.
    bool Settled(MoreGameData* d) {
        return FramesUntil([&] {
                   if (engine->GetSystem<HttpClient>().pending() != 0) return false;
                   Frames(2);
                   return engine->GetSystem<HttpClient>().pending() == 0;
               }) &&
               d;
    }
    LoopbackServer server;
    std::filesystem::path cache;
};

TEST_F(MoreGameDataTest, AGoodCatalogueFillsEverySlotWithItsIconAndIsKept) {
    server.Route("/c.xml", {.body = Doc(Game("Alpha", Icon(0), "a.b", "<Rating>4.5</Rating>") +
                                        Game("Beta", Icon(1), "b.b") + Game("Gamma", Icon(2), "c.b"))});
    MoreGameData* d = Start(server.Url("/c.xml"));
    ASSERT_TRUE(Settled(d));
    EXPECT_EQ(d->source(), MoreGameData::Source::Download);
    EXPECT_EQ(d->ElementLength, 3);
    EXPECT_EQ(d->count, 3);
    EXPECT_EQ(d->GameName, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    for (const Sprite* s : d->Icons) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->rect.size(), Vector2(8, 8));
    }
    // Set by hand because a pick is random; the checks below need Alpha, the one entry with a
    // rating.
    d->gameIndex = 0;
    EXPECT_TRUE(d->IsReady());
    const MoreGamesLoadingData data = d->LoadingData();
    // The rating becomes a share of five stars: 4.5 / 5 = 0.9. Beta has no rating and so reports
    // rated as false.
    EXPECT_FLOAT_EQ(data.rateValue, 0.9f);
    EXPECT_TRUE(data.rated);
    EXPECT_EQ(data.title, "Alpha");
    EXPECT_EQ(data.account, "Skyline Heroes Studio");
    d->gameIndex = 1;
    EXPECT_FALSE(d->LoadingData().rated);
    EXPECT_TRUE(std::filesystem::exists(cache / "moregames" / "catalogue.bin"));
}

TEST_F(MoreGameDataTest, ThisApplicationsOwnEntryIsDroppedAndTheLastSlotStaysEmpty) {
    // The own entry is third of five. Those behind it move up one place, so count is 4 while
    // ElementLength stays 5, and slot 4 is left with empty strings and a null icon.
    const std::string own(Application::identifier());
    server.Route("/c.xml", {.body = Doc(Game("A", Icon(0), "a.b") + Game("B", Icon(1), "b.b") +
                                        Game("Skyline Heroes", Icon(2), own) + Game("C", Icon(3), "c.b") +
                                        Game("D", Icon(4), "d.b"))});
    MoreGameData* d = Start(server.Url("/c.xml"));
    ASSERT_TRUE(Settled(d));
    EXPECT_EQ(d->ElementLength, 5);
    EXPECT_EQ(d->count, 4);
    EXPECT_EQ(d->GameName, (std::vector<std::string>{"A", "B", "C", "D", ""}));
    EXPECT_EQ(d->GameIcon[4], "");
    EXPECT_EQ(d->PlayStoreLink[4], "");
    EXPECT_EQ(d->Icons[4], nullptr);
    EXPECT_NE(d->Icons[3], nullptr);
    // With an even choice among all five slots, 50 picks would miss the empty one only about once
    // in 70,000 runs.
    for (int i = 0; i < 50; ++i) {  // picks stay among the kept entries
        d->SetGameIndex();
        EXPECT_LT(d->gameIndex, 4);
        EXPECT_TRUE(d->IsReady());
    }
}

TEST_F(MoreGameDataTest, EveryHostileServerLeavesTheCatalogueUnmadeWithOneLogLine) {
    struct Case {
        const char* path;
        LoopbackServer::Reply reply;
    };
    // The truncated case loses the last ten characters of this text, so its one game is complete
    // and only the final closing tag is broken.
    const std::string good = Doc(Game("A", Icon(0), "a.b"));
    const Case cases[] = {
        {"/404", {.status = 404}},
        {"/loop", {.status = 302, .location = "/loop"}},
        {"/file", {.status = 302, .location = "file:///etc/passwd"}},
        {"/endless", {.kind = LoopbackServer::Body::Endless}},
        {"/trickle", {.kind = LoopbackServer::Body::Trickle}},
        {"/malformed", {.body = "<MoreGames><Android><Game></Android>"}},
        {"/truncated", {.body = good.substr(0, good.size() - 10)}},
        {"/html", {.body = "<html><body>Not found</body></html>"}},
    };
    // The rounds share one cache folder, so a source of None in later rounds also shows that no
    // earlier reply was stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.Route(c.path, c.reply);
        // Made anew each round, so it holds this round's lines only. Exactly one is wanted: a
        // failure must be reported, but not repeated.
        LogCapture log;
        MoreGameData* d = Start(server.Url(c.path));
        ASSERT_TRUE(Settled(d));
        EXPECT_EQ(d->source(), MoreGameData::Source::None);
        EXPECT_EQ(d->ElementLength, 0);
        EXPECT_FALSE(d->IsReady());
        EXPECT_EQ(log.Lines().size(), 1u) << (log.Lines().empty() ? "" : log.Lines()[0]);
        Destroy(d->gameObject());
        Frames(1);
    }
    // Here no server answers at all, so the connection itself fails rather than the reply.
    MoreGameData* d = Start(LoopbackServer::ClosedPortUrl("/c.xml"));
    ASSERT_TRUE(Settled(d));
    EXPECT_FALSE(d->IsReady());
}

TEST_F(MoreGameDataTest, ABrokenOrHugeIconStillFillsItsSlotWithThePlaceholder) {
    server.Route("/broken.png", {.body = "<html>oops</html>"});
    // The header claims 10000 by 10000 pixels, about 400 MB at four bytes each, so the size has to
    // be refused from the header, before memory is taken for the picture.
    server.Route("/huge.png", {.body = test::PngHeaderClaiming(10000, 10000)});
    server.Route("/c.xml",
                 {.body = Doc(Game("A", server.Url("/broken.png"), "a.b") +
                              Game("B", server.Url("/huge.png"), "b.b") + Game("C", Icon(0), "c.b"))});
    MoreGameData* d = Start(server.Url("/c.xml"));
    ASSERT_TRUE(Settled(d));
    // The placeholder is one shared sprite, so comparing pointers is enough. A bad icon costs the
    // entry its picture but not its slot.
    EXPECT_EQ(d->Icons[0], PlaceholderIcon());
    EXPECT_EQ(d->Icons[1], PlaceholderIcon());
    EXPECT_NE(d->Icons[2], PlaceholderIcon());
}

TEST_F(MoreGameDataTest, TheNextStartServesTheKeptCatalogueAtOnceAndADamagedOneIsNotUsed) {
    server.Route("/c.xml", {.body = Doc(Game("Kept", Icon(0), "a.b"))});
    // This first run is there to write the stored copy; its component goes with the engine below.
    ASSERT_TRUE(Settled(Start(server.Url("/c.xml"))));
    // The old engine is destroyed before the new one is made, so the two never exist together.
    // This plays the part of a restart with the cache folder kept.
    engine.reset();
    engine = std::make_unique<Engine>();

    MoreGameData* d = Start(LoopbackServer::ClosedPortUrl("/c.xml"));
    // One frame is enough, because the stored copy is shown without waiting for the download,
    // which cannot succeed on a closed port.
    Frames(1);
    EXPECT_EQ(d->source(), MoreGameData::Source::Cache);
    EXPECT_EQ(d->GameName[0], "Kept");
    EXPECT_NE(d->Icons[0], nullptr);
    d->gameIndex = 0;
    EXPECT_TRUE(d->IsReady());
    ASSERT_TRUE(Settled(d));  // the failed download changes nothing
    EXPECT_EQ(d->source(), MoreGameData::Source::Cache);
    // The engine is shut down before the file is altered, so nothing of it still runs on the old
    // content.
    engine.reset();

    // One altered byte: the file is refused, and the shipped catalogue serves instead.
    const auto file = cache / "moregames" / "catalogue.bin";
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    // Overwrites the fifth byte from the end. The length stays the same, so the damage can only be
    // noticed from the content.
    f.seekp(-5, std::ios::end);
    f.put('#');
    f.close();
    engine = std::make_unique<Engine>();
    LogCapture log;
    // The built-in catalogue is enabled only here; the earlier starts left it off, so it could not
    // hide a failure of theirs.
    d = Start(LoopbackServer::ClosedPortUrl("/c.xml"), true);
    Frames(1);
    EXPECT_EQ(d->source(), MoreGameData::Source::BuiltIn);
    EXPECT_TRUE(log.ContainsPart("damaged"));
    EXPECT_EQ(d->count, 3);  // the shipped catalogue lists this game too, and drops it
}

TEST_F(MoreGameDataTest, PicksRejectNamesTooLikeThisOneAndTheThirtyFirstStands) {
    // Nothing in this test waits for the download; the names and counts are written by hand before
    // each pick.
    MoreGameData* d = Start("http://127.0.0.1:1/none");
    struct Case {
        const char* name;
        int match;
    };
    // The match counts equal characters at equal positions against this game's 14-letter name,
    // space included. A changed first letter still gives 13, and "Skyline " followed by other
    // letters gives 8.
    for (const Case c : {Case{"Skyline Heroes Two", 14}, Case{"Xkyline Heroes", 13}, Case{"Skyline Hero", 12},
                         Case{"Skyline Xxxxxx", 8}, Case{"", 0}}) {
        d->GameName = {c.name};
        d->Icons = {nullptr};
        d->ElementLength = d->count = 1;
        EXPECT_EQ(d->gameMatchLength(), c.match) << c.name;
        d->SetGameIndex();
        // More than 10 matching characters reject a pick. With a single entry each new draw meets
        // the same name, so 30 are rejected and the next is taken regardless; without that limit
        // the loop would not end.
        EXPECT_EQ(d->gameRandomCount, c.match > 10 ? 30 : 0) << c.name;
    }
    // Of these two names only the second gets under the limit, so the repeated draws settle on
    // index 1.
    d->GameName = {"Skyline Heroes", "Night Drift"};
    d->ElementLength = d->count = 2;
    d->SetGameIndex();
    EXPECT_EQ(d->gameIndex, 1);
}

TEST_F(MoreGameDataTest, PopUpsGoOnTheAdsCanvasOnceUntilHidden) {
    AdsManager* ads = MakeManager();
    GameObject* canvas = Make("Canvas");
    // The canvas is an object apart from the ads manager, and that selects the bottom pop-up.
    // Further down CanvasObj becomes the manager's own object, and the same call shows the top
    // one.
    ads->CanvasObj = canvas;
    MoreGameData* d = Start("http://127.0.0.1:1/none");
    d->InterstitialTop = {"Top", [](GameObject&) {}};
    d->InterstitialBottom = {"Bottom", [](GameObject&) {}};
    d->BannerBottom = {"BannerBottom", [](GameObject&) {}};
    Frames(1);
    d->ShowMoreGamesInterstitial();
    ASSERT_TRUE(d->tempInterstitial);
    EXPECT_EQ(d->tempInterstitial->transform().parent(), &canvas->transform());
    EXPECT_EQ(d->tempInterstitial->name(), "Bottom(Clone)");  // the canvas does not carry the ads manager
    d->ShowMoreGamesBanner();
    EXPECT_FALSE(d->tempBanner);  // not over a full-screen pop-up
    d->HideMoreGamesInterstitial();
    // The second call finds nothing left to hide and must do no harm.
    d->HideMoreGamesInterstitial();
    Frames(1);
    EXPECT_FALSE(d->tempInterstitial);
    ads->CanvasObj = ads->gameObject();
    d->ShowMoreGamesInterstitial();
    EXPECT_EQ(d->tempInterstitial->name(), "Top(Clone)");
}

TEST(CatalogueTest, FuzzedCataloguesAreReadWithinTheLimitsOrRefused) {
    // The fixed seed gives the same 4000 texts on each run, so a failure can be repeated.
    std::mt19937 rng(5);
    std::string seed = Doc(Game("Alpha", "http://a/1.png", "a.b", "<Rating>4</Rating>") +
                           Game("Beta", "http://a/2.png", "b.b"));
    for (int round = 0; round < 4000; ++round) {
        std::string t = seed;
        // One to five edits per round: half of them overwrite a character with one that matters to
        // the markup, the others cut out one to six.
        for (int e = 1 + static_cast<int>(rng() % 5); e > 0 && !t.empty(); --e) {
            const size_t at = rng() % t.size();
            if (rng() % 2)
                t[at] = "<>/&\"ab:"[rng() % 8];
            else
                t.erase(at, 1 + rng() % 6);
        }
        // Refusing the text is a valid outcome. What is accepted must keep count within
        // elementLength and have one name per slot, since users index the arrays by these numbers.
        if (auto s = ReadCatalogue(t)) {
            ASSERT_LE(s->count, s->elementLength);
            ASSERT_EQ(s->name.size(), static_cast<size_t>(s->elementLength));
        }
    }
    std::string many;
    // A hundred games with the same bundle id: duplicates are not merged, and the list is cut at
    // 32 slots.
    for (int i = 0; i < 100; ++i) many += Game("G" + std::to_string(i), "http://a/i.png", "g.b");
    EXPECT_EQ(ReadCatalogue(Doc(many))->elementLength, 32);
    EXPECT_EQ(ReadCatalogue(Doc(Game(std::string(80, 'n'), "http://a/i.png", "g.b")))->name[0].size(), 48u);
    // An icon address that is not fetched over the web costs the game its entry, so none is
    // counted. A rating beyond the scale, below, is merely blanked.
    EXPECT_EQ(ReadCatalogue(Doc(Game("A", "file:///x.png", "g.b")))->count, 0);
    EXPECT_EQ(ReadCatalogue(Doc(Game("A", "http://a/i.png", "g.b", "<Rating>99</Rating>")))->rating[0], "");
}

}  // namespace
