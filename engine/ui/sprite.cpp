#include "engine/ui/sprite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

namespace sky {
namespace {

std::deque<Sprite>& Store() {
    static std::deque<Sprite> s;  // deque: handed-out pointers stay valid as sprites are added
    return s;
}

// ---- shapes drawn in code ----
// Each shape colours a point p of its cell in [-1, 1]^2 (y up): straight RGB with coverage alpha 0/1.
// Pixels on an edge are supersampled 4x4; the others take one sample.
using Shader = Vector4 (*)(Vector2 p);

constexpr int kAtlasW = 512, kAtlasH = 256;

void Paint(TextureData& img, int x0, int y0, int w, int h, Shader shade) {
    constexpr int kSub = 4;
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    auto at = [&](float px, float py) { return shade({px / fw * 2 - 1, 1 - py / fh * 2}); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            // The pixel's corners and centre agree: not on an edge.
            const Vector4 c0 = at(fx + 0.5f, fy + 0.5f);
            const bool flat =
                at(fx, fy) == c0 && at(fx + 1, fy) == c0 && at(fx, fy + 1) == c0 && at(fx + 1, fy + 1) == c0;
            Vector4 acc(Vector3(c0) * c0.w, c0.w);  // premultiplied
            if (!flat) {
                acc = Vector4(0);
                for (int sy = 0; sy < kSub; ++sy)
                    for (int sx = 0; sx < kSub; ++sx) {
                        const Vector4 c = at(fx + (static_cast<float>(sx) + 0.5f) / kSub,
                                             fy + (static_cast<float>(sy) + 0.5f) / kSub);
                        acc += Vector4(Vector3(c) * c.w, c.w);
                    }
                acc /= static_cast<float>(kSub * kSub);
            }
            const Vector3 rgb = acc.w > 0 ? Vector3(acc) / acc.w : Vector3(1);
            uint8_t* px =
                &img.rgba[(static_cast<size_t>(y0 + y) * kAtlasW + static_cast<size_t>(x0 + x)) * 4];
            px[0] = static_cast<uint8_t>(std::lround(Clamp01(rgb.x) * 255));
            px[1] = static_cast<uint8_t>(std::lround(Clamp01(rgb.y) * 255));
            px[2] = static_cast<uint8_t>(std::lround(Clamp01(rgb.z) * 255));
            px[3] = static_cast<uint8_t>(std::lround(Clamp01(acc.w) * 255));
        }
    }
}

bool InPolygon(Vector2 p, const Vector2* v, int n) {
    bool in = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            in = !in;
    }
    return in;
}

// A five-pointed star, point up, of outer radius 1 and inner radius `inner`.
struct StarShape {
    std::array<Vector2, 10> v;
    explicit StarShape(float inner) {
        for (int i = 0; i < 10; ++i) {
            const float a = kPi * 0.5f + static_cast<float>(i) * kPi / 5;
            const float r = i % 2 == 0 ? 1.f : inner;
            v[static_cast<size_t>(i)] = {r * std::cos(a), r * std::sin(a)};
        }
    }
    bool Contains(Vector2 p, float scale) const { return InPolygon(p / scale, v.data(), 10); }
};

// Return true inside the star of outer radius `outer` (inner radius 0.4 of it).
bool InStar(Vector2 p, float outer) {
    static const StarShape kStar(0.4f);
    return kStar.Contains(p, outer);
}

const Vector4 kWhite(1, 1, 1, 1), kNone(1, 1, 1, 0);

Vector4 RoundedRectShade(Vector2 p) {
    // The cell is 64 px; a 1 px margin, then a box whose corners have a 24 px radius.
    const Vector2 q = glm::abs(p) * 32.f;
    const Vector2 d = glm::max(q - Vector2(31 - 24), Vector2(0));
    return glm::length(d) <= 24 ? kWhite : kNone;
}

Vector4 CircleShade(Vector2 p) { return glm::length(p) <= 0.97f ? kWhite : kNone; }

Vector4 StarShade(Vector2 p) { return InStar(p + Vector2(0, 0.08f), 1.0f) ? kWhite : kNone; }

Vector4 ArrowShade(Vector2 p) {
    const bool shaft = p.x >= -0.9f && p.x <= 0.05f && std::abs(p.y) <= 0.26f;
    const Vector2 head[3] = {{0.0f, -0.75f}, {0.95f, 0.f}, {0.0f, 0.75f}};
    return shaft || InPolygon(p, head, 3) ? kWhite : kNone;
}

Vector4 CoinShade(Vector2 p) {
    const float r = glm::length(p);
    if (r > 0.97f) return kNone;
    const Vector4 rim(0.78f, 0.52f, 0.08f, 1), face(1.0f, 0.80f, 0.22f, 1), mark(0.86f, 0.60f, 0.10f, 1);
    if (r > 0.80f) return rim;
    if (r > 0.66f && r < 0.71f) return mark;
    if (InStar(p + Vector2(0, 0.03f), 0.5f)) return mark;
    // A soft highlight towards the upper left.
    const float lift = Clamp01(0.25f - glm::length(p - Vector2(-0.3f, 0.35f)) * 0.5f);
    return {face.x + lift, face.y + lift, face.z + lift * 0.5f, 1};
}

Vector4 HeartShade(Vector2 p) {
    // The sextic heart (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, scaled to fill the cell.
    const float x = p.x * 1.2f, y = p.y * 1.25f + 0.12f;
    const float a = x * x + y * y - 1;
    return a * a * a - x * x * y * y * y <= 0 ? Vector4(0.90f, 0.13f, 0.22f, 1) : kNone;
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

const Library& Lib() {
    static Library lib;
    // Built once per process; rebuilt only if the texture went away.
    if (lib.texture && TextureRegistry::Get(lib.texture)) return lib;
    TextureData img;
    img.width = kAtlasW;
    img.height = kAtlasH;
    img.rgba.assign(static_cast<size_t>(kAtlasW) * kAtlasH * 4, 0);
    struct Cell {
        int x, y, size;
        Vector4 (*shade)(Vector2);
    };
    const Cell cells[] = {{0, 0, 64, RoundedRectShade}, {128, 0, 128, CircleShade},
                          {256, 0, 128, StarShade},     {384, 0, 128, ArrowShade},
                          {0, 128, 128, CoinShade},     {128, 128, 128, HeartShade}};
    for (const Cell& c : cells) Paint(img, c.x, c.y, c.size, c.size, c.shade);
    lib.texture = TextureRegistry::Add(std::move(img));
    lib.roundedRect = Sprite::Create(lib.texture, {0, 0, 64, 64}, {28, 28, 28, 28}, 100, "RoundedRect");
    lib.circle = Sprite::Create(lib.texture, {128, 0, 128, 128}, {}, 100, "Circle");
    lib.star = Sprite::Create(lib.texture, {256, 0, 128, 128}, {}, 100, "Star");
    lib.arrow = Sprite::Create(lib.texture, {384, 0, 128, 128}, {}, 100, "Arrow");
    lib.coin = Sprite::Create(lib.texture, {0, 128, 128, 128}, {}, 100, "Coin");
    lib.heart = Sprite::Create(lib.texture, {128, 128, 128, 128}, {}, 100, "Heart");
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
const Sprite* RoundedRect() { return Lib().roundedRect; }
const Sprite* Circle() { return Lib().circle; }
const Sprite* Star() { return Lib().star; }
const Sprite* Arrow() { return Lib().arrow; }
const Sprite* Coin() { return Lib().coin; }
const Sprite* Heart() { return Lib().heart; }
}  // namespace sprites

}  // namespace sky
