#pragma once
// The runtime navmesh: a tiled Detour mesh with the queries game code needs (nearest point, paths,
// ray casts along the surface) and per-area costs. It never needs the builder; it can be made from
// tile blobs (what the builder produces) or from its own serialised bytes (the build cache).
//
// Queries run on the main thread; they share one query object and are not reentrant.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/nav/nav_geometry.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace sky {

enum class NavMeshPathStatus {
    Complete,  // the path ends at the target
    Partial,   // the target cannot be reached; the path ends at the reachable point closest to it
    Invalid,   // no path: an end is off the navmesh, or there is no navmesh
};

struct NavMeshPath {
    std::vector<Vector3> corners;  // start, turning points, end
    NavMeshPathStatus status = NavMeshPathStatus::Invalid;

    void Clear() {
        corners.clear();
        status = NavMeshPathStatus::Invalid;
    }
    // Return the length along the corners in metres.
    float Length() const;
};

struct NavMeshHit {
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 0, 0};  // Raycast: the wall's normal (horizontal); SamplePosition: zero
    float distance = 0;
    NavArea area = kNavAreaNotWalkable;
    bool hit = false;
};

// What a mesh was built for; kept with it so a cache file answers the same questions.
struct NavMeshInfo {
    float agentRadius = 0.5f;
    float agentHeight = 2.f;
    float agentClimb = 0.4f;
    float cellSize = 0.25f;
};

// One built tile in Detour's own format, as dtCreateNavMeshData returns it.
struct NavTileBlob {
    std::vector<uint8_t> data;
};

// The grid the tiles sit on.
struct NavTileGrid {
    Vector3 origin{0, 0, 0};
    float tileWidth = 32, tileHeight = 32;  // metres along X and Z
    int maxTiles = 1;
    int maxPolysPerTile = 1;
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Make a mesh from built tiles (none: an empty mesh that tiles are added to later). Returns nullptr
    // (with a log line) when Detour refuses the grid or a tile.
    static std::unique_ptr<NavMesh> FromTiles(const NavTileGrid& grid, std::span<const NavTileBlob> tiles,
                                              const NavMeshInfo& info);
    // Return the mesh as bytes (grid, info, every tile, a checksum).
    std::vector<uint8_t> Serialize() const;
    // Return the bytes of a mesh made of `tiles` as they were built, in Serialize's format. Unlike a live
    // mesh's tiles they hold no links yet, so the bytes do not depend on the order tiles were added in.
    static std::vector<uint8_t> SerializeTiles(const NavTileGrid& grid, const NavMeshInfo& info,
                                               std::span<const NavTileBlob> tiles);
    // Add a built tile to the live mesh; polygons already there keep their references. False when
    // Detour refuses it (damaged, or its place is taken). Main thread only, like every query.
    bool AddTile(std::span<const uint8_t> data);
    // Make a mesh from Serialize's bytes. Damaged or foreign bytes give nullptr, never a crash.
    static std::unique_ptr<NavMesh> Deserialize(std::span<const uint8_t> bytes);

    // Find the point of the mesh nearest to `point` within `maxDistance` metres. Returns hit.hit.
    bool SamplePosition(const Vector3& point, float maxDistance, NavMeshHit& hit) const;
    // Find a path between the mesh points nearest `from` and `to` (searched within `queryExtents`).
    // Returns true for a complete or partial path; `path` holds the corners and the status.
    bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) const;
    // Walk a straight line from `from` (snapped to the mesh) towards `to` along the surface. Returns true
    // when an edge of the mesh blocks it; `hit` holds the blocking point (or the end when unblocked).
    bool Raycast(const Vector3& from, const Vector3& to, NavMeshHit& hit) const;

    // Cost multiplier of walking across polygons of an area (>= 1 keeps paths optimal; default 1).
    void SetAreaCost(int area, float cost);
    float GetAreaCost(int area) const;

    // Half extents of the box searched around path ends and agent positions (metres).
    Vector3 queryExtents{2.f, 4.f, 2.f};

    const NavMeshInfo& info() const { return info_; }
    int tileCount() const;
    int polygonCount() const;

    // Detour access for the crowd and debug drawing (engine/nav only).
    dtNavMesh* detourMesh() const { return mesh_; }
    dtNavMeshQuery* detourQuery() const { return query_; }
    const dtQueryFilter& filter() const { return *filter_; }

private:
    NavMesh();
    bool Init(const NavTileGrid& grid, const NavMeshInfo& info);
    // Return the polygon nearest to p within the query box, and the nearest point on it.
    uint32_t Nearest(const Vector3& p, const Vector3& halfExtents, Vector3& nearest) const;

    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    NavTileGrid grid_;
    NavMeshInfo info_;
};

}  // namespace sky
