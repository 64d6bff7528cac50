#pragma once
// The per-frame update phases a component can take part in, in the order a frame runs them: FixedUpdate
// (once per fixed step), Update, LateUpdate.
#include <cstdint>

namespace sky {

enum class UpdatePhase : uint8_t { Fixed, Update, Late };

inline constexpr int kUpdatePhaseCount = 3;

// Return the phase's place (0 .. kUpdatePhaseCount - 1) in per-phase arrays.
constexpr int PhaseIndex(UpdatePhase p) { return static_cast<int>(p); }
// Return the phase's bit in a mask of phases.
constexpr uint8_t PhaseBit(UpdatePhase p) { return static_cast<uint8_t>(1u << PhaseIndex(p)); }

}  // namespace sky
