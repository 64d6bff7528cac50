#include "scenes/city/city_art.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/prepared.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/prepared_texture.h"
#include "engine/render/texture_painter.h"
#include "engine/ui/font.h"

namespace sky::city {
namespace {

const Color kAsphalt{0.27f, 0.28f, 0.30f, 1};
const Color kPaintWhite{0.93f, 0.93f, 0.90f, 1};
const Color kPaintYellow{0.96f, 0.78f, 0.18f, 1};
const Color kMetal{0.30f, 0.32f, 0.35f, 1};

float Noise(int x, int y, uint32_t seed) {
    return static_cast<float>(PixelHash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) & 0xffu) /
           255.f;
}

// A painter of ground textures; rectangles are given in texture fractions (0..1, v down).
struct Painter {
    TexturePainter t;

    Painter(int w, int h) : t(w, h, Color::White()) {}
    PixelRect All() const { return {0, 0, t.width(), t.height()}; }
    // Fill with `c`, each pixel darkened or lightened by up to `grain` (worn asphalt, concrete).
    void Fill(const Color& c, float grain, uint32_t seed) {
        t.Paint(All(), [&](int x, int y) {
            const float k = 1.f + grain * (Noise(x, y, seed) - 0.5f) * 2.f;
            return Color{c.r * k, c.g * k, c.b * k, 1};
        });
    }
    // Paint a rectangle, a little uneven, so lines look worn rather than printed.
    void Rect(float u0, float v0, float u1, float v1, const Color& c) {
        const float w = static_cast<float>(t.width()), h = static_cast<float>(t.height());
        const int x0 = static_cast<int>(std::lround(u0 * w)), x1 = static_cast<int>(std::lround(u1 * w));
        const int y0 = static_cast<int>(std::lround(v0 * h)), y1 = static_cast<int>(std::lround(v1 * h));
        t.Paint({x0, y0, x1 - x0, y1 - y0}, [&](int x, int y) {
            const float k = 0.9f + 0.1f * Noise(x, y, 7);
            return Color{c.r * k, c.g * k, c.b * k, 1};
        });
    }
    // Paint a ring or disc between radii r0 and r1 (fractions of the width) round the centre.
    void Ring(float r0, float r1, const Color& c) {
        const float cx = static_cast<float>(t.width()) * 0.5f, cy = static_cast<float>(t.height()) * 0.5f;
        const float s = static_cast<float>(t.width());
        t.Paint(All(), [&](int x, int y) -> std::optional<Color> {
            const float d =
                std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) / s;
            if (d >= r0 && d < r1) return c;
            return std::nullopt;
        });
    }
};

TextureData PaintRoad(int lanes) {
    Painter p(256, 256);
    p.Fill(kAsphalt, 0.08f, 31);
    // Metres across the road map to u by the road's width; the road is 2 x lanes x 3.5 m plus margins.
    const float lane = 1.f / (2.f * static_cast<float>(lanes)), line = 0.012f;
    // Gutters: a darker band along each kerb.
    p.Rect(0, 0, 0.02f, 1, {0.21f, 0.21f, 0.22f, 1});
    p.Rect(0.98f, 0, 1, 1, {0.21f, 0.21f, 0.22f, 1});
    // Solid edge lines just inside the gutters.
    p.Rect(0.03f, 0, 0.03f + line, 1, kPaintWhite);
    p.Rect(0.97f - line, 0, 0.97f, 1, kPaintWhite);
    // Dashed lane lines: 3 m of paint, 3 m of gap.
    for (int k = 1; k < lanes; ++k)
        for (float side : {0.f, 1.f}) {
            const float u =
                side > 0 ? 0.5f + lane * static_cast<float>(k) : 0.5f - lane * static_cast<float>(k);
            for (float v : {0.f, 0.5f}) p.Rect(u - line * 0.5f, v, u + line * 0.5f, v + 0.25f, kPaintWhite);
        }
    // The double yellow centre line.
    p.Rect(0.5f - line * 2.f, 0, 0.5f - line, 1, kPaintYellow);
    p.Rect(0.5f + line, 0, 0.5f + line * 2.f, 1, kPaintYellow);
    return p.t.Take();
}

TextureData PaintAsphalt() {
    Painter p(128, 128);
    p.Fill(kAsphalt, 0.08f, 31);
    return p.t.Take();
}

