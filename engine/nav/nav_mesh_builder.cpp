/*
 * Builds a navmesh from triangles and boxes, one square tile at a time, and keeps the result in a
 * cache file. NavMeshBuilder::Build hashes the input and the settings into a key and returns the
 * cached mesh if that loads. Otherwise Prepare makes a Plan holding the voxel grid, the tile
 * layout and the geometry sorted by tile; BuildTiles runs Plan::Build for each tile, and the blobs
 * become a NavMesh. The Plan is const once made, which lets two threads share it while each writes
 * to its own result slots. A tile result holds data, an error, or neither when the tile has
 * nothing to walk on.
 */
#include "engine/nav/nav_mesh_builder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/nav/nav_bake.h"
#include "engine/nav/nav_hash.h"

namespace sky {
namespace {

// Bump when the build's output changes for the same input, so old cache files stop matching.
constexpr uint32_t kBuildFormat = 2;          // 2: polygon flags are area mask bits
constexpr uint32_t kCacheMagic = 0x434E4B53;  // "SKNC"
// 65536 cells of 0.25 m are 16384 m.
constexpr int kMaxGridCells = 1 << 16;        // cells along a side; beyond this the input is nonsense
constexpr int kMaxTileBits = 14;              // leaves 8 bits of polygon index per tile at worst

using Clock = std::chrono::steady_clock;

// Keeps the first error of a tile; Recast reports failures only through its context.
class TileContext : public rcContext {
public:
    TileContext() : rcContext(true) {}
    std::string error;

protected:
    // Later errors tend to follow from the first, so only that one is kept. A negative length is
    // raised to 0, since as size_t it would turn into a huge count.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && error.empty())
            error.assign(msg, static_cast<size_t>(std::max(0, len)));
    }
};

// Recast's objects must go back through its own free functions. With these deleters each early
// return in Plan::Build releases what it has so far.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// One NaN or infinity would spread into the bounds and from there into the grid size, so Make
// drops such items first.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The smallest b for which 2^b is at least n: 1 gives 0, 5 gives 3, 8 gives 3. Above 2^30 the
// shift would leave the range of int.
int BitsFor(int n) {
    int b = 0;
    while ((1 << b) < n) ++b;
    return b;
}

// Fill the columns a solid box covers: one span from its bottom to its top in each voxel column whose
// centre it holds, so nothing walkable is left inside it.
void FillBox(rcContext* ctx, const NavBox& b, unsigned char area, rcHeightfield& hf, int mergeThr) {
    // The conjugate is the inverse only for a unit quaternion, so the box's rotation must be
    // normalised.
    const glm::mat3 inv = glm::mat3_cast(glm::conjugate(b.rotation));
    // World up in the box's frame. Going up a column by t moves the point to o + t * d there, and
    // because each column's foot lies at height 0, t is the world height that span() expects.
    const Vector3 d = inv * vec3::up;
    const Vector3& h = b.halfExtents;
    Vector3 lo(1e30f), hi(-1e30f);
    for (const Vector3& c : BoxCorners(b)) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    const float cs = hf.cs, ch = hf.ch;
    // Clamping to the heightfield cuts off what lies in other tiles. A box wholly outside ends
    // with x0 > x1 or z0 > z1, and the loops do not run.
    const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - hf.bmin[0]) / cs)));
    const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((hi.x - hf.bmin[0]) / cs)));
    const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - hf.bmin[2]) / cs)));
    const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((hi.z - hf.bmin[2]) / cs)));
    const float top = hf.bmax[1] - hf.bmin[1];
    // The span between two heights; false when it misses the heightfield.
    auto span = [&](float t0, float t1, unsigned short& smin, unsigned short& smax) {
        const float y0 = t0 - hf.bmin[1], y1 = t1 - hf.bmin[1];
        if (y1 < 0 || y0 > top) return false;
        // Bottoms round down and tops round up, and the top is kept at least one level above the
        // bottom so a thin box still blocks. With ch 0.25, a flat box exactly 1 m up gives 4 and
        // 4, which becomes 4 to 5.
        const int bottom = std::clamp(static_cast<int>(std::floor(y0 / ch)), 0, RC_SPAN_MAX_HEIGHT - 1);
        smin = static_cast<unsigned short>(bottom);
        smax = static_cast<unsigned short>(
            std::clamp(static_cast<int>(std::ceil(y1 / ch)), bottom + 1, RC_SPAN_MAX_HEIGHT));
        return true;
    };

    // Most boxes only turn about Y (buildings, slabs, poles): the same span in every column, and the
    // inside test in two axes. Exact zeros keep the result bit for bit that of the general test below.
    if (b.rotation.x == 0.f && b.rotation.z == 0.f) {
        unsigned short smin, smax;
        if (!span(b.center.y - h.y, b.center.y + h.y, smin, smax)) return;
        for (int z = z0; z <= z1; ++z) {
            const float dz = hf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs - b.center.z;
            // glm matrices are indexed column first, so inv[2][0] is what world z adds to the
            // box's x. It is the same along a row and is worked out once.
            const float oxz = inv[2][0] * dz, ozz = inv[2][2] * dz;
            for (int x = x0; x <= x1; ++x) {
                const float dx = hf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs - b.center.x;
                if (std::abs(inv[0][0] * dx + oxz) <= h.x && std::abs(inv[0][2] * dx + ozz) <= h.z)
                    rcAddSpan(ctx, hf, x, z, smin, smax, area, mergeThr);
            }
        }
        return;
    }

    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const Vector3 p(hf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs, 0.f,
                            hf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs);
            const Vector3 o = inv * (p - b.center);  // the line's foot in the box's frame
            // The vertical line through the cell's centre against the box's three slabs.
            float t0 = -1e30f, t1 = 1e30f;
            bool inside = true;
            for (int i = 0; i < 3 && inside; ++i) {
                // The column runs along this slab, so dividing by d[i] would blow up. The column
                // is either between the two faces over its whole length or misses the box.
                if (std::abs(d[i]) < 1e-6f) {
                    inside = std::abs(o[i]) <= h[i];
                    continue;
                }
                // The heights where the column crosses this pair of faces; the part inside all
                // three slabs is the span. An upright box at height 5 with half height 1 has o =
                // -5 and d = 1, which gives 4 to 6.
                float ta = (-h[i] - o[i]) / d[i], tb = (h[i] - o[i]) / d[i];
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
                inside = t0 < t1;
            }
            unsigned short smin, smax;
            if (inside && span(t0, t1, smin, smax)) rcAddSpan(ctx, hf, x, z, smin, smax, area, mergeThr);
        }
    }
}

}  // namespace

