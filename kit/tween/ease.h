#pragma once
// Easing curves: map the linear progress of a tween (0 at its start, 1 at its end) to the
// progress applied to its target. Every curve starts at exactly 0 and ends at exactly 1; back and
// elastic curves leave [0, 1] on the way (they overshoot), so targets must accept such values.
#include <cstdint>
#include <string_view>

namespace sky::kit {

enum class Ease : uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// Overshoot of the back curves (about 10 % past the target for OutBack).
inline constexpr float kBackOvershoot = 1.70158f;

// Return the eased progress for linear progress t; t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

// Return the curve's name ("OutBack"), for logs and tools.
std::string_view EaseName(Ease ease);

}  // namespace sky::kit
