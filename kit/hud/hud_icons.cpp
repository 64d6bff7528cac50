/*
 * Paints the HUD's icons from formulas instead of loading pictures. An icon function turns a point
 * of its cell into a signed distance, Shade turns that distance into a colour with a soft edge,
 * and AtlasPixels runs Shade over one cell per HudIcon value and packs the cells into one image.
 * GetAtlas registers that image as a texture and cuts the sprites that HudIconSprite hands out.
 * The enum's value is the index throughout, so cells, packed entries and sprites must keep its
 * order.
 */
#include "kit/hud/hud_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/prepared.h"
#include "engine/render/prepared_texture.h"
#include "engine/render/shape_distance.h"

namespace sky::kit {
namespace {

// Shapes are signed distances in a cell's own square [-1, 1]^2, y up; negative inside.
using shape::Box;
using shape::Circle;
using shape::Cut;
using shape::Polygon;
using shape::Ring;

// A capsule: the segment a-b thickened by r.
float Segment(Vector2 p, Vector2 a, Vector2 b, float r) { return shape::Segment(p, a, b) - r; }

// ---- the icons ----

float TriangleIcon(Vector2 p) { return Polygon(p, {{0, 0.62f}, {0.62f, -0.5f}, {-0.62f, -0.5f}}) - 0.08f; }

// One shape at two heights: the tips sit at 0.3 + 0.25 = 0.55 and 0.3 - 0.3 = 0. Both arms end in
// the tip point, so their round ends join without a notch.
float DoubleChevronIcon(Vector2 p) {
    auto chevron = [&](float y) {
        return std::min(Segment(p, {-0.5f, -0.2f + y}, {0, 0.3f + y}, 0.1f),
                        Segment(p, {0, 0.3f + y}, {0.5f, -0.2f + y}, 0.1f));
    };
    return std::min(chevron(0.25f), chevron(-0.3f));
}

float GasPedalIcon(Vector2 p) {
    float d = Box(p, {0, 0}, {0.34f, 0.72f}, 0.14f);
    for (float y : {-0.42f, -0.14f, 0.14f, 0.42f}) d = Cut(d, Segment(p, {-0.18f, y}, {0.18f, y}, 0.035f));
    return d;
}

float BrakePedalIcon(Vector2 p) {
    float d = Box(p, {0, 0}, {0.66f, 0.42f}, 0.14f);
    for (float y : {-0.18f, 0.f, 0.18f}) d = Cut(d, Segment(p, {-0.46f, y}, {0.46f, y}, 0.035f));
    return d;
}

float HandBrakeIcon(Vector2 p) {
    float d = Ring(p, {0, 0}, 0.5f, 0.1f);
    // The max keeps the outer ring only where |x| is above 0.55, which leaves two arcs, left and
    // right of the inner ring.
    d = std::min(d, std::max(Ring(p, {0, 0}, 0.78f, 0.1f), 0.55f - std::abs(p.x)));  // the brackets
    const float w = 0.07f;
    float letter = Segment(p, {-0.14f, -0.28f}, {-0.14f, 0.28f}, w);
    letter = std::min(letter, Segment(p, {-0.14f, 0.28f}, {0.04f, 0.28f}, w));
    letter = std::min(letter, Segment(p, {-0.14f, 0.f}, {0.04f, 0.f}, w));
    // The bowl of the letter: a ring of radius 0.14 around y = 0.14 meets both bars, at 0 and
    // 0.28, and the max keeps its half right of x = 0.04, where the bars end. A stroke's w is a
    // radius, hence 2 * w for the ring's full width.
    letter = std::min(letter, std::max(Ring(p, {0.04f, 0.14f}, 0.14f, 2 * w), 0.04f - p.x));
    return std::min(d, letter);
}

// Both variants share the door and differ in the arrow: going in, its tip lies at x = 0, left of
// the door's edge at 0.3; coming out, its tip reaches 0.9.
float DoorIcon(Vector2 p, bool in) {
    float door =
        Polygon(p, {{-0.62f, -0.62f}, {-0.62f, 0.1f}, {-0.3f, 0.62f}, {0.3f, 0.62f}, {0.3f, -0.62f}});
    door = Cut(door, Polygon(p, {{-0.5f, 0.12f}, {-0.24f, 0.5f}, {0.18f, 0.5f}, {0.18f, 0.12f}}));
    door = Cut(door, Segment(p, {-0.05f, -0.05f}, {0.12f, -0.05f}, 0.04f));
    float arrow;
    if (in) {
        arrow = std::min(Segment(p, {0.38f, -0.3f}, {0.84f, -0.3f}, 0.09f),
                         Polygon(p, {{0.42f, -0.04f}, {0.0f, -0.3f}, {0.42f, -0.56f}}));
    } else {
        arrow = std::min(Segment(p, {0.0f, -0.3f}, {0.52f, -0.3f}, 0.09f),
                         Polygon(p, {{0.48f, -0.04f}, {0.9f, -0.3f}, {0.48f, -0.56f}}));
    }
    // A gap around the arrow keeps it apart from the door.
    door = Cut(door, arrow - 0.08f);
    // The arrow joins only after the gap is cut; joined earlier, it would be cut away too.
    return std::min(door, arrow);
}

float JumpIcon(Vector2 p) {
    float d = Polygon(p, {{0, 0.78f}, {0.5f, 0.22f}, {-0.5f, 0.22f}});
    d = std::min(d, Box(p, {0, -0.05f}, {0.16f, 0.3f}, 0.04f));
    return std::min(d, Segment(p, {-0.62f, -0.62f}, {0.62f, -0.62f}, 0.08f));
}

float CameraIcon(Vector2 p) {
    float d =
        std::min(Box(p, {0, -0.1f}, {0.7f, 0.42f}, 0.14f), Box(p, {-0.22f, 0.38f}, {0.22f, 0.12f}, 0.05f));
    d = Cut(d, Circle(p, {0, -0.1f}, 0.3f));
    d = Cut(d, Circle(p, {0.48f, 0.16f}, 0.07f));
    return std::min(d, Circle(p, {0, -0.1f}, 0.19f));
}

float FistIcon(Vector2 p) {
    float d = Box(p, {0, -0.1f}, {0.52f, 0.34f}, 0.16f);
    // Fingers stand 0.26 apart with a radius of 0.14, so neighbours overlap by 0.02 and merge; the
    // grooves cut next, midway between them, tell them apart again.
    for (float x : {-0.39f, -0.13f, 0.13f, 0.39f})
        d = std::min(d, Segment(p, {x, 0.32f}, {x, -0.05f}, 0.14f));
    for (float x : {-0.26f, 0.f, 0.26f}) d = Cut(d, Segment(p, {x, 0.52f}, {x, 0.1f}, 0.025f));
    const float thumb = Segment(p, {-0.5f, -0.14f}, {0.12f, -0.14f}, 0.13f);
    // Cutting a copy grown by 0.05 before adding the thumb leaves a clear line of that width
    // around it. The wrist is set off the same way.
    d = std::min(Cut(d, thumb - 0.05f), thumb);
    const float wrist = Box(p, {0.05f, -0.66f}, {0.34f, 0.14f}, 0.05f);
    return std::min(Cut(d, wrist - 0.05f), wrist);
}

float BootIcon(Vector2 p) {
    float d = std::min(Box(p, {-0.18f, 0.25f}, {0.3f, 0.45f}, 0.08f),
                       Box(p, {0.06f, -0.38f}, {0.56f, 0.22f}, 0.2f));
    d = Cut(d, Segment(p, {-0.55f, -0.47f}, {0.7f, -0.47f}, 0.03f));
    d = Cut(d, Segment(p, {-0.55f, 0.52f}, {0.2f, 0.52f}, 0.03f));
    // Motion lines behind the toe.
    d = std::min(d, Segment(p, {0.42f, 0.32f}, {0.8f, 0.32f}, 0.05f));
    return std::min(d, Segment(p, {0.5f, 0.06f}, {0.86f, 0.06f}, 0.05f));
}

float SwordIcon(Vector2 p) {
    // Work along the diagonal: u runs from the pommel (lower left) to the tip (upper right).
    constexpr float k = 0.70710678f;
    // A turn by 45 degrees keeps lengths, so distances measured in q need no rescaling. The tip at
    // q = (0, 1) lies at p = (0.71, 0.71), inside the cell.
    const Vector2 q((p.x - p.y) * k, (p.x + p.y) * k);
    float d = Polygon(q, {{0, 1.0f}, {0.1f, 0.8f}, {0.1f, -0.35f}, {-0.1f, -0.35f}, {-0.1f, 0.8f}});
    d = std::min(d, Segment(q, {-0.3f, -0.4f}, {0.3f, -0.4f}, 0.06f));
    d = std::min(d, Segment(q, {0, -0.42f}, {0, -0.72f}, 0.06f));
    return std::min(d, Circle(q, {0, -0.8f}, 0.1f));
}

float WingsIcon(Vector2 p) {
    float d = Polygon(p, {{0, 0.78f}, {0.22f, 0.38f}, {-0.22f, 0.38f}});
    d = std::min(d, Segment(p, {0, 0.38f}, {0, -0.5f}, 0.1f));
    for (float s : {-1.f, 1.f}) {
        d = std::min(d, Segment(p, {s * 0.12f, 0.05f}, {s * 0.85f, 0.45f}, 0.11f));
        d = std::min(d, Segment(p, {s * 0.12f, -0.05f}, {s * 0.8f, 0.12f}, 0.1f));
        d = std::min(d, Segment(p, {s * 0.12f, -0.15f}, {s * 0.68f, -0.2f}, 0.09f));
    }
    return d;
}

float PauseIcon(Vector2 p) {
    return std::min(Box(p, {-0.25f, 0}, {0.13f, 0.5f}, 0.05f), Box(p, {0.25f, 0}, {0.13f, 0.5f}, 0.05f));
}

float SkullIcon(Vector2 p) {
    float d = std::min(Circle(p, {0, 0.15f}, 0.58f), Box(p, {0, -0.38f}, {0.32f, 0.26f}, 0.1f));
    d = Cut(d, Circle(p, {-0.24f, 0.08f}, 0.16f));
    d = Cut(d, Circle(p, {0.24f, 0.08f}, 0.16f));
    d = Cut(d, Polygon(p, {{0, -0.06f}, {0.08f, -0.22f}, {-0.08f, -0.22f}}));
    for (float x : {-0.11f, 0.11f}) d = Cut(d, Segment(p, {x, -0.7f}, {x, -0.34f}, 0.03f));
    return d;
}

float CrosshairIcon(Vector2 p) {
    float d = Ring(p, {0, 0}, 0.55f, 0.1f);
    d = std::min(d, Segment(p, {0, 0.3f}, {0, 0.85f}, 0.06f));
    d = std::min(d, Segment(p, {0, -0.3f}, {0, -0.85f}, 0.06f));
    d = std::min(d, Segment(p, {0.3f, 0}, {0.85f, 0}, 0.06f));
    d = std::min(d, Segment(p, {-0.3f, 0}, {-0.85f, 0}, 0.06f));
    return std::min(d, Circle(p, {0, 0}, 0.08f));
}

// The band runs from 0.905 to 0.955. GetAtlas depends on this when it gives the sprite a hole of
// 0.86, so change both together.
float RingIcon(Vector2 p) { return Ring(p, {0, 0}, 0.93f, 0.05f); }

// ---- painting ----

// Coverage of a distance for a pixel `px` cell units wide: a one-pixel ramp across the edge.
float Coverage(float d, float px) { return Clamp01(0.5f - d / px); }

const Color kInk(0.05f, 0.06f, 0.09f, 1);

// px is the width of one pixel in cell units. The plain white icons vary only in alpha, even
// outside the shape, so a tint can colour them.
Color Shade(HudIcon icon, Vector2 p, float px) {
    auto white = [&](float d) { return Color(1, 1, 1, Coverage(d, px)); };
    switch (icon) {
        case HudIcon::Triangle:
            return white(TriangleIcon(p));
        case HudIcon::DoubleChevron:
            return white(DoubleChevronIcon(p));
        case HudIcon::GasPedal:
            return white(GasPedalIcon(p));
        case HudIcon::BrakePedal:
            return white(BrakePedalIcon(p));
        case HudIcon::HandBrake:
            return white(HandBrakeIcon(p));
        case HudIcon::DoorIn:
            return white(DoorIcon(p, true));
        case HudIcon::DoorOut:
            return white(DoorIcon(p, false));
        case HudIcon::Jump:
            return white(JumpIcon(p));
        case HudIcon::Camera:
            return white(CameraIcon(p));
        case HudIcon::Fist:
            return white(FistIcon(p));
        case HudIcon::Boot:
            return white(BootIcon(p));
        case HudIcon::Sword:
            return white(SwordIcon(p));
        case HudIcon::Wings:
            return white(WingsIcon(p));
        case HudIcon::Pause:
            return white(PauseIcon(p));
        case HudIcon::Skull:
            return white(SkullIcon(p));
        case HudIcon::Crosshair:
            return white(CrosshairIcon(p));
        case HudIcon::Ring:
            return white(RingIcon(p));
        case HudIcon::MapArrow: {
            const float d = Polygon(p, {{0, 0.8f}, {0.58f, -0.62f}, {0, -0.3f}, {-0.58f, -0.62f}});
            // Subtracting 0.14 moves the edge outwards by that much, so ink shows as a rim around
            // the white; the tip goes from 0.8 to 0.94, still inside the cell.
            return Over(white(d), {kInk.r, kInk.g, kInk.b, Coverage(d - 0.14f, px)});
        }
        case HudIcon::MapMarker: {
            const float fill = Cut(Circle(p, {0, 0}, 0.66f), Circle(p, {0, 0}, 0.24f));
            // The ink is a full disc under the white, so it shows both as a rim from 0.66 to 0.86
            // and through the hole of radius 0.24.
            return Over(white(fill), {kInk.r, kInk.g, kInk.b, Coverage(Circle(p, {0, 0}, 0.86f), px)});
        }
        case HudIcon::Count:
            break;
    }
    return {1, 1, 1, 0};
}

// kCell is a cell's side in pixels; kColumns only sets the width given to PaintAtlas, 8 * 128 =
// 1024.
constexpr int kCell = 128, kColumns = 8;

struct Atlas {
    TextureId texture = 0;
    std::array<const Sprite*, static_cast<size_t>(HudIcon::Count)> sprites{};
};

constexpr int kCount = static_cast<int>(HudIcon::Count);

// The atlas's pixels: the cells shaded side by side on the background workers, then packed.
Prepared<TextureAtlas>& AtlasPixels() {
    // A function-local static is built once even when several threads call, so PreloadHudIcons and
    // GetAtlas share one result. The cell function captures nothing and has its own painter, so
    // cells can be painted in parallel.
    static Prepared<TextureAtlas> pixels([] {
        return PaintAtlas(kCount, kCell * kColumns, [](int i) {
            TexturePainter cell(kCell, kCell);
            // A cell spans 2 units over 128 pixels, so px is 0.015625. Coverage is then 0.5 on the
            // edge, 1 at 0.0078 inside it and 0 at 0.0078 outside.
            const float px = 2.f / kCell;
            cell.Shade({0, 0, kCell, kCell}, Sampling::Centre,
                       [&](Vector2 p) { return Shade(static_cast<HudIcon>(i), p, px); });
            return cell.Take();
        });
    });
    return pixels;
}

const Atlas& GetAtlas() {
    // Drawn once per process: the texture registry and the sprites outlive every engine.
    static Atlas atlas;
    // A texture still in the registry is reused; otherwise the sprites are made anew along with
    // the texture they refer to.
    if (atlas.texture && TextureRegistry::Get(atlas.texture)) return atlas;
    TextureAtlas packed = AtlasPixels().Take();
    // Only the image moves out here; packed.entries is still read in the loop.
    atlas.texture = TextureRegistry::Add(std::move(packed.image));
    for (int i = 0; i < kCount; ++i) {
        const PixelRect r = packed.entries[static_cast<size_t>(i)].rect;
        const Rect cell(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width),
                        static_cast<float>(r.height));
        // The ring's band starts at 0.89 of the radius (with its soft edge): draw only the band.
        const float hole = static_cast<HudIcon>(i) == HudIcon::Ring ? 0.86f : 0.f;
        atlas.sprites[static_cast<size_t>(i)] = Sprite::Create(atlas.texture, cell, {}, 100, "HudIcon", hole);
    }
    return atlas;
}

}  // namespace

void PreloadHudIcons() { AtlasPixels().Start(); }

const Sprite* HudIconSprite(HudIcon icon) {
    // The range check comes first, so Count or a bad cast returns nullptr without building the
    // atlas.
    const size_t i = static_cast<size_t>(icon);
    return i < static_cast<size_t>(HudIcon::Count) ? GetAtlas().sprites[i] : nullptr;
}

}  // namespace sky::kit
