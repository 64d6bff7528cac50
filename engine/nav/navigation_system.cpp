#include "engine/nav/navigation_system.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/nav/nav_debug_draw.h"
#include "engine/nav/nav_mesh_agent.h"

namespace sky {
namespace {

constexpr float kArriveSlack = 0.05f;     // metres past the stopping distance still counted as arrived
constexpr float kRetargetDistance = 1.f;  // a destination moved less than this slides the path's end
constexpr float kMaxSubstep = 1.f / 20.f;
constexpr int kMinCapacity = 64;
constexpr float kMinCrowdRadius = 2.f;
constexpr float kTurnSpeed = 0.1f;  // below this speed (m/s) the agent keeps its heading

const float* F(const Vector3& v) { return &v.x; }
Vector3 V(const float* p) { return {p[0], p[1], p[2]}; }

bool Pending(unsigned char s) {
    return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Path distance from the agent through its next corners. False when the path's end lies beyond them.
bool DistanceToEnd(const dtCrowdAgent& ag, float& d) {
    d = 0;
    if (ag.ncorners == 0) {
        // Corners closer than a centimetre are pruned: standing on the end leaves none.
        d = glm::distance(V(ag.npos), V(ag.corridor.getTarget()));
        return true;
    }
    Vector3 p = V(ag.npos);
    for (int i = 0; i < ag.ncorners; ++i) {
        const Vector3 c = V(&ag.cornerVerts[static_cast<size_t>(i) * 3]);
        d += glm::distance(p, c);
        p = c;
    }
    return (ag.cornerFlags[ag.ncorners - 1] & DT_STRAIGHTPATH_END) != 0;
}

void SetAvoidance(dtCrowd& crowd) {
    // Low, medium, good, high: more velocity samples buy smoother dodging.
    const unsigned char divs[4] = {5, 5, 7, 7}, rings[4] = {2, 2, 2, 3}, depth[4] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        dtObstacleAvoidanceParams p{};
        p.velBias = 0.5f;
        p.weightDesVel = 2.f;
        p.weightCurVel = 0.75f;
        p.weightSide = 0.75f;
        p.weightToi = 2.5f;
        p.horizTime = 2.5f;
        p.gridSize = 33;
        p.adaptiveDivs = divs[i];
        p.adaptiveRings = rings[i];
        p.adaptiveDepth = depth[i];
        crowd.setObstacleAvoidanceParams(i, &p);
    }
}

// The mesh's filter (its area costs) narrowed to the areas of `mask`.
dtQueryFilter FilterFor(const NavMesh& mesh, NavAreaMask mask) {
    dtQueryFilter f = mesh.filter();
    f.setIncludeFlags(mask);
    return f;
}

}  // namespace

void NavigationSystem::CrowdDeleter::operator()(dtCrowd* c) const { dtFreeCrowd(c); }

NavigationSystem::NavigationSystem() = default;
NavigationSystem::~NavigationSystem() = default;

NavigationSystem& NavigationSystem::Get() { return Engine::Get().GetSystem<NavigationSystem>(); }

// ---- mesh ----

void NavigationSystem::SetNavMesh(std::shared_ptr<NavMesh> mesh) {
    if (!mesh) {
        Clear();
        return;
    }
    StopBake();
    const int tiles = mesh->tileCount();
    lastProgress_ = {tiles, tiles, true};
    UseMesh(std::move(mesh));
}

void NavigationSystem::UseMesh(std::shared_ptr<NavMesh> mesh) {
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
        a->arrived_ = false;
    }
    crowd_.reset();
    capacity_ = 0;
    maxRadius_ = 0;
    placed_ = 0;
    mesh_ = std::move(mesh);
    float radius = 0;
    for (NavMeshAgent* a : agents_) radius = std::max(radius, a->radius);
    if (!EnsureCrowd(static_cast<int>(agents_.size()), radius)) return;
    // Agents already enabled walk on the new mesh, towards the destinations they had.
    for (NavMeshAgent* a : agents_) Place(*a, a->transform().position() - vec3::up * a->baseOffset);
}

