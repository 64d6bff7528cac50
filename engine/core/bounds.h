#pragma once
// Axis-aligned bounding box in world or local space (renderer bounds, view-volume tests, colliders).
#include <algorithm>
#include <cmath>

#include "engine/core/math.h"

namespace sky {

struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};  // half the size on each axis; never negative

    Bounds() = default;
    // Make a box from its centre and full size.
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(glm::abs(size) * 0.5f) {}
    // Return the box spanning two corners (in any order).
    static Bounds FromMinMax(const Vector3& a, const Vector3& b) {
        const Vector3 lo = glm::min(a, b), hi = glm::max(a, b);
        return Bounds((lo + hi) * 0.5f, hi - lo);
    }

    Vector3 size() const { return extents * 2.f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }

    // Grow to include a point.
    void Encapsulate(const Vector3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
    // Grow to include another box.
    void Encapsulate(const Bounds& b) {
        *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
    }
    // Return true when the point lies inside or on the box.
    bool Contains(const Vector3& p) const {
        const Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // Return true when the boxes overlap or touch.
    bool Intersects(const Bounds& b) const {
        const Vector3 d = glm::abs(b.center - center), e = extents + b.extents;
        return d.x <= e.x && d.y <= e.y && d.z <= e.z;
    }
    // Return the box around this box after an affine transform (the box of the moved corners).
    Bounds Transformed(const Matrix4& m) const {
        const Vector3 c = Vector3(m * Vector4(center, 1.f));
        const glm::mat3 r(m);
        // Each world half-size is the sum of |column| contributions (Arvo's method).
        Vector3 e{0, 0, 0};
        for (int col = 0; col < 3; ++col) e += glm::abs(r[col]) * extents[col];
        Bounds out;
        out.center = c;
        out.extents = e;
        return out;
    }
    bool operator==(const Bounds&) const = default;
};

}  // namespace sky