namespace navbake {

// An empty result means the tile has nothing to walk on.
void Plan::Build(int index, TileResult& out) const {
    const Plan& P = *this;
    TileContext ctx;
    // Tiles are numbered row by row along X: with 4 tiles in a row, index 6 is column 2, row 1.
    const int tx = index % P.tilesX, tz = index / P.tilesX;
    rcConfig cfg = P.base;
    // The tile is built with a border of its neighbours' ground around it, so that erosion and
    // regions at its edge see what the neighbour sees and the edges of both meet. Recast takes the
    // border off again when it makes the contours.
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    cfg.bmin[0] = P.bmin.x + static_cast<float>(tx) * P.tileWorld - border;
    cfg.bmin[1] = P.bmin.y;
    cfg.bmin[2] = P.bmin.z + static_cast<float>(tz) * P.tileWorld - border;
    cfg.bmax[0] = P.bmin.x + static_cast<float>(tx + 1) * P.tileWorld + border;
    cfg.bmax[1] = P.bmax.y;
    cfg.bmax[2] = P.bmin.z + static_cast<float>(tz + 1) * P.tileWorld + border;

    const auto& triList = P.tileTris[static_cast<size_t>(index)];
    const auto& boxList = P.tileBoxes[static_cast<size_t>(index)];
    // Leaves the result with neither data nor error, which BuildTiles skips without counting a
    // failure.
    if (triList.empty() && boxList.empty()) return;

    // 1. Rasterise the triangles and fill the boxes.
    std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
    if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        out.error = "heightfield: " + ctx.error;
        return;
    }
    if (!triList.empty()) {
        // Recast gets the whole vertex array with only this tile's indices, so vertices need no
        // copying or renumbering per tile.
        std::vector<int> tileTriVerts;
        std::vector<unsigned char> tileAreas;
        tileTriVerts.reserve(triList.size() * 3);
        tileAreas.reserve(triList.size());
        for (int t : triList) {
            const size_t k = static_cast<size_t>(t) * 3;
            tileTriVerts.insert(tileTriVerts.end(), {P.tris[k], P.tris[k + 1], P.tris[k + 2]});
            tileAreas.push_back(P.areas[static_cast<size_t>(t)]);
        }
        if (!rcRasterizeTriangles(&ctx, P.verts.data(), P.nverts, tileTriVerts.data(), tileAreas.data(),
                                  static_cast<int>(tileAreas.size()), *hf, cfg.walkableClimb)) {
            out.error = "rasterise: " + ctx.error;
            return;
        }
    }
    // Boxes go into the same heightfield, where overlapping spans merge. If the tops are within
    // walkableClimb levels of each other the merged span keeps the higher area id; otherwise the
    // upper surface decides.
    for (int b : boxList)
        FillBox(&ctx, P.boxes[static_cast<size_t>(b)], P.boxAreas[static_cast<size_t>(b)], *hf,
                cfg.walkableClimb);

