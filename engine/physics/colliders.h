#pragma once
// The collider shapes: box, sphere, capsule and triangle mesh. Sizes are in the transform's local
// space, so they grow with its scale. Setters take effect at once, also while in the world.
#include <memory>
#include <span>

#include "engine/physics/collider.h"
#include "engine/physics/physics_mesh.h"

namespace sky {

class BoxCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    // Full edge lengths, metres; negative values count as positive.
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    float Volume(const Vector3& scale) const override;
    Vector3 localCenter() const override { return center_; }

private:
    Vector3 center_{0, 0, 0};
    Vector3 size_{1, 1, 1};
};

// The radius grows with the largest axis of the scale.
class SphereCollider final : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    float Volume(const Vector3& scale) const override;
    Vector3 localCenter() const override { return center_; }

private:
    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
};

// A capsule along one local axis. `height` is the full length including both caps; below 2 x radius it
// is a sphere. The height scales with its axis, the radius with the larger of the other two.
class CapsuleCollider final : public Collider {
public:
    enum Direction : int { kX = 0, kY = 1, kZ = 2 };

    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c);
    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    // The axis: 0 = X, 1 = Y (default), 2 = Z; other values are clamped.
    int direction() const { return direction_; }
    void SetDirection(int axis);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    float Volume(const Vector3& scale) const override;
    Vector3 localCenter() const override { return center_; }

private:
    Vector3 center_{0, 0, 0};
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = kY;
};

// A triangle mesh for level geometry. Static only: under a Rigidbody it still does not move with the
// body (it follows its transform like any static collider), and it logs once that it was left out.
class MeshCollider final : public Collider {
public:
    // Return the mesh, or nullptr when none is set.
    const std::shared_ptr<const PhysicsMesh>& sharedMesh() const { return mesh_; }
    // Use a mesh (several colliders may share one, and its tree).
    void SetMesh(std::shared_ptr<const PhysicsMesh> mesh);
    // Build a mesh of its own from vertices and three indices per triangle (see PhysicsMesh).
    void SetTriangles(std::span<const Vector3> vertices, std::span<const uint32_t> indices);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(const Vector3& scale) const override;
    float Volume(const Vector3& scale) const override;
    bool CanJoinBody() const override { return false; }

private:
    std::shared_ptr<const PhysicsMesh> mesh_;
};

}  // namespace sky