TextureData PaintCrossing() {
    Painter p(256, 64);
    p.Fill(kAsphalt, 0.08f, 31);
    // Bars half a metre wide with half-metre gaps, clear of the gutters; a stop line behind them.
    const float bar = 0.5f / 14.f;
    for (float u = 0.06f; u + bar < 0.95f; u += bar * 2.f) p.Rect(u, 0.08f, u + bar, 0.8f, kPaintWhite);
    p.Rect(0.03f, 0.9f, 0.97f, 0.97f, kPaintWhite);
    return p.t.Take();
}

TextureData PaintHelipad() {
    Painter p(256, 256);
    p.Fill({0.33f, 0.34f, 0.36f, 1}, 0.06f, 17);
    p.Ring(0.47f, 0.5f, kPaintWhite);
    p.Ring(0.36f, 0.4f, kPaintYellow);
    // The H: two uprights and a bar.
    p.Rect(0.34f, 0.3f, 0.41f, 0.7f, kPaintWhite);
    p.Rect(0.59f, 0.3f, 0.66f, 0.7f, kPaintWhite);
    p.Rect(0.41f, 0.465f, 0.59f, 0.535f, kPaintWhite);
    return p.t.Take();
}

TextureData PaintParking() {
    Painter p(256, 256);
    p.Fill(kAsphalt, 0.08f, 43);
    // 13 m square: bays 5 m deep along both edges, 2.6 m wide; a 3 m aisle between the rows.
    const float bay = 2.6f / 13.f, depth = 5.f / 13.f, line = 0.12f / 13.f;
    for (int k = 0; k <= 5; ++k) {
        const float u = static_cast<float>(k) * bay;
        p.Rect(u - line * 0.5f, 0, u + line * 0.5f, depth, kPaintWhite);
        p.Rect(u - line * 0.5f, 1.f - depth, u + line * 0.5f, 1, kPaintWhite);
    }
    return p.t.Take();
}

// The ground's textures: registry ids outlive engines, like the engine's pattern cache.
struct GroundArt {
    std::vector<PreparedTexture> roads;  // 1 to 4 lanes each way
    PreparedTexture asphalt{PaintAsphalt}, crossing{PaintCrossing}, helipad{PaintHelipad},
        parking{PaintParking};

    GroundArt() {
        for (int lanes = 1; lanes <= 4; ++lanes) roads.emplace_back([lanes] { return PaintRoad(lanes); });
    }
    PreparedTexture& Road(int lanes) { return roads[static_cast<size_t>(std::clamp(lanes, 1, 4) - 1)]; }
};
GroundArt& Ground() {
    static GroundArt art;
    return art;
}

}  // namespace

void PreloadGroundTextures(int roadLanesPerDirection) {
    GroundArt& g = Ground();
    for (PreparedTexture* t :
         {&g.Road(roadLanesPerDirection), &g.asphalt, &g.crossing, &g.helipad, &g.parking})
        t->Start();
}

TextureId RoadTexture(int lanesPerDirection) { return Ground().Road(lanesPerDirection).Id(); }
TextureId AsphaltTexture() { return Ground().asphalt.Id(); }
TextureId CrossingTexture() { return Ground().crossing.Id(); }
TextureId HelipadTexture() { return Ground().helipad.Id(); }
TextureId ParkingTexture() { return Ground().parking.Id(); }

