#pragma once
// Floating a rigid body on a water-height function, triangle by triangle:
//
//   TriangleCache cache = BuildTriangleCache(hullMesh);                 // once
//   PoseTriangles(cache, position, rotation, world);                    // every physics step
//   SplitTriangles(cache, world, height, wet, dry);                     // against the water
//   ApplyBuoyancy(body, wet, dry, velocity, settings);                  // pressure and drag
//
// The hull should be closed and wound like every mesh here (front faces clockwise seen from outside),
// so face normals point out of it. A wet triangle is pushed by the water pressure at its depth (upwards
// only, so a lopsided cut never shoves the hull sideways) and dragged by the water it moves through; a
// dry one only by the air. Forces and torques are summed and given to the body once.
//
// Units: metres, seconds, kilograms, newtons. The default settings float a small motor boat.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace sky {
class Mesh;
class Rigidbody;
}  // namespace sky

namespace sky::kit {

// A hull's triangles in its own space: three indices per triangle into `vertices`.
struct TriangleCache {
    std::vector<Vector3> vertices;
    std::vector<uint32_t> indices;
    size_t triangleCount() const { return indices.size() / 3; }
};

// A piece of the hull after the split, in world space.
struct HullTriangle {
    Vector3 a, b, c;
    Vector3 center;
    Vector3 normal;   // unit, out of the hull
    float area = 0;   // m^2
    float depth = 0;  // m below the water at the centre (0 for dry pieces)
};

// The water level under a world point (world y).
using WaterHeightFunction = std::function<float(const Vector3&)>;

struct BuoyancySettings {
    float density = 1000;   // kg/m^3 of the water
    float gravity = 9.81f;  // m/s^2
    // Drag of a wet face pushed into the water at normal speed v: (linear x v + quadratic x v^2) per
    // m^2; faces drawing away from the water get `suction` of that.
    float pressureLinear = 400;
    float pressureQuadratic = 40;
    float suction = 0.3f;
    float skinFriction = 12;  // N per m^2 per m/s of the water sliding along a wet face
    float airDrag = 0.6f;     // N per m^2 per (m/s)^2 on dry faces moving into the air
};

// Return the triangles of a mesh (its positions and indices); an invalid mesh gives an empty cache.
TriangleCache BuildTriangleCache(const Mesh& mesh);
TriangleCache BuildTriangleCache(std::span<const Vector3> vertices, std::span<const uint32_t> indices);

// Write the cache's vertices placed at `position` and `rotation` (and `scale`) into `world`.
void PoseTriangles(const TriangleCache& cache, const Vector3& position, const Quaternion& rotation,
                   std::vector<Vector3>& world, const Vector3& scale = {1, 1, 1});

// Cut the posed triangles along the water line: the parts below the water go to `wet`, the rest to
// `dry` (both cleared first). `height` is asked once per vertex. `depths` is scratch space.
void SplitTriangles(const TriangleCache& cache, std::span<const Vector3> world,
                    const WaterHeightFunction& height, std::vector<HullTriangle>& wet,
                    std::vector<HullTriangle>& dry, std::vector<float>& depths);

// The sum of the water's and the air's forces on a body, and their torque about `centerOfMass`.
struct HullForces {
    Vector3 force{0, 0, 0};
    Vector3 torque{0, 0, 0};
    Vector3 buoyancy{0, 0, 0};  // the part of `force` that is pressure at rest
};

// Return the forces on the pieces of a body whose centre of mass moves at `velocity` and which turns
// at `angularVelocity` (rad/s, world axes).
HullForces ComputeBuoyancy(std::span<const HullTriangle> wet, std::span<const HullTriangle> dry,
                           const Vector3& centerOfMass, const Vector3& velocity,
                           const Vector3& angularVelocity, const BuoyancySettings& settings = {});

// Give `body` the forces of its pieces for this physics step, its centre moving at `velocity` (the
// body's own turning speed is read from it), about its centre of mass as its transform places it (pose
// the triangles from the transform too). Nothing for a body outside the world or kinematic.
HullForces ApplyBuoyancy(Rigidbody& body, std::span<const HullTriangle> wet,
                         std::span<const HullTriangle> dry, const Vector3& velocity,
                         const BuoyancySettings& settings = {});

// Return the volume under the water of a closed hull's wet pieces (m^3): what the pressure lifts.
float SubmergedVolume(std::span<const HullTriangle> wet);

}  // namespace sky::kit
