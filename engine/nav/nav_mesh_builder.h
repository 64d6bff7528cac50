#pragma once
// Builds a tiled Detour navmesh from walkable geometry with Recast, tile by tile on up to two worker
// threads. With a cache folder set, a build is keyed by a hash of the geometry and the settings: an
// identical later build loads the file instead, and a damaged file is ignored and rebuilt.
//
// The builder is separate from the runtime: the game only needs it where it bakes at scene load.
// NavMeshStreamer bakes the same mesh (and cache file) while the game runs, the near tiles first.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"

namespace sky {

namespace navbake {
struct Plan;
}

// How the walkable area is split into regions before polygons are made.
enum class NavPartition {
    Watershed,  // best polygons, slowest
    Monotone,   // fastest, long thin polygons
    Layers,     // between the two; good for tiles
};

struct NavMeshSettings {
    float agentRadius = 0.5f;             // metres kept clear of walls
    float agentHeight = 2.f;              // metres of headroom needed
    float agentClimb = 0.4f;              // highest step walked up, metres
    float agentMaxSlope = 45.f;           // steepest walkable slope, degrees
    float cellSize = 0.25f;               // voxel size across, metres
    float cellHeight = 0.2f;              // voxel size up, metres
    int tileSize = 128;                   // voxels along a tile's side
    float minRegionArea = 2.f;            // square metres; smaller islands are dropped
    float mergeRegionArea = 20.f;         // square metres; smaller regions merge into neighbours
    float maxEdgeLength = 12.f;           // metres along a wall before a vertex is added
    float maxSimplificationError = 1.3f;  // voxels a wall outline may deviate
    float detailSampleDistance = 6.f;     // voxels between height samples, at least 1
    float detailSampleMaxError = 1.f;     // voxel heights the detail surface may deviate
    NavPartition partition = NavPartition::Watershed;
    // Drop the voxels at the top of a drop deeper than agentClimb. Off, the edge keeps the agent's radius
    // from the drop all the same (one voxel less); it saves a tenth of the build.
    bool filterLedges = true;
};

struct NavBuildReport {
    double seconds = 0;       // wall-clock time of the build or the cache load, to the whole mesh
    double syncSeconds = 0;   // the part the caller waited for (a streamed bake's start)
    double totalSeconds = 0;  // until the last tile was in; equals seconds once the mesh is whole
    int tiles = 0;            // tiles holding polygons
    int polygons = 0;
    int droppedTriangles = 0;  // triangles with bad indices or coordinates
    bool fromCache = false;
    bool cacheWritten = false;
    bool cacheDamaged = false;  // a cache file was there but unusable
    bool streamed = false;      // tiles were added to the live mesh after the start
};

class NavMeshBuilder {
public:
    explicit NavMeshBuilder(const NavMeshSettings& settings = {}) : settings_(settings) {}

    // Worker threads for the tiles, 1 or 2.
    int threads = 2;
    // Folder of the build cache; empty turns caching off.
    std::filesystem::path cacheFolder;
    // Builds faster than this are not written to the cache (reading a file would not pay).
    float cacheMinBuildSeconds = 0.25f;

    // Build the navmesh, or load it from the cache. Returns nullptr (with a log line) when the geometry
    // has nothing walkable or the build fails.
    std::unique_ptr<NavMesh> Build(const NavGeometry& geometry);

    const NavMeshSettings& settings() const { return settings_; }
    const NavBuildReport& lastReport() const { return report_; }

    // Return the key of a build: geometry, settings and the builder's format.
    static uint64_t Hash(const NavGeometry& geometry, const NavMeshSettings& settings);
    // Return the cache file of a key inside the cache folder.
    std::filesystem::path CacheFile(uint64_t hash) const;

private:
    // Return the walkable tiles in tile order.
    std::vector<NavTileBlob> BuildTiles(const navbake::Plan& plan);

    NavMeshSettings settings_;
    NavBuildReport report_;
};

}  // namespace sky
