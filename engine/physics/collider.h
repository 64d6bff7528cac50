#pragma once
// Base of every collider. A collider takes part in physics while it is enabled and its object is active.
//
// Which body it belongs to: the nearest live Rigidbody on its own object or above it. A solid collider
// joins that body's compound shape; a trigger moves with the body but keeps its own volume (it never
// pushes anything). A collider with no Rigidbody above it is static: it follows its transform when a
// script moves it, but nothing moves it back. The shape is sized by the transform's lossy scale.
//
// Events: while a collider is in the world, its object's components get OnTriggerEnter/Exit or
// OnCollisionEnter/Exit, and so do the components of its rigid body's object (when that is another one).
// A collider that is disabled, deactivated or destroyed leaves silently: neither it nor the colliders it
// touched get an exit for that contact; a collider that comes back while overlapping enters again.
#include <cstdint>
#include <memory>

#include "engine/core/bounds.h"
#include "engine/core/object.h"

class btCollisionShape;
class btCollisionObject;

namespace sky {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct PhysicsInternals;
}

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    // The trigger flag: a trigger reports overlaps (OnTriggerEnter/Exit) and never pushes or is pushed.
    bool isTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool on);

    // Return the world bounding box as the physics world holds it; an empty box while not in the world.
    Bounds bounds() const;
    // Return the rigid body this collider moves with, or nullptr for a static collider.
    Rigidbody* attachedRigidbody() const { return body_; }
    // Return true while this collider takes part in physics.
    bool isInWorld() const { return slot_ >= 0; }

protected:
    // Return a new shape sized for `scale` (the transform's lossy scale), or nullptr when there is nothing
    // to collide with (an empty mesh).
    virtual std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const = 0;
    // Return the volume of the shape at `scale`, m^3; weights the automatic centre of mass.
    virtual float Volume(const Vector3& scale) const = 0;
    // Return the shape's centre in the transform's local space (before scale).
    virtual Vector3 localCenter() const { return vec3::zero; }
    // Return false for shapes that may not move with a rigid body (triangle meshes).
    virtual bool CanJoinBody() const { return true; }
    // Rebuild the shape after a setter changed it (no-op while not in the world).
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class Rigidbody;
    friend struct detail::PhysicsInternals;

    std::unique_ptr<btCollisionShape> shape_;
    std::unique_ptr<btCollisionObject> object_;  // own object: static colliders and triggers
    Rigidbody* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    Transform* lastParent_ = nullptr;  // hierarchy seen at the last homing, to notice re-parenting
    Transform* lastRoot_ = nullptr;
    Vector3 scale_{1, 1, 1};  // lossy scale the shape was built for
    // Placement in the body's frame while a member of its compound.
    Vector3 memberPosition_{0, 0, 0};
    Quaternion memberRotation_{1, 0, 0, 0};
    uint64_t movedStep_ = 0;  // last step a static collider was moved by its transform
    uint32_t uid_ = 0;        // fresh on every entry into the world; pairs key on it
    int slot_ = -1;           // index in the world's collider table
    int syncIndex_ = -1;      // index in the world's transform-watch list
    int childIndex_ = -1;     // index in the body's compound, -1 when not a member
    bool isTrigger_ = false;
    bool moving_ = false;  // a static object flagged kinematic while its transform moves it
    bool loggedStaticOnly_ = false;
};

}  // namespace sky
