#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/random.h"
#include "kit/pedestrians/pavement_map.h"

namespace sky::kit {
namespace {

TEST(PavementMapTest, ABlockRingIsItsFourKerbStripsWithoutOverlap) {
    PavementMap m;
    m.AddBlockRing({10, 20, 70, 100, 0.15f}, 4);
    ASSERT_EQ(m.rects().size(), 4u);
    float area = 0;
    for (const PavementRect& r : m.rects()) area += r.Area();
    EXPECT_FLOAT_EQ(area, 60 * 80 - 52 * 72) << "the ring, corners counted once";
    struct Probe {
        Vector3 p;
        bool on;
    };
    const Probe probes[] = {
        {{12, 0, 50}, true},   // west strip
        {{68, 0, 50}, true},   // east strip
        {{40, 0, 21}, true},   // south strip
        {{40, 0, 99}, true},   // north strip
        {{11, 0, 21}, true},   // a corner
        {{40, 0, 60}, false},  // inside the block, where the buildings stand
        {{5, 0, 50}, false},   // on the road
        {{40, 0, 101}, false},
    };
    for (const Probe& k : probes) EXPECT_EQ(m.Contains(k.p), k.on) << k.p.x << "," << k.p.z;
    // This side of the kerb: the pavement and all it encloses.
    for (const Probe& k : probes)
        EXPECT_EQ(m.OnBlock(k.p), k.on || (k.p.x == 40 && k.p.z == 60)) << k.p.x << "," << k.p.z;
}

TEST(PavementMapTest, RandomPointsLieOnPavementsWithinTheRing) {
    Random::InitState(5);
    PavementMap m;
    for (int bx = 0; bx < 5; ++bx)
        for (int bz = 0; bz < 5; ++bz)
            m.AddBlockRing({bx * 74.f, bz * 74.f, bx * 74.f + 60, bz * 74.f + 60, 0.1f}, 4);
    const Vector3 near(150, 0, 150);
    int found = 0;
    float closest = 1e9f, furthest = 0;
    for (int i = 0; i < 400; ++i) {
        Vector3 p;
        if (!m.RandomPoint(near, 20, 90, p)) continue;
        ++found;
        EXPECT_TRUE(m.Contains(p));
        EXPECT_FLOAT_EQ(p.y, 0.1f);
        const float d = std::hypot(p.x - near.x, p.z - near.z);
        closest = std::min(closest, d);
        furthest = std::max(furthest, d);
    }
    EXPECT_GT(found, 390);
    EXPECT_GE(closest, 20.f);
    EXPECT_LE(furthest, 90.f);
    EXPECT_LT(closest, 30.f) << "spread over the ring";
    EXPECT_GT(furthest, 80.f);
}

TEST(PavementMapTest, PointsOnTheBlockKeepToTheRingUnderfoot) {
    Random::InitState(7);
    PavementMap m;
    // Two blocks across a 14 m road; a loose strip on the road between them belongs to neither.
    m.AddBlockRing({0, 0, 60, 60, 0}, 4);
    m.AddBlockRing({74, 0, 134, 60, 0}, 4);
    m.Add({60, 20, 74, 23, 0});
    struct Case {
        Vector3 near;
        float minX, maxX;  // where every point must lie; none found when minX > maxX
    };
    const Case cases[] = {
        {{58, 0, 30}, 0, 60},    // the east kerb of the first block: the second's is 16 m off
        {{76, 0, 30}, 74, 134},  // the west kerb of the second
        {{67, 0, 21}, 1, 0},     // the loose strip: on no block
        {{30, 0, 30}, 1, 0},     // inside a block, off its ring
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.near.x);
        int found = 0;
        for (int i = 0; i < 100; ++i) {
            Vector3 p;
            if (!m.RandomPointOnBlock(c.near, 5, 40, p)) continue;
            ++found;
            EXPECT_TRUE(m.Contains(p));
            EXPECT_GE(p.x, c.minX);
            EXPECT_LE(p.x, c.maxX);
            EXPECT_LE(std::hypot(p.x - c.near.x, p.z - c.near.z), 40.f);
        }
        if (c.minX > c.maxX)
            EXPECT_EQ(found, 0);
        else
            EXPECT_GT(found, 90);
    }
}

TEST(PavementMapTest, NoPointWhenNothingIsInReach) {
    PavementMap m;
    Vector3 p;
    EXPECT_FALSE(m.RandomPoint({0, 0, 0}, 0, 100, p)) << "empty map";
    m.AddBlockRing({0, 0, 60, 60, 0}, 4);
    EXPECT_FALSE(m.RandomPoint({500, 0, 500}, 0, 100, p)) << "all of it too far";
    EXPECT_FALSE(m.RandomPoint({30, 0, 30}, 0, 20, p)) << "only the block's middle in reach";
    m.Add({5, 5, 5, 9, 0});  // no width: ignored
    EXPECT_EQ(m.rects().size(), 4u);
}

}  // namespace
}  // namespace sky::kit