    // 2. Drop what an agent cannot stand on: ledges, low ceilings; let it step over low obstacles.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    // The step above can make spans walkable again, so the filters that take walkability away must
    // come after it.
    if (P.settings.filterLedges) rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);

    // 3. Compact, keep the agent's radius off the walls, and split into regions.
    std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
        out.error = "compact: " + ctx.error;
        return;
    }
    // The compact form holds what the later steps need; freeing the voxels now lowers the peak
    // memory, which counts when two tiles are built at once.
    hf.reset();
    if (chf->spanCount == 0) return;
    // Must come before the regions, which are cut from the cells that remain. A radius of 0.5 m
    // with 0.25 m cells takes 2 cells off along the walls, so an agent's centre may stand on
    // whatever is left.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        out.error = "erode: " + ctx.error;
        return;
    }
    bool regions = false;
    // Only the watershed needs the distance field, and it must be built first. A value outside the
    // enum leaves regions false and ends as an error.
    switch (P.settings.partition) {
        case NavPartition::Watershed:
            regions = rcBuildDistanceField(&ctx, *chf) &&
                      rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavPartition::Monotone:
            regions =
                rcBuildRegionsMonotone(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea);
            break;
        case NavPartition::Layers:
            regions = rcBuildLayerRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea);
            break;
    }
    if (!regions) {
        out.error = "regions: " + ctx.error;
        return;
    }

    // 4. Outlines, polygons, and the detail surface that follows the ground's height.
    std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
    // The flag limits the splitting by maxEdgeLen to edges along walls; edges between regions stay
    // whole.
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset,
                                  RC_CONTOUR_TESS_WALL_EDGES)) {
        out.error = "contours: " + ctx.error;
        return;
    }
    if (cset->nconts == 0) return;
    std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
        out.error = "polygons: " + ctx.error;
        return;
    }
    std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
        out.error = "detail: " + ctx.error;
        return;
    }
    // Not earlier: the detail build above still reads ground heights from the compact heightfield.
    chf.reset();
    cset.reset();
    if (pmesh->npolys == 0) return;
    // Detour's vertex indices have 16 bits, and maxPolys is what the polygon references have room
    // for. A tile over either limit is reported as failed rather than cut short.
    if (pmesh->nverts >= 0xffff || pmesh->npolys > P.maxPolys) {
        out.error = "too many polygons (" + std::to_string(pmesh->npolys) + ")";
        return;
    }
    // The flags carry the area's mask bit, so an agent's query filter can leave areas out.
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = NavAreaBit(pmesh->areas[i]);

    // 5. Detour's tile.
    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    params.walkableHeight = P.settings.agentHeight;
    params.walkableRadius = P.settings.agentRadius;
    params.walkableClimb = P.settings.agentClimb;
    params.tileX = tx;
    // Detour calls its second tile axis Y; here it runs along world Z.
    params.tileY = tz;
    params.tileLayer = 0;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    // The half voxel the levels started low (see Prepare): polygon heights hang off bmin, detail ones are
    // absolute.
    const float half = cfg.ch * 0.5f;
    params.bmin[1] -= half;
    // params.detailVerts points at this same array, so the shift still reaches Detour although the
    // pointer was set above. With ch 0.2 it and bmin both go down by 0.1.
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= half;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        out.error = "Detour tile";
        return;
    }
    // Detour allocated the block, so it is copied into the result and handed back with dtFree.
    out.data.assign(data, data + size);
    dtFree(data);
}

