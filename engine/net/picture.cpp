#include "engine/net/picture.h"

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

std::optional<TextureData> DecodePicture(std::span<const uint8_t> bytes, PictureLimits limits,
                                         std::string* why) {
    auto fail = [why](std::string reason) -> std::optional<TextureData> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("no bytes");
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return fail("too many bytes");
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