namespace {

// A sign board's picture; empty when the font is missing. Works from the font's baked coverage, so it
// runs on any thread.
TextureData PaintSign(const std::string& text, const Color& background) {
    Font* font = Font::Get(FontStyle::Bold);
    const std::shared_ptr<const Font::Coverage> baked = font ? font->CoverageOf(64) : nullptr;
    if (!baked) return {};
    const Font::Page* page = &baked->page;
    Painter p(256, 64);
    p.Fill(background, 0.f, 1);
    // Lay the line out in em units, then fit it into the board with a margin.
    float width = 0;
    int prev = -1;
    for (const char* c = text.c_str(); *c; ++c) {
        const int slot = font->SlotOf(static_cast<unsigned char>(*c));
        width += font->Advance(slot) + (prev >= 0 ? font->Kern(prev, slot) : 0.f);
        prev = slot;
    }
    const float em = std::min(52.f, 232.f / std::max(width, 0.01f));  // pixels per em on the board
    const float scale = em / static_cast<float>(page->pixelSize);     // board pixels per atlas pixel
    float pen = (256.f - width * em) * 0.5f;
    const float baseline = 32.f + (font->ascent() + font->descent()) * 0.5f * em;
    prev = -1;
    for (const char* c = text.c_str(); *c; ++c) {
        const int slot = font->SlotOf(static_cast<unsigned char>(*c));
        if (prev >= 0) pen += font->Kern(prev, slot) * em;
        const Font::Glyph& g = page->glyphs[static_cast<size_t>(slot)];
        if (!g.empty()) {
            const int x0 = static_cast<int>(std::floor(pen + g.x0 * scale)),
                      x1 = static_cast<int>(std::ceil(pen + g.x1 * scale));
            const int y0 = static_cast<int>(std::floor(baseline + g.y0 * scale)),
                      y1 = static_cast<int>(std::ceil(baseline + g.y1 * scale));
            for (int y = std::max(0, y0); y < std::min(64, y1); ++y)
                for (int x = std::max(0, x0); x < std::min(256, x1); ++x) {
                    // Sample the glyph's coverage (nearest atlas texel) and blend white over the board.
                    const float u = (static_cast<float>(x) + 0.5f - pen) / scale,
                                v = (static_cast<float>(y) + 0.5f - baseline) / scale;
                    const float fu = (u - g.x0) / (g.x1 - g.x0), fv = (v - g.y0) / (g.y1 - g.y0);
                    if (fu < 0 || fu >= 1 || fv < 0 || fv >= 1) continue;
                    const int ax =
                        static_cast<int>(g.uvMin.x * static_cast<float>(page->width) +
                                         fu * (g.uvMax.x - g.uvMin.x) * static_cast<float>(page->width));
                    const int ay =
                        static_cast<int>(g.uvMin.y * static_cast<float>(page->height) +
                                         fv * (g.uvMax.y - g.uvMin.y) * static_cast<float>(page->height));
                    const size_t ai = static_cast<size_t>(std::clamp(ay, 0, page->height - 1)) *
                                          static_cast<size_t>(page->width) +
                                      static_cast<size_t>(std::clamp(ax, 0, page->width - 1));
                    const float a = static_cast<float>(baked->alpha[ai]) / 255.f;
                    if (a <= 0) continue;
                    const Color out = Lerp(background, kPaintWhite, a);
                    p.t.Set(x, y, out);
                }
        }
        pen += font->Advance(slot) * em;
        prev = slot;
    }
    return p.t.Take();
}

// One texture per sign for the process, like the other textures here; painted on the background
// workers when preloaded. Guarded by the lock: preloads come from any thread.
struct Sign {
    std::string text;
    Color background;
    Prepared<TextureData> pixels;
    bool registered = false;
    TextureId id = 0;
};
struct Signs {
    std::mutex mutex;
    std::deque<Sign> list;  // a deque: a sign stays put while another is added

    // Return the sign, adding it unless it is there. Needs the lock.
    Sign& Find(const std::string& text, const Color& background) {
        for (Sign& s : list)
            if (s.text == text && s.background == background) return s;
        return list.emplace_back(Sign{text, background, Prepared<TextureData>([text, background] {
                                          return PaintSign(text, background);
                                      })});
    }
};
Signs& AllSigns() {
    static Signs signs;
    return signs;
}

}  // namespace

void PreloadSignTexture(const char* text, const Color& background) {
    Signs& signs = AllSigns();
    std::lock_guard lock(signs.mutex);
    signs.Find(text, background).pixels.Start();
}

TextureId SignTexture(const char* text, const Color& background) {
    Signs& signs = AllSigns();
    Sign* sign = nullptr;
    {
        std::lock_guard lock(signs.mutex);
        sign = &signs.Find(text, background);
        if (sign->registered) return sign->id;
    }
    // Painted (or waited for) outside the lock; registering is the engine thread's alone.
    TextureData image = sign->pixels.Take();
    sign->registered = true;
    sign->id = image.rgba.empty() ? 0 : TextureRegistry::Add(std::move(image));
    return sign->id;
}

