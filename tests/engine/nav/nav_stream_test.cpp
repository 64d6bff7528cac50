// The streamed bake: the tiles near the focus points first, the rest landing while frames run, ending
// on the same mesh (and the same cache file) as a whole build.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_streamer.h"
#include "engine/nav/navigation_system.h"
#include "support/engine_fixture.h"

using namespace sky;
using namespace sky::test;
namespace fs = std::filesystem;

namespace {

// TileDistance depends on this matching the tileSize in SmallTiles, so change both together.
constexpr float kTile = 8.f;  // metres: 32 voxels of 0.25 m

// A 160 x 48 m street along X (origin at its -X, -Z corner) with a row of pillars and a kiosk down the
// middle: 20 x 6 tiles.
NavGeometry Street() {
    NavGeometry g;
    g.AddQuad({0, 0, 0}, {160, 48});
    // Pillars stand at x = -72, -56 and so on to 72, z = 0. These are corners of the tile grid, so
    // each pillar straddles four tiles and the seams get real obstacles.
    for (int i = 0; i < 10; ++i)
        g.AddBox({-72.f + 16.f * static_cast<float>(i), 1.5f, 0}, kIdentity, {1, 3, 1});
    g.AddBox({12, 1.2f, 9}, Euler(0, 35, 0), {3, 2.4f, 2});
    return g;
}

// 320 m square with blocks on it: 1600 tiles, long enough a bake to end it part way.
NavGeometry Town() {
    NavGeometry g;
    g.AddQuad({0, 0, 0}, {320, 320});
    // Eight by eight blocks with centres from -140 to 140, 40 m apart and 24 m wide, which leaves
    // lanes of 16 m between them.
    for (int z = -4; z < 4; ++z)
        for (int x = -4; x < 4; ++x)
            g.AddBox({20.f + 40.f * static_cast<float>(x), 5, 20.f + 40.f * static_cast<float>(z)}, kIdentity,
                     {24, 10, 24});
    return g;
}

// Settings are part of the cache hash, so bakes that are to share a file must all use these.
NavMeshSettings SmallTiles() {
    NavMeshSettings s;
    s.tileSize = 32;
    return s;
}

// A missing file reads as empty, so check that the files were written before comparing two of
// them; two missing ones would look equal.
std::vector<char> Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns 0 for a folder that does not exist, where directory_iterator would throw. Each entry
// counts, so a stray temporary file shows up as well.
size_t FileCount(const fs::path& folder) {
    std::error_code ec;
    if (!fs::exists(folder, ec)) return 0;
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

// current_test_info() is null outside a running test, so call this only from a test or its SetUp
// and TearDown.
fs::path TestFolder() {
    return fs::temp_directory_path() / ("sky_nav_stream_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// The builder here only works out the file name from folder and hash; nothing is baked.
fs::path CacheFileOf(const fs::path& folder, const NavGeometry& g, const NavMeshSettings& s) {
    NavMeshBuilder names(s);
    names.cacheFolder = folder;
    return names.CacheFile(NavMeshBuilder::Hash(g, s));
}

// Distance on the ground from a point to the square of the Street tile holding `p`.
float TileDistance(const Vector3& focus, const Vector3& p) {
    // Snaps p down to its tile's low corner, counted from the street's corner at (-80, -24). For
    // p.x = -12 that is floor(68 / 8) = 8 tiles, so x0 = -16.
    const float x0 = -80.f + std::floor((p.x + 80.f) / kTile) * kTile;
    const float z0 = -24.f + std::floor((p.z + 24.f) / kTile) * kTile;
    // Zero while the focus is within the tile's span, otherwise the gap to the nearer side. With
    // the focus at x = -30 and x0 = -16 the gap is 14.
    const float dx = std::max({x0 - focus.x, 0.f, focus.x - (x0 + kTile)});
    const float dz = std::max({z0 - focus.z, 0.f, focus.z - (z0 + kTile)});
    return std::hypot(dx, dz);
}

// Pump until the bake is done, a little sleep between pumps as between frames. Returns the bounds of
// the tiles in the order they landed. `each` runs before every pump.
std::vector<Bounds> PumpToEnd(NavMeshStreamer& s, const std::function<void()>& each = {}) {
    std::vector<Bounds> landed;
    // The deadline turns a bake that stalls into a failed expectation instead of a hanging test
    // run.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!s.done() && std::chrono::steady_clock::now() < give_up) {
        if (each) each();
        // Pump appends to the list, so the landing order builds up over the calls.
        s.Pump(&landed);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(s.done());
    return landed;
}

class NavStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogEcho(false);
        folder = TestFolder();
        fs::remove_all(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(NavStreamTest, EndsOnTheMeshAndTheCacheFileOfTheWholeBuild) {
    const NavGeometry g = Street();
    NavMeshBuilder whole(SmallTiles());
    whole.cacheFolder = folder / "whole";
    whole.cacheMinBuildSeconds = 0;
    auto reference = whole.Build(g);
    ASSERT_NE(reference, nullptr);
    ASSERT_TRUE(whole.lastReport().cacheWritten);
    // The reference bytes that each streamed case below has to reproduce.
    const std::vector<char> referenceFile = Read(CacheFileOf(folder / "whole", g, SmallTiles()));
    NavMeshPath across;
    // The two ends lie near opposite corners of the street, so a complete path also proves that
    // tiles are linked across their seams.
    ASSERT_TRUE(reference->CalculatePath({-76, 0, -20}, {76, 0, 20}, across));
    ASSERT_EQ(across.status, NavMeshPathStatus::Complete);

    struct Case {
        int workers;
        bool finish;  // Finish at once rather than pump frame by frame
    };
    // With 0 workers the tiles are built inside Pump or Finish on this thread; with 1 or 2 they
    // are built in the background. Each way of ending the bake is tried with and without workers.
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, false}, Case{1, true}, Case{0, true}}) {
        SCOPED_TRACE(testing::Message() << c.workers << " workers" << (c.finish ? ", finished" : ", pumped"));
        NavStreamSettings st;
        st.workers = c.workers;
        st.focus = {{{-60, 0, 0}, 10}};
        // Each case gets its own folder, such as stream1f. The hash is the same for all of them,
        // so in a shared folder the second case would load the first one's file and stream
        // nothing.
        st.cacheFolder = folder / ("stream" + std::to_string(c.workers) + (c.finish ? "f" : "p"));
        st.cacheMinBuildSeconds = 0;
        NavMeshStreamer s(SmallTiles(), st);
        // Start hands back the mesh while it is still filling. Later tiles are added to this same
        // object, which is why it can be checked after the bake without fetching it again.
        std::shared_ptr<NavMesh> mesh = s.Start(g);
        ASSERT_NE(mesh, nullptr);
        if (c.finish)
            s.Finish();
        else
            PumpToEnd(s);
        ASSERT_TRUE(s.done());
        // 160 / 8 = 20 by 48 / 8 = 6 tiles.
        EXPECT_EQ(s.progress().tilesDone, 120);
        EXPECT_EQ(s.progress().tilesTotal, 120);
        EXPECT_EQ(mesh->tileCount(), reference->tileCount());
        EXPECT_EQ(mesh->polygonCount(), reference->polygonCount());
        EXPECT_EQ(s.report().tiles, reference->tileCount());
        EXPECT_EQ(s.report().polygons, reference->polygonCount());
        EXPECT_TRUE(s.report().streamed);
        EXPECT_GE(s.report().totalSeconds, s.report().syncSeconds);
        NavMeshPath path;
        ASSERT_TRUE(mesh->CalculatePath({-76, 0, -20}, {76, 0, 20}, path));
        EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
        EXPECT_NEAR(path.Length(), across.Length(), 0.01f);
        ASSERT_TRUE(s.report().cacheWritten);
        // Byte equality means the file must not depend on the landing order or the number of
        // workers.
        EXPECT_EQ(Read(CacheFileOf(st.cacheFolder, g, SmallTiles())), referenceFile)
            << "the tiles are the same whatever order they came in";
    }
}

TEST_F(NavStreamTest, TilesAroundEveryFocusAreInWhenStartReturns) {
    NavStreamSettings st;
    st.workers = 0;  // nothing is built behind the test's back
    st.focus = {{{-60, 0, -10}, 6}, {{50, 0, 15}, 3}};
    NavMeshStreamer s(SmallTiles(), st);
    std::shared_ptr<NavMesh> mesh = s.Start(Street());
    ASSERT_NE(mesh, nullptr);
    for (const NavFocus& f : st.focus) {
        // Sixteen points on the rim of each circle, where a missing tile would show first.
        for (int i = 0; i < 16; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 16.f;
            const Vector3 p = f.point + Vector3(std::cos(a), 0, std::sin(a)) * f.radius;
            NavMeshHit hit;
            EXPECT_TRUE(mesh->SamplePosition(p, 0.5f, hit)) << p.x << "," << p.z;
        }
    }
    NavMeshHit hit;
    // The pillars nearest the origin stand at x = -8 and 8, so this is open ground in the finished
    // street and the miss can only mean that the tile is absent.
    EXPECT_FALSE(mesh->SamplePosition({0, 0, 0}, 1.f, hit)) << "far from both: not built yet";
    const NavBakeProgress p = s.progress();
    EXPECT_FALSE(p.done);
    EXPECT_EQ(p.tilesTotal, 120);
    // The first circle spans x from -66 to -54, three tiles, and z from -16 to -4, two tiles with
    // a third just touched. The second spans 47 to 53 and 12 to 18, two by two.
    EXPECT_GE(p.tilesDone, 6);   // at least two by two around the first focus, and one more
    EXPECT_LE(p.tilesDone, 13);  // three by three and two by two at most
    EXPECT_GT(s.report().syncSeconds, 0);

    // The polygons under the first focus keep their reference as the rest of the street lands.
    dtPolyRef before = 0;
    Vector3 at;
    const Vector3 ext(1, 2, 1);
    // Detour takes pointers to three floats, so the address of x stands for the whole vector. A
    // reference of 0 means no polygon was found.
    mesh->detourQuery()->findNearestPoly(&st.focus[0].point.x, &ext.x, &mesh->filter(), &before, &at.x);
    ASSERT_NE(before, 0u);
    s.Finish();
    EXPECT_TRUE(s.done());
    // A Detour reference encodes its tile and that tile's salt, so removing and adding the tile
    // again would invalidate it. Whoever holds one during the bake, as a moving agent may, depends
    // on landed tiles being left alone.
    EXPECT_TRUE(mesh->detourMesh()->isValidPolyRef(before));
    dtPolyRef after = 0;
    mesh->detourQuery()->findNearestPoly(&st.focus[0].point.x, &ext.x, &mesh->filter(), &after, &at.x);
    EXPECT_EQ(after, before);
}

TEST_F(NavStreamTest, TheRestLandsNearestFirstAFewAtATime) {
    NavStreamSettings st;
    st.workers = 1;
    const Vector3 focus(-30, 0, 10);
    st.focus = {{focus, 4}};
    // Even with no time to spend, a pump adds one tile when one is ready, so the bake still moves
    // on. It also makes the landing order visible tile by tile.
    st.frameBudget = 0;  // one tile a pump
    NavMeshStreamer s(SmallTiles(), st);
    ASSERT_NE(s.Start(Street()), nullptr);
    // Tiles added by Start are not reported through Pump, so they are counted here and added to
    // the total below.
    const int first = s.progress().tilesDone;
    int most = 0;
    std::vector<Bounds> landed;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!s.done() && std::chrono::steady_clock::now() < give_up) {
        most = std::max(most, s.Pump(&landed));
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ASSERT_TRUE(s.done());
    EXPECT_EQ(most, 1) << "the budget was spent on the first tile";
    EXPECT_EQ(first + static_cast<int>(landed.size()), 120) << "every tile of the street is walkable";
    ASSERT_GT(landed.size(), 50u);
    // Distances may repeat, since several tiles can be equally far away, but must not drop by more
    // than rounding.
    float last = 0;
    for (const Bounds& b : landed) {
        const float d = TileDistance(focus, b.center);
        EXPECT_GE(d, last - 1e-3f) << "a nearer tile after a farther one";
        last = d;
    }
    // The far end of the street begins at x = 72, 102 m from the focus, so the order was checked
    // over its whole length.
    EXPECT_GT(last, 80.f);
}

// The file goes out as soon as the last tile is built, without waiting for the main thread to add the
// tiles; it holds the whole mesh all the same.
TEST_F(NavStreamTest, CacheIsWrittenWhenTheLastTileIsBuiltAndReadBackNextTime) {
    const NavGeometry g = Street();
    const fs::path file = CacheFileOf(folder, g, SmallTiles());
    // The worker count keeps its default here. With 0 workers nothing would be built without
    // pumping, and the file would not appear.
    NavStreamSettings st;
    st.focus = {{{70, 0, -20}, 5}};
    st.cacheFolder = folder;
    st.cacheMinBuildSeconds = 0;
    NavMeshStreamer s(SmallTiles(), st);
    ASSERT_NE(s.Start(g), nullptr);
    // No pump: nothing past the start is added meanwhile.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!fs::exists(file) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_TRUE(fs::exists(file));
    // tilesDone counts tiles added to the mesh, not tiles built. It still lags here although the
    // file already holds them all.
    EXPECT_LT(s.progress().tilesDone, s.progress().tilesTotal) << "the write waited for the main thread";
    PumpToEnd(s);
    EXPECT_TRUE(s.report().cacheWritten);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(FileCount(folder), 1u) << "no temporary file is left behind";

    NavMeshStreamer next(SmallTiles(), st);
    std::shared_ptr<NavMesh> loaded = next.Start(g);
    ASSERT_NE(loaded, nullptr);
    // No Pump or Finish has been called on this streamer: Start alone completes a bake that comes
    // from the cache.
    EXPECT_TRUE(next.done()) << "a cached mesh comes whole";
    EXPECT_TRUE(next.report().fromCache);
    EXPECT_FALSE(next.report().cacheWritten);
    EXPECT_EQ(loaded->polygonCount(), s.mesh()->polygonCount());
    EXPECT_EQ(next.progress().tilesDone, next.progress().tilesTotal);

    NavMeshBuilder whole(SmallTiles());
    whole.cacheFolder = folder;
    ASSERT_NE(whole.Build(g), nullptr);
    // Hash, file name and format are shared by the two classes, so either can use what the other
    // wrote.
    EXPECT_TRUE(whole.lastReport().fromCache) << "the builder reads the streamed bake's file";
}

TEST_F(NavStreamTest, DamagedCacheIsRebakedAndReplaced) {
    const NavGeometry g = Street();
    const fs::path file = CacheFileOf(folder, g, SmallTiles());
    fs::create_directories(folder);
    // The file must carry the exact name the streamer looks for; under another name it would be a
    // plain miss, not damage.
    std::ofstream(file, std::ios::binary) << "not a navmesh";
    NavStreamSettings st;
    st.cacheFolder = folder;
    st.cacheMinBuildSeconds = 1000;  // too quick to be worth a file, but the bad one must go
    LogCapture log;
    NavMeshStreamer s(SmallTiles(), st);
    ASSERT_NE(s.Start(g), nullptr);
    EXPECT_TRUE(log.ContainsPart("damaged"));
    s.Finish();
    EXPECT_TRUE(s.report().cacheDamaged);
    // Written in spite of the threshold of 1000 seconds. Left in place, the bad file would be
    // found damaged again on each start.
    EXPECT_TRUE(s.report().cacheWritten);
    NavMeshStreamer next(SmallTiles(), st);
    ASSERT_NE(next.Start(g), nullptr);
    EXPECT_TRUE(next.report().fromCache);
}

TEST_F(NavStreamTest, UnwritableCacheFolderStillEndsTheBake) {
    fs::create_directories(folder);
    std::ofstream(folder / "file") << "x";
    NavStreamSettings st;
    st.cacheFolder = folder / "file" / "sub";  // a folder under a plain file cannot exist
    st.cacheMinBuildSeconds = 0;
    LogCapture log;
    NavMeshStreamer s(SmallTiles(), st);
    // The folder problem does not stop Start; it shows up only when the finished mesh is to be
    // written.
    ASSERT_NE(s.Start(Street()), nullptr);
    PumpToEnd(s);
    EXPECT_FALSE(s.report().cacheWritten);
    EXPECT_TRUE(log.ContainsPart("could not write"));
    // The failed write costs the cache file alone; the mesh in memory still gets all of its tiles.
    EXPECT_EQ(s.mesh()->tileCount(), 120);
}

TEST_F(NavStreamTest, NothingWalkableGivesNoMesh) {
    LogCapture log;
    NavMeshStreamer s;
    // After Start returned null, Pump and Finish do nothing and return, and done() stays false. A
    // loop that waits for done() would not end, so test the result of Start first.
    EXPECT_EQ(s.Start(NavGeometry{}), nullptr);
    EXPECT_TRUE(log.ContainsPart("nothing to build"));
    EXPECT_EQ(s.Pump(), 0);
    s.Finish();
    EXPECT_FALSE(s.done());
}

// ---- in the engine ----

class NavStreamSystemTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Fetched after the base SetUp, which brings up the engine the system belongs to.
        nav = &NavigationSystem::Get();
        folder = TestFolder();
        fs::remove_all(folder);
    }
    void TearDown() override {
        // The engine goes down before the folder its bakes read and write is deleted.
        EngineFixture::TearDown();
        fs::remove_all(folder);
    }
    // The tests ask isOnNavMesh() right after this returns, so placement on a tile that is already
    // there must not need a frame.
    NavMeshAgent* Agent(const Vector3& at) {
        Engine::BuildScope build;
        GameObject* go = Make("Walker");
        go->transform().SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    // Run frames until done() or `seconds` of game time passed; false when it never came.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        // Turns game time into a number of frames, so the limit does not depend on how fast the
        // machine runs. The condition is tested after each frame, not before the first.
        for (int i = static_cast<int>(seconds / frameTime); i > 0; --i) {
            Frames(1);
            if (done()) return true;
        }
        return false;
    }

