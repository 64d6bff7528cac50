/*
 * Empties a frame's lists and fills its UI part on the CPU. BuildUiBatches takes the quads in draw
 * order, cuts each to its clip rectangle and the screen, appends four vertices per resulting quad,
 * and has CountQuads record them. Boxes are cut by moving their edges, while quads with free
 * corners go through ClipPolygon and EmitFan when they are not wholly inside.
 */
#include "engine/render/render_frame.h"

#include <algorithm>
#include <cmath>

namespace sky {

uint32_t PackColor(const Color& c) {
    // Clamping comes first so that a component above 1 cannot spill into the next channel's byte.
    // 0.5 becomes 127.5 and rounds to 128.
    auto b = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.f)); };
    return b(c.r) | (b(c.g) << 8) | (b(c.b) << 16) | (b(c.a) << 24);
}

// Size, matrices, light, fog and clear colour keep the previous frame's values until the caller
// sets them.
void RenderFrame::Clear() {
    hasCamera = false;
    sky = nullptr;
    instances.clear();
    opaque.clear();
    transparent.clear();
    billboardVertices.clear();
    billboardBatches.clear();
    uiVertices.clear();
    uiBatches.clear();
    stats = RenderStats();
}

namespace {

struct UiPoint {
    Vector2 p, uv;
};

// Clip a convex polygon to lo <= p <= hi (Sutherland-Hodgman), carrying the texture coordinates.
void ClipPolygon(std::vector<UiPoint>& poly, const Vector2& lo, const Vector2& hi,
                 std::vector<UiPoint>& scratch) {
    // Four passes, one per edge of the rectangle, each cutting what the previous one left. A
    // polygon wholly outside one edge ends up empty and stops both loops.
    for (int axis = 0; axis < 2 && !poly.empty(); ++axis)
        for (int side = 0; side < 2 && !poly.empty(); ++side) {
            const float limit = side ? hi[axis] : lo[axis];
            auto inside = [&](const UiPoint& v) { return side ? v.p[axis] <= limit : v.p[axis] >= limit; };
            scratch.clear();
            for (size_t i = 0; i < poly.size(); ++i) {
                const UiPoint& a = poly[i];
                const UiPoint& b = poly[(i + 1) % poly.size()];
                const bool ina = inside(a), inb = inside(b);
                if (ina) scratch.push_back(a);
                if (ina != inb) {
                    // The divisor is not zero here, because a and b lie on different sides of the
                    // limit. With a at 4, b at 16 and the limit at 10, t is 0.5.
                    const float t = (limit - a.p[axis]) / (b.p[axis] - a.p[axis]);
                    scratch.push_back({a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t});
                }
            }
            poly.swap(scratch);
        }
}

// Append one batch entry for `quads` new quads of `texture`, merging with the previous run.
void CountQuads(RenderFrame& f, TextureId texture, uint32_t firstQuad, uint32_t quads) {
    if (quads == 0) return;
    // A shared texture is not enough: the new quads must also follow directly on the last batch's
    // range, since a batch is one unbroken run.
    if (!f.uiBatches.empty() && f.uiBatches.back().texture == texture &&
        f.uiBatches.back().firstQuad + f.uiBatches.back().quadCount == firstQuad) {
        f.uiBatches.back().quadCount += quads;
    } else {
        f.uiBatches.push_back({texture, false, firstQuad, quads});
    }
}

// Emit a convex polygon as a fan packed into quads (p0, pi, pi+1, pi+2): two fan triangles each.
uint32_t EmitFan(RenderFrame& f, const std::vector<UiPoint>& poly, uint32_t color) {
    if (poly.size() < 3) return 0;
    uint32_t quads = 0;
    // Each step covers two fan triangles. Five points give the quads (0, 1, 2, 3) and (0, 3, 4,
    // 4), the last triangle having no area.
    for (size_t i = 1; i + 1 < poly.size(); i += 2) {
        const UiPoint& a = poly[i];
        const UiPoint& b = poly[i + 1];
        const UiPoint& c = i + 2 < poly.size() ? poly[i + 2] : poly[i + 1];  // odd count: repeat the last
        for (const UiPoint* v : {&poly[0], &a, &b, &c})
            f.uiVertices.push_back({{v->p.x, v->p.y, 0}, v->uv, color});
        ++quads;
    }
    return quads;
}

}  // namespace

void BuildUiBatches(const UiDrawList& list, RenderFrame& f) {
    const Vector2 screenMax(static_cast<float>(f.width), static_cast<float>(f.height));
    std::vector<UiPoint> poly, scratch;
    for (const UiQuad& q : list.quads) {
        if (q.color.a <= 0.f) continue;
        const Vector2 clipLo = glm::max(q.clipMin, Vector2(0, 0));
        const Vector2 clipHi = glm::min(q.clipMax, screenMax);
        if (clipHi.x <= clipLo.x || clipHi.y <= clipLo.y) continue;
        const uint32_t c = PackColor(q.color);
        // Taken before this quad's vertices are appended. Dividing by 4 is exact because vertices
        // are added here in groups of four.
        const uint32_t firstQuad = static_cast<uint32_t>(f.uiVertices.size() / 4);
        if (const UiCorners* corners = list.CornersOf(q)) {
            // Free corners (rotated images, radial fills): each triangle is clipped on its own, where
            // texture coordinates are affine.
            const bool inside =
                q.min.x >= clipLo.x && q.min.y >= clipLo.y && q.max.x <= clipHi.x && q.max.y <= clipHi.y;
            if (inside) {
                for (int i = 0; i < 4; ++i)
                    f.uiVertices.push_back(
                        {{corners->position[i].x, corners->position[i].y, 0}, corners->uv[i], c});
                CountQuads(f, q.texture, firstQuad, 1);
                continue;
            }
            uint32_t quads = 0;
            for (const std::array<int, 3>& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
                poly.clear();
                for (int i : tri) poly.push_back({corners->position[i], corners->uv[i]});
                ClipPolygon(poly, clipLo, clipHi, scratch);
                quads += EmitFan(f, poly, c);
            }
            CountQuads(f, q.texture, firstQuad, quads);
            continue;
        }
        // A box: clip to its rectangle, moving the texture coordinates along.
        const Vector2 lo = glm::max(q.min, clipLo);
        const Vector2 hi = glm::min(q.max, clipHi);
        if (hi.x <= lo.x || hi.y <= lo.y) continue;
        const Vector2 span = q.max - q.min;
        // Maps a clipped corner back to its place in the full box. For a box from x = 0 to 100
        // with u from 0 to 1, a left edge cut at 25 starts at u = 0.25.
        auto uvAt = [&](const Vector2& p) {
            const Vector2 t((span.x != 0 ? (p.x - q.min.x) / span.x : 0.f),
                            (span.y != 0 ? (p.y - q.min.y) / span.y : 0.f));
            return q.uvMin + (q.uvMax - q.uvMin) * t;
        };
        const Vector2 uvLo = uvAt(lo), uvHi = uvAt(hi);
        f.uiVertices.push_back({{lo.x, lo.y, 0}, {uvLo.x, uvLo.y}, c});
        f.uiVertices.push_back({{lo.x, hi.y, 0}, {uvLo.x, uvHi.y}, c});
        f.uiVertices.push_back({{hi.x, hi.y, 0}, {uvHi.x, uvHi.y}, c});
        f.uiVertices.push_back({{hi.x, lo.y, 0}, {uvHi.x, uvLo.y}, c});
        CountQuads(f, q.texture, firstQuad, 1);
    }
}

}  // namespace sky
