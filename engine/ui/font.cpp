#include "engine/ui/font.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include "engine/core/application.h"
#include "engine/core/background.h"
#include "engine/core/log.h"
#include "engine/core/prepared.h"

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

namespace {
// White texels carrying a page's coverage as their alpha.
TextureData WhiteTexture(const Font::Coverage& c) {
    TextureData tex;
    tex.width = c.page.width;
    tex.height = c.page.height;
    tex.rgba.resize(c.alpha.size() * 4);
    for (size_t i = 0; i < c.alpha.size(); ++i) {
        tex.rgba[i * 4 + 0] = 255;
        tex.rgba[i * 4 + 1] = 255;
        tex.rgba[i * 4 + 2] = 255;
        tex.rgba[i * 4 + 3] = c.alpha[i];
    }
    return tex;
}
}  // namespace

// One page size's bake, shared by the engine's thread and the workers, under its lock.
struct Font::Slot {
    std::mutex mutex;
    std::optional<Prepared<BakedPage>> bake;  // once started
    bool baked = false;
    std::shared_ptr<const Coverage> coverage;  // once baked
    TextureData texture;                       // once baked, until PageFor registers it

    // Wait for the bake (or bake here) and keep what it made. Needs the lock.
    void Finish() {
        if (baked) return;
        BakedPage made = bake->Take();
        coverage = std::move(made.coverage);
        texture = std::move(made.texture);
        baked = true;
    }
};

Font::Font() {
    for (auto& s : slots_) s = std::make_unique<Slot>();
}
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
    // Fonts never change once loaded, so one copy serves every engine of the process. They are never
    // freed either: a page still being baked on a worker at exit reads its font to the end.
    static std::array<Font*, 4> fonts{};
    static std::array<std::once_flag, 4> loaded;
    static constexpr const char* kFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                              "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"};
    const auto i = static_cast<size_t>(style);
    if (i >= fonts.size()) return nullptr;
    std::call_once(loaded[i], [i] {
        std::unique_ptr<Font> f(new Font());
        const std::vector<std::filesystem::path> dirs = SearchDirs();
        const std::filesystem::path path = Locate(kFiles[i], dirs);
        if (path.empty()) {
            std::string where;
            for (const auto& d : dirs) where += (where.empty() ? "" : ", ") + d.string();
            Log("Font: ", kFiles[i], " not found in ", where, "; texts in this style are not drawn");
        } else if (f->Load(path.string())) {
            fonts[i] = f.release();
        } else {
            Log("Font: cannot load ", path.string(), "; texts in this style are not drawn");
        }
    });
    return fonts[i];
}

void Font::Preload(FontStyle style, std::initializer_list<int> pixelSizes) {
    // The load itself goes to a worker too: it is most of the first text's cost.
    std::vector<int> sizes(pixelSizes);
    Background::Run([style, sizes] {
        if (Font* f = Get(style))
            for (int s : sizes) f->StartBake(s);
    });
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

Font::Slot* Font::StartBake(int pixelSize) {
    const auto* at = std::find(kPageSizes.begin(), kPageSizes.end(), pixelSize);
    if (at == kPageSizes.end()) return nullptr;
    Slot& slot = *slots_[static_cast<size_t>(at - kPageSizes.begin())];
    std::lock_guard lock(slot.mutex);
    if (!slot.bake) {
        slot.bake.emplace([this, pixelSize] { return Bake(pixelSize); });
        slot.bake->Start();
    }
    return &slot;
}

std::shared_ptr<const Font::Coverage> Font::CoverageOf(int pixelSize) {
    Slot* slot = StartBake(pixelSize);
    if (!slot) return nullptr;
    std::lock_guard lock(slot->mutex);
    slot->Finish();
    return slot->coverage;
}

const Font::Page* Font::PageFor(float pixelSize) {
    size_t i = 0;
    // A page a little smaller than asked still looks sharp; much smaller would blur.
    while (i + 1 < kPageSizes.size() && static_cast<float>(kPageSizes[i]) < pixelSize * 0.95f) ++i;
    Page* p = pages_[i].get();
    if (p && TextureRegistry::Get(p->texture)) return p;
    Slot& slot = *StartBake(kPageSizes[i]);
    auto page = std::make_unique<Page>();
    {
        std::lock_guard lock(slot.mutex);
        slot.Finish();
        *page = slot.coverage->page;
        // Registered once; a page whose texture went away is registered again from its coverage.
        TextureData texture =
            slot.texture.rgba.empty() ? WhiteTexture(*slot.coverage) : std::move(slot.texture);
        slot.texture = {};
        page->texture = TextureRegistry::Add(std::move(texture));
    }
    pages_[i] = std::move(page);
    return pages_[i].get();
}

Font::BakedPage Font::Bake(int pixelSize) const {
    std::vector<int> cps(codepoints_.begin(), codepoints_.end());
    std::vector<stbtt_packedchar> packed(cps.size());
    int w = 256, h = 256;
    auto coverage = std::make_shared<Coverage>();
    std::vector<uint8_t>& alpha = coverage->alpha;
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

    Page& page = coverage->page;
    page.pixelSize = pixelSize;
    page.width = w;
    page.height = h;
    page.glyphs.resize(cps.size());
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    for (size_t s = 0; s < cps.size(); ++s) {
        const stbtt_packedchar& pc = packed[s];
        Glyph& g = page.glyphs[s];
        g.x0 = pc.xoff;
        g.y0 = pc.yoff;
        g.x1 = pc.xoff2;
        g.y1 = pc.yoff2;
        g.uvMin = {static_cast<float>(pc.x0) / fw, static_cast<float>(pc.y0) / fh};
        g.uvMax = {static_cast<float>(pc.x1) / fw, static_cast<float>(pc.y1) / fh};
    }
    BakedPage made;
    made.texture = WhiteTexture(*coverage);
    made.coverage = std::move(coverage);
    return made;
}

}  // namespace sky
