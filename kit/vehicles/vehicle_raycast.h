#pragma once
// Ray casts for wheels and doors. They look past one body (wheel rays start inside their own chassis, a
// door's ground probe may pass through its own car), and they measure boxes exactly: the world's ray test
// against a box converges iteratively, and on a ground box hundreds of metres wide it lands centimetres
// off, or misses, a different amount every step — springs fed that would shake a parked car.
#include "engine/core/ref.h"
#include "engine/physics/physics.h"

namespace sky {
class BoxCollider;
}

namespace sky::kit {

// Cast a ray ignoring triggers and every collider of `ignore`; fill `hit` with the nearest other hit.
bool RaycastIgnoring(const Vector3& origin, const Vector3& direction, float maxDistance, const Rigidbody* ignore,
                     RaycastHit& hit);

// Intersect a ray with one box collider exactly (slab test); `direction` must be unit length.
bool RaycastBox(const BoxCollider& box, const Vector3& origin, const Vector3& direction, float maxDistance,
                RaycastHit& hit);

// The ground probe of one wheel. It remembers the static box it stood on last and measures that box
// directly, asking the world only about the stretch of ray above it (so the big ground box is not
// ray-tested at all, while a kerb or a ramp on top of it still is).
class GroundProbe {
public:
    // Cast from `origin` along `direction`; the first `skip` metres lie inside the caster's own solid body
    // (nothing else can be there), so the world is asked only from there on.
    bool Cast(const Vector3& origin, const Vector3& direction, float maxDistance, float skip, const Rigidbody* ignore,
              RaycastHit& hit);

private:
    Ref<Collider> ground_;
};

}  // namespace sky::kit
