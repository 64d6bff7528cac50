/*
 * Turns box, sphere, capsule and mesh settings into Bullet shapes and volumes for a given scale.
 * Setters store a cleaned value and then call ShapeChanged, so a collider in the world is rebuilt
 * from the new value. For the three solid shapes, CreateShape and Volume apply the same scaling,
 * which keeps the mass weighting in step with what collides. Centres are stored but not built into
 * the shapes.
 */
#include "engine/physics/colliders.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/physics/detail/physics_internals.h"

namespace sky {

using detail::ToBt;

namespace {

float MaxAbs(float a, float b) { return std::max(std::abs(a), std::abs(b)); }

}  // namespace

// ---- box ----

void BoxCollider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& s) {
    size_ = glm::abs(s);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const Vector3& scale) const {
    const Vector3 half = glm::abs(size_ * scale) * 0.5f;
    auto box = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet keeps the margin inside the box; a thin box needs a thinner one or it turns inside out.
    const float smallest = std::min({half.x, half.y, half.z});
    // Half extents of 0.5 keep the 0.04 cap; a smallest half extent of 0.1 gives 0.025.
    box->setMargin(std::min(0.04f, 0.25f * smallest));
    return box;
}

float BoxCollider::Volume(const Vector3& scale) const {
    const Vector3 s = glm::abs(size_ * scale);
    return s.x * s.y * s.z;
}

// ---- sphere ----

void SphereCollider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
    radius_ = std::abs(r);
    ShapeChanged();
}

// A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at scale (1, -3,
// 2) becomes 1.5.
static float SphereRadius(float radius, const Vector3& scale) {
    return radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const Vector3& scale) const {
    return std::make_unique<btSphereShape>(SphereRadius(radius_, scale));
}

float SphereCollider::Volume(const Vector3& scale) const {
    const float r = SphereRadius(radius_, scale);
    return 4.f / 3.f * kPi * r * r * r;
}

// ---- capsule ----

void CapsuleCollider::SetCenter(const Vector3& c) {
    center_ = c;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
    radius_ = std::abs(r);
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    height_ = std::abs(h);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    // The axis later indexes the scale vector, so it must stay within 0..2.
    direction_ = std::clamp(axis, 0, 2);
    ShapeChanged();
}

namespace {
struct CapsuleSize {
    float radius, cylinder;
};
// Height counts both caps, while Bullet wants only the cylinder between them. Radius 0.5 and
// height 2 along y at scale (2, 3, 1) give radius 1 and cylinder 6 - 2 = 4. A height below two
// radii leaves a plain ball.
CapsuleSize ScaledCapsule(float radius, float height, int axis, const Vector3& scale) {
    const float along = std::abs(scale[axis]);
    const float across = axis == 0   ? MaxAbs(scale.y, scale.z)
                         : axis == 1 ? MaxAbs(scale.x, scale.z)
                                     : MaxAbs(scale.x, scale.y);
    const float r = radius * across;
    return {r, std::max(0.f, height * along - 2.f * r)};
}
}  // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const Vector3& scale) const {
    const CapsuleSize s = ScaledCapsule(radius_, height_, direction_, scale);
    switch (direction_) {
        case kX:
            return std::make_unique<btCapsuleShapeX>(s.radius, s.cylinder);
        case kZ:
            return std::make_unique<btCapsuleShapeZ>(s.radius, s.cylinder);
        default:
            return std::make_unique<btCapsuleShape>(s.radius, s.cylinder);
    }
}

float CapsuleCollider::Volume(const Vector3& scale) const {
    const CapsuleSize s = ScaledCapsule(radius_, height_, direction_, scale);
    // The cylinder plus the two caps, which together make one full ball, with pi r^2 factored out.
    return kPi * s.radius * s.radius * (s.cylinder + 4.f / 3.f * s.radius);
}

// ---- mesh ----

void MeshCollider::SetMesh(std::shared_ptr<const PhysicsMesh> mesh) {
    // Keep the old mesh alive until the world let go of the shape built on it.
    std::shared_ptr<const PhysicsMesh> old = std::move(mesh_);
    mesh_ = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::SetTriangles(std::span<const Vector3> vertices, std::span<const uint32_t> indices) {
    SetMesh(std::make_shared<PhysicsMesh>(vertices, indices));
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const Vector3& scale) const {
    if (!mesh_ || !mesh_->bulletShape()) return nullptr;
    // The scaled shape refers to the mesh's own triangle shape without copying it, so mesh_ must
    // outlive it.
    return std::make_unique<btScaledBvhTriangleMeshShape>(mesh_->bulletShape(), ToBt(scale));
}

// A triangle surface adds no weight to a centre of mass.
float MeshCollider::Volume(const Vector3&) const { return 0; }

}  // namespace sky
