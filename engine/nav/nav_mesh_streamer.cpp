#include "engine/nav/nav_mesh_streamer.h"

#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/log.h"
#include "engine/nav/nav_bake.h"

namespace sky {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kMaxWorkers = 8;

// Distance on the ground from a point to a tile's square (0 inside it).
float DistanceToTile(const Vector3& p, const Vector2& mn, const Vector2& mx) {
    const float dx = std::max({mn.x - p.x, 0.f, p.x - mx.x});
    const float dz = std::max({mn.y - p.z, 0.f, p.z - mx.y});
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

struct NavMeshStreamer::Ready {
    int tile = 0;
    navbake::TileResult result;
};

NavMeshStreamer::NavMeshStreamer(const NavMeshSettings& settings, NavStreamSettings stream)
    : settings_(settings), stream_(std::move(stream)) {}

NavMeshStreamer::~NavMeshStreamer() { Stop(); }

double NavMeshStreamer::Elapsed() const { return std::chrono::duration<double>(Clock::now() - t0_).count(); }

std::shared_ptr<NavMesh> NavMeshStreamer::Start(const NavGeometry& geometry) {
    report_ = {};
    report_.streamed = true;
    t0_ = Clock::now();

    if (!stream_.cacheFolder.empty()) {
        NavMeshBuilder names(settings_);
        names.cacheFolder = stream_.cacheFolder;
        key_ = NavMeshBuilder::Hash(geometry, settings_);
        file_ = names.CacheFile(key_);
        std::error_code ec;
        if (std::filesystem::exists(file_, ec)) {
            if (std::unique_ptr<NavMesh> whole = navbake::LoadCache(file_, key_)) {
                mesh_ = std::move(whole);
                report_.fromCache = true;
                report_.streamed = false;
                report_.seconds = report_.syncSeconds = report_.totalSeconds = Elapsed();
                report_.tiles = mesh_->tileCount();
                report_.polygons = mesh_->polygonCount();
                count_ = added_ = report_.tiles;
                complete_ = done_ = true;
                return mesh_;
            }
            report_.cacheDamaged = true;
            Log("NavMeshBuilder: cache file ", file_.string(), " is damaged; rebuilding");
        }
    }

    plan_ = navbake::Prepare(geometry, settings_, report_.droppedTriangles);
    if (plan_) mesh_ = NavMesh::FromTiles(plan_->Grid(), {}, plan_->Info());
    if (!mesh_) {
        plan_.reset();
        report_.seconds = report_.syncSeconds = Elapsed();
        stopped_ = true;
        return nullptr;
    }

    // The order: tiles reaching into a focus first, then the rest by how far they lie outside the nearest.
    count_ = plan_->tileCount();
    std::vector<float> key(static_cast<size_t>(count_), std::numeric_limits<float>::infinity());
    for (int i = 0; i < count_; ++i) {
        const Vector2 mn = plan_->TileMin(i), mx = plan_->TileMax(i);
        for (const NavFocus& f : stream_.focus) {
            if (!std::isfinite(f.point.x) || !std::isfinite(f.point.z) || !std::isfinite(f.radius)) continue;
            key[static_cast<size_t>(i)] = std::min(key[static_cast<size_t>(i)],
                                                   DistanceToTile(f.point, mn, mx) - std::max(f.radius, 0.f));
        }
    }
    order_.resize(static_cast<size_t>(count_));
    for (int i = 0; i < count_; ++i) order_[static_cast<size_t>(i)] = i;
    std::stable_sort(order_.begin(), order_.end(),
                     [&](int a, int b) { return key[static_cast<size_t>(a)] < key[static_cast<size_t>(b)]; });
    nearCount_ = static_cast<int>(std::count_if(key.begin(), key.end(), [](float k) { return k <= 0.f; }));
    if (!file_.empty()) keep_.resize(static_cast<size_t>(count_));

    const int workers = std::clamp(stream_.workers, 0, kMaxWorkers);
    workers_.reserve(static_cast<size_t>(workers));
    for (int i = 0; i < workers && i < count_; ++i) workers_.emplace_back([this] { Work(); });

    // The near tiles: this thread lends a hand, then waits for the ones the workers are on.
    for (int k = next_.load(); k < nearCount_;) {
        if (next_.compare_exchange_weak(k, k + 1)) {
            Produce(k);
            k = next_.load();
        }
    }
    {
        std::unique_lock lock(mutex_);
        builtOne_.wait(lock, [&] { return nearBuilt_ >= nearCount_; });
    }
    AddTiles(nullptr, Clock::now(), std::numeric_limits<double>::infinity());
    report_.syncSeconds = Elapsed();
    if (complete_) report_.seconds = report_.totalSeconds = report_.syncSeconds;
    return mesh_;
}

void NavMeshStreamer::Work() {
    while (!stop_.load(std::memory_order_relaxed)) {
        const int k = next_.fetch_add(1);
        if (k >= count_) return;
        Produce(k);
    }
}

void NavMeshStreamer::Produce(int k) {
    Ready r;
    r.tile = order_[static_cast<size_t>(k)];
    plan_->Build(r.tile, r.result);
    {
        std::lock_guard lock(mutex_);
        if (!keep_.empty() && r.result.error.empty()) keep_[static_cast<size_t>(r.tile)].data = r.result.data;
        // The last tile built: the cache goes out now, before the main thread has added them all (and
        // also when the bake finishes after its scene has gone). Started before the tile is handed
        // over, so whoever adds it finds the write under way.
        if (built_ + 1 == count_) StartWrite();
        ready_.push_back(std::move(r));
        ++built_;
        if (k < nearCount_) ++nearBuilt_;
    }
    builtOne_.notify_all();
}

void NavMeshStreamer::StartWrite() {
    bool any = false;
    for (const NavTileBlob& b : keep_) any = any || !b.data.empty();
    // A damaged file is replaced even after a quick bake, so it is not read again.
    const bool write =
        !file_.empty() && any && (Elapsed() >= stream_.cacheMinBuildSeconds || report_.cacheDamaged);
    if (!write) {
        keep_.clear();
        return;
    }
    // Serialising and the disk's sync take a few milliseconds: not the main thread's.
    writing_.store(true, std::memory_order_release);
    writer_ = std::thread([this, tiles = std::move(keep_)] {
        written_.store(
            navbake::WriteCache(file_, key_, NavMesh::SerializeTiles(plan_->Grid(), plan_->Info(), tiles)));
        writing_.store(false, std::memory_order_release);
    });
    keep_.clear();
}

void NavMeshStreamer::AddReady(Ready& r, std::vector<Bounds>* added) {
    ++added_;
    navbake::TileResult& t = r.result;
    if (!t.error.empty()) {
        if (failed_++ < 3)
            Log("NavMeshBuilder: tile ", r.tile % plan_->tilesX, ",", r.tile / plan_->tilesX,
                " failed: ", t.error);
        return;
    }
    if (t.data.empty()) return;
    if (!mesh_->AddTile(t.data)) {
        ++failed_;
        Log("NavMesh: Detour refused a tile");
        return;
    }
    if (added) {
        dtMeshHeader h;
        std::memcpy(&h, t.data.data(), sizeof h);  // the tile's data starts with its header
        added->push_back(
            Bounds::FromMinMax({h.bmin[0], h.bmin[1], h.bmin[2]}, {h.bmax[0], h.bmax[1], h.bmax[2]}));
    }
}

int NavMeshStreamer::Pump(std::vector<Bounds>* added, double budget) {
    if (stopped_ || done_) return 0;
    if (budget < 0) budget = stream_.frameBudget;
    const auto start = Clock::now();
    // Without workers the tiles are built here, in the same budget.
    if (stream_.workers <= 0) {
        for (int k = next_.load(); k < count_; k = next_.load()) {
            next_.store(k + 1);
            Produce(k);
            if (std::chrono::duration<double>(Clock::now() - start).count() >= budget) break;
        }
    }
    return AddTiles(added, start, budget);
}

int NavMeshStreamer::AddTiles(std::vector<Bounds>* added, Clock::time_point start, double budget) {
    int n = 0;
    for (;;) {
        if (takenAt_ == taken_.size()) {
            taken_.clear();
            takenAt_ = 0;
            std::lock_guard lock(mutex_);
            taken_.swap(ready_);
        }
        if (taken_.empty()) break;
        AddReady(taken_[takenAt_], added);
        taken_[takenAt_++] = {};  // the tile's bytes are in the mesh now
        ++n;
        if (std::chrono::duration<double>(Clock::now() - start).count() >= budget) break;
    }
    if (!complete_ && added_ == count_) Complete();
    if (complete_ && !writing_.load(std::memory_order_acquire)) EndWrite();
    return n;
}

void NavMeshStreamer::EndWrite() {
    if (writer_.joinable()) {
        writer_.join();
        report_.cacheWritten = written_.load();
        if (!report_.cacheWritten) Log("NavMeshBuilder: could not write the cache file ", file_.string());
    }
    done_ = true;
}

void NavMeshStreamer::Complete() {
    complete_ = true;
    JoinWorkers();  // they have nothing left to build
    report_.seconds = report_.totalSeconds = Elapsed();
    report_.tiles = mesh_->tileCount();
    report_.polygons = mesh_->polygonCount();
    if (failed_ > 3) Log("NavMeshBuilder: ", failed_, " tiles failed in all");
    if (report_.tiles == 0) Log("NavMeshBuilder: nothing to build a navmesh from: no surface is walkable");
}

void NavMeshStreamer::Finish(std::vector<Bounds>* added) {
    if (stopped_ || done_) return;
    for (int k = next_.fetch_add(1); k < count_; k = next_.fetch_add(1)) Produce(k);
    {
        std::unique_lock lock(mutex_);
        builtOne_.wait(lock, [&] { return built_ >= count_; });
    }
    AddTiles(added, Clock::now(), std::numeric_limits<double>::infinity());
    if (complete_) EndWrite();
}

void NavMeshStreamer::JoinWorkers() {
    for (std::thread& t : workers_)
        if (t.joinable()) t.join();
    workers_.clear();
}

namespace {

// Bakes whose scene or engine went before they were done, finishing their cache file. The process
// waits for them when it ends.
struct BackgroundBakes {
    std::mutex mutex;
    std::vector<std::thread> threads;
    ~BackgroundBakes() { Join(); }
    void Join() {
        std::vector<std::thread> list;
        {
            std::lock_guard lock(mutex);
            list.swap(threads);
        }
        for (std::thread& t : list) t.join();
    }
};

BackgroundBakes& Background() {
    static BackgroundBakes b;
    return b;
}

}  // namespace

bool NavMeshStreamer::cacheUnfinished() {
    if (file_.empty() || stopped_ || done_) return false;
    std::lock_guard lock(mutex_);
    return built_ < count_;
}

void NavMeshStreamer::FinishCacheInBackground(std::unique_ptr<NavMeshStreamer> bake) {
    if (!bake) return;
    if (!bake->cacheUnfinished()) {
        bake->Stop();
        return;
    }
    BackgroundBakes& b = Background();
    std::lock_guard lock(b.mutex);
    b.threads.emplace_back([s = std::move(bake)] { s->FinishCache(); });
}

void NavMeshStreamer::WaitForBackgroundBakes() { Background().Join(); }

void NavMeshStreamer::FinishCache() {
    // Off the main thread and off the mesh, which the game has let go of: build, and let the last tile
    // start the write.
    for (int k = next_.fetch_add(1); k < count_; k = next_.fetch_add(1)) Produce(k);
    {
        std::unique_lock lock(mutex_);
        builtOne_.wait(lock, [&] { return built_ >= count_; });
    }
    JoinWorkers();
    if (writer_.joinable()) writer_.join();
    stopped_ = true;
}

void NavMeshStreamer::Stop() {
    stop_.store(true);
    JoinWorkers();
    // A write under way holds a whole mesh: let it end rather than leave a temporary file.
    if (complete_) {
        EndWrite();
        return;
    }
    if (writer_.joinable()) writer_.join();
    stopped_ = true;
}

NavBakeProgress NavMeshStreamer::progress() const { return {added_, count_, done_}; }

}  // namespace sky
