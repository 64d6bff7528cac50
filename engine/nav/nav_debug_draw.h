#pragma once
// Debug views of navigation as line segments: the navmesh's polygon edges and paths.
#include "engine/nav/debug_lines.h"
#include "engine/nav/nav_mesh.h"

namespace sky {

inline constexpr Color kNavEdgeColor{0.2f, 0.6f, 1.f, 0.5f};
inline constexpr Color kNavBoundaryColor{0.f, 0.9f, 1.f, 1.f};
inline constexpr Color kNavPathColor{1.f, 0.85f, 0.1f, 1.f};

// Append every polygon edge of the mesh, lifted by `lift` metres: the mesh's outline in
// `boundary`, edges between polygons in `inner`.
void DrawNavMesh(const NavMesh& mesh, DebugLines& lines, const Color& inner = kNavEdgeColor,
                 const Color& boundary = kNavBoundaryColor, float lift = 0.05f);
// Append a path's corners as a strip.
void DrawPath(const NavMeshPath& path, DebugLines& lines, const Color& color = kNavPathColor,
              float lift = 0.1f);

}  // namespace sky
