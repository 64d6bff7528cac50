/*
 * Wraps a Detour navmesh together with its query object and area filter, and reads and writes it
 * as a checksummed byte format. A mesh is made from baked tiles or from serialized bytes; both
 * ways run Init first and then AddTile for each tile, and give up the whole mesh if one step
 * fails. Queries snap their input points to a polygon through Nearest, then hand that polygon
 * reference to Detour. The writer and the reader must stay in step field by field, as the format
 * carries no field names.
 */
#include "engine/nav/nav_mesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/core/log.h"
#include "engine/nav/nav_hash.h"

namespace sky {
namespace {

constexpr uint32_t kMagic = 0x4D4E4B53;  // "SKNM"
// Deserialize refuses any other number, so a change to the layout in WriteMesh needs a new one
// here.
constexpr uint32_t kVersion = 1;
// Size of the node pool Detour searches with. A path search that uses it up ends with the best
// route found so far, which CalculatePath reports as partial.
constexpr int kQueryNodes = 8192;
constexpr int kMaxPathPolys = 2048;
constexpr int kMaxCorners = 512;

// Detour takes points as three consecutive floats, which relies on x, y and z lying next to each
// other in Vector3.
const float* F(const Vector3& v) { return &v.x; }

// Appends plain values to a byte buffer.
struct Writer {
    std::vector<uint8_t>& out;
    template <class T>
    void Put(const T& v) {
        const auto* p = reinterpret_cast<const uint8_t*>(&v);
        out.insert(out.end(), p, p + sizeof(T));
    }
    void Bytes(const uint8_t* p, size_t n) { out.insert(out.end(), p, p + n); }
};

// Reads plain values with bounds checks; `ok` turns false at the first overrun.
struct Reader {
    std::span<const uint8_t> in;
    size_t at = 0;
    bool ok = true;
    template <class T>
    T Get() {
        T v{};
        // `at` never passes the end, so the subtraction cannot wrap, while `at + size` could for a
        // huge size. With 10 bytes and `at` 8, a 4-byte read finds 2 left and fails. After a
        // failure every Get returns a zero value, so a caller can read several fields and test
        // `ok` once.
        if (!ok || in.size() - at < sizeof(T)) {
            ok = false;
            return v;
        }
        std::memcpy(&v, in.data() + at, sizeof(T));
        at += sizeof(T);
        return v;
    }
    std::span<const uint8_t> Bytes(size_t n) {
        if (!ok || in.size() - at < n) {
            ok = false;
            return {};
        }
        auto s = in.subspan(at, n);
        at += n;
        return s;
    }
};

}  // namespace

float NavMeshPath::Length() const {
    float d = 0;
    for (size_t i = 1; i < corners.size(); ++i) d += glm::distance(corners[i - 1], corners[i]);
    return d;
}

NavMesh::NavMesh() : filter_(std::make_unique<dtQueryFilter>()) {
    // Detour lets a polygon through when it shares a bit with the include flags and none with the
    // exclude flags. This accepts any polygon with at least one flag set; one with no flags is
    // never walked on.
    filter_->setIncludeFlags(0xffff);
    filter_->setExcludeFlags(0);
}

NavMesh::~NavMesh() {
    // The query holds a pointer to the mesh, so it goes first. Detour's free functions accept
    // null, which covers a mesh whose Init stopped halfway.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

bool NavMesh::Init(const NavTileGrid& grid, const NavMeshInfo& info) {
    grid_ = grid;
    info_ = info;
    dtNavMeshParams p{};
    p.orig[0] = grid.origin.x;
    p.orig[1] = grid.origin.y;
    p.orig[2] = grid.origin.z;
    p.tileWidth = grid.tileWidth;
    p.tileHeight = grid.tileHeight;
    p.maxTiles = grid.maxTiles;
    p.maxPolys = grid.maxPolysPerTile;
    mesh_ = dtAllocNavMesh();
    // Detour packs salt, tile and polygon index into a 32-bit reference and refuses a grid that
    // leaves fewer than 10 salt bits. 1024 tiles (10 bits) of 4096 polygons (12 bits) just fit;
    // 2048 such tiles do not.
    if (!mesh_ || dtStatusFailed(mesh_->init(&p))) {
        Log("NavMesh: Detour refused a grid of ", grid.maxTiles, " tiles of ", grid.maxPolysPerTile,
            " polygons");
        return false;
    }
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, kQueryNodes))) {
        Log("NavMesh: could not make the query");
        return false;
    }
    return true;
}

