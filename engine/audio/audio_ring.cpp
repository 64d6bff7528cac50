/*
 * Passes frames through a power-of-two buffer with two counters that only grow, each stored by one
 * side alone. Their difference is the fill level, and masking a counter gives its slot in the
 * buffer.
 */
#include "engine/audio/audio_ring.h"

#include <algorithm>
#include <cstring>

namespace sky {

AudioRing::AudioRing(int capacityFrames) {
    // A request for 1000 frames yields 1024; the least is 2.
    uint64_t cap = 1;
    while (cap < static_cast<uint64_t>(std::max(2, capacityFrames))) cap <<= 1;
    mask_ = cap - 1;
    buf_.assign(static_cast<size_t>(cap) * 2, 0.f);
}

int AudioRing::size() const {
    return static_cast<int>(write_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire));
}

int AudioRing::Write(const float* src, int frames) {
    const uint64_t w = write_.load(std::memory_order_relaxed);
    const uint64_t r = read_.load(std::memory_order_acquire);
    const uint64_t room = (mask_ + 1) - (w - r);
    const uint64_t n = std::min<uint64_t>(room, static_cast<uint64_t>(std::max(0, frames)));
    const uint64_t at = w & mask_;
    // With capacity 8, w = 6 and n = 5, two frames go to slots 6 and 7 and three wrap to slots 0
    // to 2.
    const uint64_t first = std::min(n, mask_ + 1 - at);
    std::memcpy(buf_.data() + at * 2, src, first * 2 * sizeof(float));
    std::memcpy(buf_.data(), src + first * 2, (n - first) * 2 * sizeof(float));
    // Stored after the copies, so a reader that acquires the new count finds the samples in place.
    write_.store(w + n, std::memory_order_release);
    return static_cast<int>(n);
}

int AudioRing::Read(float* dst, int frames) {
    const uint64_t r = read_.load(std::memory_order_relaxed);
    const uint64_t w = write_.load(std::memory_order_acquire);
    const uint64_t n = std::min<uint64_t>(w - r, static_cast<uint64_t>(std::max(0, frames)));
    const uint64_t at = r & mask_;
    const uint64_t first = std::min(n, mask_ + 1 - at);
    std::memcpy(dst, buf_.data() + at * 2, first * 2 * sizeof(float));
    std::memcpy(dst + first * 2, buf_.data(), (n - first) * 2 * sizeof(float));
    // Hands the slots back only once they are copied out; before this the writer counts them as
    // occupied.
    read_.store(r + n, std::memory_order_release);
    return static_cast<int>(n);
}

}  // namespace sky
