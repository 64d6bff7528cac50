/*
 * Connects a rigid body component to its Bullet body. Setters store the value in the component
 * first and, once a Bullet body exists, forward the simple ones to it directly. Mass, kinematic
 * and centre of mass changes instead go through MarkDirty, which queues the body for a rebuild by
 * the world. Pose and force calls run that rebuild early through EnsureBuilt, so they must do so
 * before reading inWorld_ or touching body_. MovePosition and MoveRotation on a registered body
 * just leave a request for the step.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/detail/physics_internals.h"

namespace sky {

using detail::FromBt;
using detail::ToBt;

namespace {
// Must stay above zero, because Bullet treats a body of zero mass as static.
constexpr float kMinMass = 1e-4f;
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
    if (registered_ && world_) world_->UnregisterBody(this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().RegisterBody(this); }

// Uses the stored world, not Get(), which could create a world during teardown.
void Rigidbody::OnDisable() {
    if (world_) world_->UnregisterBody(this);
}

// The flag keeps a body from being queued twice by several changes in a row. An unregistered body
// is not queued; its fields simply hold the new values.
void Rigidbody::MarkDirty() {
    if (!registered_ || dirty_) return;
    dirty_ = true;
    world_->dirtyBodies_.push_back(this);
}

// Const so that getters can trigger a pending rebuild, and a value read right after a setter is
// current.
void Rigidbody::EnsureBuilt() const {
    if (dirty_) world_->RebuildBody(const_cast<Rigidbody*>(this));
}

// Callers dereference body_ without a check after a true result. inWorld_ is read last because the
// rebuild may change it.
bool Rigidbody::IsDynamicInWorld() const {
    if (!registered_ || isKinematic_) return false;
    EnsureBuilt();
    return inWorld_;
}

// ---- settings ----

void Rigidbody::SetMass(float kg) {
    // NaN and infinity become 1, while -5 becomes 1e-4.
    const float m = std::isfinite(kg) ? std::max(kg, kMinMass) : 1.f;
    if (m == mass_) return;
    mass_ = m;
    MarkDirty();
}

void Rigidbody::SetIsKinematic(bool on) {
    if (on == isKinematic_) return;
    isKinematic_ = on;
    if (body_) {
        // Neither kind inherits the other's motion: a freed body starts at rest.
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
    }
    MarkDirty();
}

void Rigidbody::SetUseGravity(bool on) {
    if (on == useGravity_) return;
    useGravity_ = on;
    if (!body_) return;
    world_->ApplyBodyMotionSettings(this);
    // Bullet does not integrate sleeping bodies, so without this a body asleep in mid-air would
    // not start to fall.
    if (!isKinematic_) body_->activate(true);
}

void Rigidbody::SetDrag(float d) {
    // With 0 as the first argument, std::max also turns NaN into 0.
    drag_ = std::max(0.f, d);
    if (body_) world_->ApplyBodyMotionSettings(this);
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = std::max(0.f, d);
    if (body_) world_->ApplyBodyMotionSettings(this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (body_) world_->ApplyBodyMotionSettings(this);
}

void Rigidbody::SetSleepThreshold(float e) {
    sleepThreshold_ = std::max(0.f, e);
    if (body_) world_->ApplyBodyMotionSettings(this);
}

// ---- velocities ----

Vector3 Rigidbody::velocity() const { return body_ ? FromBt(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(const Vector3& v) {
    velocity_ = v;
    if (!body_ || isKinematic_) return;
    // The factor removes blocked axes: (3, 4, 0) with a factor of (1, 0, 1) gives (3, 0, 0).
    body_->setLinearVelocity(ToBt(v) * body_->getLinearFactor());
    body_->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return body_ ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    if (!body_ || isKinematic_) return;
    body_->setAngularVelocity(ToBt(w) * body_->getAngularFactor());
    body_->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    // Turning at (0, 2, 0), a point 3 m along x from the centre adds (0, 0, -6).
    return velocity() + glm::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

// ---- mass distribution ----

Vector3 Rigidbody::centerOfMass() const {
    if (registered_) EnsureBuilt();
    return centerOfMass_;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    MarkDirty();
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    MarkDirty();
}

Vector3 Rigidbody::worldCenterOfMass() const {
    if (registered_) EnsureBuilt();
    if (inWorld_) return FromBt(body_->getCenterOfMassPosition());
    return transform().position() + transform().rotation() * centerOfMass_;
}

Vector3 Rigidbody::inertiaTensor() const {
    if (registered_) EnsureBuilt();
    return inertia_;
}

// ---- pose ----

Vector3 Rigidbody::position() const {
    if (registered_) EnsureBuilt();
    if (!inWorld_) return transform().position();
    const btTransform& x = body_->getWorldTransform();
    // Bullet's origin is the centre of mass, so the rotated offset is taken off. With offset (0,
    // 1, 0), a 90 degree turn about z and an origin of (5, 2, 0), the result is (6, 2, 0).
    return FromBt(x.getOrigin()) - FromBt(x.getRotation()) * centerOfMass_;
}

Quaternion Rigidbody::rotation() const {
    if (registered_) EnsureBuilt();
    if (!inWorld_) return transform().rotation();
    return FromBt(body_->getWorldTransform().getRotation());
}

void Rigidbody::MovePosition(const Vector3& p) {
    if (!registered_) {
        transform().SetPosition(p);
        return;
    }
    // Recorded, not applied: position() does not change yet, and a later call before the step
    // replaces this one.
    movePosition_ = p;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
    if (!registered_) {
        transform().SetRotation(q);
        return;
    }
    // glm turns a zero quaternion into the identity here.
    moveRotation_ = glm::normalize(q);
    hasMoveRotation_ = true;
}

// ---- forces ----

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!IsDynamicInWorld()) return;
    btRigidBody& b = *body_;
    const btVector3 f = ToBt(force);
    // For 10 along x, a mass of 2 and a 0.02 s step: Force adds 0.1 m/s, Acceleration 0.2 m/s,
    // Impulse 5 m/s at once and VelocityChange 10 m/s at once.
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            b.applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Setting a velocity bypasses the linear factor that Bullet applies to forces and
            // impulses, so it is multiplied in here.
            b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!IsDynamicInWorld()) return;
    btRigidBody& b = *body_;
    const btVector3 t = ToBt(torque);
    // World inertia times an angular acceleration gives the torque that produces it.
    auto inertiaTimes = [&b](const btVector3& v) {
        const btMatrix3x3& r = b.getWorldTransform().getBasis();
        const btVector3 inv = b.getInvInertiaDiagLocal();
        // An inverse of 0 marks an axis that cannot turn; it yields no torque instead of a
        // division by zero.
        const btVector3 diag(inv.x() > 0 ? 1 / inv.x() : 0, inv.y() > 0 ? 1 / inv.y() : 0,
                             inv.z() > 0 ? 1 / inv.z() : 0);
        // Rotates into the body's axes, where inertia is diagonal, scales there and rotates back.
        return r * ((r.transpose() * v) * diag);
    };
    switch (mode) {
        case ForceMode::Force:
            b.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            b.applyTorque(inertiaTimes(t));
            break;
        case ForceMode::Impulse:
            b.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (!IsDynamicInWorld()) return;
    btRigidBody& b = *body_;
    // Bullet expects the lever arm from the centre of mass in world axes, not the point itself.
    const btVector3 rel = ToBt(position) - b.getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b.applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            b.applyForce(f * mass_, rel);
            break;
        case ForceMode::Impulse:
            b.applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            // Dividing by the mass again, Bullet gives the centre exactly f of velocity; the spin
            // still depends on the inertia.
            b.applyImpulse(f * mass_, rel);
            break;
    }
    b.activate(true);
}

// ---- sleep ----

bool Rigidbody::IsSleeping() const {
    return registered_ && body_ && body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (registered_ && body_ && !isKinematic_) body_->activate(true);
}

void Rigidbody::Sleep() {
    if (!IsDynamicInWorld()) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    // Bullet ignores this state change for a body set to DISABLE_DEACTIVATION, which then just
    // loses its velocity.
    body_->setActivationState(ISLAND_SLEEPING);
}

}  // namespace sky
