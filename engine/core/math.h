#pragma once
// Vectors and rotations. Y is up, +Z forward, +X right (left-handed); angles in the API are degrees.
// Euler angles (pitch x, yaw y, roll z) apply roll, then pitch, then yaw.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>
#include <numbers>

namespace sky {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

namespace vec3 {
inline constexpr Vector3 zero{0, 0, 0};
inline constexpr Vector3 one{1, 1, 1};
inline constexpr Vector3 up{0, 1, 0};
inline constexpr Vector3 down{0, -1, 0};
inline constexpr Vector3 forward{0, 0, 1};
inline constexpr Vector3 back{0, 0, -1};
inline constexpr Vector3 right{1, 0, 0};
inline constexpr Vector3 left{-1, 0, 0};
}  // namespace vec3

inline const Quaternion kIdentity{1, 0, 0, 0};

inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kDegToRad = kPi / 180.f;  // multiply degrees by this for radians
inline constexpr float kRadToDeg = 180.f / kPi;  // multiply radians by this for degrees

// Return the signed shortest turn from angle a to angle b in degrees, in (-180, 180].
float DeltaAngle(float a, float b);
// Return the heading of a direction in degrees about +Y: 0 along +Z, 90 along +X, in [-180, 180].
float YawOf(const Vector3& dir);
// Return v with its height dropped, as it lies on the ground plane.
inline Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }

// Return the rotation of Euler angles in degrees (roll, then pitch, then yaw).
Quaternion Euler(const Vector3& degrees);
inline Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
// Return the Euler angles in degrees, each in [0, 360).
Vector3 EulerAngles(const Quaternion& q);
// Return a rotation of `degrees` about `axis`.
Quaternion AngleAxis(float degrees, const Vector3& axis);
// Return the rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = vec3::up);
// Return the angle in degrees between two rotations.
float Angle(const Quaternion& a, const Quaternion& b);
// Return the angle in degrees between two vectors.
float Angle(const Vector3& a, const Vector3& b);
// Rotate from a towards b by at most maxDegrees.
Quaternion RotateTowards(const Quaternion& a, const Quaternion& b, float maxDegrees);
// Return the spherical interpolation of a and b, t clamped to [0, 1].
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
// Move `current` towards `target` by at most maxDelta.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
float MoveTowards(float current, float target, float maxDelta);
// Return a + (b - a) * t with t clamped to [0, 1].
float Lerp(float a, float b, float t);
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);
float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Magnitude(const Vector3& v);
float Distance(const Vector3& a, const Vector3& b);
// Return v scaled to length 1, or zero for a (near) zero vector.
Vector3 Normalized(const Vector3& v);
float InverseLerp(float a, float b, float v);
Color Lerp(const Color& a, const Color& b, float t);

}  // namespace sky
