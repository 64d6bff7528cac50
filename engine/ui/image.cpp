/*
 * Turns an image's rectangle into quads for the emitter. Emit picks the active sprite once, then
 * branches on the type: Simple and Filled first fit the rectangle to the sprite's aspect, while
 * Sliced works on the full rectangle. Positions stay in the graphic's local space with y up, but
 * texture rows run down, so each path pairs the top of the shape with the smaller v. The drawing
 * paths change no member, so the same fields and rectangle give the same quads.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace sky {
namespace {

// Rotate a direction a quarter turn: clockwise (y up) or anticlockwise.
Vector2 Quarter(Vector2 d, bool clockwise) { return clockwise ? Vector2(d.y, -d.x) : Vector2(-d.y, d.x); }

}  // namespace

// Collapsing the anchors comes with the size because sizeDelta is added to the anchor span. With
// anchors still 0 to 1 across an 800 wide parent, a 64 wide sprite would come out 864 wide.
void Image::SetNativeSize() {
    const Sprite* s = activeSprite();
    if (!s) return;
    RectTransform& rt = rectTransform();
    rt.SetAnchorMax(rt.anchorMin());
    rt.SetSizeDelta(s->nativeSize());
}

// Only one side shrinks, so the result never leaves r. A square sprite in a 200 by 100 rect has
// aspect 1 against 2, so the width becomes 100. Empty sizes return r unchanged, which keeps the
// divisions below away from zero.
Rect Image::AspectRect(const Rect& r, const Sprite& s) {
    if (!preserveAspect || s.rect.width <= 0 || s.rect.height <= 0 || r.width <= 0 || r.height <= 0) return r;
    const float spriteAspect = s.rect.width / s.rect.height;
    const float rectAspect = r.width / r.height;
    Vector2 size = r.size();
    if (spriteAspect > rectAspect)
        size.y = r.width / spriteAspect;
    else
        size.x = r.height * spriteAspect;
    // Shrink towards the pivot, the way the rect itself grows from it.
    const Vector2 pivot = rectTransform().pivot();
    // The spare space is split by the pivot: with 100 units spare, pivot x 0 keeps the left edge,
    // 0.5 moves it in by 50 and 1 keeps the right edge.
    const Vector2 pos = r.min() + (r.size() - size) * pivot;
    return Rect(pos, size);
}

void Image::Emit(UiEmitter& out, const Rect& rect) {
    const Sprite* s = activeSprite();
    const Color c = color;
    const TextureId tex = s ? s->texture : 0;
    const Vector2 uv0 = s ? s->uvMin : Vector2(0, 0), uv1 = s ? s->uvMax : Vector2(1, 1);
    switch (type) {
        case ImageType::Simple: {
            const Rect r = s ? AspectRect(rect, *s) : rect;
            if (s && s->ringHole > 0)
                EmitRing(out, r, *s, c);
            else
                out.Quad(r.min(), r.max(), uv0, uv1, c, tex);
            break;
        }
        // Without a sprite or border there is nothing to hold at a fixed size, so one stretched
        // quad is enough.
        case ImageType::Sliced:
            if (s && s->hasBorder())
                EmitSliced(out, rect, *s, c);
            else
                out.Quad(rect.min(), rect.max(), uv0, uv1, c, tex);
            break;
        case ImageType::Filled: {
            const Rect r = s ? AspectRect(rect, *s) : rect;
            EmitFilled(out, r, uv0, uv1, tex, c);
            break;
        }
    }
}

// Cuts the rect into a 3 by 3 grid with four x and four y lines, each paired with a texture
// coordinate. Border components are x left, y bottom, z right and w top.
void Image::EmitSliced(UiEmitter& out, const Rect& r, const Sprite& s, Color c) const {
    const TextureData* t = TextureRegistry::Get(s.texture);
    const float tw = t ? static_cast<float>(t->width) : 1, th = t ? static_cast<float>(t->height) : 1;
    // Border in canvas units: texture pixels at the sprite's density.
    const float unit = 100.f / (s.pixelsPerUnit * std::max(1e-4f, pixelsPerUnitMultiplier));
    // At 100 pixels per unit and a multiplier of 2, unit is 0.5, so a 20 pixel border is 10 canvas
    // units thick.
    float l = s.border.x * unit, b = s.border.y * unit, rt = s.border.z * unit, tp = s.border.w * unit;
    // A rect too small for its borders shrinks them in proportion.
    if (l + rt > r.width && l + rt > 0) {
        // Borders of 30 and 10 in a width of 20 give k = 0.5, hence 15 and 5. The middle column is
        // then empty.
        const float k = r.width / (l + rt);
        l *= k;
        rt *= k;
    }
    if (b + tp > r.height && b + tp > 0) {
        const float k = r.height / (b + tp);
        b *= k;
        tp *= k;
    }
    const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rt, r.xMax()};
    const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - tp, r.yMax()};  // up
    // These use the unshrunk border, so a squeezed corner still shows its whole piece of the
    // texture.
    const float us[4] = {s.uvMin.x, s.uvMin.x + s.border.x / tw, s.uvMax.x - s.border.z / tw, s.uvMax.x};
    // Runs against ys: index 0 is the bottom edge, which has the largest v.
    const float vs[4] = {s.uvMax.y, s.uvMax.y - s.border.y / th, s.uvMin.y + s.border.w / th,
                         s.uvMin.y};  // down
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter) continue;
            // Drops cells without area, such as those of a zero border or a squeezed-out middle.
            if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
            out.Quad({xs[col], ys[row]}, {xs[col + 1], ys[row + 1]}, {us[col], vs[row + 1]},
                     {us[col + 1], vs[row]}, c, s.texture);
        }
    }
}

// Draws an elliptical band as a chain of four-cornered pieces. ringHole scales the outer radius to
// the inner one, so 0.8 leaves a band a fifth of the radius thick.
void Image::EmitRing(UiEmitter& out, const Rect& r, const Sprite& s, Color c) {
    // Segments of the band. The outer corners sit on the ellipse, so no segment reaches past the rect
    // (nor samples a neighbour in an atlas); with 24 the chords cut less than 1% of the radius.
    constexpr int kSegments = 24;
    const Vector2 centre = r.center(), half = r.size() * 0.5f;
    const float hole = s.ringHole;
    // Maps a local point to the sprite by its share of the rect; the small floors prevent division
    // by zero when the rect is empty.
    auto uv = [&](Vector2 p) {
        const Vector2 t((p.x - r.xMin()) / std::max(r.width, 1e-6f),
                        (r.yMax() - p.y) / std::max(r.height, 1e-6f));
        return s.uvMin + (s.uvMax - s.uvMin) * t;  // local y grows up, texture rows down
    };
    Vector2 dirPrev(1, 0);
    // Runs to kSegments inclusive so that the last piece reaches the full turn and closes the
    // ring. Carrying dirPrev over makes neighbours share the same edge, leaving no gap.
    for (int i = 1; i <= kSegments; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kSegments;
        const Vector2 dir(std::cos(a), std::sin(a));
        const Vector2 o0 = centre + half * dirPrev, o1 = centre + half * dir;
        const Vector2 i0 = centre + half * dirPrev * hole, i1 = centre + half * dir * hole;
        out.Poly({i0, o0, o1, i1}, {uv(i0), uv(o0), uv(o1), uv(i1)}, c, s.texture);
        dirPrev = dir;
    }
}

// Cuts the quad and its texture range by the same share, so the picture is revealed rather than
// squeezed. At 0.25 from the right, a 200 wide rect draws its last 50 units with the last quarter
// of the u range.
void Image::EmitFilled(UiEmitter& out, const Rect& r, Vector2 uv0, Vector2 uv1, TextureId tex,
                       Color c) const {
    const float f = Clamp01(fillAmount);
    if (f <= 0) return;
    switch (fillMethod) {
        case FillMethod::Horizontal: {
            const float w = r.width * f, du = (uv1.x - uv0.x) * f;
            if (fillOrigin == fill_origin::Right)
                out.Quad({r.xMax() - w, r.yMin()}, r.max(), {uv1.x - du, uv0.y}, uv1, c, tex);
            else
                out.Quad(r.min(), {r.xMin() + w, r.yMax()}, uv0, {uv0.x + du, uv1.y}, c, tex);
            break;
        }
        case FillMethod::Vertical: {
            const float h = r.height * f, dv = (uv1.y - uv0.y) * f;
            // The top edge belongs to uv0.y, so filling from the top keeps uv0 and moves the lower
            // v; filling from the bottom keeps uv1 and moves the upper v.
            if (fillOrigin == fill_origin::Top)
                out.Quad({r.xMin(), r.yMax() - h}, r.max(), uv0, {uv1.x, uv0.y + dv}, c, tex);
            else
                out.Quad(r.min(), {r.xMax(), r.yMin() + h}, {uv0.x, uv1.y - dv}, uv1, c, tex);
            break;
        }
        case FillMethod::Radial360:
            EmitRadial(out, r, uv0, uv1, tex, c, f);
            break;
    }
}

void Image::EmitRadial(UiEmitter& out, const Rect& r, Vector2 uv0, Vector2 uv1, TextureId tex, Color c,
                       float fill) const {
    if (fill >= 1) {
        out.Quad(r.min(), r.max(), uv0, uv1, c, tex);
        return;
    }
    // Work on the unit square [-1, 1]^2 (y up) so that the corners sit at 45 degrees whatever the
    // rect's shape. Starting at an edge's midpoint, each quarter of the sweep covers exactly one
    // quadrant: centre, this edge's midpoint, the corner, the next edge's midpoint.
    static constexpr Vector2 kStart[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // bottom, right, top, left
    // The clamp keeps an out-of-range fillOrigin from indexing past the table.
    const Vector2 start = kStart[std::clamp(fillOrigin, 0, 3)];
    auto toLocal = [&](Vector2 q) { return r.center() + q * r.size() * 0.5f; };
    // Moves -1..1 to 0..1 and flips v, so q.y = 1 gives uv0.y, the top row.
    auto toUv = [&](Vector2 q) {
        const Vector2 t = (q + Vector2(1)) * 0.5f;
        return Vector2(uv0.x + (uv1.x - uv0.x) * t.x, uv1.y + (uv0.y - uv1.y) * t.y);
    };
    const float sweep = fill * 360.f;
    Vector2 d0 = start;
    for (int k = 0; k < 4; ++k, d0 = Quarter(d0, fillClockwise)) {
        // Degrees of this quadrant that are covered. A fill of 0.35 sweeps 126: the first quadrant
        // gets 90, the second 36, and the third is negative and ends the loop.
        const float s = std::min(90.f, sweep - 90.f * static_cast<float>(k));
        if (s <= 0) break;
        const Vector2 d1 = Quarter(d0, fillClockwise);
        const Vector2 corner = d0 + d1;
        std::array<Vector2, 4> q;
        if (s >= 90.f) {
            q = {Vector2(0), d0, corner, d1};
        } else if (s <= 45.f) {
            // The sweep's ray still meets the edge that holds d0, tan(s) along it: about 0.73 for
            // 36 degrees. Repeating p makes the quad a triangle.
            const Vector2 p = d0 + d1 * std::tan(s * kDegToRad);
            q = {Vector2(0), d0, p, p};
        } else {
            // Past 45 degrees the ray meets the next edge instead, so the corner joins the shape
            // and the distance is measured back from d1: at 60 degrees, tan(30), about 0.58.
            const Vector2 p = d1 + d0 * std::tan((90.f - s) * kDegToRad);
            q = {Vector2(0), d0, corner, p};
        }
        std::array<Vector2, 4> local, uv;
        for (size_t i = 0; i < 4; ++i) {
            local[i] = toLocal(q[i]);
            uv[i] = toUv(q[i]);
        }
        out.Poly(local, uv, c, tex);
    }
}

}  // namespace sky
