#include "kit/tween/timeline.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sky::kit {

int Timeline::CycleCount() const {
    if (loop == LoopType::Once || duration <= 0) return 1;
    return cycles < 0 ? 0 : std::max(cycles, 1);
}

double Timeline::Total() const {
    const int n = CycleCount();
    if (n == 0) return std::numeric_limits<double>::infinity();
    return duration <= 0 ? 0.0 : static_cast<double>(duration) * n;
}

bool Timeline::AtEnd() const {
    if (direction > 0) return elapsed >= Total();
    return elapsed <= 0;
}

bool Timeline::Advance(double dt) {
    const double total = Total();
    if (direction > 0) {
        elapsed += dt;
        if (elapsed >= total) {
            elapsed = total;
            return true;
        }
        if (std::isinf(total)) {
            // Endless: keep the number small so float precision holds for hours, keeping the
            // ping-pong parity (two cycles per period).
            const double period = 2.0 * duration;
            if (elapsed >= period * 1024) elapsed = std::fmod(elapsed, period);
        }
        return false;
    }
    elapsed -= dt;
    if (std::isinf(total)) {
        // Backward on an endless timeline keeps cycling; wrap into one period.
        const double period = 2.0 * duration;
        if (elapsed < 0) elapsed = std::fmod(elapsed, period) + period;
        return false;
    }
    if (elapsed <= 0) {
        elapsed = 0;
        return true;
    }
    return false;
}

float Timeline::Factor() const {
    if (duration <= 0) return elapsed > 0 || direction > 0 ? 1.f : 0.f;
    if (elapsed <= 0) return 0.f;
    const double d = duration;
    const int n = CycleCount();
    double cycle;
    if (n > 0 && elapsed >= d * n) {
        // At the very end of a finite timeline the last cycle is complete, not the next one begun.
        cycle = n - 1;
    } else if (direction > 0) {
        cycle = std::floor(elapsed / d);
    } else {
        // Playing backward, a cycle boundary belongs to the later cycle, whose end it is.
        cycle = std::ceil(elapsed / d) - 1;
    }
    float f = static_cast<float>(std::clamp((elapsed - cycle * d) / d, 0.0, 1.0));
    if (loop == LoopType::PingPong && (static_cast<int64_t>(cycle) & 1)) f = 1.f - f;
    return f;
}

void Timeline::Rewind() {
    if (direction > 0) {
        elapsed = 0;
    } else {
        const double total = Total();
        elapsed = std::isinf(total) ? static_cast<double>(duration) : total;
    }
}

void Timeline::Seek(float f) {
    elapsed = std::clamp(static_cast<double>(f), 0.0, 1.0) * std::max(duration, 0.f);
}

}  // namespace sky::kit
