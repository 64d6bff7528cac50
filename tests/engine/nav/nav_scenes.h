#pragma once
// Small walkable worlds shared by the navigation tests.
#include <memory>

#include "engine/nav/nav_geometry.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"

namespace sky::test {

// The obstacle of PlaneWithBox: 4 m across X, 2 m tall, 12 m along Z, centred on the origin.
inline constexpr float kBoxHalfX = 2.f, kBoxHalfZ = 6.f, kBoxHeight = 2.f;

// A 40 x 40 m plane around the origin with the box standing on it.
inline NavGeometry PlaneWithBox() {
    NavGeometry g;
    g.AddQuad({0, 0, 0}, {40, 40});
    g.AddBox({0, kBoxHeight * 0.5f, 0}, kIdentity, {kBoxHalfX * 2, kBoxHeight, kBoxHalfZ * 2});
    return g;
}

// PlaneWithBox plus a 10 x 10 m island 10 m off the plane's +X edge.
inline NavGeometry PlaneWithIsland() {
    NavGeometry g = PlaneWithBox();
    g.AddQuad({35, 0, 0}, {10, 10});
    return g;
}

inline std::unique_ptr<NavMesh> Bake(const NavGeometry& g, NavMeshSettings s = {}) {
    NavMeshBuilder b(s);
    return b.Build(g);
}

// Return the distance in the XZ plane from p to the footprint of the PlaneWithBox obstacle.
inline float DistanceToBox(const Vector3& p) {
    const float dx = std::max(std::abs(p.x) - kBoxHalfX, 0.f);
    const float dz = std::max(std::abs(p.z) - kBoxHalfZ, 0.f);
    return std::sqrt(dx * dx + dz * dz);
}

// Return the smallest XZ distance between the obstacle and the segment a-b (sampled every 5 cm).
inline float SegmentClearance(const Vector3& a, const Vector3& b) {
    const int n = std::max(1, static_cast<int>(glm::distance(a, b) / 0.05f));
    float best = 1e30f;
    for (int i = 0; i <= n; ++i)
        best = std::min(best, DistanceToBox(a + (b - a) * (static_cast<float>(i) / static_cast<float>(n))));
    return best;
}

}  // namespace sky::test
