#pragma once
// DejaVu Sans for UI text: metrics for layout, and glyph atlases baked on first use.
//
// Layout works in em units (a size-14 text has a 14-unit em), independent of the atlas, so a text's
// line breaks do not change when it is scaled on screen. Atlases are baked per style at a few pixel
// sizes (12 to 96) with stb_truetype into white RGBA textures of the TextureRegistry; a text draws
// from the smallest atlas at least as large as its size on screen. Covered: printable ASCII,
// Latin-1 and a few symbols (… € • ★ ✓ – — ‘ ’ “ ” ← ↑ → ↓); anything else draws as '?'.
//
// The font files ship with the game's data (data/fonts beside the executable; the build copies them
// there). Failing that they are looked for in the folder named by $SKYLINE_FONT_DIR, then in the
// system's DejaVu folder. A style whose file is nowhere logs one line and its texts are not drawn.
#include <array>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/ui_draw_list.h"

namespace sky {

enum class FontStyle : uint8_t { Normal, Bold, Italic, BoldAndItalic };

class Font {
public:
    // One baked size.
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // box around the pen in pixels, y down from the baseline
        Vector2 uvMin{0, 0}, uvMax{0, 0};
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    struct Page {
        int pixelSize = 0;
        TextureId texture = 0;
        int width = 0, height = 0;
        std::vector<Glyph> glyphs;  // by slot
    };

    // Return the font of a style, loading it on first use; nullptr when the font file is missing
    // (logged once per style). Safe from any thread; the metrics below never change once loaded.
    static Font* Get(FontStyle style);
    // Start loading a style and baking the pages of these sizes (kPageSizes entries; others are
    // ignored) on the background workers, so their first PageFor only registers them. Any thread.
    static void Preload(FontStyle style, std::initializer_list<int> pixelSizes);

    // Return the folders searched for font files, in order: data/fonts beside the executable,
    // $SKYLINE_FONT_DIR when set, the system's DejaVu folder.
    static std::vector<std::filesystem::path> SearchDirs();
    // Return the first `dir / file` that is a regular file, or an empty path.
    static std::filesystem::path Locate(std::string_view file,
                                        const std::vector<std::filesystem::path>& dirs);

    // Return the slot of a code point, or the slot of '?' when the font does not cover it.
    int SlotOf(char32_t cp) const {
        if (cp < 256) return latin_[cp];
        for (const auto& e : extras_)
            if (e.first == cp) return e.second;
        return question_;
    }
    // Return the code point a slot draws.
    char32_t CodePointOf(int slot) const { return codepoints_[static_cast<size_t>(slot)]; }
    // Advance in em units.
    float Advance(int slot) const { return advance_[static_cast<size_t>(slot)]; }
    // Kerning between two slots in em units (printable ASCII pairs; 0 otherwise).
    float Kern(int a, int b) const {
        return (a < kKernSlots && b < kKernSlots)
                   ? kern_[static_cast<size_t>(a) * kKernSlots + static_cast<size_t>(b)]
                   : 0.f;
    }
    float ascent() const { return ascent_; }    // em units above the baseline
    float descent() const { return descent_; }  // em units, negative below the baseline
    float lineGap() const { return lineGap_; }
    int slotCount() const { return static_cast<int>(advance_.size()); }

    // Return the atlas for drawing at `pixelSize` screen pixels per em, baking it on first use and
    // registering its texture. Call on the engine's thread.
    const Page* PageFor(float pixelSize);
    static constexpr std::array<int, 7> kPageSizes{12, 16, 24, 32, 48, 64, 96};

    // A page as baked, for making pictures from glyphs off the engine's thread: the layout (its
    // texture left 0) and the glyphs' coverage, one byte a pixel, rows top to bottom.
    struct Coverage {
        Page page;
        std::vector<uint8_t> alpha;
    };
    // Return the baked page of a kPageSizes entry (baking it here unless it is baked or being baked;
    // nullptr for another size). Safe from any thread; the page is kept for the process.
    std::shared_ptr<const Coverage> CoverageOf(int pixelSize);

    ~Font();

private:
    Font();
    bool Load(const std::string& path);
    // A page's bake: its coverage (kept) and its texture (until PageFor registers it).
    struct BakedPage {
        std::shared_ptr<const Coverage> coverage;
        TextureData texture;
    };
    BakedPage Bake(int pixelSize) const;
    struct Slot;
    // Return the slot of a kPageSizes entry with its bake started, or nullptr for another size.
    Slot* StartBake(int pixelSize);

    static constexpr int kKernSlots = 95;  // ' ' to '~' occupy the first slots
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::array<int16_t, 256> latin_{};
    std::vector<std::pair<char32_t, int16_t>> extras_;
    std::vector<char32_t> codepoints_;  // by slot
    std::vector<float> advance_;
    std::vector<float> kern_;
    int16_t question_ = 0;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::array<std::unique_ptr<Page>, kPageSizes.size()> pages_;  // registered, the engine's thread's
    std::array<std::unique_ptr<Slot>, kPageSizes.size()> slots_;  // bakes, from any thread
};

}  // namespace sky