bool NavigationSystem::BuildFrom(const NavGeometry& geometry, const NavMeshSettings& settings,
                                 const std::filesystem::path& cacheFolder) {
    NavMeshBuilder builder(settings);
    builder.cacheFolder = cacheFolder;
    std::unique_ptr<NavMesh> mesh = builder.Build(geometry);
    lastBuild_ = builder.lastReport();
    if (!mesh) return false;
    SetNavMesh(std::shared_ptr<NavMesh>(std::move(mesh)));
    return true;
}

bool NavigationSystem::StreamFrom(const NavGeometry& geometry, const NavMeshSettings& settings,
                                  const NavStreamSettings& stream) {
    auto bake = std::make_unique<NavMeshStreamer>(settings, stream);
    bake->Start(geometry);
    return UseStream(std::move(bake));
}

bool NavigationSystem::UseStream(std::unique_ptr<NavMeshStreamer> bake) {
    if (!bake) return false;
    std::shared_ptr<NavMesh> mesh = bake->mesh();
    lastBuild_ = bake->report();
    if (!mesh) return false;
    StopBake();
    UseMesh(std::move(mesh));
    if (bake->done())
        lastProgress_ = bake->progress();
    else
        stream_ = std::move(bake);
    return true;
}

NavBakeProgress NavigationSystem::bakeProgress() const {
    return stream_ ? stream_->progress() : lastProgress_;
}

void NavigationSystem::FinishBake() {
    if (!stream_) return;
    landed_.clear();
    stream_->Finish(&landed_);
    lastBuild_ = stream_->report();
    lastProgress_ = stream_->progress();
    stream_.reset();
    PlaceWaiting(landed_);
}

void NavigationSystem::BeginFrame() {
    if (!stream_) return;
    landed_.clear();
    stream_->Pump(&landed_);
    lastBuild_ = stream_->report();
    if (stream_->done()) {
        lastProgress_ = stream_->progress();
        stream_.reset();
    }
    PlaceWaiting(landed_);
}

void NavigationSystem::PlaceWaiting(const std::vector<Bounds>& tiles) {
    if (tiles.empty() || !mesh_) return;
    // Placing searches within the query box around the agent: grow the tiles by it.
    const Vector3 reach = mesh_->queryExtents;
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        if (a.crowdIndex_ >= 0) continue;
        const Vector3 at = a.transform().position() - vec3::up * a.baseOffset;
        const bool near = std::any_of(tiles.begin(), tiles.end(), [&](const Bounds& b) {
            return Bounds(b.center, b.size() + reach * 2.f).Contains(at);
        });
        if (near) Place(a, at);
    }
}

void NavigationSystem::StopBake() {
    if (!stream_) return;
    lastBuild_ = stream_->report();
    lastProgress_ = stream_->progress();
    // The live mesh gets no more tiles; the cache file, when one is wanted, is still made, off the
    // main thread, so the next start has it even after a short run.
    NavMeshStreamer::FinishCacheInBackground(std::move(stream_));
}

void NavigationSystem::Clear() {
    StopBake();
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
        a->arrived_ = false;
        a->hasDestination_ = false;
    }
    crowd_.reset();
    mesh_.reset();
    capacity_ = 0;
    maxRadius_ = 0;
    placed_ = 0;
}

void NavigationSystem::SetAreaCost(int area, float cost) {
    if (mesh_) mesh_->SetAreaCost(area, cost);
}

int NavigationSystem::crowdAgentCount() const { return placed_; }

// ---- crowd ----

