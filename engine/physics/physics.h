#pragma once
// World queries and global physics settings for game code: ray, line and sphere casts, sphere
// overlaps, gravity and the layer matrix. Every query works on the running engine's PhysicsWorld and
// answers "nothing hit" when there is none.
//
// Queries see the world as of the last physics step, plus colliders added or changed since (they enter
// the world with their transform at that moment). A transform moved by a script after the last step
// reaches the world at the next step, or at SyncTransforms(); autoSyncTransforms makes every query sync.
//
// Casts against box, sphere and capsule colliders are exact (closed form, also as parts of a rigid body),
// however large the collider; triangle meshes use Bullet's triangle test. A ray or swept sphere that
// starts inside a collider does not report that collider (it may still hit others). Every cast can
// look past one rigid body: `ignore` skips all colliders that move with it, triggers included.
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace sky {

class Collider;
class Rigidbody;
class Transform;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction : uint8_t { UseGlobal, Ignore, Collide };

struct RaycastHit {
    Vector3 point{0, 0, 0};   // world position of the hit
    Vector3 normal{0, 0, 0};  // surface normal at the hit, unit
    float distance = 0;       // from the ray's origin, metres
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's rigid body, or nullptr
    Transform* transform = nullptr;  // the rigid body's transform when there is one, else the collider's
    int triangleIndex = -1;          // the mesh triangle hit, for mesh colliders
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr uint32_t kAllLayers = ~0u;
    static constexpr uint32_t kIgnoreRaycastLayer = 1u << 2;
    static constexpr uint32_t kDefaultRaycastLayers = ~kIgnoreRaycastLayer;
    // Rays longer than this are cut to it (the solver's world is not infinite).
    static constexpr float kMaxRayLength = 100000.f;

    // Cast a ray; on a hit fill `hit` with the closest one. `direction` need not be unit; zero hits nothing.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                        const Rigidbody* ignore = nullptr);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                        const Rigidbody* ignore = nullptr);
    // Return true when something lies on the segment from start to end; `hit` is the one nearest start.
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                         const Rigidbody* ignore = nullptr);
    static bool Linecast(const Vector3& start, const Vector3& end, uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                         const Rigidbody* ignore = nullptr);
    // Return every collider the ray passes through (one hit each), nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
        uint32_t layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
        const Rigidbody* ignore = nullptr);
    // Sweep a sphere of `radius` from origin along direction; fill `hit` with the first contact: `point`
    // is where the sphere touches the collider, `distance` how far the sphere travelled. A sphere that
    // starts overlapping a collider does not report it.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal,
                           const Rigidbody* ignore = nullptr);
    // Return the colliders touching or inside the sphere, each once, in no particular order.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, uint32_t layerMask = kAllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Write up to results.size() colliders touching the sphere into `results`; return how many were written.
    static int OverlapSphereNonAlloc(const Vector3& center, float radius, std::span<Collider*> results,
                                     uint32_t layerMask = kAllLayers,
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Return true when any collider touches the sphere.
    static bool CheckSphere(const Vector3& center, float radius, uint32_t layerMask = kAllLayers,
                            QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // Gravity of the running world, m/s^2 (default (0, -9.81, 0)).
    static Vector3 gravity();
    static void SetGravity(const Vector3& g);

    // The layer matrix (see LayerMatrix): set whether two layers collide.
    static void LayerCollision(int a, int b, bool collide);
    static void IgnoreLayerCollision(int a, int b, bool ignore = true);
    static bool GetIgnoreLayerCollision(int a, int b);

    // Whether queries report triggers when asked with UseGlobal (default true). Process-wide.
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);
    // Whether every query first syncs moved transforms (default false). Process-wide.
    static bool autoSyncTransforms();
    static void SetAutoSyncTransforms(bool on);
    // Push every transform moved since the last step into the world now.
    static void SyncTransforms();
};

}  // namespace sky
