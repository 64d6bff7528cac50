/*
 * Collects triangles and oriented boxes in world space as the raw input of a navmesh bake. The Add
 * calls may come in any order; each appends to the flat arrays, and a quad or mesh is broken down
 * into the same vertex and triangle appends. Triangles refer to vertices by index, so vertices
 * must be added before Bounds reads the triangles that use them.
 */
#include "engine/nav/nav_geometry.h"

#include <algorithm>
#include <array>

#include "engine/core/transform.h"

namespace sky {

int NavGeometry::AddVertex(const Vector3& v) {
    vertices.insert(vertices.end(), {v.x, v.y, v.z});
    return vertexCount() - 1;
}

void NavGeometry::AddTriangle(int a, int b, int c, NavArea area) {
    indices.insert(indices.end(), {a, b, c});
    areas.push_back(area);
}

void NavGeometry::AddMesh(std::span<const Vector3> meshVertices, std::span<const int> meshIndices,
                          const Matrix4& toWorld, NavArea area, bool flipWinding) {
    // Mesh indices count from 0, so they are shifted by the vertices already present: with 4
    // stored, mesh index 2 becomes 6.
    const int base = vertexCount();
    const int n = static_cast<int>(meshVertices.size());
    vertices.reserve(vertices.size() + meshVertices.size() * 3);
    for (const Vector3& v : meshVertices) AddVertex(Vector3(toWorld * Vector4(v, 1.f)));
    for (size_t i = 0; i + 2 < meshIndices.size(); i += 3) {
        const int a = meshIndices[i], b = meshIndices[i + 1], c = meshIndices[i + 2];
        // Checked before the shift, since a negative index plus the base could land on another
        // mesh's vertex.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        if (flipWinding)
            AddTriangle(base + a, base + c, base + b, area);
        else
            AddTriangle(base + a, base + b, base + c, area);
    }
}

void NavGeometry::AddQuad(const Vector3& center, const Vector2& size, NavArea area) {
    const float hx = size.x * 0.5f, hz = size.y * 0.5f;
    // For size (2, 2), b - a is (0, 0, 2) and c - a is (2, 0, 2), whose cross product is (0, 4,
    // 0).
    const int a = AddVertex(center + Vector3(-hx, 0, -hz));
    const int b = AddVertex(center + Vector3(-hx, 0, hz));
    const int c = AddVertex(center + Vector3(hx, 0, hz));
    const int d = AddVertex(center + Vector3(hx, 0, -hz));
    // cross(b - a, c - a) points up for this order.
    AddTriangle(a, b, c, area);
    AddTriangle(a, c, d, area);
}

void NavGeometry::AddBox(const Vector3& center, const Quaternion& rotation, const Vector3& size,
                         NavArea area) {
    // A negative size gives the same box as a positive one, and normalising keeps the rotation
    // from stretching the corners.
    boxes.push_back({center, glm::normalize(rotation), glm::abs(size) * 0.5f, area});
}

void NavGeometry::AddBox(const Transform& transform, const Vector3& localCenter, const Vector3& localSize,
                         NavArea area) {
    // A box stays a box under a rotation and a scale along its own axes (what colliders allow).
    const Vector3 scale = transform.lossyScale();
    AddBox(transform.TransformPoint(localCenter), transform.rotation(), localSize * glm::abs(scale), area);
}

// X varies fastest, then Z, then Y, so corner 5 is (+x, +y, -z).
std::array<Vector3, 8> BoxCorners(const NavBox& box) {
    std::array<Vector3, 8> out;
    const Vector3& h = box.halfExtents;
    int i = 0;
    for (float y : {-h.y, h.y})
        for (float z : {-h.z, h.z})
            for (float x : {-h.x, h.x})
                out[static_cast<size_t>(i++)] = box.center + box.rotation * Vector3(x, y, z);
    return out;
}

// Vertices used by no triangle do not count. When it returns false, min and max hold the inverted
// start values and must not be used.
bool NavGeometry::Bounds(Vector3& min, Vector3& max) const {
    bool any = false;
    min = Vector3(1e30f);
    max = Vector3(-1e30f);
    for (size_t t = 0; t < areas.size(); ++t) {
        for (int k = 0; k < 3; ++k) {
            const size_t vi = static_cast<size_t>(indices[t * 3 + static_cast<size_t>(k)]) * 3;
            const Vector3 v(vertices[vi], vertices[vi + 1], vertices[vi + 2]);
            min = glm::min(min, v);
            max = glm::max(max, v);
        }
        any = true;
    }
    for (const NavBox& b : boxes) {
        for (const Vector3& c : BoxCorners(b)) {
            min = glm::min(min, c);
            max = glm::max(max, c);
        }
        any = true;
    }
    return any;
}

void NavGeometry::Clear() {
    vertices.clear();
    indices.clear();
    areas.clear();
    boxes.clear();
}

}  // namespace sky
