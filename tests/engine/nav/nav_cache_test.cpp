/*
 * These tests bake a small scene with NavMeshBuilder while it points at a private cache folder,
 * then look at the builder's report, the mesh and the files on disk. The fixture hands out
 * builders with the caching threshold at zero, so even a quick bake is stored under a name derived
 * from the hash of geometry and settings. A second builder with the same input is expected to load
 * that file, while changed input, damaged bytes, a high threshold or an impossible folder must
 * lead to a fresh bake. Builders share nothing but the folder, so a hit can only come from disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh_builder.h"
#include "nav_scenes.h"

using namespace sky;
using namespace sky::test;
namespace fs = std::filesystem;

namespace {

class NavCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogEcho(false);
        // Process id and test name keep test processes that run side by side apart; the removal
        // below clears what an aborted run with the same id left.
        folder =
            fs::temp_directory_path() / ("sky_nav_cache_" + std::to_string(getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        geometry = PlaneWithIsland();
    }
    void TearDown() override { fs::remove_all(folder); }

    NavMeshBuilder Builder(NavMeshSettings s = {}) {
        NavMeshBuilder b(s);
        b.cacheFolder = folder;
        b.cacheMinBuildSeconds = 0;  // these builds are quick; cache them anyway
        return b;
    }
    // directory_iterator throws when the folder is missing, so call this only after something has
    // been written.
    std::vector<fs::path> Files() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
        return out;
    }
    // A file that cannot be opened yields an empty vector rather than an error.
    static std::vector<char> Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const fs::path& p, const std::vector<char>& bytes) {
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    fs::path folder;
    NavGeometry geometry;
};

TEST_F(NavCacheTest, SecondBuildLoadsTheFile) {
    NavMeshBuilder first = Builder();
    auto built = first.Build(geometry);
    ASSERT_NE(built, nullptr);
    EXPECT_FALSE(first.lastReport().fromCache);
    EXPECT_TRUE(first.lastReport().cacheWritten);
    const fs::path file = first.CacheFile(NavMeshBuilder::Hash(geometry, first.settings()));
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(Files().size(), 1u) << "no temporary file is left behind";

    NavMeshBuilder second = Builder();
    auto loaded = second.Build(geometry);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(second.lastReport().fromCache);
    EXPECT_FALSE(second.lastReport().cacheWritten);
    EXPECT_EQ(loaded->polygonCount(), built->polygonCount());
    EXPECT_EQ(loaded->Serialize(), built->Serialize());
    NavMeshPath a, b;
    ASSERT_TRUE(built->CalculatePath({-10, 0, 0}, {10, 0, 0}, a));
    ASSERT_TRUE(loaded->CalculatePath({-10, 0, 0}, {10, 0, 0}, b));
    EXPECT_EQ(a.corners, b.corners);
}

TEST_F(NavCacheTest, ChangedGeometryOrSettingsMissTheCache) {
    NavMeshBuilder b = Builder();
    ASSERT_NE(b.Build(geometry), nullptr);

    NavGeometry moved = geometry;
    // The box count stays the same, so the miss has to come from the hashed coordinates.
    moved.boxes[0].center.x += 0.5f;
    NavMeshBuilder c = Builder();
    ASSERT_NE(c.Build(moved), nullptr);
    EXPECT_FALSE(c.lastReport().fromCache);

    NavMeshSettings wide;
    wide.agentRadius = 1.f;
    NavMeshBuilder d = Builder(wide);
    auto m = d.Build(geometry);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(d.lastReport().fromCache);
    EXPECT_FLOAT_EQ(m->info().agentRadius, 1.f);
    // The original, the moved box and the wide agent each have their own file; a new key does not
    // replace an older one.
    EXPECT_EQ(Files().size(), 3u);
}

TEST_F(NavCacheTest, DamagedFileIsIgnoredAndRebuilt) {
    NavMeshBuilder b = Builder();
    auto good = b.Build(geometry);
    ASSERT_NE(good, nullptr);
    const fs::path file = b.CacheFile(NavMeshBuilder::Hash(geometry, b.settings()));
    const std::vector<char> original = Read(file);
    // Guards the offsets used below, such as header[5] and size / 2.
    ASSERT_GT(original.size(), 100u);

    struct Damage {
        const char* what;
        std::vector<char> bytes;
    };
    std::vector<Damage> cases;
    cases.push_back({"empty", {}});
    cases.push_back(
        {"truncated", std::vector<char>(original.begin(), original.begin() + original.size() / 2)});
    std::vector<char> flipped = original;
    // XOR with a nonzero mask is sure to change the byte, and the size stays right, so a length
    // check alone would not notice.
    flipped[original.size() / 2] ^= 0x10;
    cases.push_back({"flipped byte", flipped});
    std::vector<char> header = original;
    header[5] ^= 0x01;  // the stored key
    cases.push_back({"wrong key", header});
    cases.push_back({"garbage", std::vector<char>(4096, '\x5a')});

    for (const Damage& d : cases) {
        Write(file, d.bytes);
        // A capture per case, so a message logged for an earlier case cannot satisfy this one.
        LogCapture log;
        NavMeshBuilder again = Builder();
        auto m = again.Build(geometry);
        ASSERT_NE(m, nullptr) << d.what;
        EXPECT_FALSE(again.lastReport().fromCache) << d.what;
        EXPECT_TRUE(again.lastReport().cacheDamaged) << d.what;
        EXPECT_TRUE(again.lastReport().cacheWritten) << d.what;
        EXPECT_TRUE(log.ContainsPart("damaged")) << d.what;
        EXPECT_EQ(m->polygonCount(), good->polygonCount()) << d.what;
        EXPECT_EQ(Read(file), original) << d.what << ": the rebuild replaced the file";

        // Loading once more shows that the replacement is usable. The next case then overwrites
        // it.
        NavMeshBuilder next = Builder();
        ASSERT_NE(next.Build(geometry), nullptr);
        EXPECT_TRUE(next.lastReport().fromCache) << d.what;
    }
}

TEST_F(NavCacheTest, QuickBuildsAreNotWritten) {
    // Made by hand because Builder() sets the threshold to zero.
    NavMeshBuilder b(NavMeshSettings{});
    b.cacheFolder = folder;
    b.cacheMinBuildSeconds = 1000;
    ASSERT_NE(b.Build(geometry), nullptr);
    EXPECT_FALSE(b.lastReport().cacheWritten);
    // Asks for the one path instead of calling Files(), which would throw if the folder was not
    // created.
    EXPECT_FALSE(fs::exists(b.CacheFile(NavMeshBuilder::Hash(geometry, b.settings()))));
}

TEST_F(NavCacheTest, UnwritableFolderStillBuilds) {
    // SetUp removed the folder, and an ofstream does not create missing directories.
    fs::create_directories(folder);
    const fs::path blocker = folder / "file";
    Write(blocker, {'x'});
    NavMeshBuilder b = Builder();
    b.cacheFolder = blocker / "sub";  // a folder under a plain file cannot exist
    LogCapture log;
    auto m = b.Build(geometry);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(b.lastReport().cacheWritten);
    EXPECT_TRUE(log.ContainsPart("could not write"));
}

}  // namespace
