#include "engine/render/frustum.h"

namespace sky {

Frustum Frustum::FromMatrix(const Matrix4& m) {
    // Gribb and Hartmann: each plane is the fourth row of the matrix plus or minus another row.
    const glm::mat4 t = glm::transpose(m);  // t[i] is row i of m
    Frustum f;
    f.planes[0] = t[3] + t[0];
    f.planes[1] = t[3] - t[0];
    f.planes[2] = t[3] + t[1];
    f.planes[3] = t[3] - t[1];
    f.planes[4] = t[3] + t[2];
    f.planes[5] = t[3] - t[2];
    for (Vector4& p : f.planes) {
        const float len = glm::length(Vector3(p));
        if (len > 0) p /= len;
    }
    return f;
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const Vector4& p : planes) {
        const Vector3 n(p);
        const float reach = glm::dot(b.extents, glm::abs(n));
        if (glm::dot(n, b.center) + p.w + reach < 0) return false;
    }
    return true;
}

bool Frustum::IntersectsSphere(const Vector3& c, float r) const {
    for (const Vector4& p : planes)
        if (glm::dot(Vector3(p), c) + p.w + r < 0) return false;
    return true;
}

bool Frustum::Contains(const Vector3& c) const { return IntersectsSphere(c, 0.f); }

}  // namespace sky
