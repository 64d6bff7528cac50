#pragma once
// Signed distances to simple 2D shapes, negative inside, in the units of the point given. Combine
// them with std::min (union), std::max (intersection) and Cut (difference); a painter turns a
// distance into coverage with a ramp one pixel wide.
#include <initializer_list>
#include <span>

#include "engine/core/math.h"

namespace sky::shape {

float Circle(Vector2 p, Vector2 centre, float radius);
// A box of half extents `half` whose corners are rounded by `radius` (at most the smaller half).
float Box(Vector2 p, Vector2 centre, Vector2 half, float radius = 0);
// Return the distance to the segment a-b (a point for a == b): thicken it by subtracting a radius.
float Segment(Vector2 p, Vector2 a, Vector2 b);
// A band `thickness` wide centred on the circle of `radius`.
float Ring(Vector2 p, Vector2 centre, float radius, float thickness);
// A closed polygon of at least three points in either winding.
float Polygon(Vector2 p, std::span<const Vector2> points);
inline float Polygon(Vector2 p, std::initializer_list<Vector2> points) {
    return Polygon(p, std::span<const Vector2>(points.begin(), points.size()));
}
// Return `shape` with `hole` taken out of it.
inline float Cut(float shape, float hole) { return std::max(shape, -hole); }

// Return true when p is inside the polygon (even-odd rule).
bool Inside(Vector2 p, std::span<const Vector2> points);

// The ten corners of a five-pointed star pointing up (+Y), tips at `outer`, notches at `inner`.
struct Star {
    Vector2 points[10];
    Star(float outer, float inner);
    bool Contains(Vector2 p) const { return Inside(p, points); }
};

}  // namespace sky::shape
