// The city's walkable geometry for the navmesh, made from the layout and its plan (the same shapes the
// world builder draws and collides), and the folder its build cache lives in.
#include <cstdlib>

#include "engine/nav/nav_geometry.h"
#include "engine/store/prefs.h"
#include "engine/store/sqlite_store.h"
#include "scenes/city/city_plan.h"
#include "scenes/city/city_scene.h"

namespace sky::city {
namespace {

constexpr Vector3 kTrunk{0.6f, 3.f, 0.6f};
constexpr Vector3 kPole{0.3f, 6.f, 0.3f};

void AddSolid(NavGeometry& g, const Box& b) {
    g.AddBox(b.center, Euler(0, b.yaw, 0), b.size, kNavAreaNotWalkable);
}

// A slab whose top is walked on.
void AddSlab(NavGeometry& g, const Rect& r, float top, float thickness, NavArea area) {
    g.AddBox(r.Center(top - thickness * 0.5f), kIdentity, {r.Width(), thickness, r.Depth()}, area);
}

}  // namespace

NavGeometry MakeCityNavGeometry(const CityLayout& c) {
    const CityPlan plan = MakeCityPlan(c);
    NavGeometry g;
    const float ph = c.pavementHeight;

    // 1. Surfaces at road level: roads, the crossings over them, the quay (beach included) and the piers.
    const float zLen = c.roadZ.back() - c.roadZ.front() + c.roadWidth;
    const float xLen = c.roadX.back() - c.roadX.front() + c.roadWidth;
    const float zMid = (c.roadZ.back() + c.roadZ.front()) * 0.5f,
                xMid = (c.roadX.back() + c.roadX.front()) * 0.5f;
    for (float x : c.roadX) g.AddQuad({x, 0, zMid}, {c.roadWidth, zLen}, CityNavArea::kRoad);
    for (float z : c.roadZ) g.AddQuad({xMid, 0, z}, {xLen, c.roadWidth}, CityNavArea::kRoad);
    for (const Box& x : plan.crossings) {
        const bool alongX = static_cast<int>(x.yaw) % 180 != 0;
        g.AddQuad({x.center.x, 0, x.center.z},
                  alongX ? Vector2(x.size.z, x.size.x) : Vector2(x.size.x, x.size.z), CityNavArea::kCrossing);
    }
    g.AddQuad(c.quay.Center(), {c.quay.Width(), c.quay.Depth()}, CityNavArea::kPavement);
    for (const Box& p : c.piers) g.AddBox(p.center, kIdentity, p.size, CityNavArea::kPavement);

    // 2. Raised ground: every block (its pavement ring and inside), parks and the grass margins.
    for (const Rect& b : c.blocks) AddSlab(g, b, ph, ph, CityNavArea::kPavement);
    for (const Rect& p : c.parks) {
        const float in = c.pavementWidth;
        AddSlab(g, {p.minX + in, p.minZ + in, p.maxX - in, p.maxZ - in}, ph + 0.01f, 0.02f,
                CityNavArea::kPark);
    }
    for (const Rect& m : plan.margins) AddSlab(g, m, ph, ph, CityNavArea::kPark);
    g.AddBox(plan.helipad.pad.center, kIdentity, plan.helipad.pad.size, CityNavArea::kPavement);

    // 3. Solids: buildings (their roofs are not for walking), stations, walls, hedges, poles and trunks.
    for (const Building& b : c.buildings) AddSolid(g, b.box);
    for (const PostPlan& p : plan.posts) AddSolid(g, p.station);
    AddSolid(g, plan.helipad.terminal);
    for (const Box& b : plan.hedges) AddSolid(g, b);
    for (const Box& b : plan.seaWall) AddSolid(g, b);
    for (const Box& b : plan.pierRails) AddSolid(g, b);
    for (const Tree& t : c.trees) AddSolid(g, {t.position + Vector3(0, ph + kTrunk.y * 0.5f, 0), kTrunk, 0});
    for (const Placement& l : c.streetLamps)
        AddSolid(g, {l.position + Vector3(0, kPole.y * 0.5f, 0), kPole, 0});
    for (const Placement& l : c.trafficLights)
        AddSolid(g, {l.position + Vector3(0, kPole.y * 0.5f, 0), kPole, 0});
    return g;
}

std::filesystem::path DefaultNavCacheFolder() {
    std::filesystem::path data;
    if (const auto* store = dynamic_cast<const SqliteStore*>(&Prefs::Current()))
        data = store->path().parent_path();
    if (data.empty()) data = Prefs::DefaultDataDir();
    return data.empty() ? data : data / "navcache";
}

}  // namespace sky::city