bool NavigationSystem::EnsureCrowd(int agents, float radius) {
    if (!mesh_) return false;
    if (crowd_ && agents <= capacity_ && radius <= maxRadius_) return true;
    // Room for every enabled agent and wide enough for the widest, so moving them over never recurses.
    int cap = std::max(kMinCapacity, capacity_);
    while (cap < std::max(agents, static_cast<int>(agents_.size()) + 1)) cap *= 2;
    float widest = radius;
    for (NavMeshAgent* a : agents_) widest = std::max(widest, a->radius);
    const float rad = std::max({kMinCrowdRadius, maxRadius_, widest * 1.5f});

    // Detour's crowd has a fixed size: make a bigger one and move everyone over.
    struct Saved {
        NavMeshAgent* a;
        Vector3 pos, vel;
    };
    std::vector<Saved> saved;
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
        saved.push_back({a, V(ag->npos), V(ag->vel)});
        a->crowdIndex_ = -1;
    }
    placed_ = 0;
    crowd_.reset(dtAllocCrowd());
    if (!crowd_ || !crowd_->init(cap, rad, mesh_->detourMesh())) {
        Log("NavigationSystem: could not make a crowd of ", cap, " agents");
        crowd_.reset();
        capacity_ = 0;
        return false;
    }
    SetAvoidance(*crowd_);
    capacity_ = cap;
    maxRadius_ = rad;
    for (const Saved& s : saved) {
        if (!Place(*s.a, s.pos)) continue;
        dtVcopy(crowd_->getEditableAgent(s.a->crowdIndex_)->vel, F(s.vel));
    }
    return true;
}

bool NavigationSystem::Place(NavMeshAgent& a, const Vector3& position) {
    if (!mesh_) return false;
    Vector3 nearest;
    dtPolyRef ref = 0;
    mesh_->detourQuery()->findNearestPoly(F(position), F(mesh_->queryExtents), &mesh_->filter(), &ref,
                                          &nearest.x);
    if (!ref) {
        a.lastTry_ = position;
        if (!a.offMeshLogged_) Log("NavMeshAgent ", a.name(), " is not close enough to the navmesh");
        a.offMeshLogged_ = true;
        return false;
    }
    if (!EnsureCrowd(placed_ + 1, a.radius)) return false;
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.f);
    p.maxSpeed = 0;
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = 2.f;
    p.userData = &a;
    const int idx = crowd_->addAgent(F(nearest), &p);
    if (idx < 0) {
        Log("NavigationSystem: the crowd refused agent ", a.name());
        return false;
    }
    a.crowdIndex_ = idx;
    ++placed_;
    a.offMeshLogged_ = false;
    a.lastTry_ = Vector3(1e30f, 0, 0);
    a.arrived_ = false;
    a.brakeSpeed_ = 1e30f;
    a.pushed_ = {};
    PushParams(a, true);
    if (a.updatePosition) {
        const Vector3 p3 = nearest + vec3::up * a.baseOffset;
        a.transform().SetPosition(p3);
        a.lastWritten_ = p3;
    }
    if (a.hasDestination_ && !RequestMove(a)) a.hasDestination_ = false;
    return true;
}

void NavigationSystem::RemoveFromCrowd(NavMeshAgent& a) {
    if (crowd_ && a.crowdIndex_ >= 0) {
        crowd_->removeAgent(a.crowdIndex_);
        --placed_;
    }
    a.crowdIndex_ = -1;
    a.arrived_ = false;
}

void NavigationSystem::FollowTransform(NavMeshAgent& a) {
    const Vector3 at = a.transform().position();
    // Switching updatePosition back on moves the transform to the agent, not the agent to the transform.
    if (a.updatePosition && !a.wasUpdatingPosition_) a.lastWritten_ = at;
    a.wasUpdatingPosition_ = a.updatePosition;
    if (a.crowdIndex_ < 0 || !a.updatePosition || glm::distance(at, a.lastWritten_) <= 1e-3f) return;
    RemoveFromCrowd(a);
    Place(a, at - vec3::up * a.baseOffset);
}

void NavigationSystem::Register(NavMeshAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
    a.offMeshLogged_ = false;
    if (mesh_) Place(a, a.transform().position() - vec3::up * a.baseOffset);
}

void NavigationSystem::Unregister(NavMeshAgent& a) {
    RemoveFromCrowd(a);
    std::erase(agents_, &a);
}

