#include "engine/physics/detail/exact_cast.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <glm/geometric.hpp>

namespace sky::detail {

using glm::dvec3;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// First entry of the ray into a ball of radius r at the origin; the ray starts outside it. The roots come
// from the closest approach rather than b^2 - c, which keeps them exact on a ball a kilometre wide.
bool HitBall(const dvec3& o, const dvec3& d, double r, double maxT, double& t) {
    const double b = glm::dot(o, d);
    const double c = glm::dot(o, o) - r * r;
    if (c < 0 || b >= 0) return false;  // inside, or not heading for it
    const dvec3 f = o - b * d;
    const double disc = r * r - glm::dot(f, f);
    if (disc < 0) return false;
    const double q = -b + std::sqrt(disc);
    t = c / q;
    return t <= maxT;
}

// First entry of the ray through the side of a cylinder of radius r along `axis`, |y| <= halfHeight. A ray
// that starts inside the infinite cylinder cannot enter through the side.
bool HitTube(const dvec3& o, const dvec3& d, int axis, double halfHeight, double r, double maxT, double& t) {
    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
    const double a = d[u] * d[u] + d[v] * d[v];
    if (a < 1e-24) return false;  // along the axis: only the ends can be met
    const double c = o[u] * o[u] + o[v] * o[v] - r * r;
    const double b = o[u] * d[u] + o[v] * d[v];
    if (c < 0 || b >= 0) return false;
    const double s = b / a;
    const double fu = o[u] - s * d[u], fv = o[v] - s * d[v];
    const double h = r * r - (fu * fu + fv * fv);
    if (h < 0) return false;
    t = c / (-b + std::sqrt(a * h));
    if (t > maxT) return false;
    return std::abs(o[axis] + t * d[axis]) <= halfHeight;
}

// The side normal of a cylinder along `axis` at point p (relative to the axis).
dvec3 TubeNormal(const dvec3& p, int axis) {
    dvec3 n = p;
    n[axis] = 0;
    return glm::normalize(n);
}

void Finish(const dvec3& o, const dvec3& d, double t, const dvec3& normal, double radius, ShapeHit& hit) {
    hit.t = t;
    hit.normal = normal;
    hit.contact = o + t * d - normal * radius;
}

}  // namespace

bool CastSphere(const dvec3& o, const dvec3& d, double radius, double sphereRadius, double maxT,
                ShapeHit& hit) {
    const double r = sphereRadius + radius;
    double t;
    if (!HitBall(o, d, r, maxT, t)) return false;
    Finish(o, d, t, glm::normalize(o + t * d), radius, hit);
    return true;
}

bool CastCapsule(const dvec3& o, const dvec3& d, double radius, int axis, double halfHeight,
                 double capsuleRadius, double maxT, ShapeHit& hit) {
    const double r = capsuleRadius + radius;
    dvec3 fromAxis = o;
    fromAxis[axis] -= std::clamp(o[axis], -halfHeight, halfHeight);
    if (glm::dot(fromAxis, fromAxis) < r * r) return false;  // starts inside
    // The capsule is the side of its cylinder plus two balls; from outside, its first point is the first
    // point of one of them.
    double best = maxT, t;
    dvec3 normal(0);
    bool found = false;
    if (HitTube(o, d, axis, halfHeight, r, best, t)) {
        best = t;
        normal = TubeNormal(o + t * d, axis);
        found = true;
    }
    for (const double side : {-halfHeight, halfHeight}) {
        dvec3 c(0);
        c[axis] = side;
        if (HitBall(o - c, d, r, best, t)) {
            best = t;
            normal = glm::normalize(o + t * d - c);
            found = true;
        }
    }
    if (!found) return false;
    Finish(o, d, best, normal, radius, hit);
    return true;
}

bool CastBox(const dvec3& o, const dvec3& d, double radius, const dvec3& half, double maxT, ShapeHit& hit) {
    // Slabs of the box grown by the radius on every side.
    const dvec3 grown = half + radius;
    double tEnter = -kInf, tExit = kInf;
    int axis = -1;
    double sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (std::abs(o[i]) > grown[i]) return false;  // parallel to this slab and outside it
            continue;
        }
        const double inv = 1.0 / d[i];
        double t0 = (-grown[i] - o[i]) * inv, t1 = (grown[i] - o[i]) * inv;
        double s = -1;  // entering through the face on the negative side
        if (t0 > t1) {
            std::swap(t0, t1);
            s = 1;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            axis = i;
            sign = s;
        }
        tExit = std::min(tExit, t1);
    }
    if (axis < 0 || tEnter > tExit || tExit < 0) return false;

    if (radius <= 0) {
        if (tEnter < 0 || tEnter > maxT) return false;  // starts inside, or too far
        dvec3 n(0);
        n[axis] = sign;
        Finish(o, d, tEnter, n, 0, hit);
        hit.contact[axis] = sign * half[axis];  // on the face, whatever the rounding
        return true;
    }

    // A swept sphere meets the box rounded by its radius: flat faces, a cylinder along every edge and a
    // ball on every corner.
    const dvec3 nearest = glm::clamp(o, -half, half);
    if (glm::dot(o - nearest, o - nearest) < radius * radius) return false;  // starts overlapping
    if (tEnter >= 0) {
        if (tEnter > maxT) return false;
        // Entering the grown box over a face of the box proper: that is the rounded box's surface too.
        const dvec3 p = o + tEnter * d;
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        if (std::abs(p[u]) <= half[u] && std::abs(p[v]) <= half[v]) {
            dvec3 n(0);
            n[axis] = sign;
            Finish(o, d, tEnter, n, radius, hit);
            return true;
        }
    }
    // Otherwise it first touches an edge or a corner.
    double best = maxT, t;
    dvec3 normal(0);
    bool found = false;
    for (int k = 0; k < 3; ++k) {
        const int u = (k + 1) % 3, v = (k + 2) % 3;
        for (const double su : {-1.0, 1.0}) {
            for (const double sv : {-1.0, 1.0}) {
                dvec3 c(0);
                c[u] = su * half[u];
                c[v] = sv * half[v];
                if (HitTube(o - c, d, k, half[k], radius, best, t)) {
                    best = t;
                    normal = TubeNormal(o + t * d - c, k);
                    found = true;
                }
            }
        }
    }
    for (int corner = 0; corner < 8; ++corner) {
        const dvec3 c((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                      (corner & 4) ? half.z : -half.z);
        if (HitBall(o - c, d, radius, best, t)) {
            best = t;
            normal = glm::normalize(o + t * d - c);
            found = true;
        }
    }
    if (!found) return false;
    Finish(o, d, best, normal, radius, hit);
    return true;
}

}  // namespace sky::detail
