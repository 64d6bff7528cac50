/*
 * Feeds whole, cut, forged and randomly damaged PNG and JPEG bytes to DecodePicture and checks
 * that it yields RGBA pixels within the given limits, or nothing and a reason. Bytes turns the
 * strings built by the helpers into the byte spans the decoder reads. The fixed cases pin down the
 * reasons; the fuzz loop only asks that a decoded result keeps to the limits and has a buffer
 * matching its size.
 */
#include "engine/net/picture.h"

#include <gtest/gtest.h>

#include <random>

#include "support/test_pictures.h"

using namespace sky;
using namespace sky::test;

namespace {

// The span points into s without copying, so the string must outlive its use.
std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(PictureTest, DecodesPngAndJpegIntoRgba) {
    for (const std::string& file : {PngBytes(8, 4), JpegBytes(8, 4)}) {
        const auto image = DecodePicture(Bytes(file));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width, 8);
        EXPECT_EQ(image->height, 4);
        EXPECT_EQ(image->rgba.size(), 8u * 4u * 4u);
        // Byte 3 is the first pixel's alpha. JPEG stores none, so the decoder has to fill in 255.
        EXPECT_EQ(image->rgba[3], 255);
    }
    const auto png = DecodePicture(Bytes(PngBytes(8, 4)));
    EXPECT_EQ(png->rgba[0], 0);          // the left edge has no red
    EXPECT_EQ(png->rgba[(7 * 4)], 255);  // the right edge is all red
}

TEST(PictureTest, RefusesWhatIsNotASmallEnoughPictureWithAReason) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    const std::string png = PngBytes(16, 16);
    // A JPEG whose Huffman table lists 16 x 17 = 272 codes, over the 256 a table holds.
    std::string dht = "\xFF\xD8\xFF\xC4" + std::string("\x01\x23\x00", 3) + std::string(16, '\x11');
    // The 272 symbols match the sixteen counts of 17, so the refusal must come from the table's
    // size and not from missing bytes.
    dht += std::string(272, '\x01') + "\xFF\xD9";
    // WideHeader is over the cap in width alone. HeaderOnly claims 8x8, so it passes the size
    // check and fails for lack of pixel data.
    const Case cases[] = {
        {"Empty", "", "no bytes"},
        {"Text", "<html>not found</html>", "not a PNG"},
        {"HugeHeader", PngHeaderClaiming(16000, 16000), "over 64x64"},
        {"WideHeader", PngHeaderClaiming(65, 1), "over 64x64"},
        {"JustOverTheCap", PngBytes(65, 10), "over 64x64"},
        {"Truncated", png.substr(0, png.size() / 2), "broken"},
        {"HeaderOnly", PngHeaderClaiming(8, 8), "broken"},
        {"HuffmanTableOverflow", dht, "Huffman"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(DecodePicture(Bytes(c.bytes), {.maxWidth = 64, .maxHeight = 64}, &why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    // The limits are inclusive: exactly 64x64 still decodes.
    EXPECT_TRUE(DecodePicture(Bytes(PngBytes(64, 64)), {.maxWidth = 64, .maxHeight = 64}));
}

// Mutated and cut pictures, a fixed number of rounds from a fixed seed: each either decodes within the
// limits or is refused; under the sanitizers a bad read fails the run.
TEST(PictureTest, FuzzedPicturesDecodeWithinTheLimitsOrAreRefused) {
    std::mt19937 rng(7);
    const std::string seeds[] = {PngBytes(24, 24), JpegBytes(24, 24)};
    for (int round = 0; round < 3000; ++round) {
        std::string b = seeds[round % 2];
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % b.size();
            switch (rng() % 3) {
                case 0:
                    b[at] = static_cast<char>(rng());
                    break;
                case 1:
                    // Keeps at least one byte, so b.size() is never zero in the modulo above.
                    b.resize(at + 1);
                    break;
                default:
                    b.insert(at, 1, static_cast<char>(rng()));
                    break;
            }
        }
        if (const auto image = DecodePicture(Bytes(b), {.maxWidth = 48, .maxHeight = 48})) {
            ASSERT_LE(image->width, 48);
            ASSERT_LE(image->height, 48);
            ASSERT_EQ(image->rgba.size(), static_cast<size_t>(image->width * image->height * 4));
        }
    }
}

}  // namespace
