#pragma once
// A view volume as six inward-facing planes, taken from a view-projection matrix.
#include "engine/core/bounds.h"
#include "engine/core/math.h"

namespace sky {

struct Frustum {
    // Planes as (normal, d): a point p is inside when dot(normal, p) + d >= 0. Left, right, bottom,
    // top, near, far.
    Vector4 planes[6];

    // Return the frustum of a view-projection matrix whose clip depth runs from -w to w (OpenGL style).
    static Frustum FromMatrix(const Matrix4& viewProjection);
    // Return false only when the box lies completely outside one of the planes. Boxes near the
    // corners outside the volume may still pass (a conservative test, as culling needs).
    bool Intersects(const Bounds& b) const;
    bool IntersectsSphere(const Vector3& centre, float radius) const;
    bool Contains(const Vector3& p) const;
};

}  // namespace sky
