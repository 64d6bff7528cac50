#pragma once
// The one seedable random source. Integer ranges are half-open: Range(0, 3) yields 0, 1 or 2.
#include <cstdint>
#include <glm/vec3.hpp>

namespace sky {

class Random {
public:
    // Restart the sequence from `seed`; the same seed replays the same run.
    static void InitState(uint32_t seed);
    // Return an integer in [min, max); min when max <= min.
    static int Range(int min, int max);
    // Return a float in [min, max].
    static float Range(float min, float max);
    // Return a float in [0, 1].
    static float value();
    // Return a point inside the unit sphere.
    static glm::vec3 insideUnitSphere();
    // Return 32 fresh random bits.
    static uint32_t NextU32();
};

}  // namespace sky
