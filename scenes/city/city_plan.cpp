#include "scenes/city/city_plan.h"

#include <algorithm>
#include <cmath>

namespace sky::city {
namespace {

constexpr float kCrossingDepth = 3.f;     // m along the road
constexpr float kCrossingSetback = 1.5f;  // m from the junction's edge to the crossing
constexpr float kHedgeHeight = 2.2f;
constexpr float kSeaWallHeight = 0.9f;
constexpr float kPierRailHeight = 1.f;

Box YawedBox(const Placement& frame, const Vector3& localCenter, const Vector3& size) {
    return {AtPlacement(frame, localCenter), size, frame.yaw};
}

}  // namespace

Vector3 AtPlacement(const Placement& p, const Vector3& local) {
    return p.position + Euler(0, p.yaw, 0) * local;
}

CityPlan MakeCityPlan(const CityLayout& c) {
    CityPlan plan;
    const float hr = c.roadWidth * 0.5f, ph = c.pavementHeight;

    // Roads: a piece between every pair of linked junctions, a square at each junction, and a zebra
    // crossing on every road just before it enters the junction.
    for (size_t i = 0; i < c.nodes.size(); ++i) {
        const Vector3 a = c.nodes[i].position;
        plan.junctions.push_back({{a.x, -0.05f, a.z}, {c.roadWidth, 0.1f, c.roadWidth}, 0});
        for (int j : c.nodes[i].links) {
            const Vector3 b = c.nodes[static_cast<size_t>(j)].position;
            Vector3 d = b - a;
            d.y = 0;
            const float len = Magnitude(d);
            if (len <= c.roadWidth) continue;
            d /= len;
            const float yaw = std::abs(d.x) > std::abs(d.z) ? 90.f : 0.f;
            const Vector3 cross = a + d * (hr + kCrossingSetback + kCrossingDepth * 0.5f);
            // The crossing faces the junction: its stop line (the texture's far edge) on the road side.
            const float facing = yaw + ((d.x + d.z) > 0 ? 180.f : 0.f);
            plan.crossings.push_back({{cross.x, 0.f, cross.z}, {c.roadWidth, 0.02f, kCrossingDepth}, facing});
            if (static_cast<size_t>(j) < i) continue;  // each road piece once
            const Vector3 mid = (a + b) * 0.5f;
            plan.roadSegments.push_back(
                {{mid.x, -0.05f, mid.z}, {c.roadWidth, 0.1f, len - c.roadWidth}, yaw});
        }
    }

    // The grass round the grid, and a hedge on the land's edge (the quay's water side has the sea wall).
    const float westRoad = c.roadX.front() - hr, eastRoad = c.roadX.back() + hr;
    const float southRoad = c.roadZ.front() - hr, northRoad = c.roadZ.back() + hr;
    plan.margins = {{c.bounds.minX, southRoad, westRoad, c.bounds.maxZ},
                    {eastRoad, southRoad, c.bounds.maxX, c.bounds.maxZ},
                    {westRoad, northRoad, eastRoad, c.bounds.maxZ}};
    const float hy = ph + kHedgeHeight * 0.5f;
    const float landDepth = c.bounds.Depth(), landWidth = c.bounds.Width();
    const float midZ = (c.bounds.minZ + c.bounds.maxZ) * 0.5f, midX = (c.bounds.minX + c.bounds.maxX) * 0.5f;
    plan.hedges = {{{c.bounds.minX + 0.6f, hy, midZ}, {1.2f, kHedgeHeight, landDepth}, 0},
                   {{c.bounds.maxX - 0.6f, hy, midZ}, {1.2f, kHedgeHeight, landDepth}, 0},
                   {{midX, hy, c.bounds.maxZ - 0.6f}, {landWidth - 2.4f, kHedgeHeight, 1.2f}, 0}};

    // The sea wall runs along the water's edge and opens where a pier starts.
    const float wallZ = c.quay.minZ + 0.2f;
    std::vector<std::pair<float, float>> gaps;
    for (const Box& p : c.piers) gaps.push_back({p.center.x - p.size.x * 0.5f, p.center.x + p.size.x * 0.5f});
    std::sort(gaps.begin(), gaps.end());
    float from = c.bounds.minX + 1.2f;
    auto wall = [&](float x0, float x1) {
        if (x1 - x0 > 0.5f)
            plan.seaWall.push_back(
                {{(x0 + x1) * 0.5f, kSeaWallHeight * 0.5f, wallZ}, {x1 - x0, kSeaWallHeight, 0.4f}, 0});
    };
    for (auto [g0, g1] : gaps) {
        wall(from, g0);
        from = g1;
    }
    wall(from, c.bounds.maxX - 1.2f);
    for (const Box& p : c.piers) {
        const float top = p.center.y + p.size.y * 0.5f, y = top + kPierRailHeight * 0.5f;
        const float z0 = p.center.z - p.size.z * 0.5f;
        for (float s : {-1.f, 1.f})
            plan.pierRails.push_back({{p.center.x + s * (p.size.x * 0.5f - 0.1f), y, p.center.z},
                                      {0.2f, kPierRailHeight, p.size.z},
                                      0});
        plan.pierRails.push_back({{p.center.x, y, z0 + 0.1f}, {p.size.x - 0.4f, kPierRailHeight, 0.2f}, 0});
    }

    // Police posts: the station behind the spawn point, an apron in front with two police cars, and a
    // driveway out to the kerb the post faces.
    const float toKerb = c.blockSize * 0.5f;
    for (const Placement& post : c.policePosts) {
        PostPlan pp;
        pp.spawn = post;
        pp.station = YawedBox(post, {0, ph + 4.5f, -15.f}, {28.f, 9.f, 14.f});
        pp.sign = YawedBox(post, {0, ph + 7.6f, -7.8f}, {8.f, 1.6f, 0.3f});
        pp.apron = YawedBox(post, {0, ph + 0.01f, 4.f}, {32.f, 0.02f, 20.f});
        pp.driveway = YawedBox(post, {0, ph + 0.01f, (14.f + toKerb) * 0.5f}, {8.f, 0.02f, toKerb - 14.f});
        for (float x : {-9.1f, -6.5f})
            pp.parkedPoliceCars.push_back({AtPlacement(post, {x, ph + 0.02f, 10.5f}), post.yaw + 180.f});
        plan.posts.push_back(pp);
    }

    // The helipad: a raised pad in the middle of its block, a terminal behind it and a windsock.
    const Vector3 hc = c.helipad.position;
    plan.helipad.pad = {{hc.x, ph + 0.05f, hc.z}, {24.f, 0.1f, 24.f}, 0};
    plan.helipad.terminal = {{hc.x, ph + 3.f, hc.z + 30.f}, {26.f, 6.f, 12.f}, 0};
    plan.helipad.windsock = {hc.x + 18.f, ph, hc.z - 16.f};

    auto blockAt = [&](const Vector3& p) {
        for (const Rect& b : c.blocks)
            if (b.Contains(p.x, p.z)) return b;
        return Rect{};
    };
    plan.specialBlocks.push_back(blockAt(c.helipad.position));
    for (const Placement& post : c.policePosts) plan.specialBlocks.push_back(blockAt(post.position));
    return plan;
}

}  // namespace sky::city