bool NavMesh::AddTile(std::span<const uint8_t> data) {
    // A tile with nothing to walk on has no data, which is a valid result and not an error.
    if (data.empty()) return true;
    // Detour uses the tile's bytes in place and, with DT_TILE_FREE_DATA, releases them with its
    // own allocator. The copy must therefore come from dtAlloc and cannot be the caller's memory.
    auto* copy = static_cast<unsigned char*>(dtAlloc(static_cast<int>(data.size()), DT_ALLOC_PERM));
    if (!copy) return false;
    std::memcpy(copy, data.data(), data.size());
    if (dtStatusFailed(mesh_->addTile(copy, static_cast<int>(data.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
        // Ownership passes to Detour only when addTile succeeds, so a refused copy is still ours
        // to free.
        dtFree(copy);
        return false;
    }
    return true;
}

std::unique_ptr<NavMesh> NavMesh::FromTiles(const NavTileGrid& grid, std::span<const NavTileBlob> tiles,
                                            const NavMeshInfo& info) {
    std::unique_ptr<NavMesh> m(new NavMesh());
    if (!m->Init(grid, info)) return nullptr;
    for (const NavTileBlob& t : tiles) {
        if (!m->AddTile(t.data)) {
            Log("NavMesh: Detour refused a tile");
            return nullptr;
        }
    }
    return m;
}

namespace {

// Writes the header, each tile as a length and its bytes, then a hash of everything before it.
// `out` must come in empty, because the hash runs from its first byte.
void WriteMesh(std::vector<uint8_t>& out, const NavTileGrid& grid, const NavMeshInfo& info,
               const std::vector<std::span<const uint8_t>>& tiles) {
    // 56 bytes of header and 8 of checksum, then 4 for each tile's length: two tiles of 100 bytes
    // take 64 + 208 = 272.
    size_t size = 64;
    for (const auto& t : tiles) size += t.size() + 4;
    out.reserve(size);
    Writer w{out};
    w.Put(kMagic);
    w.Put(kVersion);
    w.Put(grid.origin);
    w.Put(grid.tileWidth);
    w.Put(grid.tileHeight);
    w.Put(static_cast<int32_t>(grid.maxTiles));
    w.Put(static_cast<int32_t>(grid.maxPolysPerTile));
    w.Put(info.agentRadius);
    w.Put(info.agentHeight);
    w.Put(info.agentClimb);
    w.Put(info.cellSize);
    w.Put(static_cast<uint32_t>(tiles.size()));
    for (const auto& t : tiles) {
        w.Put(static_cast<uint32_t>(t.size()));
        w.Bytes(t.data(), t.size());
    }
    w.Put(NavHash(out.data(), out.size()));
}

}  // namespace

std::vector<uint8_t> NavMesh::Serialize() const {
    std::vector<std::span<const uint8_t>> tiles;
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        // getMaxTiles is the number of slots, not of loaded tiles; a slot without a header is
        // unused.
        if (!t || !t->header || t->dataSize <= 0) continue;
        tiles.emplace_back(t->data, static_cast<size_t>(t->dataSize));
    }
    std::vector<uint8_t> out;
    WriteMesh(out, grid_, info_, tiles);
    return out;
}

// Writes the same format straight from baked tiles, without building a Detour mesh first. Empty
// tiles are left out, so the stored count covers only tiles with data.
std::vector<uint8_t> NavMesh::SerializeTiles(const NavTileGrid& grid, const NavMeshInfo& info,
                                             std::span<const NavTileBlob> tiles) {
    std::vector<std::span<const uint8_t>> spans;
    spans.reserve(tiles.size());
    for (const NavTileBlob& t : tiles)
        if (!t.data.empty()) spans.emplace_back(t.data);
    std::vector<uint8_t> out;
    WriteMesh(out, grid, info, spans);
    return out;
}

std::unique_ptr<NavMesh> NavMesh::Deserialize(std::span<const uint8_t> bytes) {
    // The checksum first: Detour trusts tile contents, so damaged bytes must never reach it.
    if (bytes.size() < 16) return nullptr;
    const size_t body = bytes.size() - sizeof(uint64_t);
    uint64_t stored;
    std::memcpy(&stored, bytes.data() + body, sizeof(stored));
    if (stored != NavHash(bytes.data(), body)) return nullptr;

    Reader r{bytes.first(body)};
    // `||` evaluates left to right, so the magic is read before the version, as they were written.
    if (r.Get<uint32_t>() != kMagic || r.Get<uint32_t>() != kVersion) return nullptr;
    NavTileGrid grid;
    grid.origin = r.Get<Vector3>();
    grid.tileWidth = r.Get<float>();
    grid.tileHeight = r.Get<float>();
    grid.maxTiles = r.Get<int32_t>();
    grid.maxPolysPerTile = r.Get<int32_t>();
    NavMeshInfo info;
    info.agentRadius = r.Get<float>();
    info.agentHeight = r.Get<float>();
    info.agentClimb = r.Get<float>();
    info.cellSize = r.Get<float>();
    const uint32_t count = r.Get<uint32_t>();
    // The tile count is bounded before it sizes the vector below. The negated comparisons also
    // reject NaN, which `<= 0` would let through.
    if (!r.ok || grid.maxTiles <= 0 || grid.maxPolysPerTile <= 0 ||
        count > static_cast<uint32_t>(grid.maxTiles) || !(grid.tileWidth > 0) || !(grid.tileHeight > 0))
        return nullptr;
    std::vector<std::span<const uint8_t>> tiles(count);
    for (auto& t : tiles) {
        // These spans point into `bytes`; AddTile copies them, so the caller may drop the buffer
        // once this returns.
        t = r.Bytes(r.Get<uint32_t>());
        if (!r.ok) return nullptr;
    }
    // Bytes left over mean the tile count and lengths do not describe this buffer.
    if (r.at != body) return nullptr;
    std::unique_ptr<NavMesh> m(new NavMesh());
    if (!m->Init(grid, info)) return nullptr;
    for (const auto& t : tiles) {
        if (!m->AddTile(t)) {
            Log("NavMesh: Detour refused a tile");
            return nullptr;
        }
    }
    return m;
}

// Returns 0 both when the query fails and when no polygon lies in the search box. `nearest` may
// then be unset, so callers must test the reference before using it.
uint32_t NavMesh::Nearest(const Vector3& p, const Vector3& halfExtents, Vector3& nearest) const {
    dtPolyRef ref = 0;
    if (dtStatusFailed(query_->findNearestPoly(F(p), F(halfExtents), filter_.get(), &ref, &nearest.x)))
        return 0;
    return ref;
}

bool NavMesh::SamplePosition(const Vector3& point, float maxDistance, NavMeshHit& hit) const {
    hit = {};
    if (!(maxDistance > 0)) return false;
    Vector3 nearest;
    const dtPolyRef ref = Nearest(point, Vector3(maxDistance), nearest);
    if (!ref) return false;
    // The search covers a box, whose corners lie farther away than maxDistance. With maxDistance
    // 1, a point offset by (0.8, 0, 0.8) is inside the box but 1.13 away, so it is rejected here.
    const float d = glm::distance(point, nearest);
    if (d > maxDistance) return false;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    mesh_->getTileAndPolyByRefUnsafe(ref, &tile, &poly);
    hit.position = nearest;
    hit.distance = d;
    hit.area = poly->getArea();
    hit.hit = true;
    return true;
}

// Works in two stages: findPath returns the chain of polygons from start to end, then
// findStraightPath pulls a line tight through that chain and yields its corners. Fails when either
// end has no polygon within queryExtents.
bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const {
    path.Clear();
    Vector3 start, end;
    const dtPolyRef startRef = Nearest(from, queryExtents, start);
    const dtPolyRef endRef = Nearest(to, queryExtents, end);
    if (!startRef || !endRef) return false;

    std::vector<dtPolyRef> polys(kMaxPathPolys);
    int npolys = 0;
    const dtStatus st = query_->findPath(startRef, endRef, F(start), F(end), filter_.get(), polys.data(),
                                         &npolys, kMaxPathPolys);
    if (dtStatusFailed(st) || npolys == 0) return false;
    // The status bit covers a target the search could not reach. The comparison also catches a
    // route cut off at kMaxPathPolys, whose last polygon is not the target's.
    const bool partial =
        dtStatusDetail(st, DT_PARTIAL_RESULT) || polys[static_cast<size_t>(npolys - 1)] != endRef;
    if (partial) {
        // Aim at the reachable point closest to the target.
        Vector3 closest;
        if (dtStatusSucceed(query_->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)], F(end),
                                                       &closest.x, nullptr)))
            end = closest;
    }

    std::vector<float> corners(static_cast<size_t>(kMaxCorners) * 3);
    int n = 0;
    query_->findStraightPath(F(start), F(end), polys.data(), npolys, corners.data(), nullptr, nullptr, &n,
                             kMaxCorners, 0);
    path.corners.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float* c = &corners[static_cast<size_t>(i) * 3];
        path.corners.emplace_back(c[0], c[1], c[2]);
    }
    // The status of findStraightPath is not looked at; a failure that yields no corners leaves n
    // at 0 and ends up here.
    if (path.corners.empty()) return false;
    path.status = partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return true;
}

