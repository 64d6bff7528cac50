#include "engine/render/prepared_texture.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/render/material.h"
#include "engine/render/texture_painter.h"

namespace sky {
namespace {

TEST(PaintEach, ReturnsEachPictureInItsPlace) {
    const std::vector<TextureData> made = PaintEach(40, [](int i) {
        return TexturePainter(i + 1, 1, {static_cast<float>(i) / 255.f, 0, 0, 1}).Take();
    });
    ASSERT_EQ(made.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        const TextureData& t = made[static_cast<size_t>(i)];
        EXPECT_EQ(t.width, i + 1);
        ASSERT_FALSE(t.rgba.empty());
        EXPECT_EQ(t.rgba[0], i);
    }
}

// Registered once, on first use, with the pixels painted, whether the painting was started ahead or not.
TEST(PreparedTexture, RegistersThePaintedPictureOnce) {
    for (const bool started : {false, true}) {
        std::atomic<int> painted{0};
        PreparedTexture t([&] {
            painted.fetch_add(1);
            return TexturePainter(3, 2, {0, 1, 0, 1}).Take();
        });
        if (started) t.Start();
        const TextureId id = t.Id();
        t.Start();  // once registered there is nothing more to paint
        EXPECT_EQ(t.Id(), id);
        const TextureData* data = TextureRegistry::Get(id);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->rgba, TexturePainter(3, 2, {0, 1, 0, 1}).Take().rgba);
        EXPECT_EQ(painted.load(), 1) << started;
    }
}

// A preloaded pattern registers the image its description paints, under the same id every time, and
// another description (however close) is not answered by it.
TEST(PatternTextureTest, APreloadedPatternIsTheOneItsDescriptionPaints) {
    const TextureDesc descs[] = {
        {.pattern = TexturePattern::Windows, .a = {0.9f, 0.9f, 0.8f, 1}, .cells = 4, .seed = 11},
        {.pattern = TexturePattern::Windows, .a = {0.9f, 0.9f, 0.8f, 1}, .cells = 4, .seed = 12},
        {.pattern = TexturePattern::Noise, .a = {0.8f, 0.8f, 0.7f, 1}, .cells = 16, .seed = 9},
        {.pattern = TexturePattern::Checker, .cells = 2, .size = 64},
    };
    for (const TextureDesc& d : descs) PreloadPatternTexture(d);
    PreloadPatternTexture(descs[0]);  // asked twice: one picture
    const size_t before = TextureRegistry::Count();
    for (const TextureDesc& d : descs) {
        const TextureId id = PatternTexture(d);
        EXPECT_EQ(PatternTexture(d), id);
        PreloadPatternTexture(d);  // already registered: nothing to make
        const TextureData* data = TextureRegistry::Get(id);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->rgba, MakePatternImage(d).rgba) << static_cast<int>(d.pattern) << " seed " << d.seed;
    }
    EXPECT_EQ(TextureRegistry::Count(), before + std::size(descs));
}

}  // namespace
}  // namespace sky