// Checks the input, fixes the grid and sorts the geometry into tiles, so that Build only has to
// read. Gives nullptr when no usable item is left or the area is too large; dropped counts the
// rejected items either way.
std::unique_ptr<const Plan> Plan::Make(const NavGeometry& g, const NavMeshSettings& s, int& dropped) {
    auto plan = std::make_unique<Plan>();
    Plan& P = *plan;
    P.settings = s;
    P.verts = g.vertices;
    P.nverts = g.vertexCount();
    // A surface is walkable when its unit normal's y is above the cosine of the steepest slope: 45
    // degrees gives about 0.707. Comparing cosines saves an arc cosine per triangle.
    const float walkableY = std::cos(glm::radians(std::clamp(s.agentMaxSlope, 0.f, 90.f)));
    Vector3 lo(1e30f), hi(-1e30f);
    auto vert = [&](int i) {
        const size_t k = static_cast<size_t>(i) * 3;
        return Vector3(g.vertices[k], g.vertices[k + 1], g.vertices[k + 2]);
    };
    // Each triangle needs an area and three indices, so the shorter list decides. 10 areas with 27
    // indices give 9 triangles and 1 dropped.
    const size_t ntris = std::min(g.areas.size(), g.indices.size() / 3);
    dropped = static_cast<int>(g.areas.size() - ntris);
    std::vector<int> keep;
    for (size_t t = 0; t < ntris; ++t) {
        const int a = g.indices[t * 3], b = g.indices[t * 3 + 1], c = g.indices[t * 3 + 2];
        if (a < 0 || b < 0 || c < 0 || a >= P.nverts || b >= P.nverts || c >= P.nverts) {
            ++dropped;
            continue;
        }
        const Vector3 va = vert(a), vb = vert(b), vc = vert(c);
        if (!Finite(va) || !Finite(vb) || !Finite(vc)) {
            ++dropped;
            continue;
        }
        // The winding decides which way this points: a triangle wound the other way has a negative
        // y and is not walkable, even when it lies flat.
        const Vector3 n = glm::cross(vb - va, vc - va);
        const float len = glm::length(n);
        unsigned char area = std::min<unsigned char>(g.areas[t], RC_WALKABLE_AREA);
        // Steep triangles stay in the list without a walkable area, because walls must still
        // block. The length is tested first to keep a sliver from dividing by zero, and written
        // with ! so that a NaN counts as a sliver too.
        if (!(len > 1e-12f) || n.y / len <= walkableY) area = RC_NULL_AREA;
        P.tris.insert(P.tris.end(), {a, b, c});
        P.areas.push_back(area);
        lo = glm::min(lo, glm::min(va, glm::min(vb, vc)));
        hi = glm::max(hi, glm::max(va, glm::max(vb, vc)));
    }
    for (const NavBox& b : g.boxes) {
        if (!Finite(b.center) || !Finite(b.halfExtents) || !std::isfinite(b.rotation.w) ||
            !std::isfinite(b.rotation.x) || !std::isfinite(b.rotation.y) || !std::isfinite(b.rotation.z)) {
            ++dropped;
            continue;
        }
        P.boxes.push_back(b);
        // The face pointing most nearly up is the top.
        float up = 0;
        // A box may lie on its side, so each of its axes is tried, with abs because an axis has a
        // face at both ends. Turned 90 degrees about X, its z axis gives 1; tilted by 30 degrees,
        // the best axis gives about 0.866.
        for (int i = 0; i < 3; ++i) {
            Vector3 axis(0);
            axis[i] = 1;
            up = std::max(up, std::abs((b.rotation * axis).y));
        }
        // A box too steep to walk on is still filled, as an obstacle.
        P.boxAreas.push_back(up > walkableY ? std::min<unsigned char>(b.area, RC_WALKABLE_AREA)
                                            : RC_NULL_AREA);
        for (const Vector3& c : BoxCorners(b)) {
            lo = glm::min(lo, c);
            hi = glm::max(hi, c);
        }
    }
    if (P.areas.empty() && P.boxes.empty()) return nullptr;

    // 1. Voxel grid and tiles.
    rcConfig& cfg = P.base;
    // The lower limit of 1 cm keeps the divisions below away from zero and from negative sizes.
    cfg.cs = std::max(s.cellSize, 0.01f);
    cfg.ch = std::max(s.cellHeight, 0.01f);
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the agent in voxels never fits or
    // climbs more than the real one. A radius of 0.5 with 0.3 m cells is 2 cells; a climb of 0.4
    // with 0.25 m levels is 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    // Square metres into cells: 2 m² with 0.25 m cells is 32.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    cfg.mergeRegionArea = static_cast<int>(s.mergeRegionArea / (cfg.cs * cfg.cs));
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Recast's "no sampling" (0) never returns from the detail build in the packaged version.
    cfg.detailSampleDist = cfg.cs * std::max(s.detailSampleDistance, 1.f);
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    // Erosion reaches walkableRadius cells inwards from the outer edge; three more keep its
    // effects out of the tile proper. A radius of 2 cells gives a border of 5, or 1.25 m with 0.25
    // m cells.
    cfg.borderSize = cfg.walkableRadius + 3;

    // Voxel tops round up to the next level. Starting the levels half a voxel low, and moving the output
    // down by that half (BuildTile), keeps surfaces within half a voxel of the truth and exact for flat
    // ground a whole number of voxels above the lowest point (the usual city: streets, floors).
    P.bmin = Vector3(lo.x, lo.y - cfg.ch * 0.5f, lo.z);
    P.bmax = Vector3(hi.x, hi.y + cfg.ch, hi.z);
    const int gw = static_cast<int>(std::ceil((P.bmax.x - P.bmin.x) / cfg.cs));
    const int gh = static_cast<int>(std::ceil((P.bmax.z - P.bmin.z) / cfg.cs));
    if (gw > kMaxGridCells || gh > kMaxGridCells) {
        Log("NavMeshBuilder: geometry of ", P.bmax.x - P.bmin.x, " x ", P.bmax.z - P.bmin.z,
            " m is too large for cells of ", cfg.cs, " m");
        return nullptr;
    }
    int ts = std::max(16, s.tileSize);
    // Doubles the tile size until the tile numbers fit in kMaxTileBits. A grid of 65536 cells each
    // way with tiles of 128 needs 512 x 512 tiles, or 18 bits; at 256 it needs 16 and at 512 it
    // needs 14, which is accepted.
    for (;;) {
        P.tilesX = std::max(1, (gw + ts - 1) / ts);
        P.tilesZ = std::max(1, (gh + ts - 1) / ts);
        if (BitsFor(P.tilesX * P.tilesZ) <= kMaxTileBits) break;
        ts *= 2;
    }
    cfg.tileSize = ts;
    // The heightfield covers the tile and its border on both sides; Build widens the bounds by the
    // same amount, and the two must agree.
    cfg.width = ts + cfg.borderSize * 2;
    cfg.height = ts + cfg.borderSize * 2;
    P.tileWorld = static_cast<float>(ts) * cfg.cs;
    // Tile and polygon numbers share 22 bits of a 32-bit reference, leaving the 10 that Detour
    // wants at least for its salt. 100 tiles take 7 bits, which leaves 15, or 32768 polygons in a
    // tile.
    P.maxPolys = 1 << (22 - BitsFor(P.tilesX * P.tilesZ));

    // 2. Buckets: each triangle and box goes to every tile whose bordered square it overlaps.
    const size_t tileCount = static_cast<size_t>(P.tilesX) * static_cast<size_t>(P.tilesZ);
    P.tileTris.assign(tileCount, {});
    P.tileBoxes.assign(tileCount, {});
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // Widens the item's bounds by the border that Build adds to a tile; any less and a tile would
    // miss ground its neighbour sees. With 32 m tiles and a 1.25 m border, an item from x = 31 to
    // 31.5 goes to tiles 0 and 1. The clamp keeps items at the outer rim in the last tile.
    auto spread = [&](const Vector3& mn, const Vector3& mx, std::vector<std::vector<int>>& buckets,
                      int item) {
        const int x0 = std::clamp(static_cast<int>(std::floor((mn.x - border - P.bmin.x) / P.tileWorld)), 0,
                                  P.tilesX - 1);
        const int x1 = std::clamp(static_cast<int>(std::floor((mx.x + border - P.bmin.x) / P.tileWorld)), 0,
                                  P.tilesX - 1);
        const int z0 = std::clamp(static_cast<int>(std::floor((mn.z - border - P.bmin.z) / P.tileWorld)), 0,
                                  P.tilesZ - 1);
        const int z1 = std::clamp(static_cast<int>(std::floor((mx.z + border - P.bmin.z) / P.tileWorld)), 0,
                                  P.tilesZ - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                buckets[static_cast<size_t>(x) + static_cast<size_t>(z) * static_cast<size_t>(P.tilesX)]
                    .push_back(item);
    };
    // Buckets hold positions in the kept lists, not in the input, where dropped items would shift
    // the count.
    for (size_t t = 0; t < P.areas.size(); ++t) {
        const Vector3 va = vert(P.tris[t * 3]), vb = vert(P.tris[t * 3 + 1]), vc = vert(P.tris[t * 3 + 2]);
        spread(glm::min(va, glm::min(vb, vc)), glm::max(va, glm::max(vb, vc)), P.tileTris,
               static_cast<int>(t));
    }
    for (size_t b = 0; b < P.boxes.size(); ++b) {
        Vector3 mn(1e30f), mx(-1e30f);
        for (const Vector3& c : BoxCorners(P.boxes[b])) {
            mn = glm::min(mn, c);
            mx = glm::max(mx, c);
        }
        spread(mn, mx, P.tileBoxes, static_cast<int>(b));
    }
    return plan;
}

// The tile's own square without the border, as X and Z in a Vector2. The numbering must match the
// one in Build.
Vector2 Plan::TileMin(int index) const {
    const int column = index % tilesX, row = index / tilesX;
    return {bmin.x + static_cast<float>(column) * tileWorld, bmin.z + static_cast<float>(row) * tileWorld};
}

Vector2 Plan::TileMax(int index) const { return TileMin(index) + Vector2(tileWorld); }

NavTileGrid Plan::Grid() const {
    NavTileGrid grid;
    grid.origin = bmin;
    grid.tileWidth = tileWorld;
    grid.tileHeight = tileWorld;
    // Rounded up to a power of two, because maxPolys was worked out from the same number of bits:
    // 100 tiles give 128.
    grid.maxTiles = 1 << BitsFor(tileCount());
    grid.maxPolysPerTile = maxPolys;
    return grid;
}

NavMeshInfo Plan::Info() const {
    // The cell size comes from base, since Make may have raised the one in the settings.
    return {settings.agentRadius, settings.agentHeight, settings.agentClimb, base.cs};
}

// The file is 4 bytes of magic, 8 of key, then the serialised mesh from byte 12. Whatever is wrong
// with it, the answer is nullptr, and the caller builds anew.
std::unique_ptr<NavMesh> LoadCache(const std::filesystem::path& file, uint64_t key) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12) return nullptr;
    uint32_t magic;
    uint64_t stored;
    std::memcpy(&magic, bytes.data(), 4);
    std::memcpy(&stored, bytes.data() + 4, 8);
    // The key guards against a file copied or renamed under another hash.
    if (magic != kCacheMagic || stored != key) return nullptr;
    return NavMesh::Deserialize(std::span<const uint8_t>(bytes).subspan(12));
}

