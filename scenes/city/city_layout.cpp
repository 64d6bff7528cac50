#include "scenes/city/city_layout.h"

#include <algorithm>
#include <cmath>

namespace sky::city {
namespace {

// A private generator: the layout must not depend on, or disturb, the game's random source.
struct Rng {
    uint64_t s;
    uint32_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return static_cast<uint32_t>(s >> 11);
    }
    float Unit() { return static_cast<float>(Next() & 0xFFFFFF) / static_cast<float>(0x1000000); }
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    int Int(int a, int b) { return b <= a ? a : a + static_cast<int>(Next() % static_cast<uint32_t>(b - a)); }
};

// Split a block into lots along its kerbs and put a building on each, facing the road.
void FillBlock(const CityLayout& c, const Rect& block, Rng& rng, std::vector<Building>& out, bool downtown) {
    const float inset = c.pavementWidth + 1.f;
    Rect inner{block.minX + inset, block.minZ + inset, block.maxX - inset, block.maxZ - inset};
    const float depth = std::min(inner.Width(), inner.Depth()) * 0.5f - 2.f;
    auto row = [&](bool alongX, float fixed, float dir) {
        float from = alongX ? inner.minX : inner.minZ;
        const float to = alongX ? inner.maxX : inner.maxZ;
        // leave the corners to the perpendicular rows
        from += depth * 0.15f;
        while (from < to - 12.f) {
            float w = std::min(rng.Range(14.f, 30.f), to - from);
            if (w < 10.f) break;
            float d = rng.Range(depth * 0.55f, depth);
            float h = downtown ? rng.Range(30.f, 90.f) : rng.Range(10.f, 34.f);
            Building b;
            const float mid = from + w * 0.5f;
            const float off = fixed + dir * d * 0.5f;
            b.box.center = alongX ? Vector3(mid, h * 0.5f, off) : Vector3(off, h * 0.5f, mid);
            b.box.size = alongX ? Vector3(w - 1.5f, h, d) : Vector3(d, h, w - 1.5f);
            b.style = rng.Int(0, 6);
            out.push_back(b);
            from += w + rng.Range(0.f, 3.f);
        }
    };
    row(true, inner.minZ, 1.f);   // south kerb
    row(true, inner.maxZ, -1.f);  // north kerb
    // east and west rows stay clear of the corners the first two took
    Rect mid{inner.minX, inner.minZ + depth, inner.maxX, inner.maxZ - depth};
    if (mid.Depth() > 14.f) {
        Rect keep = inner;
        inner = {inner.minX, mid.minZ, inner.maxX, mid.maxZ};
        row(false, keep.minX, 1.f);
        row(false, keep.maxX, -1.f);
    }
}

}  // namespace

