#pragma once
// The physics system: a Bullet discrete dynamics world stepped once per engine fixed step.
//
// A step runs:
//   1. Sync: re-filter pairs after a layer-matrix change, rebuild changed bodies, and push every
//      transform that a script moved (teleports, static colliders following their transform, layers).
//   2. Bullet's step.
//   3. Write-back: awake dynamic bodies (and kinematic bodies that were moved) set their transforms.
//   4. Events: this step's touching pairs are compared with the last step's; the differences become
//      trigger and collision enter/exit events, delivered after the step, never from inside the solver.
//
// Delivery: each event goes to every enabled component of the collider's object, then of its rigid
// body's object when that is another object, first for one side and then for the other. Events hold
// weak references and are re-checked before every call, so a handler may destroy, deactivate or disable
// anything: an object that is being destroyed or is inactive gets nothing more, and an event whose other
// collider left the world (disabled, deactivated, its component destroyed) is dropped.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "engine/physics/collision.h"
#include "engine/physics/layer_mask.h"

namespace sky {

class Collider;
class Rigidbody;
namespace detail {
struct PhysicsInternals;
struct BulletWorld;
struct ColliderSlot;
enum class WatchKind : uint8_t;
enum class ContactEventType : uint8_t;
struct Watch;
struct ContactPair;
struct ContactEvent;
}  // namespace detail

class PhysicsWorld final : public EngineSystem, private TransformObserver {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Return the running engine's world, creating it on first use.
    static PhysicsWorld& Get();
    // Return the running engine's world, or nullptr when none exists yet (or no engine runs).
    static PhysicsWorld* Find();

    // Engine hooks: one physics step per fixed step; Shutdown drops what is left.
    void FixedStep(float dt) override;
    void Shutdown() override;

    // Gravity for every body that uses it, m/s^2.
    const Vector3& gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);

    // Solver iterations per step (default 6, the usual game-engine setting; Bullet's own is 10). More
    // make stacks stiffer and cost time in proportion.
    int solverIterations() const;
    void SetSolverIterations(int n);

    // Push moved transforms and pending body changes into the world now (queries see them).
    void SyncTransforms();

    // Counters for tests, tools and benchmarks.
    size_t bodyCount() const { return bodies_.size(); }
    size_t colliderCount() const;
    // Return the number of collider pairs touching or overlapping after the last step.
    size_t touchingPairCount() const { return touchingCount_; }
    uint64_t stepCount() const { return stepCount_; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Physics;
    friend struct detail::PhysicsInternals;

    // The records are defined in detail/physics_world_state.h.
    using ColliderSlot = detail::ColliderSlot;
    using WatchKind = detail::WatchKind;
    using Watch = detail::Watch;
    using Pair = detail::ContactPair;
    using Event = detail::ContactEvent;
    using EventType = detail::ContactEventType;

    // Colliders (physics_world.cpp).
    void RegisterCollider(Collider* c);
    void UnregisterCollider(Collider* c);
    // Put a registered collider where it belongs now: a body's compound, a body's trigger, or static.
    void HomeCollider(Collider* c);
    void DetachCollider(Collider* c);
    void AddStandalone(Collider* c, Rigidbody* body);
    void RemoveStandalone(Collider* c);
    void RefreshStandalone(Collider* c);  // re-add so Bullet re-filters its pairs
    void RebuildShape(Collider* c);
    void PlaceStandalone(Collider* c);
    Rigidbody* FindBodyFor(const Collider& c) const;

    // Bodies (physics_bodies.cpp).
    void RegisterBody(Rigidbody* rb);
    void UnregisterBody(Rigidbody* rb);
    void AddMember(Rigidbody* rb, Collider* c);
    void RemoveMember(Rigidbody* rb, Collider* c);
    void RebuildBody(Rigidbody* rb);
    void RemoveBodyFromWorld(Rigidbody* rb);
    void AddBodyToWorld(Rigidbody* rb);
    void ApplyBodyMotionSettings(Rigidbody* rb);
    void TeleportBody(Rigidbody* rb);
    void UpdateMemberPose(Collider* c);
    void FlushDirtyBodies();

    // Watch list.
    int AddWatch(Transform& t, void* owner, WatchKind kind);
    void RemoveWatch(int index);
    void OnTransformChanged(Transform& t, void* tag) override;
    void SyncWatches();
    void WakeFlaggedNeighbours();
    // Re-filter after a layer matrix change: only objects on layers whose pairs changed go back into
    // Bullet (at least one side of every changed pair, the side with fewer objects).
    void RefilterChangedLayers();

    // Step phases (physics_events.cpp).
    void CapturePreStep();
    void WriteBack();
    void UpdatePairs();
    // Take a free pair record for two colliders, or nullptr when they cannot pair.
    Pair* NewPair(Collider* c0, Collider* c1, bool multi, uint32_t& index);
    void FreePair(uint32_t index);
    // Drop each exit that is answered by an enter of the same two colliders in the same step.
    void DropRestartedPairs();
    void EvaluatePair(uint32_t index);
    void QueueExit(const Pair& p);
    void BuildContacts(const Pair& p, Event& e);
    void DispatchEvents();
    void Deliver(const Event& e, bool sideA);
    bool SlotAlive(uint32_t slot, uint32_t uid) const;

    Vector3 gravity_{0, -9.81f, 0};
    std::unique_ptr<detail::BulletWorld> bullet_;

    std::vector<ColliderSlot> slots_;
    std::vector<uint32_t> freeSlots_;
    uint32_t nextUid_ = 1;
    int nextBodyUid_ = 1;
    std::vector<Rigidbody*> bodies_;
    std::vector<Rigidbody*> dirtyBodies_;
    std::vector<Watch> watches_;
    std::vector<int*> changed_;  // tags of the watches told of a change since the last sync
    std::vector<int*> syncing_;  // the ones the sync under way works through
    std::vector<Collider*> movingStatics_;
    std::vector<Collider*> orphans_;  // in the world but without a Bullet object until re-homed

    std::vector<Pair> pairs_;
    std::vector<uint32_t> freePairs_;
    std::unordered_map<uint64_t, uint32_t> multiPairs_;  // compound pairs by key
    size_t touchingCount_ = 0;
    std::vector<uint32_t> enters_;  // pairs that started touching this step
    std::vector<uint32_t> exits_;   // pairs that stopped
    std::vector<Event> events_;
    std::vector<ContactPoint> contacts_;

    uint64_t stepCount_ = 0;
    uint64_t scanCount_ = 0;       // manifold scans; a pair's seenStep is the scan that saw it
    int lastScanManifolds_ = -1;   // manifolds at the last scan
    bool lastScanFrozen_ = false;  // every manifold of the last scan had both objects asleep
    bool bodiesAtRest_ = false;    // no body was awake (or never sleeps) at the last write-back
    uint32_t layerVersion_ = 0;
    std::array<uint32_t, kLayerCount> filteredRows_{};  // the matrix the objects were filtered with
    bool wakePending_ = false;
    bool dispatching_ = false;
    bool shutDown_ = false;
};

}  // namespace sky
