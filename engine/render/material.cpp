/*
 * Paints small patterns pixel by pixel, turns them into registered textures, and builds the
 * materials that use them. A description goes through a process-wide cache: a preload starts the
 * image in the background, and the first request for the texture takes that image or paints one on
 * the spot, registers it and remembers its id for equal descriptions. Lit windows and noise vary
 * by hashing positions with the description's seed. Each material, copies included, draws a fresh
 * id from one atomic counter.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "engine/core/prepared.h"
#include "engine/render/texture_painter.h"

namespace sky {
namespace {

std::atomic<uint32_t> gNextMaterialId{1};

float Hash01(uint32_t x, uint32_t y, uint32_t seed) {
    return static_cast<float>(PixelHash(x, y, seed) & 0xffffu) / 65535.f;
}

Color Scale(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Value noise that wraps every `period` lattice cells, so the texture tiles.
float TiledNoise(float x, float y, int period, uint32_t seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int ix, int iy) {
        // The second modulo handles negatives: with period 4, -1 becomes 3 and 4 becomes 0, so
        // opposite edges share lattice values.
        const auto wx = static_cast<uint32_t>(((ix % period) + period) % period);
        const auto wy = static_cast<uint32_t>(((iy % period) + period) % period);
        return Hash01(wx, wy, seed);
    };
    // Smoothstep weights have zero slope at lattice points, which hides the cell borders; 0.25
    // becomes 0.156.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

// Expects cells of at least 4 pixels, as MakePatternImage ensures. 128 pixels with 8 cells gives
// 16-pixel cells with frames of 3, 3 and 4, leaving a pane 10 wide and 9 high.
void FillWindows(TexturePainter& t, const TextureDesc& d, int cells) {
    const int cell = t.width() / cells;
    // Frame widths as fractions of a cell: walls between windows, a thicker sill below.
    const int side = std::max(1, cell * 3 / 16), top = std::max(1, cell * 3 / 16),
              bottom = std::max(1, cell / 4);
    const Color lit = {1.f, 0.86f, 0.55f, 1.f};
    for (int cy = 0; cy < cells; ++cy)
        for (int cx = 0; cx < cells; ++cx) {
            // The same number picks the lit windows and tints the others, so unlit glass is scaled
            // by 0.87 to 1.15.
            const float r = Hash01(static_cast<uint32_t>(cx), static_cast<uint32_t>(cy), d.seed);
            // One window in five is lit; the rest reflect the sky a little differently each.
            const Color glass = r < 0.2f ? Lerp(d.b, lit, 0.7f) : Scale(d.b, 0.8f + 0.35f * r);
            const int x0 = cx * cell, y0 = cy * cell;
            t.Paint({x0, y0, cell, cell}, [&](int px, int py) {
                const int x = px - x0, y = py - y0;
                const bool inside = x >= side && x < cell - side && y >= top && y < cell - bottom;
                Color c = d.a;
                if (inside) {
                    // Lighter towards the top of the pane: a cheap sky reflection.
                    const float k =
                        static_cast<float>(y - top) / static_cast<float>(std::max(1, cell - top - bottom));
                    c = Scale(glass, 1.15f - 0.3f * k);
                    c.a = 1.f;
                } else if (y >= cell - bottom && y < cell - bottom + std::max(1, bottom / 3)) {
                    c = Scale(d.a, 0.8f);  // the sill's shadow line
                }
                return c;
            });
        }
}

struct CachedTexture {
    TextureDesc desc;
    TextureId id;
};
struct PreloadedPattern {
    TextureDesc desc;
    std::shared_ptr<Prepared<TextureData>> image;
};
// Lives for the process like the TextureRegistry it indexes, so ids stay valid across engines. The
// lock guards the lists: preloads may be asked for from any thread.
struct Patterns {
    std::mutex mutex;
    std::vector<CachedTexture> registered;
    std::vector<PreloadedPattern> preloaded;  // made or being made, not registered yet
};
Patterns& PatternCache() {
    static Patterns cache;
    return cache;
}

}  // namespace

TextureData MakePatternImage(const TextureDesc& d) {
    // Rounds up to a power of two from 8 to 1024: 100 becomes 128 and 2000 becomes 1024.
    int size = 8;
    while (size < d.size && size < 1024) size *= 2;
    // A cell never gets narrower than 4 pixels; 128 pixels allow 32 cells.
    const int cells = std::clamp(d.cells, 1, size / 4);
    TexturePainter t(size, size);
    const PixelRect all{0, 0, size, size};
    switch (d.pattern) {
        case TexturePattern::Checker:
            // Multiplying before dividing spreads uneven cells over the full width: 3 cells in 128
            // pixels are 43, 43 and 42 wide.
            t.Paint(all,
                    [&](int x, int y) { return ((x * cells / size + y * cells / size) % 2) ? d.b : d.a; });
            break;
        case TexturePattern::Stripes:
            t.Paint(all, [&](int x, int) { return (x * cells * 2 / size) % 2 ? d.b : d.a; });
            break;
        case TexturePattern::Windows:
            FillWindows(t, d, cells);
            break;
        case TexturePattern::Noise:
            // Adds three layers of noise, each at half the strength and twice the frequency of the
            // one before. The wrap period doubles along with the frequency so each layer still
            // tiles, and dividing by the summed weights (0.875) brings the result back to 0..1.
            t.Paint(all, [&](int x, int y) {
                float v = 0, amp = 0.5f, norm = 0;
                int period = cells;
                for (int o = 0; o < 3; ++o, amp *= 0.5f, period *= 2) {
                    const float fx =
                        static_cast<float>(x) * static_cast<float>(period) / static_cast<float>(size);
                    const float fy =
                        static_cast<float>(y) * static_cast<float>(period) / static_cast<float>(size);
                    v += amp * TiledNoise(fx, fy, period, d.seed + static_cast<uint32_t>(o));
                    norm += amp;
                }
                return Lerp(d.a, d.b, v / norm);
            });
            break;
    }
    return t.Take();
}

void PreloadPatternTexture(const TextureDesc& d) {
    Patterns& cache = PatternCache();
    std::lock_guard lock(cache.mutex);
    for (const CachedTexture& c : cache.registered)
        if (c.desc == d) return;
    for (const PreloadedPattern& p : cache.preloaded)
        if (p.desc == d) return;
    // The lambda copies the description, because it may run after the caller's reference is gone.
    auto image = std::make_shared<Prepared<TextureData>>([d] { return MakePatternImage(d); });
    image->Start();
    cache.preloaded.push_back({d, std::move(image)});
}

TextureId PatternTexture(const TextureDesc& d) {
    Patterns& cache = PatternCache();
    std::shared_ptr<Prepared<TextureData>> preloaded;
    {
        std::lock_guard lock(cache.mutex);
        for (const CachedTexture& c : cache.registered)
            if (c.desc == d) return c.id;
        auto it = std::find_if(cache.preloaded.begin(), cache.preloaded.end(),
                               [&](const PreloadedPattern& p) { return p.desc == d; });
        if (it != cache.preloaded.end()) {
            // Taken out of the list under the lock, so no other call can take the same image.
            preloaded = std::move(it->image);
            cache.preloaded.erase(it);
        }
    }
    // Waited for (or made) outside the lock, so preloads from other threads do not queue behind it.
    const TextureId id = TextureRegistry::Add(preloaded ? preloaded->Take() : MakePatternImage(d));
    // There is no second lookup after the lock was dropped, so one texture per description relies
    // on calls coming from a single thread.
    std::lock_guard lock(cache.mutex);
    cache.registered.push_back({d, id});
    return id;
}

TextureData MakeDiscImage(int size, float softness, float ring) {
    size = std::clamp(size, 4, 1024);
    TexturePainter t(size, size);
    const float half = static_cast<float>(size) * 0.5f;
    // At least one pixel of fade, which also keeps the divisions below off zero: size 32 gives a
    // minimum of 1/16.
    const float soft = std::max(softness, 1.f / half);
    t.Paint({0, 0, size, size}, [&](int x, int y) {
        const float dx = (static_cast<float>(x) + 0.5f - half) / half;
        const float dy = (static_cast<float>(y) + 0.5f - half) / half;
        const float r = std::sqrt(dx * dx + dy * dy);
        float a = Clamp01((1.f - r) / soft);
        // Fades in from the hole's edge: ring 0.5 with soft 0.1 is fully opaque from radius 0.6 to
        // 0.9.
        if (ring > 0) a *= Clamp01((r - ring) / soft);
        return Color{1, 1, 1, a};
    });
    return t.Take();
}

TextureId SoftDotTexture() {
    static TextureId id = 0;  // registry ids outlive engines; see PatternCache
    if (id == 0) id = TextureRegistry::Add(MakeDiscImage(32, 0.9f));
    return id;
}

Material::Material() : id_(gNextMaterialId++) {}

// Written out field by field so that a copy gets its own id; a field added to Material must be
// added here too, or copies silently keep its default.
Material::Material(const Material& o)
    : name(o.name),
      shading(o.shading),
      color(o.color),
      texture(o.texture),
      textureScale(o.textureScale),
      worldScaleUV(o.worldScaleUV),
      transparent(o.transparent),
      renderQueue(o.renderQueue),
      frontToBack(o.frontToBack),
      skyTop(o.skyTop),
      skyHorizon(o.skyHorizon),
      skyGround(o.skyGround),
      skyExponent(o.skyExponent),
      sunSize(o.sunSize),
      id_(gNextMaterialId++) {}

std::shared_ptr<Material> Material::Create(const Color& color, std::string name) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->color = color;
    // Decided once from the starting colour; changing the alpha later leaves this flag as it was.
    m->transparent = color.a < 1.f;
    return m;
}

std::shared_ptr<Material> Material::Textured(const Color& color, const TextureDesc& desc,
                                             const Vector2& scale, std::string name) {
    auto m = Create(color, std::move(name));
    m->texture = PatternTexture(desc);
    m->textureScale = scale;
    return m;
}

std::shared_ptr<Material> Material::Unlit(const Color& color, std::string name) {
    auto m = Create(color, std::move(name));
    m->shading = Shading::Unlit;
    return m;
}

// Does not go through Create, so the alpha of the sky colours never marks it transparent.
std::shared_ptr<Material> Material::GradientSky(const Color& top, const Color& horizon, const Color& ground,
                                                std::string name) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->shading = Shading::Sky;
    m->skyTop = top;
    m->skyHorizon = horizon;
    m->skyGround = ground;
    return m;
}

}  // namespace sky
