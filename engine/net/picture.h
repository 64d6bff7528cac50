#pragma once
// Decoding downloaded pictures (PNG and JPEG) into RGBA images. The bytes come from outside: the
// header's dimensions are checked against PictureLimits before a single pixel is decoded, and anything
// that does not decode is an error, never a crash. Safe from any thread.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "engine/render/ui_draw_list.h"

namespace sky {

struct PictureLimits {
    int maxWidth = 1024, maxHeight = 1024;  // pixels; a larger header is refused before decoding
};

// Decode `bytes` into a top-to-bottom RGBA8 image. Return nothing, and say why in `why` when given,
// for bytes that are not a PNG or JPEG, a picture over the limits, or a broken one.
std::optional<TextureData> DecodePicture(std::span<const uint8_t> bytes, PictureLimits limits = {},
                                         std::string* why = nullptr);

}  // namespace sky
