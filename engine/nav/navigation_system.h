#pragma once
// The scene's navigation: owns its navmesh and the crowd that moves every NavMeshAgent.
//
// The scene sets the mesh at load (SetNavMesh, BuildFrom its walkable geometry, or StreamFrom it: the
// tiles near the focus points at once, the rest landing over the next frames); the mesh, the crowd and
// a bake under way are dropped before the scene's objects go. The crowd steps once a frame in AfterUpdate,
// after game code has set destinations in Update, so transforms show the new positions the same frame.
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/nav/debug_lines.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/nav/nav_mesh_streamer.h"

class dtCrowd;

namespace sky {

class NavMeshAgent;

class NavigationSystem : public EngineSystem {
public:
    NavigationSystem();
    ~NavigationSystem() override;

    // Return the running engine's navigation (created on first use).
    static NavigationSystem& Get();

    // Use `mesh` from now on; agents are placed on it and resume their destinations. nullptr clears.
    void SetNavMesh(std::shared_ptr<NavMesh> mesh);
    // Build a mesh from `geometry` (through the cache when a folder is given) and use it. Returns false,
    // keeping the old mesh, when nothing could be built.
    bool BuildFrom(const NavGeometry& geometry, const NavMeshSettings& settings = {},
                   const std::filesystem::path& cacheFolder = {});
    // Bake a mesh from `geometry` while the game runs and use it at once: the tiles near the focus points
    // are in when this returns, the others are added in BeginFrame within the stream's frame budget, and
    // agents waiting off the mesh are placed as the tiles under them land. The whole mesh is cached like
    // BuildFrom's (a cached mesh is taken whole). Returns false, keeping the old mesh, when nothing
    // could be built.
    bool StreamFrom(const NavGeometry& geometry, const NavMeshSettings& settings,
                    const NavStreamSettings& stream);
    // Take over a bake started elsewhere (NavMeshStreamer::Start already called, perhaps on a loading
    // thread) as StreamFrom would have made it. Returns false, keeping the old mesh, when it has no mesh.
    bool UseStream(std::unique_ptr<NavMeshStreamer> bake);
    // Return how far the last StreamFrom is; done, with every tile counted, once it is over and for a
    // mesh set or built whole.
    NavBakeProgress bakeProgress() const;
    bool isBaking() const { return stream_ != nullptr; }
    // Build what a streamed bake has left now, on this thread too, and add it (tests, tools, a loading
    // screen that wants the whole mesh).
    void FinishBake();
    // Drop the mesh and the crowd, stopping a bake under way; agents stay registered and wait for the
    // next mesh.
    void Clear();

    // Return the mesh, or nullptr while there is none.
    NavMesh* navMesh() const { return mesh_.get(); }
    const std::shared_ptr<NavMesh>& sharedNavMesh() const { return mesh_; }
    // Report of the last BuildFrom or StreamFrom (kept up to date while a bake streams).
    const NavBuildReport& lastBuild() const { return lastBuild_; }

    // Set the cost of an area on the current mesh, for its paths and for the crowd.
    void SetAreaCost(int area, float cost);

    // Return the number of enabled agents, and of those placed in the crowd.
    int agentCount() const { return static_cast<int>(agents_.size()); }
    int crowdAgentCount() const;

    // Append the mesh's polygon edges and every agent's path ahead.
    void DrawDebug(DebugLines& lines) const;

    void BeginFrame() override;
    void AfterUpdate() override;
    void BeforeSceneUnload() override { Clear(); }
    void Shutdown() override { Clear(); }

    // Advance the crowd by dt seconds (AfterUpdate calls it with the frame's game time).
    void Step(float dt);

private:
    friend class NavMeshAgent;
    struct CrowdDeleter {
        void operator()(dtCrowd* c) const;
    };

    // Use `mesh`, leaving a bake under way alone.
    void UseMesh(std::shared_ptr<NavMesh> mesh);
    void StopBake();
    // Place the agents waiting off the mesh that stand by the new tiles.
    void PlaceWaiting(const std::vector<Bounds>& tiles);
    void Register(NavMeshAgent& a);
    void Unregister(NavMeshAgent& a);
    // Put an agent in the crowd at the mesh point nearest `position`. Returns false off the mesh.
    bool Place(NavMeshAgent& a, const Vector3& position);
    void RemoveFromCrowd(NavMeshAgent& a);
    // Follow a transform moved from outside (a teleport by game code); the destination is kept.
    void FollowTransform(NavMeshAgent& a);
    bool RequestMove(NavMeshAgent& a);
    // Make sure the crowd holds `agents` agents of up to `radius`; rebuilds it (keeping agents) if not.
    bool EnsureCrowd(int agents, float radius);
    void PushParams(NavMeshAgent& a, bool force);
    // Return the crowd's query filter type for an area mask (0, all areas, once the crowd's 16 are used).
    int FilterType(NavAreaMask mask);
    void ReadBack(NavMeshAgent& a, float dt);

    std::shared_ptr<NavMesh> mesh_;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd_;
    int capacity_ = 0;
    float maxRadius_ = 0;
    int placed_ = 0;
    std::vector<NavMeshAgent*> agents_;  // enabled agents; each removes itself in OnDisable
    NavBuildReport lastBuild_;
    std::unique_ptr<NavMeshStreamer> stream_;
    NavBakeProgress lastProgress_;                        // of the last bake once it is over
    std::vector<Bounds> landed_;                          // tiles added this frame
    std::vector<NavAreaMask> filterMasks_{kNavAllAreas};  // the area mask of each crowd filter type
    bool filtersFullLogged_ = false;
};

}  // namespace sky
