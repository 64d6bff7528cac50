#include "scenes/city/level_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/mesh_builder.h"
#include "engine/render/shape_distance.h"
#include "engine/render/texture_painter.h"
#include "engine/ui/sprite.h"

namespace sky::city {
namespace {

// Distance from (u, v) to the segment a-b.
float SegmentDistance(float u, float v, Vector2 a, Vector2 b) { return shape::Segment({u, v}, a, b); }

// Draw a square picture from a shape function of (u, v) in -1..1, y up, 4 x 4 samples per pixel.
TextureId Rasterise(int size, const std::function<Color(float, float)>& shape) {
    TexturePainter painter(size, size);
    painter.Shade({0, 0, size, size}, Sampling::All4x4, [&](Vector2 p) { return shape(p.x, p.y); });
    return painter.Register();
}

bool MotorbikeShape(float u, float v) {
    const float wheel = 0.19f, tyre = 0.055f;
    const Vector2 rear{-0.37f, -0.2f}, front{0.37f, -0.2f};
    if (std::abs(glm::length(Vector2(u, v) - rear) - wheel) < tyre) return true;
    if (std::abs(glm::length(Vector2(u, v) - front) - wheel) < tyre) return true;
    const float bar = 0.05f;
    const Vector2 seat{-0.12f, 0.06f}, tank{0.17f, 0.1f}, head{0.26f, 0.14f}, grip{0.2f, 0.3f};
    if (SegmentDistance(u, v, rear, seat) < bar) return true;                     // swing arm
    if (SegmentDistance(u, v, seat, tank) < bar * 1.6f) return true;              // seat and tank
    if (SegmentDistance(u, v, head, front) < bar) return true;                    // fork
    if (SegmentDistance(u, v, head, grip) < bar * 0.8f) return true;              // handlebar
    if (SegmentDistance(u, v, {-0.05f, -0.16f}, tank) < bar * 1.2f) return true;  // engine block
    return false;
}

bool CrosshairShape(float u, float v) {
    const float d = std::sqrt(u * u + v * v);
    if (std::abs(d - 0.4f) < 0.05f) return true;
    if (d < 0.08f) return true;
    const float tick = 0.045f;
    return SegmentDistance(u, v, {0, 0.2f}, {0, 0.6f}) < tick ||
           SegmentDistance(u, v, {0, -0.2f}, {0, -0.6f}) < tick ||
           SegmentDistance(u, v, {0.2f, 0}, {0.6f, 0}) < tick ||
           SegmentDistance(u, v, {-0.2f, 0}, {-0.6f, 0}) < tick;
}

}  // namespace

TextureId MarkerIconTexture(MarkerEmblem emblem) {
    static TextureId ids[2] = {0, 0};  // registry textures live for the process
    TextureId& id = ids[emblem == MarkerEmblem::Motorbike ? 0 : 1];
    if (id) return id;
    const Color outline{0.15f, 0.08f, 0.03f, 0.85f}, rim = Color::White(), white = Color::White();
    const Color disc =
        emblem == MarkerEmblem::Motorbike ? Color{1.f, 0.68f, 0.12f, 1} : Color{0.9f, 0.18f, 0.15f, 1};
    id = Rasterise(128, [&](float u, float v) {
        const float d = std::sqrt(u * u + v * v);
        Color c = Color::Clear();
        if (d <= 0.98f) c = outline;
        if (d <= 0.92f) c = rim;
        if (d <= 0.8f) c = disc;
        const bool mark = emblem == MarkerEmblem::Motorbike ? MotorbikeShape(u, v) : CrosshairShape(u, v);
        if (d <= 0.8f && mark) c = white;
        return c;
    });
    return id;
}

const Sprite* MarkerIconSprite(MarkerEmblem emblem) {
    static const Sprite* sprites[2] = {nullptr, nullptr};  // sprites live for the process too
    const Sprite*& s = sprites[emblem == MarkerEmblem::Motorbike ? 0 : 1];
    if (!s) s = Sprite::Create(MarkerIconTexture(emblem));
    return s;
}

TextureId RoutePointArrowTexture() {
    static TextureId id = 0;
    if (id) return id;
    id = Rasterise(64, [](float u, float v) {
        const float w = 0.16f;
        for (float top : {0.7f, 0.1f}) {
            const Vector2 l{-0.7f, top}, tip{0, top - 0.55f}, r{0.7f, top};
            if (SegmentDistance(u, v, l, tip) < w || SegmentDistance(u, v, tip, r) < w) return Color::White();
        }
        return Color::Clear();
    });
    return id;
}

LevelArt MakeLevelArt() {
    LevelArt art;
    MeshBuilder pad;
    pad.AddCylinder(kPadRadius, kPadHeight,
                    {.position = {0, kPadHeight * 0.5f, 0}, .color = {0.24f, 0.25f, 0.28f, 1}}, 32);
    pad.AddCylinder(kPadRadius * 0.8f, 0.02f,
                    {.position = {0, kPadHeight + 0.01f, 0}, .color = {0.95f, 0.95f, 0.9f, 1}}, 32);
    art.pad = pad.Build("MarkerPad");

    // A ring of flat segments: a thin band between 0.86 and 1 of the radius.
    MeshBuilder ring;
    const int segments = 40;
    for (int i = 0; i < segments; ++i) {
        const float a = 360.f * static_cast<float>(i) / segments;
        const float rad = glm::radians(a);
        ring.AddBox({0.16f, 0.03f, 2.f * kPi / segments * 1.02f},
                    {.position = {std::cos(rad) * 0.93f, 0.015f, std::sin(rad) * 0.93f},
                     .rotation = Euler(0, -a, 0)});
    }
    art.ring = ring.Build("GlowRing");

    MeshBuilder beam;
    beam.AddCylinder(1.f, 1.f, {.position = {0, 0.5f, 0}}, 24);
    art.beam = beam.Build("LightBeam");

    art.padMaterial = Material::Create(Color::White(), "MarkerPad");
    art.glowMaterial = Material::Unlit(Color::White(), "MarkerGlow");
    art.glowMaterial->transparent = true;
    return art;
}

}  // namespace sky::city