    NavigationSystem* nav = nullptr;
    fs::path folder;
};

TEST_F(NavStreamSystemTest, AgentOffTheFirstTilesIsPlacedWhenItsTileLandsAndWalksOn) {
    NavStreamSettings st;
    st.workers = 0;  // the frames build the tiles, one each
    st.frameBudget = 0;
    // The 8 m circle touches the tiles holding (-60, -6) and (-54, 6), so the near agent's start
    // and its first target are there at once.
    st.focus = {{{-60, 0, 0}, 8}};
    ASSERT_TRUE(nav->StreamFrom(Street(), SmallTiles(), st));
    EXPECT_TRUE(nav->isBaking());

    NavMeshAgent* near = Agent({-60, 0, -6});
    NavMeshAgent* far = Agent({70, 0, -8});
    ASSERT_TRUE(near->isOnNavMesh());
    EXPECT_FALSE(far->isOnNavMesh());
    // An agent without a place on the mesh refuses a destination; the same call is repeated once
    // its tile has landed.
    EXPECT_FALSE(far->SetDestination({-70, 0, 8}));
    // The near one walks about on its tiles while the others land round it.
    ASSERT_TRUE(near->SetDestination({-54, 0, 6}));

    ASSERT_TRUE(RunUntil([&] { return far->isOnNavMesh(); }, 10.f)) << "never placed";
    // Checked directly after the placement, before more frames can finish the bake.
    EXPECT_TRUE(nav->isBaking()) << "placed as its tile landed, not when the bake ended";
    // The agent keeps the spot it was given; it is not pulled to the nearest tile that existed
    // earlier.
    EXPECT_LT(glm::distance(far->transform().position(), Vector3(70, 0, -8)), 0.1f);
    ASSERT_TRUE(far->SetDestination({-70, 0, 8}));
    // The way is about 141 m, so 90 s is enough at some 1.6 m/s. The remaining tiles land during
    // the walk, which must not disturb either agent.
    ASSERT_TRUE(RunUntil([&] { return far->hasArrived() && near->hasArrived(); }, 90.f));
    EXPECT_LT(glm::distance(far->transform().position(), Vector3(-70, 0, 8)), 0.3f);
    EXPECT_FALSE(nav->isBaking());
    EXPECT_TRUE(nav->bakeProgress().done);
    EXPECT_EQ(nav->bakeProgress().tilesDone, 120);
}

