/*
 * Produces all random values from one shared four-word state, which InitState fills from a seed.
 * The other methods draw through NextU32, so an added or dropped draw shifts every later result.
 */
#include "engine/core/random.h"

#include "engine/core/statics.h"

namespace sky {
namespace {
// xoshiro128**: small, fast, and the same sequence on every platform (std distributions are not).
uint32_t gState[4];

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

SKY_STATIC_RESET { Random::InitState(12345); }

void Random::InitState(uint32_t seed) {
    uint64_t x = seed;
    // Two successive SplitMix outputs cannot both be 0, so the state is never all zero, where
    // xoshiro would stick.
    for (int i = 0; i < 4; i += 2) {
        uint64_t v = SplitMix(x);
        gState[i] = static_cast<uint32_t>(v);
        gState[i + 1] = static_cast<uint32_t>(v >> 32);
    }
}

uint32_t Random::NextU32() {
    const uint32_t result = Rotl(gState[1] * 5, 7) * 9;
    // Taken before gState[1] is mixed below.
    const uint32_t t = gState[1] << 9;
    gState[2] ^= gState[0];
    gState[3] ^= gState[1];
    gState[1] ^= gState[2];
    gState[0] ^= gState[3];
    gState[2] ^= t;
    gState[3] = Rotl(gState[3], 11);
    return result;
}

int Random::Range(int min, int max) {
    // An empty range consumes no draw.
    if (max <= min) return min;
    // Widened because max - min can overflow int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Lemire's multiply-shift; the bias for spans this small is far below anything a game sees.
    const uint64_t r = (static_cast<uint64_t>(NextU32()) * span) >> 32;
    // r stays below span: for Range(0, 3), a draw of 0x80000000 gives 1.
    return static_cast<int>(min + static_cast<int64_t>(r));
}

// 24 bits fit a float exactly; the largest draw gives exactly 1.
float Random::value() { return static_cast<float>(NextU32() >> 8) / static_cast<float>(0xFFFFFF); }

float Random::Range(float min, float max) { return min + (max - min) * value(); }

glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
        // Points in the cube's corners are redrawn, so the number of draws varies.
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
    }
}

}  // namespace sky
