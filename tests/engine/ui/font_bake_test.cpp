/*
 * Preloads a bold-italic font at two sizes, then has four threads ask for the coverage while the
 * test thread asks for the page. The coverage objects must all be the same one, and the page's
 * glyphs and texture are compared with it entry by entry. The readers are joined before their
 * results are looked at, and a size that has no page ends the test.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/ui/font.h"

namespace sky {
namespace {

// A page baked on the workers (preloaded), asked for by pictures on other threads while the engine's
// thread registers it: one bake, and the registered texture carries exactly the coverage they read.
TEST(FontBakeTest, ThePageRegisteredIsTheCoverageOtherThreadsRead) {
    Font* font = Font::Get(FontStyle::BoldAndItalic);
    ASSERT_NE(font, nullptr) << "DejaVu Sans must be installed (fonts-dejavu-core)";
    Font::Preload(FontStyle::BoldAndItalic, {12, 48});
    for (const int size : {12, 48}) {
        std::vector<std::shared_ptr<const Font::Coverage>> read(4);
        std::vector<std::thread> readers;
        readers.reserve(read.size());
        // Each thread writes its own element through a reference, which stays valid because the
        // vector got its four elements up front and is not resized.
        for (auto& r : read) readers.emplace_back([&r, font, size] { r = font->CoverageOf(size); });
        const Font::Page* page = font->PageFor(static_cast<float>(size));
        // Joining comes before the first ASSERT in the loop: a failed ASSERT returns from the
        // test, and destroying a joinable std::thread ends the program.
        for (std::thread& t : readers) t.join();
        ASSERT_NE(page, nullptr);
        const std::shared_ptr<const Font::Coverage> baked = font->CoverageOf(size);
        ASSERT_NE(baked, nullptr);
        for (const auto& r : read) EXPECT_EQ(r, baked) << size << ": baked once";

        EXPECT_EQ(page->pixelSize, size);
        ASSERT_EQ(page->glyphs.size(), baked->page.glyphs.size());
        for (size_t g = 0; g < page->glyphs.size(); ++g) {
            const Font::Glyph &a = page->glyphs[g], &b = baked->page.glyphs[g];
            EXPECT_TRUE(a.x0 == b.x0 && a.y1 == b.y1 && a.uvMin == b.uvMin && a.uvMax == b.uvMax) << g;
        }
        const TextureData* texture = TextureRegistry::Get(page->texture);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(texture->width, baked->page.width);
        ASSERT_EQ(texture->height, baked->page.height);
        // One coverage byte per pixel stands against four RGBA bytes.
        ASSERT_EQ(texture->rgba.size(), baked->alpha.size() * 4);
        size_t differ = 0, covered = 0;
        for (size_t i = 0; i < baked->alpha.size(); ++i) {
            const uint8_t* px = &texture->rgba[i * 4];
            differ += (px[0] != 255 || px[1] != 255 || px[2] != 255 || px[3] != baked->alpha[i]) ? 1 : 0;
            covered += baked->alpha[i] > 0 ? 1 : 0;
        }
        EXPECT_EQ(differ, 0u) << size;
        EXPECT_GT(covered, 1000u) << size << ": the glyphs are drawn";
        EXPECT_EQ(font->PageFor(static_cast<float>(size)), page) << "registered once";
    }
    EXPECT_EQ(font->CoverageOf(13), nullptr) << "not a page size";
}

}  // namespace
}  // namespace sky
