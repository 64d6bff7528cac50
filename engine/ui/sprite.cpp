#include "engine/ui/sprite.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <iterator>

#include "engine/core/prepared.h"
#include "engine/render/prepared_texture.h"
#include "engine/render/shape_distance.h"

namespace sky {
namespace {

std::deque<Sprite>& Store() {
    static std::deque<Sprite> s;  // deque: handed-out pointers stay valid as sprites are added
    return s;
}

// ---- shapes drawn in code ----
// Each shape colours a point p of its cell in [-1, 1]^2 (y up): straight RGB with coverage alpha 0/1.
// The painter supersamples the pixels on an edge.

// Return true inside the star of outer radius `outer` (inner radius 0.4 of it).
bool InStar(Vector2 p, float outer) {
    static const shape::Star kStar(1.f, 0.4f);
    return kStar.Contains(p / outer);
}

const Color kWhite(1, 1, 1, 1), kNone(1, 1, 1, 0);

Color RoundedRectShade(Vector2 p) {
    // The cell is 64 px; a 1 px margin, then a box whose corners have a 24 px radius.
    const Vector2 q = glm::abs(p) * 32.f;
    const Vector2 d = glm::max(q - Vector2(31 - 24), Vector2(0));
    return glm::length(d) <= 24 ? kWhite : kNone;
}

Color CircleShade(Vector2 p) { return glm::length(p) <= 0.97f ? kWhite : kNone; }

Color StarShade(Vector2 p) { return InStar(p + Vector2(0, 0.08f), 1.0f) ? kWhite : kNone; }

Color ArrowShade(Vector2 p) {
    const bool shaft = p.x >= -0.9f && p.x <= 0.05f && std::abs(p.y) <= 0.26f;
    const Vector2 head[3] = {{0.0f, -0.75f}, {0.95f, 0.f}, {0.0f, 0.75f}};
    return shaft || shape::Inside(p, head) ? kWhite : kNone;
}

Color CoinShade(Vector2 p) {
    const float r = glm::length(p);
    if (r > 0.97f) return kNone;
    const Color rim(0.78f, 0.52f, 0.08f, 1), face(1.0f, 0.80f, 0.22f, 1), mark(0.86f, 0.60f, 0.10f, 1);
    if (r > 0.80f) return rim;
    if (r > 0.66f && r < 0.71f) return mark;
    if (InStar(p + Vector2(0, 0.03f), 0.5f)) return mark;
    // A soft highlight towards the upper left.
    const float lift = Clamp01(0.25f - glm::length(p - Vector2(-0.3f, 0.35f)) * 0.5f);
    return {face.r + lift, face.g + lift, face.b + lift * 0.5f, 1};
}

Color HeartShade(Vector2 p) {
    // The sextic heart (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, scaled to fill the cell.
    const float x = p.x * 1.2f, y = p.y * 1.25f + 0.12f;
    const float a = x * x + y * y - 1;
    return a * a * a - x * x * y * y * y <= 0 ? Color(0.90f, 0.13f, 0.22f, 1) : kNone;
}

struct Library {
    TextureId texture = 0;
    const Sprite* roundedRect = nullptr;
    const Sprite* circle = nullptr;
    const Sprite* star = nullptr;
    const Sprite* arrow = nullptr;
    const Sprite* coin = nullptr;
    const Sprite* heart = nullptr;
};

struct Cell {
    const char* name;
    int size;
    Color (*shade)(Vector2);
    Vector4 border;
    const Sprite* Library::*sprite;
};
const Cell kCells[] = {{"RoundedRect", 64, RoundedRectShade, {28, 28, 28, 28}, &Library::roundedRect},
                       {"Circle", 128, CircleShade, {}, &Library::circle},
                       {"Star", 128, StarShade, {}, &Library::star},
                       {"Arrow", 128, ArrowShade, {}, &Library::arrow},
                       {"Coin", 128, CoinShade, {}, &Library::coin},
                       {"Heart", 128, HeartShade, {}, &Library::heart}};
constexpr int kCellCount = static_cast<int>(std::size(kCells));

// Every picture takes a whole 128-pixel cell (the small rounded rectangle its top-left corner), so
// pictures start on 128-pixel boundaries and the texture's mip levels blend no two of them. The
// cells are shaded side by side on the background workers.
Prepared<TextureAtlas>& LibraryPixels() {
    static Prepared<TextureAtlas> pixels([] {
        constexpr int kCell = 128;
        return PaintAtlas(kCellCount, 4 * kCell, [](int i) {
            const Cell& c = kCells[i];
            TexturePainter painter(kCell, kCell);
            painter.Shade({0, 0, c.size, c.size}, Sampling::Edges4x4, c.shade);
            return painter.Take();
        });
    });
    return pixels;
}

const Library& Lib() {
    static Library lib;
    // Built once per process; rebuilt only if the texture went away.
    if (lib.texture && TextureRegistry::Get(lib.texture)) return lib;
    TextureAtlas atlas = LibraryPixels().Take();
    lib.texture = TextureRegistry::Add(std::move(atlas.image));
    for (int i = 0; i < kCellCount; ++i) {
        const Cell& c = kCells[i];
        const PixelRect r = atlas.entries[static_cast<size_t>(i)].rect;
        const float size = static_cast<float>(c.size);
        lib.*c.sprite =
            Sprite::Create(lib.texture, Rect(static_cast<float>(r.x), static_cast<float>(r.y), size, size),
                           c.border, 100, c.name);
    }
    return lib;
}

}  // namespace

const Sprite* Sprite::Create(TextureId texture, Rect rect, Vector4 border, float pixelsPerUnit,
                             std::string name, float ringHole) {
    Sprite s;
    s.name = std::move(name);
    s.ringHole = std::clamp(ringHole, 0.f, 0.99f);
    s.texture = texture;
    s.border = border;
    s.pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    const TextureData* t = TextureRegistry::Get(texture);
    const float w = t ? static_cast<float>(t->width) : 0, h = t ? static_cast<float>(t->height) : 0;
    s.rect = (rect.width > 0 && rect.height > 0) ? rect : Rect(0, 0, w, h);
    if (w > 0 && h > 0) {
        s.uvMin = {s.rect.xMin() / w, s.rect.yMin() / h};
        s.uvMax = {s.rect.xMax() / w, s.rect.yMax() / h};
    }
    Store().push_back(std::move(s));
    return &Store().back();
}

const Sprite* Sprite::FromImage(TextureData image, std::string name, Vector4 border) {
    const TextureId id = TextureRegistry::Add(std::move(image));
    return Create(id, {}, border, 100, std::move(name));
}

namespace sprites {
void Preload() { LibraryPixels().Start(); }
const Sprite* RoundedRect() { return Lib().roundedRect; }
const Sprite* Circle() { return Lib().circle; }
const Sprite* Star() { return Lib().star; }
const Sprite* Arrow() { return Lib().arrow; }
const Sprite* Coin() { return Lib().coin; }
const Sprite* Heart() { return Lib().heart; }
}  // namespace sprites

}  // namespace sky