bool WriteCache(const std::filesystem::path& file, uint64_t key, const std::vector<uint8_t>& body) {
    std::error_code ec;
    // A failure here needs no check of its own: opening the temporary file then fails and is
    // reported.
    std::filesystem::create_directories(file.parent_path(), ec);
    const std::string name = file.filename().string();

    // Write next to the target and rename over it: readers see the old file or the whole new one.
    static std::atomic<unsigned> counter{0};
    // The process id and the counter keep two processes, or two threads of one, from writing the
    // same temporary file.
    const std::filesystem::path temp =
        file.parent_path() / (name + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(counter++));
    FILE* f = std::fopen(temp.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) {
        // The header must match what LoadCache reads. fflush hands the buffer to the system and
        // fsync puts it on disk before the rename; without them the final name could point at half
        // a file after a power cut.
        ok = std::fwrite(&kCacheMagic, 4, 1, f) == 1 && std::fwrite(&key, 8, 1, f) == 1 &&
             std::fwrite(body.data(), 1, body.size(), f) == body.size() && std::fflush(f) == 0 &&
             fsync(fileno(f)) == 0;
        // fclose stands first so that it runs after a failed write as well; it can also report a
        // late write error.
        ok = std::fclose(f) == 0 && ok;
    }
    if (ok) {
        std::filesystem::rename(temp, file, ec);
        ok = !ec;
    }
    // Takes away the temporary file after any failure. The result of the removal does not change
    // the answer.
    if (!ok) std::filesystem::remove(temp, ec);
    return ok;
}

