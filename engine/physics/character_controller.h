#pragma once
// An upright capsule moved by scripts rather than by forces: Move(delta) sweeps it through the physics
// world, sliding along walls, stepping up ledges no higher than `stepOffset` and refusing to climb
// surfaces steeper than `slopeLimit`. It has no Bullet body of its own: other bodies do not push it and
// triggers do not see it. The capsule stands on the world's y axis whatever the transform's rotation.
//
// Sizes are metres in world space (the transform's scale is not applied). The capsule's centre is the
// transform's position plus `center`. Solid colliders on the same game object, and the colliders of its
// own rigid body, are not obstacles. Call from Update or FixedUpdate; queries see the world as Physics::
// queries do (see physics.h).
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace sky {

// Which sides of the capsule were blocked during the last Move.
enum class CollisionFlags : uint8_t { None = 0, Sides = 1, Above = 2, Below = 4 };
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr bool Has(CollisionFlags set, CollisionFlags f) {
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(f)) != 0;
}

class CharacterController final : public Component {
public:
    float radius = 0.5f;      // metres, > 0
    float height = 2.f;       // whole capsule, metres, at least 2 x radius
    Vector3 center{0, 0, 0};  // capsule centre from the transform's position
    float stepOffset = 0.3f;  // tallest ledge walked up, metres
    float slopeLimit = 45.f;  // steepest walkable surface, degrees from level
    float skinWidth = 0.08f;  // gap kept to every surface, metres; small against radius

    // Move by `delta` (world metres) as far as the world allows; return what blocked it.
    CollisionFlags Move(const Vector3& delta);
    // True after a Move whose downward part was stopped by a surface.
    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    // The distance actually travelled in the last Move over its frame time, m/s.
    Vector3 velocity() const { return velocity_; }

private:
    struct Hit;
    bool Sweep(const Vector3& from, const Vector3& dir, float length, Hit& hit) const;
    Vector3 Slide(Vector3 at, Vector3 motion, bool level, CollisionFlags& flags) const;
    Vector3 MoveFrom(const Vector3& at, const Vector3& delta, float step, CollisionFlags& flags,
                     bool& steepLanding) const;

    bool grounded_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_{0, 0, 0};
};

}  // namespace sky
