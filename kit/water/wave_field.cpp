#include "kit/water/wave_field.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/assert.h"
#include "kit/water/lanes.h"

namespace sky::kit {

namespace {

constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 2.f * kPi;

// x less the nearest whole number of half turns, in [-pi/2, pi/2], and the sign that sin and cos
// take for that many half turns. Branch-free (random phases would defeat a branch) and without
// library rounding calls (nearbyint and floor are calls without SSE4.1); two steps of pi keep large
// times precise. |x| stays far below 2^31 half turns.
inline float Fold(float x, float& sign) {
    const float q = x * (1.f / kPi);
    const int32_t n = static_cast<int32_t>(q + std::copysign(0.5f, q));
    const float nf = static_cast<float>(n);
    float r = x - nf * 3.140625f;
    r -= nf * 0.00096765358979323846f;
    sign = static_cast<float>(1 - 2 * (n & 1));
    return r;
}

// The polynomials are written once for a float and for four lanes, so both give the same bits.
template <class T>
inline T SinFolded(T r) {
    const T r2 = r * r;
    return r * (1.f +
                r2 * (-1.f / 6 +
                      r2 * (1.f / 120 + r2 * (-1.f / 5040 + r2 * (1.f / 362880 + r2 * (-1.f / 39916800))))));
}

template <class T>
inline T CosFolded(T r) {
    const T r2 = r * r;
    return 1.f + r2 * (-0.5f + r2 * (1.f / 24 +
                                     r2 * (-1.f / 720 + r2 * (1.f / 40320 + r2 * (-1.f / 3628800 +
                                                                                  r2 * (1.f / 479001600))))));
}

inline float SinOf(float x) {
    float sign;
    const float r = Fold(x, sign);
    return sign * SinFolded(r);
}

inline void SinCosOf(float x, float& s, float& c) {
    float sign;
    const float r = Fold(x, sign);
    s = sign * SinFolded(r);
    c = sign * CosFolded(r);
}

// Fold, lane by lane: the same steps, so every lane matches the float version.
inline Lanes FoldLanes(Lanes x, Lanes& sign) {
    const Lanes q = x * (1.f / kPi);
    const IntLanes signBit = std::bit_cast<IntLanes>(q) & static_cast<int32_t>(0x80000000u);
    const Lanes half = std::bit_cast<Lanes>(std::bit_cast<IntLanes>(Splat(0.5f)) | signBit);
    const IntLanes n = __builtin_convertvector(q + half, IntLanes);
    const Lanes nf = __builtin_convertvector(n, Lanes);
    Lanes r = x - nf * 3.140625f;
    r -= nf * 0.00096765358979323846f;
    sign = __builtin_convertvector(1 - 2 * (n & 1), Lanes);
    return r;
}

inline void SinCosLanes(Lanes x, Lanes& s, Lanes& c) {
    Lanes sign;
    const Lanes r = FoldLanes(x, sign);
    s = sign * SinFolded(r);
    c = sign * CosFolded(r);
}

// Return the ring's shape at `u` metres from its front (1 at the front, 0 past `width`) and its slope.
inline float RingShape(float u, float k, float width, float& slope) {
    const float q = u / width;
    const float w = 1.f - q * q;
    float s, c;
    SinCosOf(k * u, s, c);
    const float window = w * w;
    const float windowSlope = -4.f * u / (width * width) * w;
    slope = -k * s * window + c * windowSlope;
    return c * window;
}

// Add one ring's share at a point `u` metres from its front, `d` from its origin along (dx, dz), to the
// height, the slope and the foam there.
struct RingSum {
    float h, gx, gz, foam;
    void Add(const RingLook& look, float k, float a, float u, float d, float dx, float dz) {
        float slope;
        h += a * RingShape(u, k, look.width, slope);
        const float q = u / look.width;
        foam += a / look.height * (1.f - q * q);
        if (d > 1e-4f) {
            gx += a * slope * dx / d;
            gz += a * slope * dz / d;
        }
    }
};

}  // namespace

void FastSinCos(float x, float& s, float& c) { SinCosOf(x, s, c); }

float FastSin(float x) { return SinOf(x); }

void WaveField::SetWaves(const std::vector<Wave>& waves) {
    waves_.assign(waves.begin(),
                  waves.begin() + static_cast<std::ptrdiff_t>(std::min(waves.size(), kMaxWaves)));
    // Lanes past the last wave stay zero: flat, and never summed.
    terms_.assign((waves_.size() + kLanes - 1) / kLanes, WaveLanes{});
    for (size_t i = 0; i < waves_.size(); ++i) {
        const Wave& w = waves_[i];
        WaveLanes& b = terms_[i / kLanes];
        const size_t l = i % kLanes;
        const float k = kTwoPi / std::max(w.wavelength, 0.1f);
        const float yaw = w.direction * kDegToRad;
        b.kx[l] = k * std::sin(yaw);
        b.kz[l] = k * std::cos(yaw);
        // Deep water: the speed grows with the wavelength, so long swells outrun the chop.
        b.omega[l] = std::sqrt(kGravity * k);
        b.amp[l] = w.amplitude;
        b.phase[l] = w.phase;
    }
}

float WaveField::MaxAmplitude() const {
    float a = 0;
    for (const Wave& w : waves_) a += std::abs(w.amplitude);
    return a;
}

float WaveField::RingRadius(const WaterRing& r, float t) const { return ringLook.speed * (t - r.startTime); }

float WaveField::RingHeight(const WaterRing& r, float t) const {
    const float age = t - r.startTime;
    if (age < 0 || age >= ringLook.lifetime) return 0;
    return ringLook.height * r.strength * (1.f - age / ringLook.lifetime);
}

void WaveField::LayOutRings() {
    ringLanes_.assign((rings_.size() + kLanes - 1) / kLanes, RingLanes{});
    constexpr float kNone = std::numeric_limits<float>::infinity();
    ringBoxes_.assign((ringLanes_.size() + kLanes - 1) / kLanes,
                      RingBoxes{Splat(kNone), Splat(-kNone), Splat(kNone), Splat(-kNone)});
    for (size_t i = 0; i < rings_.size(); ++i) {
        RingLanes& b = ringLanes_[i / kLanes];
        const size_t l = i % kLanes;
        const float x = rings_[i].origin.x, z = rings_[i].origin.z;
        b.x[l] = x;
        b.z[l] = z;
        b.startTime[l] = rings_[i].startTime;
        RingBoxes& box = ringBoxes_[i / (kLanes * kLanes)];
        const size_t lane = (i / kLanes) % kLanes;
        box.minX[lane] = std::min(box.minX[lane], x);
        box.maxX[lane] = std::max(box.maxX[lane], x);
        box.minZ[lane] = std::min(box.minZ[lane], z);
        box.maxZ[lane] = std::max(box.maxZ[lane], z);
    }
}

template <class Visit>
void WaveField::VisitRings(float x, float z, float t, Visit&& visit) const {
    const float width = ringLook.width;
    // The furthest a ring's ripples get from its origin in its life, with room for rounding.
    const float reach = (std::abs(ringLook.speed) * ringLook.lifetime + std::abs(width)) * 1.01f + 0.01f;
    // Most rings are far from most points, or gone (no height): rule them out sixteen at a time by the
    // boxes round their blocks, then four at a time before the square root. A ring left out adds
    // nothing, so the sums are as if each were visited.
    for (size_t q = 0; q < ringBoxes_.size(); ++q) {
        const RingBoxes& box = ringBoxes_[q];
        const IntLanes near = (x >= box.minX - reach) & (x <= box.maxX + reach) & (z >= box.minZ - reach) &
                              (z <= box.maxZ + reach);
        if (!(near[0] | near[1] | near[2] | near[3])) continue;
        for (size_t lane = 0; lane < static_cast<size_t>(kLanes); ++lane) {
            if (!near[lane]) continue;
            const size_t b = q * kLanes + lane;
            const RingLanes& r = ringLanes_[b];
            const Lanes age = t - r.startTime;
            const Lanes front = ringLook.speed * age;
            const Lanes dx = x - r.x, dz = z - r.z, d2 = dx * dx + dz * dz;
            const Lanes rim = front - width;
            const Lanes inner = std::bit_cast<Lanes>(std::bit_cast<IntLanes>(rim) & (rim > 0.f));
            const Lanes outer = front + width;
            const IntLanes hit =
                (d2 <= outer * outer) & (d2 >= inner * inner) & (age >= 0.f) & (age < ringLook.lifetime);
            if (!(hit[0] | hit[1] | hit[2] | hit[3])) continue;
            const size_t lanes = std::min<size_t>(kLanes, rings_.size() - b * kLanes);
            for (size_t l = 0; l < lanes; ++l) {
                if (!hit[l]) continue;
                const float d = std::sqrt(d2[l]);
                visit(RingHeight(rings_[b * kLanes + l], t), d - front[l], d, dx[l], dz[l]);
            }
        }
    }
}

float WaveField::Height(float x, float z, float t) const {
    float h = level;
    for (size_t b = 0; b < terms_.size(); ++b) {
        const WaveLanes& w = terms_[b];
        Lanes sign;
        const Lanes r = FoldLanes(w.kx * x + w.kz * z - w.omega * t + w.phase, sign);
        const Lanes up = w.amp * (sign * SinFolded(r));
        // Summed wave by wave, in the order they were given.
        const size_t lanes = std::min<size_t>(kLanes, waves_.size() - b * kLanes);
        for (size_t l = 0; l < lanes; ++l) h += up[l];
    }
    if (rings_.empty()) return h;
    const float k = kTwoPi / ringLook.wavelength;
    VisitRings(x, z, t, [&](float a, float u, float, float, float) {
        float slope;
        h += a * RingShape(u, k, ringLook.width, slope);
    });
    return h;
}

WaterSample WaveField::Sample(float x, float z, float t) const {
    float h = level, gx = 0, gz = 0, foam = 0;
    for (size_t b = 0; b < terms_.size(); ++b) {
        const WaveLanes& w = terms_[b];
        Lanes s, c;
        SinCosLanes(w.kx * x + w.kz * z - w.omega * t + w.phase, s, c);
        const Lanes up = w.amp * s, slopeX = w.amp * w.kx * c, slopeZ = w.amp * w.kz * c;
        const size_t lanes = std::min<size_t>(kLanes, waves_.size() - b * kLanes);
        for (size_t l = 0; l < lanes; ++l) {
            h += up[l];
            gx += slopeX[l];
            gz += slopeZ[l];
        }
    }
    const float k = kTwoPi / ringLook.wavelength;
    RingSum sum{h, gx, gz, foam};
    VisitRings(x, z, t,
               [&](float a, float u, float d, float dx, float dz) { sum.Add(ringLook, k, a, u, d, dx, dz); });
    return {sum.h, Normalized(Vector3(-sum.gx, 1.f, -sum.gz)), std::min(sum.foam, 1.f)};
}

void WaveField::SampleGrid(std::span<const float> xs, std::span<const float> zs, float t,
                           std::vector<WaterSample>& out) const {
    SKY_ASSERT(std::is_sorted(xs.begin(), xs.end()) && std::is_sorted(zs.begin(), zs.end()),
               "lines out of order");
    const size_t nx = xs.size(), nz = zs.size(), waves = waves_.size();
    out.resize(nx * nz);
    // 1. The waves: sin(a + b) = sin a cos b + cos a sin b, with a the column's share of the phase
    //    and b the row's (time included), so the sines are taken once per line instead of per point.
    //    Columns go four to a group (the last group padded with its last column), each wave in turn
    //    summed over the group's lanes, in the order Sample sums them.
    struct Wave1 {
        float kx, kz, omega, phase, amp, ampKx, ampKz;
    };
    std::vector<Wave1> w(waves);
    for (size_t n = 0; n < waves; ++n) {
        const WaveLanes& b = terms_[n / kLanes];
        const int l = static_cast<int>(n % kLanes);
        w[n] = {b.kx[l], b.kz[l], b.omega[l], b.phase[l], b.amp[l], b.amp[l] * b.kx[l], b.amp[l] * b.kz[l]};
    }
    struct Terms {
        Lanes s, c;
    };
    const size_t groups = (nx + kLanes - 1) / kLanes;
    std::vector<Terms> columns(groups * waves);
    for (size_t g = 0; g < groups; ++g) {
        Lanes x;
        for (int l = 0; l < kLanes; ++l) x[l] = xs[std::min(g * kLanes + static_cast<size_t>(l), nx - 1)];
        for (size_t n = 0; n < waves; ++n)
            SinCosLanes(w[n].kx * x, columns[g * waves + n].s, columns[g * waves + n].c);
    }
    std::vector<RingSum> sums(nx * nz);
    std::vector<float> rowS(waves), rowC(waves);
    for (size_t j = 0; j < nz; ++j) {
        for (size_t n = 0; n < waves; ++n)
            SinCosOf(w[n].kz * zs[j] - w[n].omega * t + w[n].phase, rowS[n], rowC[n]);
        for (size_t g = 0; g < groups; ++g) {
            Lanes h = Splat(level), gx = Splat(0), gz = Splat(0);
            for (size_t n = 0; n < waves; ++n) {
                const Terms& col = columns[g * waves + n];
                const Lanes s = col.s * rowC[n] + col.c * rowS[n], c = col.c * rowC[n] - col.s * rowS[n];
                h += w[n].amp * s;
                gx += w[n].ampKx * c;
                gz += w[n].ampKz * c;
            }
            const size_t i0 = g * kLanes, lanes = std::min<size_t>(kLanes, nx - i0);
            for (size_t l = 0; l < lanes; ++l) sums[j * nx + i0 + l] = {h[l], gx[l], gz[l], 0};
        }
    }
    // 2. The rings, oldest first as Sample takes them, each over the lattice's points it can reach.
    const float k = kTwoPi / ringLook.wavelength, width = ringLook.width;
    for (const WaterRing& r : rings_) {
        const float age = t - r.startTime;
        if (!(age >= 0.f && age < ringLook.lifetime)) continue;
        const float a = RingHeight(r, t), front = ringLook.speed * age;
        const float rim = front - width, inner = rim > 0.f ? rim : 0.f, outer = front + width;
        const float reach = std::abs(outer) * 1.001f + 1e-3f;
        const size_t i0 = std::lower_bound(xs.begin(), xs.end(), r.origin.x - reach) - xs.begin();
        const size_t i1 = std::upper_bound(xs.begin(), xs.end(), r.origin.x + reach) - xs.begin();
        const size_t j0 = std::lower_bound(zs.begin(), zs.end(), r.origin.z - reach) - zs.begin();
        const size_t j1 = std::upper_bound(zs.begin(), zs.end(), r.origin.z + reach) - zs.begin();
        for (size_t j = j0; j < j1; ++j) {
            const float dz = zs[j] - r.origin.z;
            for (size_t i = i0; i < i1; ++i) {
                const float dx = xs[i] - r.origin.x, d2 = dx * dx + dz * dz;
                if (d2 > outer * outer || d2 < inner * inner) continue;
                const float d = std::sqrt(d2);
                sums[j * nx + i].Add(ringLook, k, a, d - front, d, dx, dz);
            }
        }
    }
    // 3. The normals, four at a time.
    for (size_t n = 0; n < out.size(); n += kLanes) {
        const size_t lanes = std::min<size_t>(kLanes, out.size() - n);
        Lanes gx = Splat(0), gz = Splat(0);
        for (size_t l = 0; l < lanes; ++l) {
            gx[l] = sums[n + l].gx;
            gz[l] = sums[n + l].gz;
        }
        const Lanes inv = RSqrt(gx * gx + 1.f + gz * gz);
        for (size_t l = 0; l < lanes; ++l) {
            const RingSum& p = sums[n + l];
            out[n + l] = {p.h, Vector3(-gx[l] * inv[l], inv[l], -gz[l] * inv[l]), std::min(p.foam, 1.f)};
        }
    }
}

void WaveField::AddRing(const Vector3& at, float strength, float t) {
    strength = std::clamp(strength, 0.f, 1.f);
    if (strength < 0.001f || ringLook.maxRings <= 0) return;
    if (rings_.size() >= static_cast<size_t>(ringLook.maxRings)) rings_.erase(rings_.begin());
    rings_.push_back({at, t, strength});
    LayOutRings();
}

void WaveField::Expire(float t) {
    if (std::erase_if(rings_, [&](const WaterRing& r) { return t - r.startTime >= ringLook.lifetime; }) > 0)
        LayOutRings();
}

}  // namespace sky::kit
