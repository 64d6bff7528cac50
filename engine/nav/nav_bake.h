#pragma once
// Internal to engine/nav: the tile bake behind NavMeshBuilder (every tile before it returns) and
// NavMeshStreamer (the tiles near a focus first, the rest in the background), and the cache file.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <Recast.h>

#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"

namespace sky::navbake {

struct TileResult {
    std::vector<uint8_t> data;  // Detour's tile; empty when the tile has nothing to walk on
    std::string error;
};

// The checked input of one build, sorted into tiles. Never changed once made, so any number of threads
// may build its tiles at once.
struct Plan {
    // Check the input (bad triangles and boxes are counted in `dropped` and left out), clear steep
    // surfaces and bucket what is left by tile. nullptr (with a log line) when nothing is left or the
    // area is too large for the cells.
    static std::unique_ptr<const Plan> Make(const NavGeometry& geometry, const NavMeshSettings& settings,
                                            int& dropped);

    int tileCount() const { return tilesX * tilesZ; }
    // Return the corners of tile `index` (x + z * tilesX) on the XZ plane.
    Vector2 TileMin(int index) const;
    Vector2 TileMax(int index) const;
    // Build tile `index` into Detour's format.
    void Build(int index, TileResult& out) const;

    NavTileGrid Grid() const;
    NavMeshInfo Info() const;

    std::vector<float> verts;
    int nverts = 0;
    std::vector<int> tris;             // valid triangles only
    std::vector<unsigned char> areas;  // their areas, steep ones cleared
    std::vector<NavBox> boxes;
    std::vector<unsigned char> boxAreas;  // area of each box's top, cleared when it is too steep
    std::vector<std::vector<int>> tileTris, tileBoxes;
    rcConfig base{};
    Vector3 bmin{0, 0, 0}, bmax{0, 0, 0};
    int tilesX = 0, tilesZ = 0;
    int maxPolys = 0;
    float tileWorld = 0;
    NavMeshSettings settings;
};

// Plan::Make with the log lines of a build: what was dropped, or that nothing is left.
std::unique_ptr<const Plan> Prepare(const NavGeometry& geometry, const NavMeshSettings& settings,
                                    int& dropped);

// Logs the first few failed tiles of a build, and how many failed in all.
class FailedTiles {
public:
    void Add(const Plan& plan, int index, const std::string& error);
    void Summary() const;
    int count() const { return count_; }

private:
    int count_ = 0;
};

// Return a cache file's mesh when the file holds the mesh of `key`; nullptr when it is missing,
// damaged or of another key.
std::unique_ptr<NavMesh> LoadCache(const std::filesystem::path& file, uint64_t key);
// Write a mesh's bytes (NavMesh::Serialize's format) under `key`, atomically. False when the file cannot
// be written. Logs nothing, so any thread may call it.
bool WriteCache(const std::filesystem::path& file, uint64_t key, const std::vector<uint8_t>& body);

}  // namespace sky::navbake
