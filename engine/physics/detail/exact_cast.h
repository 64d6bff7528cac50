#pragma once
// Closed-form ray and sphere-sweep tests against boxes, spheres and capsules. Private to engine/physics.
//
// Bullet ray-tests convex shapes with an iterative convex cast, which lands centimetres off on a box a
// few hundred metres wide and misses outright on a 2 km one. These tests are exact up to rounding, in
// double precision, so the ground under a pedestrian or a wheel is where it is.
//
// Every test works in the shape's own frame (centred on it, axes along it) on a ray from `o` along the
// unit direction `d`, optionally swept by a sphere of `radius` (0 for a plain ray). It returns false when
// the ray or sphere starts inside (overlapping) the shape, when it misses, and when the first contact
// lies beyond `maxT`. A ray that starts on the surface and points in touches at t = 0.
#include <glm/vec3.hpp>

namespace sky::detail {

struct ShapeHit {
    double t = 0;           // distance travelled along d
    glm::dvec3 normal{0};   // outward unit surface normal at the contact
    glm::dvec3 contact{0};  // the touched point on the shape's surface
};

// A box of half extents `half`.
bool CastBox(const glm::dvec3& o, const glm::dvec3& d, double radius, const glm::dvec3& half, double maxT,
             ShapeHit& hit);
// A sphere of radius `sphereRadius` at the origin.
bool CastSphere(const glm::dvec3& o, const glm::dvec3& d, double radius, double sphereRadius, double maxT,
                ShapeHit& hit);
// A capsule along `axis` (0 = x, 1 = y, 2 = z): a segment from -halfHeight to +halfHeight on that axis,
// grown by `capsuleRadius`.
bool CastCapsule(const glm::dvec3& o, const glm::dvec3& d, double radius, int axis, double halfHeight,
                 double capsuleRadius, double maxT, ShapeHit& hit);

}  // namespace sky::detail
