#include "kit/water/wave_field.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

inline float SinFolded(float r) {
    const float r2 = r * r;
    return r * (1.f +
                r2 * (-1.f / 6 +
                      r2 * (1.f / 120 + r2 * (-1.f / 5040 + r2 * (1.f / 362880 + r2 * (-1.f / 39916800))))));
}

inline float CosFolded(float r) {
    const float r2 = r * r;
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

}  // namespace

void FastSinCos(float x, float& s, float& c) { SinCosOf(x, s, c); }

float FastSin(float x) { return SinOf(x); }

void WaveField::SetWaves(const std::vector<Wave>& waves) {
    waves_.assign(waves.begin(),
                  waves.begin() + static_cast<std::ptrdiff_t>(std::min(waves.size(), kMaxWaves)));
    terms_.clear();
    for (const Wave& w : waves_) {
        const float k = kTwoPi / std::max(w.wavelength, 0.1f);
        const float yaw = w.direction * kDegToRad;
        // Deep water: the speed grows with the wavelength, so long swells outrun the chop.
        terms_.push_back(
            {k * std::sin(yaw), k * std::cos(yaw), std::sqrt(kGravity * k), w.amplitude, w.phase});
    }
}

float WaveField::MaxAmplitude() const {
    float a = 0;
    for (const Term& t : terms_) a += std::abs(t.amp);
    return a;
}

float WaveField::RingRadius(const WaterRing& r, float t) const { return ringLook.speed * (t - r.startTime); }

float WaveField::RingHeight(const WaterRing& r, float t) const {
    const float age = t - r.startTime;
    if (age < 0 || age >= ringLook.lifetime) return 0;
    return ringLook.height * r.strength * (1.f - age / ringLook.lifetime);
}

template <class Visit>
void WaveField::VisitRings(float x, float z, float t, Visit&& visit) const {
    const float width = ringLook.width;
    for (const WaterRing& r : rings_) {
        const float front = RingRadius(r, t);
        const float dx = x - r.origin.x, dz = z - r.origin.z, d2 = dx * dx + dz * dz;
        // Most rings are far from most points: rule them out before the square root.
        const float inner = std::max(front - width, 0.f), outer = front + width;
        if (d2 > outer * outer || d2 < inner * inner) continue;
        const float d = std::sqrt(d2);
        visit(RingHeight(r, t), d - front, d, dx, dz);
    }
}

float WaveField::Height(float x, float z, float t) const {
    float h = level;
    for (const Term& w : terms_) h += w.amp * SinOf(w.kx * x + w.kz * z - w.omega * t + w.phase);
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
    for (const Term& w : terms_) {
        float s, c;
        SinCosOf(w.kx * x + w.kz * z - w.omega * t + w.phase, s, c);
        h += w.amp * s;
        gx += w.amp * w.kx * c;
        gz += w.amp * w.kz * c;
    }
    const float k = kTwoPi / ringLook.wavelength;
    VisitRings(x, z, t, [&](float a, float u, float d, float dx, float dz) {
        float slope;
        h += a * RingShape(u, k, ringLook.width, slope);
        const float q = u / ringLook.width;
        foam += a / ringLook.height * (1.f - q * q);
        if (d > 1e-4f) {
            gx += a * slope * dx / d;
            gz += a * slope * dz / d;
        }
    });
    return {h, Normalized(Vector3(-gx, 1.f, -gz)), std::min(foam, 1.f)};
}

void WaveField::AddRing(const Vector3& at, float strength, float t) {
    strength = std::clamp(strength, 0.f, 1.f);
    if (strength < 0.001f || ringLook.maxRings <= 0) return;
    if (rings_.size() >= static_cast<size_t>(ringLook.maxRings)) rings_.erase(rings_.begin());
    rings_.push_back({at, t, strength});
}

void WaveField::Expire(float t) {
    std::erase_if(rings_, [&](const WaterRing& r) { return t - r.startTime >= ringLook.lifetime; });
}

}  // namespace sky::kit
