/*
 * Copies vectors and quaternions both ways component by component, so neither library's memory
 * layout matters; a position and rotation pair converts only towards Bullet.
 */
#pragma once
// Conversions between the engine's GLM types and Bullet's. Private to engine/physics.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

#include "engine/core/math.h"

namespace sky::detail {

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return Vector3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
// Fields are set by name because GLM's usual quaternion constructor takes w first, while Bullet's
// takes it last.
inline Quaternion FromBt(const btQuaternion& q) {
    Quaternion r;
    r.x = q.x();
    r.y = q.y();
    r.z = q.z();
    r.w = q.w();
    return r;
}
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

}  // namespace sky::detail
