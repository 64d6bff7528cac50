#pragma once
// A fast 64-bit hash for cache keys and file checksums (not for security).
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sky {

class NavHasher {
public:
    explicit NavHasher(uint64_t seed = 0x9E3779B97F4A7C15ull) : h_(seed) {}

    // Mix in `size` bytes.
    void Add(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        while (size >= 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            Mix(w);
            p += 8;
            size -= 8;
        }
        uint64_t tail = 0;
        if (size > 0) std::memcpy(&tail, p, size);
        Mix(tail ^ (static_cast<uint64_t>(size) << 56));
    }
    template <class T>
    void AddValue(const T& v) {
        Add(&v, sizeof(v));
    }
    // Return the hash of everything added so far.
    uint64_t Get() const {
        uint64_t x = h_;
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        x *= 0xc4ceb9fe1a85ec53ull;
        x ^= x >> 33;
        return x;
    }

private:
    void Mix(uint64_t w) {
        w *= 0x87c37b91114253d5ull;
        w = (w << 31) | (w >> 33);
        w *= 0x4cf5ad432745937full;
        h_ ^= w;
        h_ = ((h_ << 27) | (h_ >> 37)) * 5 + 0x52dce729;
    }
    uint64_t h_;
};

inline uint64_t NavHash(const void* data, size_t size) {
    NavHasher h;
    h.Add(data, size);
    return h.Get();
}

}  // namespace sky
