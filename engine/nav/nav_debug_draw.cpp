#include "engine/nav/nav_debug_draw.h"

#include <DetourNavMesh.h>

namespace sky {

void DrawNavMesh(const NavMesh& mesh, DebugLines& lines, const Color& inner, const Color& boundary,
                 float lift) {
    const dtNavMesh* m = mesh.detourMesh();
    for (int ti = 0; ti < m->getMaxTiles(); ++ti) {
        const dtMeshTile* tile = m->getTile(ti);
        if (!tile || !tile->header) continue;
        for (int pi = 0; pi < tile->header->polyCount; ++pi) {
            const dtPoly& poly = tile->polys[pi];
            if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            for (int j = 0; j < poly.vertCount; ++j) {
                const unsigned short nei = poly.neis[j];
                const bool external = (nei & DT_EXT_LINK) != 0;
                // An inner edge is shared by two polygons of the tile: draw it from the lower index only.
                if (nei != 0 && !external && nei - 1 < pi) continue;
                bool open = nei != 0 && !external;
                // A tile-side edge leads somewhere only when it was linked to a neighbouring tile.
                for (unsigned int k = poly.firstLink; external && !open && k != DT_NULL_LINK;
                     k = tile->links[k].next)
                    open = tile->links[k].edge == j;
                const float* a = &tile->verts[static_cast<size_t>(poly.verts[j]) * 3];
                const float* b = &tile->verts[static_cast<size_t>(poly.verts[(j + 1) % poly.vertCount]) * 3];
                lines.Add(Vector3(a[0], a[1] + lift, a[2]), Vector3(b[0], b[1] + lift, b[2]),
                          open ? inner : boundary);
            }
        }
    }
}

void DrawPath(const NavMeshPath& path, DebugLines& lines, const Color& color, float lift) {
    for (size_t i = 1; i < path.corners.size(); ++i)
        lines.Add(path.corners[i - 1] + vec3::up * lift, path.corners[i] + vec3::up * lift, color);
}

}  // namespace sky