std::unique_ptr<const Plan> Prepare(const NavGeometry& geometry, const NavMeshSettings& settings,
                                    int& dropped) {
    dropped = 0;
    std::unique_ptr<const Plan> plan = Plan::Make(geometry, settings, dropped);
    if (dropped > 0)
        Log("NavMeshBuilder: dropped ", dropped, " triangles or boxes with bad indices or coordinates");
    if (!plan) Log("NavMeshBuilder: nothing to build a navmesh from");
    return plan;
}

void FailedTiles::Add(const Plan& plan, int index, const std::string& error) {
    // The first three failures are logged one by one; the rest are only counted, and Summary gives
    // the total from four on.
    if (count_++ < 3)
        Log("NavMeshBuilder: tile ", index % plan.tilesX, ",", index / plan.tilesX, " failed: ", error);
}

void FailedTiles::Summary() const {
    if (count_ > 3) Log("NavMeshBuilder: ", count_, " tiles failed in all");
}

}  // namespace navbake

namespace {

std::string Hex(uint64_t v) {
    // Padded to 16 digits, so names have one length: 0x1f ends in 1f after fourteen zeros.
    std::ostringstream s;
    s << std::hex << std::setw(16) << std::setfill('0') << v;
    return s.str();
}

}  // namespace

// Covers whatever can change the built bytes: the formats, the geometry and the settings. Each
// list is preceded by its length, so that moving values from the end of one list to the start of
// the next changes the stream.
uint64_t NavMeshBuilder::Hash(const NavGeometry& g, const NavMeshSettings& s) {
    NavHasher h;
    h.AddValue(kBuildFormat);
    h.AddValue(static_cast<uint32_t>(DT_NAVMESH_VERSION));
    h.AddValue(static_cast<uint64_t>(g.vertices.size()));
    h.Add(g.vertices.data(), g.vertices.size() * sizeof(float));
    h.AddValue(static_cast<uint64_t>(g.indices.size()));
    h.Add(g.indices.data(), g.indices.size() * sizeof(int));
    h.AddValue(static_cast<uint64_t>(g.areas.size()));
    h.Add(g.areas.data(), g.areas.size());
    h.AddValue(static_cast<uint64_t>(g.boxes.size()));
    // Field by field, because padding bytes inside the struct could differ between equal boxes.
    for (const NavBox& b : g.boxes) {
        h.AddValue(b.center);
        h.AddValue(b.rotation);
        h.AddValue(b.halfExtents);
        h.AddValue(b.area);
    }
    // A new setting that affects the tiles must be added to the hash, or changing it would bring
    // back a mesh built with the old value. The thread count stays out because it does not alter
    // the result.
    for (float f : {s.agentRadius, s.agentHeight, s.agentClimb, s.agentMaxSlope, s.cellSize, s.cellHeight,
                    s.minRegionArea, s.mergeRegionArea, s.maxEdgeLength, s.maxSimplificationError,
                    s.detailSampleDistance, s.detailSampleMaxError})
        h.AddValue(f);
    h.AddValue(s.tileSize);
    h.AddValue(static_cast<int>(s.partition));
    h.AddValue(s.filterLedges);
    return h.Get();
}

