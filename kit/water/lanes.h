#pragma once
// Four lanes of floats (the compiler's vector extension: SSE on x86-64, NEON on arm64), for the water's
// sums over waves, rings and grid points taken four at a time. Used inside kit/water only.
#include <bit>
#include <cstdint>

namespace sky::kit {

using Lanes = float __attribute__((vector_size(16)));
using IntLanes = int32_t __attribute__((vector_size(16)));
constexpr int kLanes = 4;

inline Lanes Splat(float v) { return Lanes{v, v, v, v}; }
// Return a where the mask is set, else b.
inline Lanes Select(IntLanes mask, Lanes a, Lanes b) {
    return std::bit_cast<Lanes>((std::bit_cast<IntLanes>(a) & mask) | (std::bit_cast<IntLanes>(b) & ~mask));
}
inline Lanes Max(Lanes a, Lanes b) { return Select(a > b, a, b); }
inline Lanes Min(Lanes a, Lanes b) { return Select(a < b, a, b); }
// Return 1 / sqrt(v) for v > 0 to about 3e-7, from the halved exponent and three Newton steps (the
// library's root is a call per lane); large but finite at 0.
inline Lanes RSqrt(Lanes v) {
    Lanes y = std::bit_cast<Lanes>(0x5f3759df - (std::bit_cast<IntLanes>(v) >> 1));
    for (int step = 0; step < 3; ++step) y = y * (1.5f - 0.5f * v * y * y);
    return y;
}

}  // namespace sky::kit
