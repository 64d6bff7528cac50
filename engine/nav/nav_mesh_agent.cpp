/*
 * Passes a component's orders to the shared crowd and reads its state back. crowdIndex_ names the
 * agent's entry there; below zero it has none, and queries give a neutral answer such as zero
 * velocity or no path. Orders check that the system, the mesh and the entry exist before they
 * touch the crowd, while hasDestination_ decides whether the crowd's target state means anything
 * to callers. Path queries read the crowd's corridor at the moment of the call, so nothing about
 * the path is stored here.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>

#include <algorithm>
#include <limits>

#include "engine/core/engine.h"
#include "engine/nav/navigation_system.h"

namespace sky {
namespace {

// Sizes the stack buffers of GetPath; a path with more turns comes back only up to this many
// corners.
constexpr int kMaxPathCorners = 256;

NavigationSystem* System() {
    Engine* e = Engine::TryGet();
    return e ? e->FindSystem<NavigationSystem>() : nullptr;
}

}  // namespace

void NavMeshAgent::OnEnable() { NavigationSystem::Get().Register(*this); }

void NavMeshAgent::OnDisable() {
    if (NavigationSystem* s = System()) s->Unregister(*this);
    hasDestination_ = false;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    NavigationSystem* s = System();
    if (!s || !s->navMesh() || !isActiveAndEnabled()) return false;
    s->FollowTransform(*this);  // moved this frame, before the crowd noticed
    // The transform sits baseOffset above the surface, so take that off first: height 1.5 with an
    // offset of 0.5 is placed at 1.0.
    if (crowdIndex_ < 0 && !s->Place(*this, transform().position() - vec3::up * baseOffset)) return false;
    // RequestMove gets only the agent, so the target has to be in destination_ before the call. A
    // refusal puts both fields back.
    const Vector3 before = destination_;
    const bool had = hasDestination_;
    destination_ = target;
    if (s->RequestMove(*this)) {
        hasDestination_ = true;
        return true;
    }
    destination_ = before;
    hasDestination_ = had;
    return false;
}

Vector3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : transform().position(); }

void NavMeshAgent::ResetPath() {
    hasDestination_ = false;
    arrived_ = false;
    NavigationSystem* s = System();
    if (s && s->crowd_ && crowdIndex_ >= 0) s->crowd_->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    NavigationSystem* s = System();
    if (!s || !s->navMesh() || !isActiveAndEnabled()) return false;
    NavMeshHit hit;
    const Vector3& e = s->navMesh()->queryExtents;
    // SamplePosition takes one distance, not a box, so use the longest half extent: 4 m for the
    // default {2, 4, 2}. Failing here, before the removal below, leaves the agent where it was.
    if (!s->navMesh()->SamplePosition(position, std::max({e.x, e.y, e.z}), hit)) return false;
    s->RemoveFromCrowd(*this);
    hasDestination_ = false;
    return s->Place(*this, hit.position);
}

bool NavMeshAgent::pathPending() const {
    NavigationSystem* s = System();
    if (!s || !s->crowd_ || crowdIndex_ < 0 || !hasDestination_) return false;
    const unsigned char st = s->crowd_->getAgent(crowdIndex_)->targetState;
    return st == DT_CROWDAGENT_TARGET_REQUESTING || st == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           st == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Only the valid state counts, so this and pathPending are never both true; after a failed search
// both are false.
bool NavMeshAgent::hasPath() const {
    NavigationSystem* s = System();
    if (!s || !s->crowd_ || crowdIndex_ < 0 || !hasDestination_) return false;
    return s->crowd_->getAgent(crowdIndex_)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

NavMeshPathStatus NavMeshAgent::pathStatus() const {
    // hasPath has checked the system, the crowd and the index, so the chain below needs no tests
    // of its own.
    if (!hasPath()) return NavMeshPathStatus::Invalid;
    return System()->crowd_->getAgent(crowdIndex_)->partial ? NavMeshPathStatus::Partial
                                                            : NavMeshPathStatus::Complete;
}

bool NavMeshAgent::GetPath(NavMeshPath& path) const {
    path.Clear();
    if (!hasPath()) return false;
    NavigationSystem* s = System();
    dtCrowdAgent* ag = s->crowd_->getEditableAgent(crowdIndex_);
    float corners[kMaxPathCorners * 3];
    unsigned char flags[kMaxPathCorners];
    dtPolyRef polys[kMaxPathCorners];
    const int n = ag->corridor.findCorners(corners, flags, polys, kMaxPathCorners,
                                           s->navMesh()->detourQuery(), &s->navMesh()->filter());
    // One more than n, because the agent's own position goes in front as the start.
    path.corners.reserve(static_cast<size_t>(n) + 1);
    path.corners.emplace_back(ag->npos[0], ag->npos[1], ag->npos[2]);
    for (int i = 0; i < n; ++i)
        path.corners.emplace_back(corners[3 * static_cast<size_t>(i)],
                                  corners[3 * static_cast<size_t>(i) + 1],
                                  corners[3 * static_cast<size_t>(i) + 2]);
    path.status = ag->partial ? NavMeshPathStatus::Partial : NavMeshPathStatus::Complete;
    return true;
}

float NavMeshAgent::remainingDistance() const {
    // Infinity keeps a test such as "less than 1 m left" from passing before the path is known.
    if (pathPending()) return std::numeric_limits<float>::infinity();
    NavMeshPath path;
    return GetPath(path) ? path.Length() : 0.f;
}

Vector3 NavMeshAgent::velocity() const {
    NavigationSystem* s = System();
    if (!s || !s->crowd_ || crowdIndex_ < 0) return vec3::zero;
    const float* v = s->crowd_->getAgent(crowdIndex_)->vel;
    return {v[0], v[1], v[2]};
}

Vector3 NavMeshAgent::desiredVelocity() const {
    NavigationSystem* s = System();
    if (!s || !s->crowd_ || crowdIndex_ < 0) return vec3::zero;
    const float* v = s->crowd_->getAgent(crowdIndex_)->dvel;
    return {v[0], v[1], v[2]};
}

Vector3 NavMeshAgent::nextPosition() const {
    NavigationSystem* s = System();
    if (!s || !s->crowd_ || crowdIndex_ < 0) return transform().position();
    const float* p = s->crowd_->getAgent(crowdIndex_)->npos;
    // Adds back the offset that SetDestination takes off, so the result compares with the
    // transform's position.
    return Vector3(p[0], p[1], p[2]) + vec3::up * baseOffset;
}

}  // namespace sky
