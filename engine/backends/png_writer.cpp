// The one place stb_image_write's implementation is compiled.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <string>
#include <vector>

#include "engine/backends/window_runner.h"

namespace sky {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // The product is taken in size_t so that large dimensions do not overflow int. A longer buffer
    // is accepted, and the bytes past the picture are ignored.
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

}  // namespace sky
