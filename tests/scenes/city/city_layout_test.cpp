/*
 * Checks the generated city plan as plain data, with no scene loaded. Each test generates its own
 * city and measures it against the road grid and the building footprints through two small
 * helpers, so the tests share no state and need no order. They cover repeatable generation,
 * buildings clear of the pavements, a road graph that can be driven both ways, and starts, routes
 * and parked cars in usable places.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "scenes/city/city_layout.h"

using namespace sky;
using namespace sky::city;

namespace {

// Roads count as endless strips along x and z: a point near a single centre line is enough, even
// beyond the city's edge. A margin widens the strips on both sides, so passing the pavement width
// covers the pavements too.
bool OnRoad(const CityLayout& c, float x, float z, float margin = 0) {
    const float hr = c.roadWidth * 0.5f + margin;
    for (float rx : c.roadX)
        if (std::abs(x - rx) < hr) return true;
    for (float rz : c.roadZ)
        if (std::abs(z - rz) < hr) return true;
    return false;
}

bool InBuilding(const CityLayout& c, const Vector3& p) {
    for (const auto& b : c.buildings) {
        const Vector3 h = b.box.size * 0.5f;
        if (std::abs(p.x - b.box.center.x) < h.x && std::abs(p.z - b.box.center.z) < h.z) return true;
    }
    return false;
}

TEST(CityLayoutTest, SameSeedSameCityAndAFewSquareKilometres) {
    const CityLayout a = GenerateCity(), b = GenerateCity();
    ASSERT_EQ(a.buildings.size(), b.buildings.size());
    for (size_t i = 0; i < a.buildings.size(); ++i)
        EXPECT_EQ(a.buildings[i].box.center, b.buildings[i].box.center);
    const float km2 = a.bounds.Width() * a.bounds.Depth() / 1e6f;
    EXPECT_GT(km2, 2.f);
    EXPECT_GT(a.buildings.size(), 400u);
    EXPECT_FALSE(a.parks.empty());
    EXPECT_EQ(a.policePosts.size(), 2u);
    EXPECT_GE(a.playerStarts.size(), 5u);
    EXPECT_EQ(a.missionStarts.size(), 3u);
}

TEST(CityLayoutTest, BuildingsKeepOffRoadsAndPavements) {
    const CityLayout c = GenerateCity();
    for (const auto& b : c.buildings) {
        const Vector3 h = b.box.size * 0.5f;
        for (float sx : {-1.f, 1.f})
            for (float sz : {-1.f, 1.f})
                ASSERT_FALSE(OnRoad(c, b.box.center.x + sx * h.x, b.box.center.z + sz * h.z, c.pavementWidth))
                    << "building corner on a road or pavement at " << b.box.center.x << "," << b.box.center.z;
        EXPECT_NEAR(b.box.center.y, h.y, 1e-3f) << "standing on the ground";
    }
}

TEST(CityLayoutTest, RoadGraphIsSymmetricAndConnected) {
    const CityLayout c = GenerateCity();
    for (size_t i = 0; i < c.nodes.size(); ++i)
        for (int j : c.nodes[i].links) {
            // A one-way link would mislead the flood below, which starts from node 0 alone and
            // shows that the others can be reached from it, not that they lead back.
            const auto& back = c.nodes[static_cast<size_t>(j)].links;
            EXPECT_NE(std::find(back.begin(), back.end(), static_cast<int>(i)), back.end());
        }
    std::vector<bool> seen(c.nodes.size());
    std::vector<int> stack{0};
    seen[0] = true;
    while (!stack.empty()) {
        int n = stack.back();
        stack.pop_back();
        for (int j : c.nodes[static_cast<size_t>(n)].links)
            if (!seen[static_cast<size_t>(j)]) {
                // Marked when pushed, not when popped, so a junction enters the stack once and the
                // loops of the grid cannot keep the search going.
                seen[static_cast<size_t>(j)] = true;
                stack.push_back(j);
            }
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool s) { return s; }));
}

TEST(CityLayoutTest, PlacesAreReachableAndFree) {
    const CityLayout c = GenerateCity();
    for (const auto& p : c.playerStarts) {
        EXPECT_FALSE(InBuilding(c, p.position));
        EXPECT_TRUE(c.bounds.Contains(p.position.x, p.position.z));
    }
    for (const auto& route : c.bikeRoutes) {
        EXPECT_GE(route.size(), 8u);
        for (const auto& p : route) EXPECT_TRUE(OnRoad(c, p.x, p.z));
    }
    for (const auto& car : c.parkedCars) EXPECT_TRUE(OnRoad(c, car.position.x, car.position.z));
    // The water lies on the low z side and may reach less than a metre into the city's bounds.
    EXPECT_LT(c.water.maxZ, c.bounds.minZ + 1.f);
}

}  // namespace
