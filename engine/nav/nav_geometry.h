#pragma once
// Walkable geometry handed to the navmesh builder: triangles with an area per triangle, and solid
// boxes. World units (metres), Y up.
//
// Triangles are surfaces: one whose normal, cross(b - a, c - a), points up within the agent's maximum
// slope is walkable; any other blocks what it touches. Boxes are solid volumes: their top face is
// walkable (when it is flat enough) and their sides are obstacles; the ground under a box is filled,
// so a building never gets a hidden floor inside it.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace sky {

class Transform;

// Area ids carried by triangles and navmesh polygons, 0..63. 0 is never walked on; the rest walk at the
// cost set on the navmesh (1 by default).
using NavArea = uint8_t;
inline constexpr NavArea kNavAreaNotWalkable = 0;
inline constexpr NavArea kNavAreaWalkable = 1;
inline constexpr int kNavAreaCount = 64;

// A set of areas an agent may walk on: bit i for area i below 15, bit 15 for every area from 15 up
// (the navmesh's polygons carry 16 flag bits).
using NavAreaMask = uint16_t;
inline constexpr NavAreaMask kNavAllAreas = 0xffff;
// Return the mask bit of an area (0 for the unwalkable area 0).
constexpr NavAreaMask NavAreaBit(NavArea area) {
    return area == kNavAreaNotWalkable ? 0 : static_cast<NavAreaMask>(1u << (area < 15 ? area : 15));
}

// An oriented solid box.
struct NavBox {
    Vector3 center;
    Quaternion rotation{1, 0, 0, 0};
    Vector3 halfExtents;
    NavArea area = kNavAreaWalkable;  // area of its top face
};

struct NavGeometry {
    std::vector<float> vertices;  // x, y, z per vertex
    std::vector<int> indices;     // three vertex indices per triangle
    std::vector<NavArea> areas;   // one per triangle
    std::vector<NavBox> boxes;

    // Append a vertex and return its index.
    int AddVertex(const Vector3& v);
    // Append a triangle of existing vertices.
    void AddTriangle(int a, int b, int c, NavArea area = kNavAreaWalkable);
    // Append a mesh placed by `toWorld`. `indices` holds three entries per triangle; indices that are out
    // of range drop their triangle. flipWinding swaps the triangles' facing (for meshes wound the other way).
    void AddMesh(std::span<const Vector3> meshVertices, std::span<const int> meshIndices,
                 const Matrix4& toWorld, NavArea area = kNavAreaWalkable, bool flipWinding = false);
    // Append a flat rectangle facing up, centred at `center`, `size` long on X and Z.
    void AddQuad(const Vector3& center, const Vector2& size, NavArea area = kNavAreaWalkable);
    // Append a solid box of `size` at `center`, turned by `rotation`.
    void AddBox(const Vector3& center, const Quaternion& rotation, const Vector3& size,
                NavArea area = kNavAreaWalkable);
    // Append a box in a transform's space (a box collider's centre and size): its world placement
    // includes the transform's scale.
    void AddBox(const Transform& transform, const Vector3& localCenter, const Vector3& localSize,
                NavArea area = kNavAreaWalkable);

    int vertexCount() const { return static_cast<int>(vertices.size() / 3); }
    int triangleCount() const { return static_cast<int>(areas.size()); }
    bool empty() const { return areas.empty() && boxes.empty(); }
    // Return the bounds of every triangle and box; false when there is nothing.
    bool Bounds(Vector3& min, Vector3& max) const;
    void Clear();
};

// Return the world-space corners of a box, bottom four first.
std::array<Vector3, 8> BoxCorners(const NavBox& box);

}  // namespace sky
