#pragma once
// Triangle data for mesh colliders, with its bounding-volume tree built once. Immutable after
// construction, so any number of MeshColliders can share one.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/bounds.h"
#include "engine/core/math.h"

class btBvhTriangleMeshShape;
class btTriangleIndexVertexArray;

namespace sky {

class PhysicsMesh {
public:
    // Copy the vertices and the triangles (three indices each). Triangles with an index out of range,
    // and a trailing partial triangle, are dropped with a log line.
    PhysicsMesh(std::span<const Vector3> vertices, std::span<const uint32_t> indices);
    ~PhysicsMesh();
    PhysicsMesh(const PhysicsMesh&) = delete;
    PhysicsMesh& operator=(const PhysicsMesh&) = delete;

    size_t vertexCount() const { return vertices_.size(); }
    size_t triangleCount() const { return indices_.size() / 3; }
    // Return the bounds of the kept triangles in mesh space.
    const Bounds& bounds() const { return bounds_; }
    // Return the unscaled Bullet shape, or nullptr for a mesh without triangles. Internal to physics.
    btBvhTriangleMeshShape* bulletShape() const { return shape_.get(); }

private:
    std::vector<Vector3> vertices_;
    std::vector<int> indices_;
    Bounds bounds_;
    std::unique_ptr<btTriangleIndexVertexArray> array_;
    std::unique_ptr<btBvhTriangleMeshShape> shape_;
};

}  // namespace sky