std::filesystem::path NavMeshBuilder::CacheFile(uint64_t hash) const {
    return cacheFolder / ("navmesh_" + Hex(hash) + ".bin");
}

std::unique_ptr<NavMesh> NavMeshBuilder::Build(const NavGeometry& geometry) {
    report_ = {};
    const auto t0 = Clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
    // The whole build happens within this call, so the three times are the same.
    auto finish = [&] {
        report_.seconds = seconds();
        report_.syncSeconds = report_.totalSeconds = report_.seconds;
    };

    std::filesystem::path file;
    uint64_t key = 0;
    // An empty folder turns the cache off; file then stays empty, and the write at the end is
    // skipped as well.
    if (!cacheFolder.empty()) {
        key = Hash(geometry, settings_);
        file = CacheFile(key);
        std::error_code ec;
        if (std::filesystem::exists(file, ec)) {
            if (auto mesh = navbake::LoadCache(file, key)) {
                report_.fromCache = true;
                finish();
                report_.tiles = mesh->tileCount();
                report_.polygons = mesh->polygonCount();
                return mesh;
            }
            report_.cacheDamaged = true;
            Log("NavMeshBuilder: cache file ", file.string(), " is damaged; rebuilding");
        }
    }

    std::vector<NavTileBlob> blobs;
    std::unique_ptr<NavMesh> mesh;
    NavTileGrid grid;
    NavMeshInfo info;
    // The plan is gone after this block, so grid and info are copied out for the cache write
    // below.
    if (std::unique_ptr<const navbake::Plan> plan =
            navbake::Prepare(geometry, settings_, report_.droppedTriangles)) {
        grid = plan->Grid();
        info = plan->Info();
        blobs = BuildTiles(*plan);
        if (!blobs.empty()) mesh = NavMesh::FromTiles(grid, blobs, info);
    }
    // Runs before the null test, so a failed build reports its time too, and before the cache
    // write, whose time is not counted.
    finish();
    if (!mesh) return nullptr;
    report_.tiles = mesh->tileCount();
    report_.polygons = mesh->polygonCount();
    // A damaged file is replaced even after a quick build, so it is not read again.
    if (!file.empty() && (report_.seconds >= cacheMinBuildSeconds || report_.cacheDamaged)) {
        // Writes the blobs rather than the live mesh, whose tiles have been linked to each other.
        // FromTiles took them as const, so they are still as built.
        report_.cacheWritten = navbake::WriteCache(file, key, NavMesh::SerializeTiles(grid, info, blobs));
        if (!report_.cacheWritten) Log("NavMeshBuilder: could not write the cache file ", file.string());
    }
    return mesh;
}

