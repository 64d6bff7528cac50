/*
 * Copies a triangle list, keeps the whole triangles whose indices are in range, and builds
 * Bullet's static mesh shape over those copies. The shape reads through the index-vertex array,
 * which points into both vectors, so neither vector may be resized once the constructor has built
 * them.
 */
#include "engine/physics/physics_mesh.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/log.h"

namespace sky {

static_assert(sizeof(Vector3) == 3 * sizeof(btScalar), "Bullet reads the vertices in place");

PhysicsMesh::PhysicsMesh(std::span<const Vector3> vertices, std::span<const uint32_t> indices)
    : vertices_(vertices.begin(), vertices.end()) {
    // Seven indices make two triangles and a leftover, so dropped starts at 1 and six ints are
    // reserved.
    size_t dropped = indices.size() % 3 ? 1 : 0;
    indices_.reserve(indices.size() - indices.size() % 3);
    bool first = true;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) {
            ++dropped;
            continue;
        }
        for (uint32_t v : {a, b, c}) {
            indices_.push_back(static_cast<int>(v));
            // Only kept triangles reach this, so unused vertices never widen the box.
            if (first)
                bounds_ = Bounds(vertices_[v], vec3::zero);
            else
                bounds_.Encapsulate(vertices_[v]);
            first = false;
        }
    }
    if (dropped) Log("PhysicsMesh: dropped ", dropped, " triangle(s) with bad indices");
    if (indices_.empty()) return;
    array_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(triangleCount()), indices_.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices_.size()), reinterpret_cast<btScalar*>(vertices_.data()),
        static_cast<int>(sizeof(Vector3)));
    shape_ = std::make_unique<btBvhTriangleMeshShape>(array_.get(), true, true);
}

// Defined here because the unique_ptr members need complete Bullet types to delete.
PhysicsMesh::~PhysicsMesh() = default;

}  // namespace sky