MeshPtr MakeTreeMesh(bool conifer, bool far) {
    const Color bark{0.42f, 0.29f, 0.19f, 1};
    MeshBuilder b;
    if (conifer) {
        const Color needles{0.18f, 0.42f, 0.24f, 1}, tip{0.22f, 0.5f, 0.28f, 1};
        if (far) {
            b.AddBox({0.3f, 1.6f, 0.3f}, {.position = {0, 0.8f, 0}, .color = bark});
            b.AddCone(1.6f, 5.2f, {.position = {0, 3.9f, 0}, .color = needles}, 6);
            return b.Build("Conifer Far");
        }
        b.AddCylinder(0.16f, 1.8f, {.position = {0, 0.9f, 0}, .color = bark}, 8);
        b.AddCone(1.8f, 2.8f, {.position = {0, 2.7f, 0}, .color = needles}, 12);
        b.AddCone(1.4f, 2.4f, {.position = {0, 4.0f, 0}, .color = tip}, 12);
        b.AddCone(0.9f, 2.f, {.position = {0, 5.3f, 0}, .color = needles}, 10);
        return b.Build("Conifer");
    }
    const Color leaf{0.3f, 0.55f, 0.24f, 1}, leafLight{0.4f, 0.65f, 0.3f, 1},
        leafDark{0.26f, 0.48f, 0.22f, 1};
    if (far) {
        b.AddBox({0.3f, 2.6f, 0.3f}, {.position = {0, 1.3f, 0}, .color = bark});
        b.AddSphere(1.9f, {.position = {0, 3.9f, 0}, .color = leaf}, 6, 4);
        return b.Build("Tree Far");
    }
    b.AddCylinder(0.18f, 2.8f, {.position = {0, 1.4f, 0}, .color = bark}, 8);
    b.AddSphere(1.7f, {.position = {0, 3.7f, 0}, .color = leaf}, 12, 8);
    b.AddSphere(1.15f, {.position = {0.7f, 4.6f, 0.3f}, .color = leafLight}, 10, 8);
    b.AddSphere(1.f, {.position = {-0.75f, 4.2f, -0.45f}, .color = leafDark}, 10, 8);
    return b.Build("Tree");
}

MeshPtr MakeStreetLampMesh(bool far) {
    MeshBuilder b;
    if (far) {
        // Square pole, no foot: a few pixels wide from where the cheap mesh is drawn.
        b.AddBox({0.16f, 6.f, 0.16f}, {.position = {0, 3.f, 0}, .color = kMetal}, BoxUv::AllFaces, false);
    } else {
        b.AddCylinder(0.16f, 0.4f, {.position = {0, 0.2f, 0}, .color = kMetal}, 8);
        b.AddCylinder(0.08f, 6.f, {.position = {0, 3.f, 0}, .color = kMetal}, 8);
    }
    b.AddBox({0.1f, 0.1f, 1.6f}, {.position = {0, 5.95f, 0.75f}, .color = kMetal});
    b.AddBox({0.36f, 0.14f, 0.7f}, {.position = {0, 5.86f, 1.5f}, .color = {0.25f, 0.26f, 0.28f, 1}});
    b.AddBox({0.3f, 0.04f, 0.6f}, {.position = {0, 5.78f, 1.5f}, .color = {1.f, 0.95f, 0.78f, 1}});
    return b.Build(far ? "Street Lamp Far" : "Street Lamp");
}

MeshPtr MakeTrafficLightMesh(bool far) {
    const Color housing{0.12f, 0.13f, 0.14f, 1};
    MeshBuilder b;
    if (far)
        b.AddBox({0.16f, 3.6f, 0.16f}, {.position = {0, 1.8f, 0}, .color = kMetal}, BoxUv::AllFaces, false);
    else
        b.AddCylinder(0.08f, 3.6f, {.position = {0, 1.8f, 0}, .color = kMetal}, 8);
    b.AddBox({0.36f, 1.f, 0.3f}, {.position = {0, 3.5f, 0.12f}, .color = housing});
    const Color lamps[] = {{0.9f, 0.12f, 0.1f, 1}, {0.95f, 0.7f, 0.1f, 1}, {0.15f, 0.85f, 0.3f, 1}};
    for (int i = 0; i < 3; ++i) {
        const Vector3 at{0, 3.82f - 0.31f * static_cast<float>(i), 0.27f};
        // Far off a lamp is a dot: a flat square on the housing's face reads the same.
        if (far)
            b.AddBox({0.2f, 0.2f, 0.02f}, {.position = at, .color = lamps[i]});
        else
            b.AddSphere(0.1f, {.position = at, .color = lamps[i]}, 8, 6);
    }
    // The pedestrians' light, lower down the pole, facing the crossing.
    b.AddBox({0.26f, 0.4f, 0.2f}, {.position = {0.2f, 2.3f, 0}, .color = housing});
    b.AddBox({0.18f, 0.14f, 0.02f}, {.position = {0.2f, 2.38f, 0.1f}, .color = {0.9f, 0.3f, 0.2f, 1}});
    return b.Build(far ? "Traffic Light Far" : "Traffic Light");
}

