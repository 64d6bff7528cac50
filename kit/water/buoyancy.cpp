#include "kit/water/buoyancy.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"

namespace sky::kit {

namespace {

// Add the triangle a, b, c (wound as the hull is) with the depths at its corners.
void Push(std::vector<HullTriangle>& out, const Vector3& a, const Vector3& b, const Vector3& c, float da,
          float db, float dc) {
    const Vector3 n = glm::cross(b - a, c - a);
    const float twice = glm::length(n);
    if (twice < 1e-9f) return;  // a sliver cut at a corner: no area, no force
    HullTriangle t;
    t.a = a;
    t.b = b;
    t.c = c;
    t.center = (a + b + c) * (1.f / 3.f);
    t.normal = n / twice;
    t.area = 0.5f * twice;
    t.depth = std::max(0.f, (da + db + dc) * (1.f / 3.f));
    out.push_back(t);
}

// Return the point on the edge from p (depth dp) to q (depth dq) where the depth is 0; the depths
// have opposite signs.
Vector3 Cut(const Vector3& p, const Vector3& q, float dp, float dq) { return p + (q - p) * (dp / (dp - dq)); }

}  // namespace

TriangleCache BuildTriangleCache(std::span<const Vector3> vertices, std::span<const uint32_t> indices) {
    TriangleCache cache;
    const size_t n = indices.size() - indices.size() % 3;
    for (size_t i = 0; i < n; ++i)
        if (indices[i] >= vertices.size()) return {};
    cache.vertices.assign(vertices.begin(), vertices.end());
    cache.indices.assign(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(n));
    return cache;
}

TriangleCache BuildTriangleCache(const Mesh& mesh) {
    if (!mesh.IsValid()) return {};
    return BuildTriangleCache(mesh.positions, mesh.indices);
}

void PoseTriangles(const TriangleCache& cache, const Vector3& position, const Quaternion& rotation,
                   std::vector<Vector3>& world, const Vector3& scale) {
    world.resize(cache.vertices.size());
    const glm::mat3 m = glm::mat3_cast(rotation);
    for (size_t i = 0; i < cache.vertices.size(); ++i) world[i] = position + m * (cache.vertices[i] * scale);
}

void SplitTriangles(const TriangleCache& cache, std::span<const Vector3> world,
                    const WaterHeightFunction& height, std::vector<HullTriangle>& wet,
                    std::vector<HullTriangle>& dry, std::vector<float>& depths) {
    wet.clear();
    dry.clear();
    if (world.size() < cache.vertices.size()) return;
    depths.resize(cache.vertices.size());
    for (size_t i = 0; i < cache.vertices.size(); ++i) depths[i] = height(world[i]) - world[i].y;

    for (size_t t = 0; t + 2 < cache.indices.size(); t += 3) {
        const uint32_t i[3] = {cache.indices[t], cache.indices[t + 1], cache.indices[t + 2]};
        const Vector3 p[3] = {world[i[0]], world[i[1]], world[i[2]]};
        const float d[3] = {depths[i[0]], depths[i[1]], depths[i[2]]};
        const int under = (d[0] > 0) + (d[1] > 0) + (d[2] > 0);
        if (under == 3) {
            Push(wet, p[0], p[1], p[2], d[0], d[1], d[2]);
            continue;
        }
        if (under == 0) {
            Push(dry, p[0], p[1], p[2], 0, 0, 0);
            continue;
        }
        // Turn the corners (keeping their winding) so that the odd one out comes first.
        const bool oddIsDry = under == 2;
        int k = 0;
        for (int j = 0; j < 3; ++j)
            if ((d[j] > 0) != oddIsDry) {
                k = j;
                break;
            }
        const int k1 = (k + 1) % 3, k2 = (k + 2) % 3;
        const Vector3 &o = p[k], &m = p[k1], &l = p[k2];
        const Vector3 cm = Cut(o, m, d[k], d[k1]), cl = Cut(o, l, d[k], d[k2]);
        if (oddIsDry) {
            // One corner out of the water: the wet part is a quad, the dry part its tip.
            Push(wet, cm, m, l, 0, d[k1], d[k2]);
            Push(wet, cm, l, cl, 0, d[k2], 0);
            Push(dry, o, cm, cl, 0, 0, 0);
        } else {
            // One corner under: its tip is wet, the quad above is dry.
            Push(wet, o, cm, cl, d[k], 0, 0);
            Push(dry, cm, m, l, 0, 0, 0);
            Push(dry, cm, l, cl, 0, 0, 0);
        }
    }
}

HullForces ComputeBuoyancy(std::span<const HullTriangle> wet, std::span<const HullTriangle> dry,
                           const Vector3& centerOfMass, const Vector3& velocity,
                           const Vector3& angularVelocity, const BuoyancySettings& s) {
    HullForces out;
    auto add = [&](const Vector3& f, const Vector3& at) {
        out.force += f;
        out.torque += glm::cross(at - centerOfMass, f);
    };
    const float pressure = s.density * s.gravity;
    for (const HullTriangle& t : wet) {
        // Water pressure on the face, upwards only: the sideways parts cancel round a closed hull.
        const Vector3 lift{0, -pressure * t.depth * t.area * t.normal.y, 0};
        out.buoyancy += lift;
        const Vector3 v = velocity + glm::cross(angularVelocity, t.center - centerOfMass);
        const float vn = glm::dot(v, t.normal);
        const float push = std::abs(vn);
        float drag = (s.pressureLinear * push + s.pressureQuadratic * push * push) * t.area;
        if (vn < 0) drag *= s.suction;
        const Vector3 slide = v - t.normal * vn;
        add(lift - t.normal * (vn > 0 ? drag : -drag) - slide * (s.skinFriction * t.area), t.center);
    }
    for (const HullTriangle& t : dry) {
        const Vector3 v = velocity + glm::cross(angularVelocity, t.center - centerOfMass);
        const float vn = glm::dot(v, t.normal);
        if (vn > 0) add(-t.normal * (s.airDrag * vn * vn * t.area), t.center);
    }
    return out;
}

HullForces ApplyBuoyancy(Rigidbody& body, std::span<const HullTriangle> wet,
                         std::span<const HullTriangle> dry, const Vector3& velocity,
                         const BuoyancySettings& settings) {
    if (!body.isInWorld() || body.isKinematic()) return {};
    // The centre of mass where the transform has it, like the posed triangles: right after the object
    // was placed somewhere else the physics pose still lags behind, and the torques about that old
    // centre would spin the body like a top.
    const Transform& t = body.transform();
    const Vector3 center = t.position() + t.rotation() * body.centerOfMass();
    const HullForces f = ComputeBuoyancy(wet, dry, center, velocity, body.angularVelocity(), settings);
    body.AddForce(f.force);
    body.AddTorque(f.torque);
    return f;
}

float SubmergedVolume(std::span<const HullTriangle> wet) {
    // Pressure lifts a closed hull by the weight of the water it displaces: the sum over its wet faces
    // of depth x area x -n.y is that volume.
    float v = 0;
    for (const HullTriangle& t : wet) v -= t.depth * t.area * t.normal.y;
    return v;
}

}  // namespace sky::kit