bool NavigationSystem::RequestMove(NavMeshAgent& a) {
    if (!crowd_ || a.crowdIndex_ < 0) return false;
    Vector3 goal;
    dtPolyRef ref = 0;
    // The goal on a polygon the agent may walk on: a walker sent onto a road it may not cross stops at
    // the nearest pavement.
    const dtQueryFilter filter = FilterFor(*mesh_, a.areaMask);
    mesh_->detourQuery()->findNearestPoly(F(a.destination_), F(mesh_->queryExtents), &filter, &ref, &goal.x);
    if (!ref) return false;
    a.destination_ = goal;
    a.arrived_ = false;
    dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
    const float moved = glm::distance(goal, V(ag->targetPos));
    // A chased target moves a little every frame: slide the end of the path along the surface instead of
    // searching again, which would keep the agent waiting for a path.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial && ag->corridor.getPathCount() > 0 &&
        moved < kRetargetDistance) {
        if (moved < 1e-4f) return true;
        if (ag->corridor.moveTargetPosition(F(goal), mesh_->detourQuery(), &filter) &&
            glm::distance(V(ag->corridor.getTarget()), goal) < 0.05f) {
            dtVcopy(ag->targetPos, ag->corridor.getTarget());
            ag->targetRef = ag->corridor.getLastPoly();
            return true;
        }
    }
    // A search already under way for nearly the same point keeps going; Step slides the end once it lands.
    if (Pending(ag->targetState) && moved < kRetargetDistance) return true;
    return crowd_->requestMoveTarget(a.crowdIndex_, ref, F(goal));
}

void NavigationSystem::PushParams(NavMeshAgent& a, bool force) {
    float maxSpeed = a.stopped_ || a.arrived_ ? 0.f : std::max(a.speed, 0.f);
    if (a.autoBraking) maxSpeed = std::min(maxSpeed, a.brakeSpeed_);
    const int avoid = std::clamp(static_cast<int>(a.obstacleAvoidance) - 1, 0, 3);
    unsigned char flags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Sampling velocities around a zero top speed is wasted work.
    if (a.obstacleAvoidance != ObstacleAvoidance::None && maxSpeed > 0.01f)
        flags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    NavMeshAgent::Pushed now{maxSpeed,
                             std::max(a.acceleration, 0.f),
                             std::max(a.radius, 0.01f),
                             std::max(a.height, 0.01f),
                             avoid,
                             flags,
                             a.areaMask};
    const NavMeshAgent::Pushed& was = a.pushed_;
    if (!force && now.maxSpeed == was.maxSpeed && now.acceleration == was.acceleration &&
        now.radius == was.radius && now.height == was.height && now.avoidance == was.avoidance &&
        now.flags == was.flags && now.areaMask == was.areaMask)
        return;
    dtCrowdAgentParams p = crowd_->getAgent(a.crowdIndex_)->params;
    p.radius = now.radius;
    p.height = now.height;
    p.maxAcceleration = now.acceleration;
    p.maxSpeed = now.maxSpeed;
    // Look further ahead when fast, or a runner meets others before it sees them.
    // (Capped: the crowd scans walls and neighbours over the whole range.)
    const float fast = std::min(std::max(a.speed, 0.f), 15.f);
    p.collisionQueryRange = std::max(now.radius * 12.f, fast * 1.5f);
    p.pathOptimizationRange = std::max(now.radius * 30.f, fast * 3.f);
    p.updateFlags = flags;
    p.obstacleAvoidanceType = static_cast<unsigned char>(avoid);
    p.queryFilterType = static_cast<unsigned char>(FilterType(a.areaMask));
    p.userData = &a;
    crowd_->updateAgentParameters(a.crowdIndex_, &p);
    a.pushed_ = now;
}