CityLayout GenerateCity(const CitySettings& s) {
    CityLayout c;
    Rng rng{0x9E3779B97F4A7C15ull ^ (static_cast<uint64_t>(s.seed) * 0x100000001B3ull) ^ 1};
    c.blocksX = s.blocksX;
    c.blocksZ = s.blocksZ;
    c.blockSize = s.blockSize;
    c.roadWidth = s.roadWidth;
    c.pavementWidth = s.pavementWidth;
    c.laneWidth = s.laneWidth;
    c.pavementHeight = s.pavementHeight;

    const float pitch = s.blockSize + s.roadWidth;
    const float halfX = pitch * static_cast<float>(s.blocksX) * 0.5f;
    const float halfZ = pitch * static_cast<float>(s.blocksZ) * 0.5f;
    for (int i = 0; i <= s.blocksX; ++i) c.roadX.push_back(-halfX + pitch * static_cast<float>(i));
    for (int i = 0; i <= s.blocksZ; ++i) c.roadZ.push_back(-halfZ + pitch * static_cast<float>(i));
    const float hr = s.roadWidth * 0.5f;
    c.bounds = {c.roadX.front() - hr - 30.f, c.roadZ.front() - hr - s.quayWidth, c.roadX.back() + hr + 30.f,
                c.roadZ.back() + hr + 30.f};

    // Junctions: a node at every crossing, linked to its four neighbours.
    const int nx = static_cast<int>(c.roadX.size()), nz = static_cast<int>(c.roadZ.size());
    c.nodes.resize(static_cast<size_t>(nx * nz));
    for (int iz = 0; iz < nz; ++iz) {
        for (int ix = 0; ix < nx; ++ix) {
            RoadNode& n = c.nodes[static_cast<size_t>(c.NodeAt(ix, iz))];
            n.position = c.RoadPoint(ix, iz);
            if (ix > 0) n.links.push_back(c.NodeAt(ix - 1, iz));
            if (ix + 1 < nx) n.links.push_back(c.NodeAt(ix + 1, iz));
            if (iz > 0) n.links.push_back(c.NodeAt(ix, iz - 1));
            if (iz + 1 < nz) n.links.push_back(c.NodeAt(ix, iz + 1));
        }
    }

    std::vector<int> downtownBlockOf;  // per building: its downtown block, or -1
    // Blocks; the centre is downtown, a few blocks stay green, special blocks hold the helipad and posts.
    const int helipadBx = s.blocksX - 2, helipadBz = 0;
    const int post1Bx = 2, post1Bz = s.blocksZ / 2, post2Bx = s.blocksX - 3, post2Bz = s.blocksZ - 3;
    for (int bz = 0; bz < s.blocksZ; ++bz) {
        for (int bx = 0; bx < s.blocksX; ++bx) {
            Rect r{c.roadX[static_cast<size_t>(bx)] + hr, c.roadZ[static_cast<size_t>(bz)] + hr,
                   c.roadX[static_cast<size_t>(bx) + 1] - hr, c.roadZ[static_cast<size_t>(bz) + 1] - hr};
            c.blocks.push_back(r);
            const bool special = (bx == helipadBx && bz == helipadBz) || (bx == post1Bx && bz == post1Bz) ||
                                 (bx == post2Bx && bz == post2Bz);
            const bool park = !special && ((bx * 7 + bz * 3) % 11 == 4);
            if (park) {
                c.parks.push_back(r);
                const int count = rng.Int(14, 24);
                const Vector3 mid = r.Center();
                for (int t = 0; t < count; ++t) {
                    Tree tree{{rng.Range(r.minX + 8, r.maxX - 8), 0, rng.Range(r.minZ + 8, r.maxZ - 8)},
                              rng.Range(5.f, 9.f)};
                    // Keep the two paths that cross the park clear.
                    auto clear = [](float& v, float centre) {
                        if (std::abs(v - centre) < 4.f) v = centre + (v < centre ? -4.f : 4.f);
                    };
                    clear(tree.position.x, mid.x);
                    clear(tree.position.z, mid.z);
                    c.trees.push_back(tree);
                }
                continue;
            }
            if (special) continue;
            const float cx = std::abs(static_cast<float>(bx) - static_cast<float>(s.blocksX - 1) * 0.5f);
            const float cz = std::abs(static_cast<float>(bz) - static_cast<float>(s.blocksZ - 1) * 0.5f);
            const bool downtown = cx < 2.5f && cz < 2.5f;
            if (downtown) {
                if (c.downtown.Width() <= 0) c.downtown = r;
                c.downtown = {std::min(c.downtown.minX, r.minX), std::min(c.downtown.minZ, r.minZ),
                              std::max(c.downtown.maxX, r.maxX), std::max(c.downtown.maxZ, r.maxZ)};
            }
            const size_t before = c.buildings.size();
            FillBlock(c, r, rng, c.buildings, downtown);
            downtownBlockOf.resize(c.buildings.size(), -1);
            if (downtown)
                for (size_t i = before; i < c.buildings.size(); ++i) downtownBlockOf[i] = bz * s.blocksX + bx;
        }
    }
    // Landmarks: the tallest downtown buildings, each in a block of its own, so they spread over the skyline.
    {
        std::vector<size_t> order;
        for (size_t i = 0; i < c.buildings.size(); ++i)
            if (downtownBlockOf[i] >= 0) order.push_back(i);
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return c.buildings[a].box.size.y > c.buildings[b].box.size.y; });
        const Landmark kinds[] = {Landmark::SpireTower, Landmark::GlassTower, Landmark::DomeHall};
        std::vector<int> used;
        size_t k = 0;
        for (size_t i : order) {
            if (k == std::size(kinds)) break;
            if (std::find(used.begin(), used.end(), downtownBlockOf[i]) != used.end()) continue;
            used.push_back(downtownBlockOf[i]);
            c.buildings[i].landmark = kinds[k++];
        }
    }

    // Harbour along the south edge: the quay, open water and three piers with decks at road level.
    c.quay = {c.bounds.minX, c.bounds.minZ, c.bounds.maxX, c.roadZ.front() - hr};
    c.beach = {c.bounds.minX, c.bounds.minZ, c.roadX[1] + 50.f, c.quay.maxZ};
    c.water = {c.bounds.minX - 200.f, c.bounds.minZ - 400.f, c.bounds.maxX + 200.f, c.bounds.minZ};
    for (int p = 0; p < 3; ++p) {
        const float x = c.roadX[static_cast<size_t>(2 + p * 4)];
        c.piers.push_back({{x, -0.25f, c.bounds.minZ - 40.f}, {10.f, 0.5f, 80.f}});
    }

    // Street lamps on every block's pavements, a little in from the kerb, arms over the road.
    for (const Rect& b : c.blocks) {
        const float in = 0.6f;
        for (float t : {0.26f, 0.74f}) {
            const float x = b.minX + b.Width() * t, z = b.minZ + b.Depth() * t;
            c.streetLamps.push_back({{x, s.pavementHeight, b.minZ + in}, 180});
            c.streetLamps.push_back({{x, s.pavementHeight, b.maxZ - in}, 0});
            c.streetLamps.push_back({{b.minX + in, s.pavementHeight, z}, 270});
            c.streetLamps.push_back({{b.maxX - in, s.pavementHeight, z}, 90});
        }
    }
    // Traffic lights on the north-east and south-west corners of junctions where three or four roads meet.
    for (int iz = 0; iz < nz; ++iz) {
        for (int ix = 0; ix < nx; ++ix) {
            if (c.nodes[static_cast<size_t>(c.NodeAt(ix, iz))].links.size() < 3) continue;
            const Vector3 j = c.RoadPoint(ix, iz, s.pavementHeight);
            const float o = hr + 0.7f;
            if (ix < s.blocksX && iz < s.blocksZ) c.trafficLights.push_back({j + Vector3(o, 0, o), 225});
            if (ix > 0 && iz > 0) c.trafficLights.push_back({j + Vector3(-o, 0, -o), 45});
        }
    }

    auto blockCenter = [&](int bx, int bz) {
        return c.blocks[static_cast<size_t>(bz * s.blocksX + bx)].Center();
    };
    c.helipad = {blockCenter(helipadBx, helipadBz), 0};
    c.policePosts = {{blockCenter(post1Bx, post1Bz), 90}, {blockCenter(post2Bx, post2Bz), 180}};

    // Start positions on the pavements of the centre, facing along the street.
    const int mx = s.blocksX / 2, mz = s.blocksZ / 2;
    const float pave = hr + s.pavementWidth * 0.5f;
    for (int k = 0; k < 6; ++k) {
        const int ix = mx - 1 + (k % 3), iz = mz - 1 + (k / 3);
        const Vector3 j = c.RoadPoint(ix, iz);
        c.playerStarts.push_back({{j.x + pave, s.pavementHeight, j.z + 20.f}, 0});
    }
    // Parked cars and bikes in the kerb lane, a few per street near the centre, never two on one spot.
    auto free = [&](const Vector3& p) {
        for (const Placement& q : c.parkedCars)
            if (Distance(q.position, p) < 10.f) return false;
        return true;
    };
    for (int k = 0; k < 16; ++k) {
        const int ix = rng.Int(2, nx - 2), iz = rng.Int(2, nz - 2);
        const Vector3 j = c.RoadPoint(ix, iz);
        const float along = rng.Range(25.f, pitch - 25.f);
        const Placement p = k % 2 == 0 ? Placement{{j.x + hr - s.laneWidth * 0.5f, 0, j.z + along}, 0}
                                       : Placement{{j.x + along, 0, j.z - hr + s.laneWidth * 0.5f}, 90};
        if (free(p.position)) c.parkedCars.push_back(p);
    }
    for (int k = 0; k < 8; ++k) {
        const Vector3 j = c.RoadPoint(mx - 2 + k % 4, mz - 1 + k / 4);
        c.parkedBikes.push_back(
            {{j.x - hr + s.laneWidth * 0.5f, 0, j.z + 30.f + 6.f * static_cast<float>(k % 2)}, 180});
    }
    // The player's first bike sits beside the first start position.
    const Vector3 start0 = c.playerStarts[0].position * Vector3(1, 0, 1);
    c.parkedBikes.push_back({start0 + Vector3(-pave + s.laneWidth * 0.5f + hr - s.laneWidth, 0, 6.f), 0});
    // And a car a little further up the same kerb lane, with a long straight street ahead of it.
    c.parkedCars.push_back({start0 + Vector3(-pave + hr - s.laneWidth * 0.5f, 0, 20.f), 0});

    // Mission markers on the pavement of three junction corners near the centre.
    const float ph = s.pavementHeight;
    c.missionStarts = {{c.RoadPoint(mx + 1, mz) + Vector3(pave, ph, pave), 0},
                       {c.RoadPoint(mx - 1, mz + 1) + Vector3(-pave, ph, pave), 0},
                       {c.RoadPoint(mx, mz - 1) + Vector3(pave, ph, -pave), 0}};
    // Two bike routes: loops of eight junctions, ridden on the right-hand lane.
    auto route = [&](const std::vector<std::pair<int, int>>& js) {
        std::vector<Vector3> pts;
        pts.reserve(js.size());
        for (auto [ix, iz] : js)
            pts.push_back(c.RoadPoint(std::clamp(ix, 0, nx - 1), std::clamp(iz, 0, nz - 1)));
        return pts;
    };
    c.bikeRoutes.push_back(route({{mx + 1, mz + 1},
                                  {mx + 1, mz + 3},
                                  {mx + 3, mz + 3},
                                  {mx + 3, mz + 5},
                                  {mx + 5, mz + 5},
                                  {mx + 5, mz + 2},
                                  {mx + 3, mz + 1},
                                  {mx + 2, mz}}));
    c.bikeRoutes.push_back(route({{mx - 1, mz + 2},
                                  {mx - 3, mz + 2},
                                  {mx - 3, mz + 4},
                                  {mx - 5, mz + 4},
                                  {mx - 5, mz + 1},
                                  {mx - 4, mz - 1},
                                  {mx - 2, mz - 1},
                                  {mx - 1, mz}}));
    return c;
}

}  // namespace sky::city
