#include "engine/render/mipmap.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/render/ui_draw_list.h"
#include "support/case_name.h"

namespace sky {
namespace {

// One channel per texel for the case table; the texels are grey (r = g = b = a).
std::vector<uint8_t> Grey(const std::vector<int>& values) {
    std::vector<uint8_t> rgba;
    for (const int v : values) rgba.insert(rgba.end(), 4, static_cast<uint8_t>(v));
    return rgba;
}

struct Case {
    const char* name;
    int width, height;
    std::vector<int> texels;
    int wantWidth, wantHeight;
    std::vector<int> want;
};

class NextMipLevelTest : public testing::TestWithParam<Case> {};

TEST_P(NextMipLevelTest, HalvesAndFilters) {
    const Case& c = GetParam();
    const std::vector<uint8_t> src = Grey(c.texels);
    const MipLevel level = NextMipLevel(src.data(), c.width, c.height);
    EXPECT_EQ(level.width, c.wantWidth);
    EXPECT_EQ(level.height, c.wantHeight);
    EXPECT_EQ(level.rgba, Grey(c.want));
}

INSTANTIATE_TEST_SUITE_P(Sizes, NextMipLevelTest,
                         testing::Values(
                             // Even sides: the rounded average of each 2 x 2 block, rows kept in order.
                             Case{"Even", 4, 2, {0, 4, 100, 200, 8, 12, 50, 51}, 2, 1, {6, 100}},
                             Case{"RoundsHalfUp", 2, 2, {1, 2, 2, 2}, 1, 1, {2}},
                             Case{"Rows", 2, 4, {0, 0, 0, 0, 255, 255, 255, 255}, 1, 2, {0, 255}},
                             // An odd side samples at the centre of the middle texel; a side of 1 stays 1.
                             Case{"OddWidth", 3, 1, {10, 90, 250}, 1, 1, {90}},
                             Case{"Column", 1, 4, {0, 10, 20, 40}, 1, 2, {5, 30}},
                             Case{"Row", 4, 1, {0, 10, 20, 40}, 2, 1, {5, 30}}),
                         test::CaseName());

TEST(NextMipLevel, KeepsChannelsApart) {
    const std::vector<uint8_t> src = {255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 0};
    const MipLevel level = NextMipLevel(src.data(), 2, 2);
    EXPECT_EQ(level.rgba, (std::vector<uint8_t>{128, 0, 128, 128}));
}

TextureData Noise(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    TextureData d;
    d.width = width;
    d.height = height;
    d.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (uint8_t& b : d.rgba) b = static_cast<uint8_t>(random());
    return d;
}

// The levels NextMipLevel makes one after the other, down to 1 x 1.
std::vector<MipLevel> ChainOf(const TextureData& d) {
    std::vector<MipLevel> chain;
    MipLevel level{d.width, d.height, d.rgba};
    while (level.width > 1 || level.height > 1) {
        level = NextMipLevel(level.rgba.data(), level.width, level.height);
        chain.push_back(level);
    }
    return chain;
}

TEST(TextureRegistryMipLevels, AreTheImagesChainDownToOneTexel) {
    TextureRegistry::PrepareMipLevels();
    const TextureData image = Noise(8, 2, 1);
    const TextureId id = TextureRegistry::Add(image);
    const std::vector<MipLevel> levels = TextureRegistry::TakeMipLevels(id);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels.back().rgba.size(), 4u);
    EXPECT_EQ(levels, ChainOf(image));
    EXPECT_EQ(TextureRegistry::TakeMipLevels(id), levels) << "made again once taken";
    EXPECT_TRUE(TextureRegistry::TakeMipLevels(0).empty());
}

// Replaced right after it was added, while its first levels may be in the making: the levels are
// those of the new pixels.
TEST(TextureRegistryMipLevels, FollowAnUpdate) {
    TextureRegistry::PrepareMipLevels();
    const TextureId id = TextureRegistry::Add(Noise(512, 512, 1));
    const TextureData replaced = Noise(256, 64, 2);
    TextureRegistry::Update(id, replaced);
    EXPECT_EQ(TextureRegistry::TakeMipLevels(id), ChainOf(replaced));
}

}  // namespace
}  // namespace sky
