/*
 * Gradient fills an RGBA buffer, and stb_image_write passes the encoded file piece by piece to
 * Append, which collects it in the returned string; PngHeaderClaiming builds its bytes by hand.
 */
#include "support/test_pictures.h"

#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace sky::test {
namespace {

std::vector<uint8_t> Gradient(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
            // Dividing by w - 1 brings the last column to 255: w = 3 gives 0, 127, 255. Width 1
            // divides by 1, not 0.
            p[0] = static_cast<uint8_t>(x * 255 / (w > 1 ? w - 1 : 1));
            p[1] = static_cast<uint8_t>(y * 255 / (h > 1 ? h - 1 : 1));
            p[2] = 90;
            p[3] = 255;
        }
    return px;
}

void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

void Put32(std::string& s, uint32_t v) {
    // Highest byte first, as PNG stores integers: 13 becomes 00 00 00 0d.
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
}

}  // namespace

std::string PngBytes(int w, int h) {
    std::string out;
    const auto px = Gradient(w, h);
    stbi_write_png_to_func(&Append, &out, w, h, 4, px.data(), w * 4);
    return out;
}

std::string JpegBytes(int w, int h) {
    std::string out;
    const auto px = Gradient(w, h);
    stbi_write_jpg_to_func(&Append, &out, w, h, 4, px.data(), 90);
    return out;
}

std::string PngHeaderClaiming(uint32_t w, uint32_t h) {
    std::string s("\x89PNG\r\n\x1a\n", 8);
    // The chunk length counts only the data after the type: 4 + 4 + 5 bytes.
    Put32(s, 13);
    s += "IHDR";
    Put32(s, w);
    Put32(s, h);
    // The explicit length keeps the zero bytes, at which a bare literal would end.
    s += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    Put32(s, 0);                                  // a CRC the decoder does not check
    return s;
}

}  // namespace sky::test
