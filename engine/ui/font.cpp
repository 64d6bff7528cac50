#include "engine/ui/font.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/application.h"
#include "engine/core/log.h"

// Private copies of the stb implementations: nothing outside this file sees their symbols.
#define STBRP_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace sky {

struct Font::Impl {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

Font::~Font() = default;

std::vector<std::filesystem::path> Font::SearchDirs() {
    std::vector<std::filesystem::path> dirs;
    if (const std::filesystem::path base = Application::BaseDir(); !base.empty())
        dirs.push_back(base / "data" / "fonts");
    if (const char* env = std::getenv("SKYLINE_FONT_DIR"); env && *env) dirs.emplace_back(env);
    // Debian's fonts-dejavu-core: the last resort on a desktop that has it.
    dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
    return dirs;
}

std::filesystem::path Font::Locate(std::string_view file, const std::vector<std::filesystem::path>& dirs) {
    for (const std::filesystem::path& d : dirs) {
        std::error_code ec;
        std::filesystem::path p = d / file;
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

Font* Font::Get(FontStyle style) {
    // Fonts never change once loaded, so one copy serves every engine of the process.
    static std::array<std::unique_ptr<Font>, 4> fonts;
    static std::array<bool, 4> tried{};
    static constexpr const char* kFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                              "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};
    const auto i = static_cast<size_t>(style);
    if (i >= fonts.size()) return nullptr;
    if (!tried[i]) {
        tried[i] = true;
        std::unique_ptr<Font> f(new Font());
        const std::vector<std::filesystem::path> dirs = SearchDirs();
        const std::filesystem::path path = Locate(kFiles[i], dirs);
        if (path.empty()) {
            std::string where;
            for (const auto& d : dirs) where += (where.empty() ? "" : ", ") + d.string();
            Log("Font: ", kFiles[i], " not found in ", where, "; texts in this style are not drawn");
        } else if (f->Load(path.string())) {
            fonts[i] = std::move(f);
        } else {
            Log("Font: cannot load ", path.string(), "; texts in this style are not drawn");
        }
    }
    return fonts[i].get();
}

bool Font::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    impl_ = std::make_unique<Impl>();
    impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const int offset = stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset)) return false;
    const stbtt_fontinfo& info = impl_->info;
    const float em = stbtt_ScaleForMappingEmToPixels(&info, 1.f);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * em;
    descent_ = static_cast<float>(desc) * em;
    lineGap_ = static_cast<float>(gap) * em;

    // 1. The code points we cover: printable ASCII first (the kerning table indexes them), then
    //    Latin-1, then a few symbols that game texts use.
    std::vector<char32_t> cps;
    for (char32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (char32_t c = 160; c < 256; ++c) cps.push_back(c);
    for (char32_t c : {0x2026, 0x20AC, 0x2022, 0x2605, 0x2713, 0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D,
                       0x2190, 0x2191, 0x2192, 0x2193})
        cps.push_back(c);
    std::vector<int> glyphs;
    latin_.fill(-1);
    for (char32_t c : cps) {
        const int g = stbtt_FindGlyphIndex(&info, static_cast<int>(c));
        if (g == 0 && c >= 127) continue;  // not in this font: draws as '?'
        const auto slot = static_cast<int16_t>(codepoints_.size());
        codepoints_.push_back(c);
        glyphs.push_back(g);
        if (c < 256)
            latin_[c] = slot;
        else
            extras_.emplace_back(c, slot);
    }
    question_ = static_cast<int16_t>('?' - 32);
    for (int16_t& slot : latin_)
        if (slot < 0) slot = question_;     // control codes and anything the font lacks
    latin_[static_cast<size_t>('\t')] = 0;  // a tab is a space

    // 2. Advances and printable-ASCII kerning, in em units.
    advance_.resize(glyphs.size());
    for (size_t s = 0; s < glyphs.size(); ++s) {
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&info, glyphs[s], &adv, &lsb);
        advance_[s] = static_cast<float>(adv) * em;
    }
    kern_.assign(static_cast<size_t>(kKernSlots) * kKernSlots, 0.f);
    if (info.kern || info.gpos) {
        for (int a = 0; a < kKernSlots; ++a)
            for (int b = 0; b < kKernSlots; ++b)
                kern_[static_cast<size_t>(a) * kKernSlots + static_cast<size_t>(b)] =
                    static_cast<float>(stbtt_GetGlyphKernAdvance(&info, glyphs[static_cast<size_t>(a)],
                                                                 glyphs[static_cast<size_t>(b)])) *
                    em;
    }
    return true;
}

const Font::Page* Font::PageFor(float pixelSize) {
    size_t i = 0;
    // A page a little smaller than asked still looks sharp; much smaller would blur.
    while (i + 1 < kPageSizes.size() && static_cast<float>(kPageSizes[i]) < pixelSize * 0.95f) ++i;
    Page* p = pages_[i].get();
    if (p && TextureRegistry::Get(p->texture)) return p;
    return Bake(kPageSizes[i]);
}

Font::Page* Font::Bake(int pixelSize) {
    size_t index = 0;
    while (kPageSizes[index] != pixelSize) ++index;
    std::vector<int> cps(codepoints_.begin(), codepoints_.end());
    std::vector<stbtt_packedchar> packed(cps.size());
    int w = 256, h = 256;
    std::vector<unsigned char> alpha;
    for (;;) {
        alpha.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        stbtt_pack_context ctx;
        bool ok = stbtt_PackBegin(&ctx, alpha.data(), w, h, 0, 1, nullptr) != 0;
        if (ok) {
            stbtt_PackSetOversampling(&ctx, 1, 1);
            stbtt_pack_range range{};
            range.font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
            range.array_of_unicode_codepoints = cps.data();
            range.num_chars = static_cast<int>(cps.size());
            range.chardata_for_range = packed.data();
            ok = stbtt_PackFontRanges(&ctx, impl_->data.data(), 0, &range, 1) != 0;
            stbtt_PackEnd(&ctx);
        }
        if (ok) break;
        if (w >= 4096 && h >= 4096) {
            Log("Font: glyphs of size ", pixelSize, " do not fit a 4096 atlas");
            break;
        }
        if (w == h)
            w *= 2;
        else
            h *= 2;
    }

    auto page = std::make_unique<Page>();
    page->pixelSize = pixelSize;
    page->width = w;
    page->height = h;
    page->glyphs.resize(cps.size());
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    for (size_t s = 0; s < cps.size(); ++s) {
        const stbtt_packedchar& pc = packed[s];
        Glyph& g = page->glyphs[s];
        g.x0 = pc.xoff;
        g.y0 = pc.yoff;
        g.x1 = pc.xoff2;
        g.y1 = pc.yoff2;
        g.uvMin = {static_cast<float>(pc.x0) / fw, static_cast<float>(pc.y0) / fh};
        g.uvMax = {static_cast<float>(pc.x1) / fw, static_cast<float>(pc.y1) / fh};
    }
    TextureData tex;
    tex.width = w;
    tex.height = h;
    tex.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < alpha.size(); ++i) {
        tex.rgba[i * 4 + 0] = 255;
        tex.rgba[i * 4 + 1] = 255;
        tex.rgba[i * 4 + 2] = 255;
        tex.rgba[i * 4 + 3] = alpha[i];
    }
    page->texture = TextureRegistry::Add(std::move(tex));
    pages_[index] = std::move(page);
    return pages_[index].get();
}

}  // namespace sky
