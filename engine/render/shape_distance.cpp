/*
 * Each distance function works from its arguments alone and returns how far p lies from an
 * outline. Star computes its corners once, and its Contains passes them to Inside, which answers
 * only yes or no.
 */
#include "engine/render/shape_distance.h"

#include <algorithm>
#include <cmath>

namespace sky::shape {

float Circle(Vector2 p, Vector2 centre, float radius) { return glm::length(p - centre) - radius; }

float Box(Vector2 p, Vector2 centre, Vector2 half, float radius) {
    // q is measured from the box shrunk by radius. With half (4, 2), radius 1 and p 5 to the right
    // of centre, q is (2, -1) and the result is 2 + 0 - 1 = 1.
    const Vector2 q = glm::abs(p - centre) - half + Vector2(radius);
    return glm::length(glm::max(q, Vector2(0))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

float Segment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    // The floor on the divisor makes t 0 when a equals b, so the result is the distance to a.
    const float t = Clamp01(glm::dot(p - a, ab) / std::max(1e-6f, glm::dot(ab, ab)));
    return glm::length(p - (a + ab * t));
}

float Ring(Vector2 p, Vector2 centre, float radius, float thickness) {
    return std::abs(glm::length(p - centre) - radius) - thickness * 0.5f;
}

float Polygon(Vector2 p, std::span<const Vector2> v) {
    const size_t n = v.size();
    // A huge positive distance reads as far outside, so a union by std::min ignores the shape.
    if (n < 3) return 1e9f;
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const Vector2 e = v[j] - v[i], w = p - v[i];
        const Vector2 b = w - e * Clamp01(glm::dot(w, e) / glm::dot(e, e));
        d = std::min(d, glm::dot(b, b));
        // Winding crossings of the edge, counted the same way on both sides of it.
        const bool c0 = p.y >= v[i].y, c1 = p.y<v[j].y, c2 = e.x * w.y> e.y * w.x;
        if ((c0 && c1 && c2) || (!c0 && !c1 && !c2)) s = -s;
    }
    return s * std::sqrt(d);
}

bool Inside(Vector2 p, std::span<const Vector2> v) {
    bool in = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        // The strict comparison on both ends skips horizontal edges, so the division below never
        // sees a zero height.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            in = !in;
    }
    return in;
}

Star::Star(float outer, float inner) {
    for (int i = 0; i < 10; ++i) {
        const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 5;
        const float r = i % 2 == 0 ? outer : inner;
        points[i] = {r * std::cos(a), r * std::sin(a)};
    }
}

}  // namespace sky::shape
