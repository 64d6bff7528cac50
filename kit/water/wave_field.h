#pragma once
// The sea's surface as a function of place and time: a few summed directional waves plus the rings
// that splashes send out. Physics (buoyancy, splash tests) and the drawn surface both read heights
// here, so what a boat floats on is what the player sees.
//
// Plain data and maths, no engine: the Ocean component owns one and feeds it the game time.
//
// Units: metres and seconds; directions in degrees about +Y (0 along +Z, 90 along +X). Each wave is a
// sine travelling along its direction at the deep-water speed of its wavelength.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/math.h"

namespace sky::kit {

struct Wave {
    float direction = 0;    // degrees: where the wave travels to
    float wavelength = 10;  // m, crest to crest (at least 0.1)
    float amplitude = 0.1;  // m, from the mean level to a crest
    float phase = 0;        // radians
};

// A splash: a ring that runs outwards from `origin` and dies away.
struct WaterRing {
    Vector3 origin{0, 0, 0};  // on the water; only x and z count
    float startTime = 0;      // s of the surface's clock when it was registered
    float strength = 0;       // 0..1
};

struct RingLook {
    float speed = 2.4f;       // m/s the ring runs outwards
    float wavelength = 1.6f;  // m between its ripples
    float width = 1.2f;       // m: the ripples reach this far either side of the ring's front
    float height = 0.35f;     // m at strength 1, when it starts
    float lifetime = 3.f;     // s until it is gone; its height falls linearly over it
    int maxRings = 32;        // the oldest makes room for a new one
};

// The height and the up-facing unit normal at a point.
struct WaterSample {
    float height = 0;
    Vector3 normal{0, 1, 0};
    float foam = 0;  // 0..1: how much splash ring passes here now
};

class WaveField {
public:
    // The mean water level, world y.
    float level = 0;
    RingLook ringLook;

    // Replace the waves (at most kMaxWaves; more are dropped).
    void SetWaves(const std::vector<Wave>& waves);
    const std::vector<Wave>& waves() const { return waves_; }
    static constexpr size_t kMaxWaves = 8;

    // Return the surface height at (x, z) at time t (seconds).
    float Height(float x, float z, float t) const;
    // Return the height and the normal at (x, z) at time t.
    WaterSample Sample(float x, float z, float t) const;
    // Sample every point of a lattice at time t: out[j * xs.size() + i] is the sample at (xs[i], zs[j]).
    // The same sea as Sample to float rounding (about 1e-6 m at the harbour's sizes), at a fraction of
    // the cost: each wave splits into a term per column and one per row, and a ring is visited only
    // over the points it reaches. `xs` and `zs` ascend (equal neighbours allowed).
    void SampleGrid(std::span<const float> xs, std::span<const float> zs, float t,
                    std::vector<WaterSample>& out) const;

    // Send out a ring from `at` at time t with `strength` (clamped to 0..1); nothing below 0.001.
    void AddRing(const Vector3& at, float strength, float t);
    // Drop the rings that have died out by time t.
    void Expire(float t);
    const std::vector<WaterRing>& rings() const { return rings_; }
    // Return the radius of a ring's front at time t, and its height now (0 once gone).
    float RingRadius(const WaterRing& r, float t) const;
    float RingHeight(const WaterRing& r, float t) const;

    // Return the highest the waves can reach above `level` (the sum of the amplitudes).
    float MaxAmplitude() const;

private:
    // Call visit(height, metres from the front, distance, dx, dz) for each live ring reaching (x, z),
    // oldest first.
    template <class Visit>
    void VisitRings(float x, float z, float t, Visit&& visit) const;
    void LayOutRings();

    // Four lanes of floats: the waves and the rings are taken four at a time.
    using Lanes = float __attribute__((vector_size(16)));
    struct WaveLanes {
        Lanes kx, kz;  // wave vector, rad/m
        Lanes omega;   // rad/s
        Lanes amp, phase;
    };
    struct RingLanes {
        Lanes x, z, startTime;
    };
    // The boxes round the origins of four blocks of rings, one block to a lane; lanes without a block
    // hold an empty box.
    struct RingBoxes {
        Lanes minX, maxX, minZ, maxZ;
    };
    std::vector<Wave> waves_;
    std::vector<WaveLanes> terms_;      // waves_ four to a block; unused lanes are flat
    std::vector<RingLanes> ringLanes_;  // rings_ four to a block
    std::vector<RingBoxes> ringBoxes_;  // ringLanes_ four to an entry
    std::vector<WaterRing> rings_;
};

// Return sin and cos of x (radians, any size) to about 1e-6: cheaper than the library's pair, and the
// one the water uses everywhere so that every reader gets the same heights.
void FastSinCos(float x, float& s, float& c);
float FastSin(float x);

}  // namespace sky::kit
