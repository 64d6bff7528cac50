#pragma once
// The records PhysicsWorld keeps, for the physics sources only: collider slots, the transforms it
// watches, contact pairs with their events, and the Bullet world it steps.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>

#include "engine/core/ref.h"
#include "engine/physics/collider.h"
#include "engine/physics/detail/physics_internals.h"

namespace sky::detail {

struct ColliderSlot {
    Collider* collider = nullptr;
    uint32_t uid = 0;
    bool wakeNeighbours = false;  // its Bullet object left or moved: wake the bodies it touched
};

enum class WatchKind : uint8_t { Body, Standalone, Member };

// A transform whose changes must reach Bullet. The transform reports its changes (PhysicsWorld observes
// it), so a step looks only at the watches that were told of one.
struct Watch {
    Transform* transform;
    GameObject* object;
    void* owner;  // Rigidbody* for Body, Collider* otherwise
    uint32_t changeCount;
    int layer;
    WatchKind kind;
    bool pending;  // listed in the world's changed watches
};

// Two colliders that Bullet holds a contact manifold for. Records persist across steps: a manifold
// between single-collider objects names its record in its companion ids, a compound's pairs are found
// by key.
struct ContactPair {
    uint64_t key;                          // collider uids, lower first
    uint64_t seenStep;                     // the manifold scan that last saw it
    const btPersistentManifold* manifold;  // as last seen; valid only during the step that saw it
    uint32_t slotA, slotB;
    uint32_t generation;         // bumped when the record is freed
    uint32_t points;             // this step's contact points
    float minDistance, impulse;  // this step's
    bool inUse, touching, trigger, multi, frozen;
    bool aIsBody0;  // collider A is on the manifold's first object
};

enum class ContactEventType : uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

// An enter or exit found in a step, delivered after it.
struct ContactEvent {
    Ref<Collider> a, b;
    Vector3 impulseOnA{0, 0, 0};
    Vector3 velocityBMinusA{0, 0, 0};
    uint32_t contactBegin = 0, contactCount = 0;  // A's view; B's view follows it in the buffer
    ContactEventType type = ContactEventType::TriggerEnter;
};

// Bullet's world and what it is made of. Members go in reverse order: the world before its parts.
struct BulletWorld {
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btBroadphaseInterface> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<PairFilter> filter;
};

}  // namespace sky::detail
