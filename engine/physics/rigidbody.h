#pragma once
// A rigid body moved by the physics world. Its colliders are the solid colliders on its object and on
// descendants that have no Rigidbody of their own; together they form one compound shape.
//
// Dynamic bodies are moved by the solver and write their pose back to the transform after every step.
// Kinematic bodies are moved by MovePosition/MoveRotation (pushing dynamic bodies on the way) or by
// their transform; forces do not act on them. A script that sets the transform of either kind
// teleports the body there before the next step (velocity is kept for dynamic bodies).
//
// Units: metres, seconds, kilograms; angular velocity in radians per second, world axes.
// While the body is not in the world (disabled or inactive) setters keep their values for later and
// forces are dropped; a body that leaves the world stops (it comes back at rest).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/object.h"

class btRigidBody;
class btCollisionShape;

namespace sky {

class Collider;
class PhysicsWorld;
namespace detail {
struct PhysicsInternals;
}

enum class ForceMode : uint8_t {
    Force,           // N, applied over the step; mass matters
    Acceleration,    // m/s^2 over the step; mass ignored
    Impulse,         // N*s, at once; mass matters
    VelocityChange,  // m/s, at once; mass ignored
};

// Axes the solver may not move or turn the body along (world axes). A teleport still moves it.
enum class RigidbodyConstraints : uint8_t {
    None = 0,
    FreezePositionX = 1 << 1,
    FreezePositionY = 1 << 2,
    FreezePositionZ = 1 << 3,
    FreezeRotationX = 1 << 4,
    FreezeRotationY = 1 << 5,
    FreezeRotationZ = 1 << 6,
    FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
    FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr bool HasAny(RigidbodyConstraints set, RigidbodyConstraints bits) {
    return (static_cast<uint8_t>(set) & static_cast<uint8_t>(bits)) != 0;
}

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    // Mass in kilograms (default 1; values below 1e-4 are raised to it).
    float mass() const { return mass_; }
    void SetMass(float kg);
    // Kinematic bodies ignore forces, gravity and contacts; switching back makes it physical again.
    bool isKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    // Linear drag: the velocity loses drag x step of itself every step (default 0).
    float drag() const { return drag_; }
    void SetDrag(float d);
    // Angular drag, the same for the turning speed (default 0.05).
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    RigidbodyConstraints constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints c);
    // Mass-normalised kinetic energy below which the body may fall asleep (default 0.005; 0 never sleeps).
    float sleepThreshold() const { return sleepThreshold_; }
    void SetSleepThreshold(float e);

    // Velocity of the centre of mass, m/s. Setting it wakes the body; kinematic bodies ignore it.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);
    // Return the world velocity of the body's material at a world point.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;

    // Centre of mass relative to the transform's position, along its local axes, metres. Computed from the
    // colliders (by volume) until set; ResetCenterOfMass goes back to the computed one.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& local);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Return the diagonal of the inertia tensor along the local axes, kg*m^2.
    Vector3 inertiaTensor() const;

    // The body's pose as the physics world holds it (the transform's origin and rotation).
    Vector3 position() const;
    Quaternion rotation() const;
    // Move to a pose during the next step: kinematic bodies sweep there and push what they meet,
    // dynamic bodies are placed there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    // Forces and torques in world axes; the relative forms take the body's local axes. Dynamic only.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    // Apply a force at a world point (adds the torque about the centre of mass).
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    // Put the body to sleep now; it wakes when touched, pushed or moved.
    void Sleep();

    // Return true while the body takes part in physics.
    bool isInWorld() const { return registered_; }
    // Return the solid colliders of the compound, in compound order.
    const std::vector<Collider*>& colliders() const { return members_; }

private:
    void OnEnable() override;
    void OnDisable() override;
    friend class PhysicsWorld;
    friend class Collider;
    friend struct detail::PhysicsInternals;

    // Bring the Bullet body up to date with members and settings when something changed.
    void EnsureBuilt() const;
    void MarkDirty();
    bool IsDynamicInWorld() const;

    std::unique_ptr<btRigidBody> body_;
    std::unique_ptr<btCollisionShape> compound_;  // the compound when the body needs one
    std::vector<Collider*> members_;              // solid colliders, compound order
    std::vector<Collider*> triggers_;             // triggers that move with this body
    PhysicsWorld* world_ = nullptr;
    Vector3 velocity_{0, 0, 0}, angularVelocity_{0, 0, 0};  // held while not in the world
    Vector3 centerOfMass_{0, 0, 0};
    Vector3 inertia_{1, 1, 1};
    Vector3 scale_{1, 1, 1};
    Vector3 movePosition_{0, 0, 0};
    Quaternion moveRotation_{1, 0, 0, 0};
    Vector3 preStepVelocity_{0, 0, 0};
    float mass_ = 1, drag_ = 0, angularDrag_ = 0.05f, sleepThreshold_ = 0.005f;
    int syncIndex_ = -1;
    int bodyIndex_ = -1;  // index in the world's body list
    int bodyUid_ = 0;     // tells bodies apart in the pair filter
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    bool isKinematic_ = false, useGravity_ = true, customCenterOfMass_ = false;
    bool registered_ = false, inWorld_ = false, dirty_ = false, directShape_ = false;
    bool hasMovePosition_ = false, hasMoveRotation_ = false, movedThisStep_ = false;
};

}  // namespace sky
