#pragma once
// Bakes a navmesh while the game runs. The tiles near the focus points (where the player starts, where
// people appear at once) are built before Start returns; worker threads build the rest, nearest first,
// and the main thread adds them to the live mesh a few at a time (Pump) within a per-frame budget.
// Polygons already in keep their references as tiles land. As soon as the last tile is built the whole
// mesh is written to the cache NavMeshBuilder reads (same file and key), so the next load takes it whole.
//
// Workers never touch the mesh: they hand finished tiles to the main thread, and only Pump and Finish
// add them. Stopping (or destroying the streamer) ends the workers after the tile each is on, and a
// mesh that is not whole is never cached; FinishCacheInBackground instead lets a bake whose scene is
// going build its cache file to the end, off the main thread.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"

namespace sky {

namespace navbake {
struct Plan;
struct TileResult;
}  // namespace navbake

// A place that needs the mesh from the first frame.
struct NavFocus {
    Vector3 point{0, 0, 0};
    float radius = 100.f;  // metres across the ground; every tile reaching into it is built at the start
};

struct NavStreamSettings {
    std::vector<NavFocus> focus;
    // Background threads. One by default: on a two-core phone the game keeps the other core. None: Pump
    // builds the tiles on the main thread, within the frame budget (a one-core machine; tools).
    int workers = 1;
    // Main-thread seconds a Pump may spend adding tiles (it always adds at least one that is ready).
    double frameBudget = 0.001;
    // Folder of the build cache; empty turns caching off.
    std::filesystem::path cacheFolder;
    // Bakes faster than this are not written to the cache.
    float cacheMinBuildSeconds = 0.25f;
};

struct NavBakeProgress {
    int tilesDone = 0;  // tiles of the grid built and, when walkable, in the mesh
    int tilesTotal = 0;
    bool done = false;  // every tile in and the cache written (or not wanted)
};

class NavMeshStreamer {
public:
    explicit NavMeshStreamer(const NavMeshSettings& settings = {}, NavStreamSettings stream = {});
    ~NavMeshStreamer();
    NavMeshStreamer(const NavMeshStreamer&) = delete;
    NavMeshStreamer& operator=(const NavMeshStreamer&) = delete;

    // Load the whole mesh from the cache, or build the focus tiles now and set the workers on the rest.
    // Returns the live mesh, or nullptr (with a log line) when there is nothing to build. Call once.
    std::shared_ptr<NavMesh> Start(const NavGeometry& geometry);
    // Main thread: add the tiles the workers finished, for about the frame budget (or `budget` seconds
    // when given). Appends the bounds of the tiles added to `added` when it is given. Returns how many
    // tiles were added.
    int Pump(std::vector<Bounds>* added = nullptr, double budget = -1);
    // Build what is left on this thread too, add it all and write the cache; returns when done.
    void Finish(std::vector<Bounds>* added = nullptr);
    // End the bake where it is: the workers stop after their tile, the mesh keeps what it has and
    // nothing is cached.
    void Stop();
    // Take over a bake whose mesh is no longer wanted: when its cache file is still to be made, the
    // rest of the tiles are built on a background thread and the file written (a short run still
    // leaves the cache for the next); the mesh itself gets no more tiles. Otherwise it just stops.
    static void FinishCacheInBackground(std::unique_ptr<NavMeshStreamer> bake);
    // Wait for the bakes handed to FinishCacheInBackground (the process also waits at its end).
    static void WaitForBackgroundBakes();

    NavBakeProgress progress() const;
    bool done() const { return done_; }
    bool stopped() const { return stopped_; }
    // The bake's report; tiles, polygons and totalSeconds are filled in once it is done.
    const NavBuildReport& report() const { return report_; }
    const std::shared_ptr<NavMesh>& mesh() const { return mesh_; }
    const NavStreamSettings& streamSettings() const { return stream_; }

private:
    struct Ready;
    void Work();
    // Build the tile at position k of the order and hand it over.
    void Produce(int k);
    void AddReady(Ready& r, std::vector<Bounds>* added);
    // Add the tiles handed over until `budget` seconds from `start` are spent (at least one).
    int AddTiles(std::vector<Bounds>* added, std::chrono::steady_clock::time_point start, double budget);
    void Complete();
    // Hand the kept tiles to the cache writer when the cache is wanted; needs mutex_.
    void StartWrite();
    bool cacheUnfinished();
    void FinishCache();
    // Wait for the cache write, if any, and call the bake done.
    void EndWrite();
    void JoinWorkers();
    double Elapsed() const;

    NavMeshSettings settings_;
    NavStreamSettings stream_;
    NavBuildReport report_;
    std::chrono::steady_clock::time_point t0_;
    std::unique_ptr<const navbake::Plan> plan_;
    std::shared_ptr<NavMesh> mesh_;
    std::filesystem::path file_;
    uint64_t key_ = 0;

    std::vector<int> order_;  // tiles, the near ones first, then by distance from the focus
    int nearCount_ = 0;
    int count_ = 0;
    std::atomic<int> next_{0};  // next position in order_ to build
    std::atomic<bool> stop_{false};
    std::vector<std::thread> workers_;

    std::mutex mutex_;  // guards ready_, built_, nearBuilt_, keep_ and the start of the write
    std::condition_variable builtOne_;
    std::vector<Ready> ready_;
    int built_ = 0, nearBuilt_ = 0;

    // Main thread only.
    std::vector<Ready> taken_;  // handed over, not yet added: taken_[takenAt_] on
    size_t takenAt_ = 0;
    int added_ = 0;
    int failed_ = 0;
    std::vector<NavTileBlob> keep_;  // built tiles by index, for the cache file (under mutex_)
    bool complete_ = false, done_ = false, stopped_ = false;

    std::thread writer_;
    std::atomic<bool> writing_{false}, written_{false};
};

}  // namespace sky