TEST_F(NavStreamSystemTest, FinishBakeGivesTheWholeMeshAndTheNextStreamReadsItFromTheCache) {
    NavStreamSettings st;
    st.focus = {{{0, 0, 0}, 5}};
    st.cacheFolder = folder;
    st.cacheMinBuildSeconds = 0;
    ASSERT_TRUE(nav->StreamFrom(Street(), SmallTiles(), st));
    // Far from the focus at the origin, so its tile is not among the first ones.
    NavMeshAgent* waiting = Agent({-75, 0, 20});
    nav->FinishBake();
    EXPECT_FALSE(nav->isBaking());
    EXPECT_TRUE(waiting->isOnNavMesh()) << "placed by the tiles FinishBake added";
    EXPECT_TRUE(nav->bakeProgress().done);
    EXPECT_EQ(nav->bakeProgress().tilesDone, 120);
    // Copied, because the second stream below replaces the system's report while these numbers are
    // still needed.
    const NavBuildReport first = nav->lastBuild();
    EXPECT_TRUE(first.streamed);
    EXPECT_TRUE(first.cacheWritten);
    EXPECT_EQ(first.polygons, nav->navMesh()->polygonCount());
    NavMeshPath path;
    ASSERT_TRUE(nav->navMesh()->CalculatePath({-76, 0, -20}, {76, 0, 20}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);

    // Drops the mesh but not the cache file. The agent stays in the scene and must find its place
    // on the next mesh without being created again.
    nav->Clear();
    ASSERT_TRUE(nav->StreamFrom(Street(), SmallTiles(), st));
    EXPECT_FALSE(nav->isBaking());
    EXPECT_TRUE(nav->lastBuild().fromCache);
    EXPECT_TRUE(nav->bakeProgress().done);
    EXPECT_EQ(nav->navMesh()->polygonCount(), first.polygons);
    EXPECT_TRUE(waiting->isOnNavMesh());
}

// However the game lets go of a bake part way, the mesh it had stays as it was and gets no more tiles,
// and the rest is built off the main thread for the cache, so even a short run leaves it for the next.
TEST_F(NavStreamSystemTest, EndingABakePartWayKeepsItsMeshAndStillCachesTheWholeMesh) {
    // Baked whole in advance, to give the polygon count that each cached file is compared with.
    NavMeshBuilder reference(SmallTiles());
    const std::unique_ptr<NavMesh> whole = reference.Build(Town());
    ASSERT_NE(whole, nullptr);
    enum class End { SceneUnload, EngineGone, OtherMesh, Clear };
    for (End end : {End::SceneUnload, End::EngineGone, End::OtherMesh, End::Clear}) {
        SCOPED_TRACE(static_cast<int>(end));
        fs::remove_all(folder);
        // The first round uses the engine from SetUp. Later rounds need a new one, since each
        // round ends with a TearDown, and nav must then be fetched again because the old pointer
        // belonged to the old engine.
        if (!engine) EngineFixture::SetUp();
        nav = &NavigationSystem::Get();
        SceneManager::RegisterScene("NavStreamTown", [&] {
            NavStreamSettings st;
            st.workers = 2;
            st.cacheFolder = folder;
            st.cacheMinBuildSeconds = 0;
            // The focus is in one corner and the waiting agent near the opposite one, so an agent
            // without a place is present when the bake is ended.
            st.focus = {{{-150, 0, -150}, 4}};
            NavigationSystem::Get().StreamFrom(Town(), SmallTiles(), st);
            CreateGameObject("Waiting")->AddComponent<NavMeshAgent>()->transform().SetPosition({156, 0, 156});
        });
        SceneManager::RegisterScene("NavStreamEmpty", [] {});
        ASSERT_TRUE(engine->LoadSceneNow(SceneManager::GetSceneByName("NavStreamTown").buildIndex));
        Frames(2);
        // The test means something only if the bake is still running here, which is why it uses
        // the 1600 tiles of the town instead of the street.
        ASSERT_TRUE(nav->isBaking());
        ASSERT_FALSE(nav->bakeProgress().done);
        NavMesh* partial = nav->navMesh();
        ASSERT_NE(partial, nullptr);
        const int tilesThen = partial->tileCount();

        switch (end) {
            case End::SceneUnload:
                ASSERT_TRUE(engine->LoadSceneNow(SceneManager::GetSceneByName("NavStreamEmpty").buildIndex));
                EXPECT_EQ(nav->navMesh(), nullptr);
                break;
            case End::EngineGone:
                // From here on nav must not be used, hence the check of engine after the switch.
                engine.reset();
                break;
            case End::OtherMesh: {
                // Shared ownership keeps the old mesh alive after the system lets go of it, so its
                // tile count can be read. It also keeps its address from being reused, which makes
                // the comparison with partial meaningful.
                std::shared_ptr<NavMesh> kept = nav->sharedNavMesh();
                NavMeshBuilder b(SmallTiles());
                nav->SetNavMesh(std::shared_ptr<NavMesh>(b.Build(Street())));
                EXPECT_NE(nav->navMesh(), partial);
                EXPECT_TRUE(nav->bakeProgress().done) << "the new mesh is whole";
                // Frames are what add tiles, so a few must run to show that none reach the old
                // mesh any more.
                Frames(3);
                EXPECT_EQ(kept->tileCount(), tilesThen) << "tiles kept landing in the old mesh";
                break;
            }
            case End::Clear:
                nav->Clear();
                EXPECT_EQ(nav->navMesh(), nullptr);
                // With no mesh at all progress is not done, unlike after SetNavMesh, where a
                // complete mesh takes over.
                EXPECT_FALSE(nav->bakeProgress().done);
                break;
        }
        if (engine) {
            EXPECT_FALSE(nav->isBaking());
            Frames(2);
        }
        // The rest of the bake runs on in the background, so counting files any earlier could find
        // none or a half-written one. The call is static and works without an engine.
        NavMeshStreamer::WaitForBackgroundBakes();
        EXPECT_EQ(FileCount(folder), 1u);
        NavMeshBuilder next(SmallTiles());
        next.cacheFolder = folder;
        const std::unique_ptr<NavMesh> cached = next.Build(Town());
        ASSERT_NE(cached, nullptr);
        EXPECT_TRUE(next.lastReport().fromCache);
        // The mesh in the game stopped part way, so a file made from that one would have fewer
        // polygons.
        EXPECT_EQ(cached->polygonCount(), whole->polygonCount()) << "the cache holds the whole mesh";
        // Ends the round by hand so that the next starts with a new engine. The fixture's own
        // TearDown runs the base one again after the last round.
        EngineFixture::TearDown();
    }
}

}  // namespace