int NavigationSystem::FilterType(NavAreaMask mask) {
    for (size_t i = 0; i < filterMasks_.size(); ++i)
        if (filterMasks_[i] == mask) return static_cast<int>(i);
    if (filterMasks_.size() >= DT_CROWD_MAX_QUERY_FILTER_TYPE) {
        if (!filtersFullLogged_) Log("NavigationSystem: more than 16 area masks; the rest walk every area");
        filtersFullLogged_ = true;
        return 0;
    }
    filterMasks_.push_back(mask);
    // Set now as well: an agent added this frame plans with it before the next step refreshes them.
    if (crowd_ && mesh_)
        *crowd_->getEditableFilter(static_cast<int>(filterMasks_.size() - 1)) = FilterFor(*mesh_, mask);
    return static_cast<int>(filterMasks_.size() - 1);
}

void NavigationSystem::AfterUpdate() { Step(Time::deltaTime()); }

void NavigationSystem::Step(float dt) {
    if (!mesh_ || dt <= 0) return;

    // 1. Agents off the mesh try again once moved; agents whose transform was moved from outside follow it.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& a = *agents_[i];
        const Vector3 at = a.transform().position();
        if (a.crowdIndex_ < 0) {
            if (glm::distance(at - vec3::up * a.baseOffset, a.lastTry_) > 0.01f)
                Place(a, at - vec3::up * a.baseOffset);
            continue;
        }
        FollowTransform(a);
    }
    if (!crowd_) return;

    // 2. A wider agent than the crowd was made for needs a new crowd.
    float radius = 0;
    for (NavMeshAgent* a : agents_)
        if (a->crowdIndex_ >= 0) radius = std::max(radius, a->radius);
    if (!EnsureCrowd(placed_, radius)) return;

    // 3. Destinations that moved while a search ran; then speeds, brakes and sizes.
    for (size_t i = 0; i < filterMasks_.size(); ++i)
        *crowd_->getEditableFilter(static_cast<int>(i)) = FilterFor(*mesh_, filterMasks_[i]);
    for (NavMeshAgent* a : agents_) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
        if (a->hasDestination_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
            glm::distance(V(ag->targetPos), a->destination_) > 1e-3f)
            RequestMove(*a);
        PushParams(*a, false);
    }

    // 4. Step the crowd; long frames in pieces so fast agents do not cut corners.
    const int n = std::max(1, static_cast<int>(std::ceil(dt / kMaxSubstep)));
    for (int i = 0; i < n; ++i) crowd_->update(dt / static_cast<float>(n), nullptr);

    // 5. Move the transforms and note arrivals.
    for (NavMeshAgent* a : agents_)
        if (a->crowdIndex_ >= 0) ReadBack(*a, dt);
}

void NavigationSystem::ReadBack(NavMeshAgent& a, float dt) {
    const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
    Transform& t = a.transform();
    if (a.updatePosition) {
        const Vector3 p = V(ag->npos) + vec3::up * a.baseOffset;
        if (glm::distance(p, t.position()) > 1e-6f) t.SetPosition(p);
        a.lastWritten_ = p;
    }
    if (a.updateRotation) {
        const Vector3 flat(ag->vel[0], 0, ag->vel[2]);
        if (glm::length(flat) > kTurnSpeed) {
            const Quaternion want = LookRotation(glm::normalize(flat), vec3::up);
            t.SetRotation(RotateTowards(t.rotation(), want, a.angularSpeed * dt));
        }
    }

    a.brakeSpeed_ = 1e30f;
    bool atEnd = false;
    float d = 0;
    if (a.hasDestination_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID) atEnd = DistanceToEnd(*ag, d);
    if (atEnd) {
        // The speed from which it can still stop at the stopping distance.
        a.brakeSpeed_ =
            std::sqrt(2.f * std::max(a.acceleration, 0.01f) * std::max(0.f, d - a.stoppingDistance));
    }
    a.arrived_ = atEnd && d <= a.stoppingDistance + kArriveSlack;
}

// ---- debug ----

void NavigationSystem::DrawDebug(DebugLines& lines) const {
    if (mesh_) DrawNavMesh(*mesh_, lines);
    NavMeshPath path;
    for (const NavMeshAgent* a : agents_)
        if (a->GetPath(path)) DrawPath(path, lines);
}

}  // namespace sky