MeshPtr MakePoliceSignMesh() {
    const Color blue{0.1f, 0.25f, 0.75f, 1}, gold{0.95f, 0.8f, 0.3f, 1};
    MeshBuilder b;
    b.AddBox({8.f, 1.6f, 0.3f}, {.position = {0, 0, 0}, .color = blue});
    b.AddBox({7.6f, 0.28f, 0.04f}, {.position = {0, -0.45f, 0.16f}, .color = kPaintWhite});
    b.AddBox({7.6f, 0.1f, 0.04f}, {.position = {0, 0.62f, 0.16f}, .color = kPaintWhite});
    // A star-ish badge: two squares turned against each other.
    b.AddBox({0.8f, 0.8f, 0.05f}, {.position = {-3.1f, 0.12f, 0.17f}, .color = gold});
    b.AddBox({0.8f, 0.8f, 0.05f},
             {.position = {-3.1f, 0.12f, 0.18f}, .rotation = Euler(0, 0, 45), .color = gold});
    return b.Build("Police Sign");
}

MeshPtr MakeKerbRingMesh(float width, float depth, float height) {
    const Color stone{0.66f, 0.66f, 0.64f, 1};
    const float t = 0.25f, y = height * 0.5f + 0.005f;
    MeshBuilder b;
    b.AddBox({width, height + 0.01f, t}, {.position = {0, y, -depth * 0.5f + t * 0.5f}, .color = stone},
             BoxUv::AllFaces, false);
    b.AddBox({width, height + 0.01f, t}, {.position = {0, y, depth * 0.5f - t * 0.5f}, .color = stone},
             BoxUv::AllFaces, false);
    b.AddBox({t, height + 0.01f, depth - 2 * t},
             {.position = {-width * 0.5f + t * 0.5f, y, 0}, .color = stone}, BoxUv::AllFaces, false);
    b.AddBox({t, height + 0.01f, depth - 2 * t},
             {.position = {width * 0.5f - t * 0.5f, y, 0}, .color = stone}, BoxUv::AllFaces, false);
    return b.Build("Kerb Ring");
}

MeshPtr MakePierLegsMesh(float width, float length, float depth) {
    const Color wood{0.36f, 0.27f, 0.2f, 1};
    MeshBuilder b;
    for (float z = -length * 0.5f + 2.f; z <= length * 0.5f - 1.f; z += 8.f)
        for (float x : {-width * 0.5f + 0.5f, width * 0.5f - 0.5f})
            b.AddCylinder(0.3f, depth, {.position = {x, -depth * 0.5f, z}, .color = wood}, 8);
    return b.Build("Pier Legs");
}

MeshPtr MakeWindsockMesh() {
    MeshBuilder b;
    b.AddCylinder(0.06f, 6.f, {.position = {0, 3.f, 0}, .color = kMetal}, 6);
    for (int i = 0; i < 4; ++i) {
        const Color c = i % 2 ? Color{0.95f, 0.95f, 0.95f, 1} : Color{0.95f, 0.4f, 0.1f, 1};
        const float r = 0.35f - 0.06f * static_cast<float>(i);
        b.AddCylinder(
            r, 0.45f,
            {.position = {0.3f + 0.45f * static_cast<float>(i), 5.7f - 0.08f * static_cast<float>(i), 0},
             .rotation = Euler(0, 0, 90),
             .color = c},
            10);
    }
    return b.Build("Windsock");
}

}  // namespace sky::city