std::vector<NavTileBlob> NavMeshBuilder::BuildTiles(const navbake::Plan& plan) {
    // Tiles are independent: workers take the next one until none is left. Each writes only its own slot.
    const int count = plan.tileCount();
    std::vector<navbake::TileResult> out(static_cast<size_t>(count));
    // The atomic increment gives each index to exactly one worker. Taking tiles one at a time also
    // evens out the load when some are much heavier than others.
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++) plan.Build(i, out[static_cast<size_t>(i)]);
    };
    // At most one helper thread, whatever the setting; the calling thread does its share of the
    // tiles.
    const int workers = std::clamp(threads, 1, 2);
    if (workers > 1 && count > 1) {
        std::thread helper(work);
        work();
        // The results may be read only after this, once the helper has stopped writing.
        helper.join();
    } else {
        work();
    }
    std::vector<NavTileBlob> blobs;
    navbake::FailedTiles failed;
    // Goes by tile index, so the order of blobs and log lines does not depend on which thread
    // finished first. A failed tile leaves a hole, and the others are still used.
    for (int i = 0; i < count; ++i) {
        navbake::TileResult& t = out[static_cast<size_t>(i)];
        if (!t.error.empty())
            failed.Add(plan, i, t.error);
        else if (!t.data.empty())
            blobs.push_back({std::move(t.data)});
    }
    failed.Summary();
    if (blobs.empty()) Log("NavMeshBuilder: nothing to build a navmesh from: no surface is walkable");
    return blobs;
}

}  // namespace sky
