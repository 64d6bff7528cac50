#include "engine/net/picture.h"

#include <algorithm>
#include <limits>

// Only the two formats a catalogue's icons come in: every other decoder is code that outside bytes
// could reach for nothing.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

namespace sky {
namespace {

// Return false when a JPEG's Huffman table (DHT segment) lists more than 256 codes: the stb_image
// that Debian ships writes past its table for those (seen under UBSan on fuzzed icons). Other bytes
// are left for the decoder to judge.
bool HuffmanTablesFit(std::span<const uint8_t> b) {
    if (b.size() < 2 || b[0] != 0xFF || b[1] != 0xD8) return true;  // not a JPEG
    size_t i = 2;
    while (i + 4 <= b.size()) {
        const uint8_t m = b[i + 1];
        // Entropy-coded data, fill bytes, stuffed zeros and restart markers carry no segment.
        if (b[i] != 0xFF || m == 0xFF) {
            ++i;
            continue;
        }
        if (m == 0x00 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
            i += 2;
            continue;
        }
        if (m == 0xD9) break;
        const size_t end = i + 2 + ((static_cast<size_t>(b[i + 2]) << 8) | b[i + 3]);
        if (m == 0xC4)
            for (size_t p = i + 4; p < end && p < b.size();) {
                size_t codes = 0;
                for (size_t k = 1; k <= 16; ++k) codes += p + k < b.size() ? b[p + k] : 0;
                if (codes > 256) return false;
                p += 17 + codes;
            }
        i = std::max(end, i + 4);
    }
    return true;
}

}  // namespace

std::optional<TextureData> DecodePicture(std::span<const uint8_t> bytes, PictureLimits limits,
                                         std::string* why) {
    auto fail = [why](std::string reason) -> std::optional<TextureData> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("no bytes");
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return fail("too many bytes");
    if (!HuffmanTablesFit(bytes)) return fail("broken picture: a Huffman table over 256 codes");
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    // The header first: a picture claiming 30000 x 30000 pixels is refused before any allocation.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels)) return fail("not a PNG or JPEG picture");
    if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight)
        return fail("picture of " + std::to_string(w) + "x" + std::to_string(h) + " pixels is over " +
                    std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight));
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) return fail(std::string("broken picture: ") + stbi_failure_reason());
    // The decoder read the header again: hold it to what was checked.
    if (w <= 0 || h <= 0 || w > limits.maxWidth || h > limits.maxHeight) {
        stbi_image_free(pixels);
        return fail("picture changed its size while decoding");
    }
    TextureData image;
    image.width = w;
    image.height = h;
    image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return image;
}

}  // namespace sky
