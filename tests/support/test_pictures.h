#pragma once
// Picture files made in the test: a small PNG or JPEG of a colour gradient, and the head of a PNG that
// claims any size in pixels (no pixels follow), for the decoding and download tests.
#include <cstdint>
#include <string>

namespace sky::test {

// Return the bytes of a w x h PNG (or JPEG).
std::string PngBytes(int w, int h);
std::string JpegBytes(int w, int h);
// Return a PNG signature and IHDR chunk claiming w x h pixels, with nothing after it.
std::string PngHeaderClaiming(uint32_t w, uint32_t h);

}  // namespace sky::test
