/*
 * Angle, rotation and interpolation helpers on top of glm, taking and returning degrees while the
 * trigonometry runs in radians. Euler angles turn about Z first, then X, then Y, and EulerAngles
 * takes a rotation apart in that same order. Near-zero vectors and equal endpoints get fixed
 * results instead of a division by zero.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

namespace sky {

// The result lies in (-180, 180]. fmod leaves less than one full turn, so one correction is
// enough: from 350 to 10 gives -340, then 20.
float DeltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

float YawOf(const Vector3& dir) { return glm::degrees(std::atan2(dir.x, dir.z)); }

Quaternion Euler(const Vector3& d) {
    const Vector3 r = glm::radians(d);
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 EulerAngles(const Quaternion& q) {
    // Decompose R = Ry * Rx * Rz.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]; with R = Ry Rx Rz, R(1,2) = -sin(x).
    const float sx = -m[2][1];
    float x, y, z;
    // Near a pitch of ±90 degrees, yaw and roll turn about the same axis and cannot be told apart,
    // so the other branch sets roll to 0 and puts the whole turn into yaw.
    if (std::abs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.f, 1.f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        x = sx > 0 ? glm::half_pi<float>() : -glm::half_pi<float>();
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    Vector3 deg = glm::degrees(Vector3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        deg[i] = std::fmod(deg[i], 360.f);
        if (deg[i] < 0) deg[i] += 360.f;
        // Rounding noise such as -0.00001 would otherwise read as almost 360.
        if (deg[i] >= 360.f - 1e-4f) deg[i] = 0;
    }
    return deg;
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    return glm::angleAxis(glm::radians(degrees), Normalized(axis));
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    const Vector3 f = Normalized(forward);
    if (f == vec3::zero) return kIdentity;
    Vector3 u = Normalized(up);
    // An up nearly parallel to forward would make the cross product vanish, so another axis stands
    // in, chosen by how vertical forward is.
    if (std::abs(glm::dot(f, u)) > 0.9999f) u = std::abs(f.y) < 0.9f ? vec3::up : vec3::forward;
    // Left-handed basis: right = up x forward.
    const Vector3 r = Normalized(glm::cross(u, f));
    const Vector3 realUp = glm::cross(f, r);
    glm::mat3 m(r, realUp, f);
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the abs. The cut-off below makes angles under about
    // 0.16 degrees read as 0.
    const float d = std::min(std::abs(glm::dot(a, b)), 1.f);
    return d > 1.f - 1e-6f ? 0.f : glm::degrees(std::acos(d) * 2.f);
}

float Angle(const Vector3& a, const Vector3& b) {
    const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (denom < 1e-15f) return 0;
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / denom, -1.f, 1.f)));
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

Quaternion RotateTowards(const Quaternion& a, const Quaternion& b, float maxDegrees) {
    const float angle = Angle(a, b);
    // Also guards the division; 90 degrees apart with a limit of 30 gives a factor of 1/3.
    if (angle == 0) return b;
    return glm::slerp(a, b, std::min(1.f, maxDegrees / angle));
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    const Vector3 d = target - current;
    const float len = glm::length(d);
    // The zero test matters when maxDelta is negative, where the first test fails even at the
    // target.
    if (len <= maxDelta || len == 0) return target;
    return current + d / len * maxDelta;
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
float Magnitude(const Vector3& v) { return glm::length(v); }
float Distance(const Vector3& a, const Vector3& b) { return glm::length(a - b); }
Vector3 Normalized(const Vector3& v) {
    const float l = glm::length(v);
    // LookRotation compares against this exact zero to detect a missing direction.
    return l > 1e-5f ? v / l : vec3::zero;
}
// Works for descending ranges too: a=10, b=0, v=7 gives 0.3.
float InverseLerp(float a, float b, float v) { return a == b ? 0.f : Clamp01((v - a) / (b - a)); }
Color Lerp(const Color& a, const Color& b, float t) {
    t = Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace sky
