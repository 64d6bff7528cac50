/*
 * Turns elapsed real time into whole frames, counts what is submitted and, while capturing, keeps
 * samples up to a limit.
 */
#include "engine/audio/audio_device.h"

#include <algorithm>
#include <cmath>

namespace sky {

int SilentDevice::FramesWanted(double realDt) {
    pending_ += std::max(0.0, realDt) * rate_;
    // The small addend keeps a sum such as 799.9999999 from losing a frame to rounding.
    const double due = std::floor(pending_ + 1e-6);
    const int n = static_cast<int>(std::min(due, static_cast<double>(rate_)));
    // Subtracts due rather than n, so time beyond the one-second cap is dropped, not caught up
    // later.
    pending_ = std::max(0.0, pending_ - due);
    return n;
}

void SilentDevice::Submit(const float* samples, int frames) {
    if (frames <= 0) return;
    submitted_ += static_cast<uint64_t>(frames);
    if (!capturing_) return;
    const size_t room = captureLimit_ > captured_.size() ? captureLimit_ - captured_.size() : 0;
    const size_t n = std::min(room, static_cast<size_t>(frames) * 2);
    captured_.insert(captured_.end(), samples, samples + n);
}

void SilentDevice::StartCapture(int maxFrames) {
    capturing_ = true;
    captureLimit_ = static_cast<size_t>(std::max(0, maxFrames)) * 2;
}

}  // namespace sky
