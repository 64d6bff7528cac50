/*
 * Keeps a mesh's derived data in step with its editable arrays. Callers fill the arrays and then
 * call Apply, which completes missing attributes, refreshes the bounds and raises the version that
 * caches compare. After that, vertices may be changed in place and announced through
 * ApplyVertices, as long as their count stays the same.
 */
#include "engine/render/mesh.h"

#include <atomic>

#include "engine/core/assert.h"

namespace sky {
namespace {
// Ids only order batches and key GPU caches, so they never need resetting between tests.
std::atomic<uint32_t> gNextMeshId{1};
}  // namespace

Mesh::Mesh() : id_(gNextMeshId++) {}
Mesh::Mesh(std::string meshName) : name(std::move(meshName)), id_(gNextMeshId++) {}

void Mesh::Apply() {
    const size_t n = positions.size();
    if (normals.size() != n) RecalculateNormals();
    if (uvs.size() != n) uvs.resize(n, Vector2(0, 0));
    if (colors.size() != n) colors.resize(n, Color::White());
    RecalculateBounds();
    // Both versions meet here; ApplyVertices raises only version_, which tells moved vertices from
    // a change of shape.
    shapeVersion_ = ++version_;
    shapeVertices_ = n;
}

void Mesh::ApplyVertices(const Bounds& vertexBounds) {
    const size_t n = positions.size();
    SKY_ASSERT(n == shapeVertices_ && normals.size() == n && uvs.size() == n && colors.size() == n,
               "the vertex count changed since Apply");
    bounds_ = vertexBounds;
    ++version_;
}

// The cross product is left unnormalised: its length is twice the triangle's area, which gives
// large faces more weight. Triangles with an index out of range are skipped.
void Mesh::RecalculateNormals() {
    normals.assign(positions.size(), Vector3(0, 0, 0));
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= positions.size() || b >= positions.size() || c >= positions.size()) continue;
        // Clockwise front faces in a left-handed world: (b - a) x (c - a) points out of the front.
        const Vector3 n = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (Vector3& n : normals) {
        const Vector3 u = Normalized(n);
        // Unused vertices and cancelled sums have no direction, so they get up instead.
        n = u == vec3::zero ? vec3::up : u;
    }
}

void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds_ = Bounds();
        return;
    }
    Vector3 lo = positions[0], hi = positions[0];
    for (const Vector3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

bool Mesh::IsValid() const {
    const size_t n = positions.size();
    if (normals.size() != n || uvs.size() != n || colors.size() != n || indices.size() % 3 != 0) return false;
    for (uint32_t i : indices)
        if (i >= n) return false;
    return true;
}

}  // namespace sky
