#pragma once
// Single-producer, single-consumer ring of interleaved stereo float frames. The main thread writes
// mixed frames, the device's audio thread reads them; neither ever blocks or locks.
#include <atomic>
#include <cstdint>
#include <vector>

namespace sky {

class AudioRing {
public:
    // Make a ring holding up to `capacityFrames` frames (rounded up to a power of two).
    explicit AudioRing(int capacityFrames);

    int capacity() const { return static_cast<int>(mask_ + 1); }
    // Return the frames waiting to be read (either thread; exact on the calling side).
    int size() const;
    // Producer: copy up to `frames` frames in; returns how many fitted.
    int Write(const float* src, int frames);
    // Consumer: copy up to `frames` frames out; returns how many were there.
    int Read(float* dst, int frames);

private:
    std::vector<float> buf_;
    uint64_t mask_;
    alignas(64) std::atomic<uint64_t> write_{0};
    alignas(64) std::atomic<uint64_t> read_{0};
};

}  // namespace sky