// Returns true when the way is blocked, but fills `hit` in either case: position is the point
// where the ray stopped or its end on the mesh.
bool NavMesh::Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit) const {
    hit = {};
    Vector3 start;
    const dtPolyRef startRef = Nearest(from, queryExtents, start);
    if (!startRef) {
        // Off the mesh the ray is blocked where it starts.
        hit.position = from;
        hit.hit = true;
        return true;
    }
    float t = 0;
    Vector3 normal(0);
    dtPolyRef visited[256];
    int nvisited = 0;
    // Detour casts the ray in the XZ plane, so the target's height has no effect; the real height
    // is looked up afterwards.
    Vector3 end(to.x, start.y, to.z);
    query_->raycast(startRef, F(start), F(end), filter_.get(), &t, &normal.x, visited, &nvisited, 256);
    const bool blocked = t <= 1.f;  // FLT_MAX when the end was reached
    // t is a fraction of the ray: from x 0 to x 10, t = 0.3 stops at x 3.
    Vector3 p = blocked ? start + (end - start) * t : end;
    const dtPolyRef last = nvisited > 0 ? visited[nvisited - 1] : startRef;
    float h = p.y;
    // The point still has the start's height, which is wrong on a slope. If the lookup fails, that
    // height is kept.
    if (dtStatusSucceed(query_->getPolyHeight(last, F(p), &h))) p.y = h;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    mesh_->getTileAndPolyByRefUnsafe(last, &tile, &poly);
    hit.position = p;
    hit.normal = blocked ? normal : Vector3(0);
    // Measured on the ground plane from the snapped start, not from `from`, unlike the 3D distance
    // of SamplePosition.
    hit.distance = glm::distance(Vector2(start.x, start.z), Vector2(p.x, p.z));
    hit.area = poly->getArea();
    hit.hit = blocked;
    return blocked;
}

void NavMesh::SetAreaCost(int area, float cost) {
    if (area < 0 || area >= kNavAreaCount) {
        Log("NavMesh: no area ", area);
        return;
    }
    // Keeps the cost above zero, as a negative one would make longer routes cheaper; a cost of 0
    // is stored as 0.001.
    filter_->setAreaCost(area, std::max(cost, 1e-3f));
}

float NavMesh::GetAreaCost(int area) const {
    // SetAreaCost never stores 0, so 0 stands apart from any cost set through it.
    if (area < 0 || area >= kNavAreaCount) return 0;
    return filter_->getAreaCost(area);
}

int NavMesh::tileCount() const {
    int n = 0;
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        if (t && t->header && t->dataSize > 0) ++n;
    }
    return n;
}

int NavMesh::polygonCount() const {
    int n = 0;
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i) {
        const dtMeshTile* t = m->getTile(i);
        // Detour's polyCount includes off-mesh connections, which are stored as polygons too.
        if (t && t->header) n += t->header->polyCount;
    }
    return n;
}

}  // namespace sky
