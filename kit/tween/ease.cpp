#include "kit/tween/ease.h"

#include <cmath>

#include "engine/core/math.h"

namespace sky::kit {
namespace {

float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// The "in" curve of each family; the out and in-out forms are built from it below.
float In(Ease family, float t) {
    switch (family) {
        case Ease::InQuad:
            return t * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::InSine:
            return 1.f - std::cos(t * kPi * 0.5f);
        case Ease::InExpo:
            return std::exp2(10.f * t - 10.f);
        case Ease::InBack:
            return t * t * ((kBackOvershoot + 1.f) * t - kBackOvershoot);
        case Ease::InElastic: {
            constexpr float c = 2.f * kPi / 3.f;
            return -std::exp2(10.f * t - 10.f) * std::sin((10.f * t - 10.75f) * c);
        }
        case Ease::InBounce:
            return 1.f - OutBounce(1.f - t);
        default:
            return t;
    }
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Exact ends so that a finished tween sits precisely on its target (expo and bounce miss by ulps).
    if (!(t > 0.f)) return 0.f;
    if (t >= 1.f) return 1.f;
    if (ease == Ease::Linear) return t;

    const int index = static_cast<int>(ease) - 1;
    const auto family = static_cast<Ease>(1 + (index / 3) * 3);  // the In member of the family
    switch (index % 3) {
        case 0:
            return In(family, t);
        case 1:
            return 1.f - In(family, 1.f - t);
        default:
            break;
    }
    // The in-out back curve overshoots more on each half, as the standard one does.
    if (family == Ease::InBack) {
        constexpr float s = kBackOvershoot * 1.525f;
        const float u = 2.f * t;
        if (u < 1.f) return 0.5f * (u * u * ((s + 1.f) * u - s));
        const float v = u - 2.f;
        return 0.5f * (v * v * ((s + 1.f) * v + s) + 2.f);
    }
    // The in-out elastic curve has its own, longer period.
    if (family == Ease::InElastic) {
        constexpr float c = 2.f * kPi / 4.5f;
        const float u = 20.f * t;
        if (t < 0.5f) return -0.5f * std::exp2(u - 10.f) * std::sin((u - 11.125f) * c);
        return 0.5f * std::exp2(10.f - u) * std::sin((u - 11.125f) * c) + 1.f;
    }
    if (t < 0.5f) return 0.5f * In(family, 2.f * t);
    return 1.f - 0.5f * In(family, 2.f - 2.f * t);
}

std::string_view EaseName(Ease ease) {
    static constexpr std::string_view kNames[kEaseCount] = {
        "Linear",       "InQuad",    "OutQuad",    "InOutQuad",   "InCubic",   "OutCubic",  "InOutCubic",
        "InQuart",      "OutQuart",  "InOutQuart", "InSine",      "OutSine",   "InOutSine", "InExpo",
        "OutExpo",      "InOutExpo", "InBack",     "OutBack",     "InOutBack", "InElastic", "OutElastic",
        "InOutElastic", "InBounce",  "OutBounce",  "InOutBounce",
    };
    const int i = static_cast<int>(ease);
    return i >= 0 && i < kEaseCount ? kNames[i] : std::string_view("Linear");
}

}  // namespace sky::kit
