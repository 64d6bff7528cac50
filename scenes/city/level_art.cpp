/*
 * Makes the look of the level's markers and route points: pictures painted in code, shared meshes
 * and materials, and the objects that wear them. Each picture is a function over a square from -1
 * to 1, sampled by Rasterise and kept in a PreparedTexture for the life of the process;
 * PreloadLevelArt starts them ahead of use. MakeLevelArt builds the ring and beam at unit size,
 * and Glow stretches and tints them for each object. BuildMarkerLook and BuildRoutePointLook put
 * these parts together and register them with a Beacon on the same object.
 */
#include "scenes/city/level_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/prepared_texture.h"
#include "engine/render/shape_distance.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture_painter.h"
#include "engine/ui/sprite.h"
#include "scenes/city/level_components.h"

namespace sky::city {
namespace {

// A marker's look: the icon over the stand, the beam and the ring on the ground.
constexpr float kIconHeight = 3.0f;
constexpr float kIconSize = 2.2f;
constexpr float kMarkerRingRadius = 2.3f;
constexpr float kMarkerBeamRadius = 1.3f, kMarkerBeamHeight = 12.f;

// A route point's look.
constexpr float kRouteBeamRadius = 2.4f, kRouteBeamHeight = 30.f;
constexpr float kRouteCoreRadius = 0.7f;  // a brighter core inside the beam, so it reads from afar
constexpr float kRouteRingRadius = 5.f;
constexpr float kRouteArrowHeight = 6.5f;
constexpr float kRouteArrowSize = 4.2f;
// The alpha here and in kFinishGlow is used for the outer beam only; BuildRoutePointLook keeps the
// colour but sets its own alpha for the arrow, the core and the ring.
constexpr Color kRouteGlow{0.35f, 0.85f, 1.f, 0.36f};
constexpr Color kFinishGlow{1.f, 0.84f, 0.25f, 0.4f};

// Distance from (u, v) to the segment a-b.
float SegmentDistance(float u, float v, Vector2 a, Vector2 b) { return shape::Segment({u, v}, a, b); }

// Draw a square picture from a shape function of (u, v) in -1..1, y up, 4 x 4 samples per pixel.
TextureData Rasterise(int size, const std::function<Color(float, float)>& shape) {
    TexturePainter painter(size, size);
    // The shape runs 16 times a pixel, 262,144 times for a 128-pixel icon, so its tests should
    // stay cheap.
    painter.Shade({0, 0, size, size}, Sampling::All4x4, [&](Vector2 p) { return shape(p.x, p.y); });
    return painter.Take();
}

// True inside the figure. Like the other shapes it is a union of simple tests, mostly round-ended
// strokes whose limit is half the stroke's width. A figure has to stay within 0.8 of the centre,
// where PaintMarkerIcon cuts it off.
bool MotorbikeShape(float u, float v) {
    const float wheel = 0.19f, tyre = 0.055f;
    const Vector2 rear{-0.37f, -0.2f}, front{0.37f, -0.2f};
    // On the tyre when the distance from the hub is within 0.055 of 0.19, so the ring runs from
    // 0.135 to 0.245 and the wheel's middle stays open.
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

// A ring from 0.35 to 0.45, a dot in the middle, and four ticks that cross the ring from 0.2 out
// to 0.6, plus their rounded ends.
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

// A quad bike from the side: two fat wheels, the body over them, the seat and the handlebar.
bool QuadShape(float u, float v) {
    const float wheel = 0.2f;
    for (const Vector2 c : {Vector2{-0.36f, -0.26f}, Vector2{0.36f, -0.26f}}) {
        const float d = glm::length(Vector2(u, v) - c);
        // The hub inside 0.07 fails this test and no later stroke reaches it, so it keeps the
        // disc's colour.
        if (d < wheel && d > 0.07f) return true;
    }
    const float bar = 0.05f;
    if (SegmentDistance(u, v, {-0.52f, 0.02f}, {0.52f, 0.02f}) < bar * 1.3f) return true;  // fenders
    if (SegmentDistance(u, v, {-0.3f, 0.12f}, {0.02f, 0.12f}) < bar * 1.2f) return true;   // seat
    if (SegmentDistance(u, v, {0.18f, 0.05f}, {0.26f, 0.36f}) < bar) return true;          // steering post
    return SegmentDistance(u, v, {0.16f, 0.38f}, {0.36f, 0.38f}) < bar * 0.8f;             // handlebar
}

// A pair of spread wings round a small round body, feathered at their trailing edge.
bool WingsShape(float u, float v) {
    // Adding 0.05 to v puts the body's centre at v = -0.05. Its radius of 0.13 just overlaps the
    // wings, which start at 0.12, and so joins them.
    if (glm::length(Vector2(u, v + 0.05f)) < 0.13f) return true;
    // Folding u to its absolute value draws both wings from one description.
    const float x = std::abs(u);
    if (x < 0.12f || x > 0.74f) return false;
    // The upper edge climbs and flattens outwards, from 0.02 at the root to about 0.26 at x =
    // 0.74. The lower edge is 0.31 below it at the root and 0.23 at the tip, so the wing tapers.
    const float top = 0.02f + 0.55f * (x - 0.12f) - 0.25f * (x - 0.12f) * (x - 0.12f);
    const float bottom = top - 0.2f - 0.12f * (1.f - x);
    if (v > top || v < bottom - 0.12f) return false;
    // Three feathers: notches cut up into the lower edge.
    const float f = std::fmod((x - 0.12f) / 0.2f, 1.f);
    // f tells how far x is through a feather 0.2 wide; below the lower edge the first 60 percent
    // is filled and the rest is notch. At x = 0.22 f is 0.5, filled; at x = 0.26 it is 0.7, a gap.
    return v >= bottom || f < 0.6f;
}

// A motor boat from the side: the hull's wedge, the cabin and its windscreen.
bool BoatShape(float u, float v) {
    // Flat up to u = 0.1, then sloping: at u = 0.6 the bottom is at -0.32 + 0.11 = -0.21.
    const float bottom = -0.32f + 0.22f * std::max(0.f, u - 0.1f);  // the bow rises
    if (u > -0.6f && u < 0.62f && v > bottom && v < -0.08f && v < 0.4f - 0.75f * std::max(0.f, u - 0.3f))
        return true;
    // The cabin includes v = -0.08 and the hull stops short of it, so the two meet without a gap.
    if (u > -0.4f && u < 0.05f && v >= -0.08f && v < 0.18f) return true;     // cabin
    return SegmentDistance(u, v, {0.05f, 0.18f}, {0.22f, -0.08f}) < 0.045f;  // windscreen
}

// A helicopter from the side: the cabin, the tail boom and fin, the rotor and the skids.
bool HeliShape(float u, float v) {
    // Dividing u by 1.3 stretches the circle into an ellipse, 0.286 to each side and 0.22 up and
    // down.
    if (glm::length(Vector2((u + 0.12f) / 1.3f, v + 0.02f)) < 0.22f) return true;    // cabin
    if (SegmentDistance(u, v, {0.05f, 0.02f}, {0.6f, 0.08f}) < 0.05f) return true;   // tail boom
    if (SegmentDistance(u, v, {0.6f, 0.0f}, {0.62f, 0.22f}) < 0.045f) return true;   // fin
    // The blade's ends average to u = -0.1, where the mast stands; move both together.
    if (SegmentDistance(u, v, {-0.62f, 0.3f}, {0.42f, 0.3f}) < 0.035f) return true;  // rotor
    if (SegmentDistance(u, v, {-0.1f, 0.2f}, {-0.1f, 0.3f}) < 0.035f) return true;   // mast
    return SegmentDistance(u, v, {-0.45f, -0.34f}, {0.15f, -0.34f}) < 0.035f ||      // skid
           SegmentDistance(u, v, {-0.3f, -0.34f}, {-0.25f, -0.2f}) < 0.03f ||
           SegmentDistance(u, v, {0.02f, -0.34f}, {0.0f, -0.2f}) < 0.03f;
}

// A plain function pointer rather than std::function, so that the table can be constexpr.
struct EmblemLook {
    Color disc;
    bool (*shape)(float, float);
};
// MarkerIcon indexes its icons by the emblem's value, so the entries must keep the enum's order.
// Raising kMarkerEmblemCount without adding an entry leaves a null shape, which PaintMarkerIcon
// would then call.
constexpr EmblemLook kEmblems[kMarkerEmblemCount] = {
    {{1.f, 0.68f, 0.12f, 1}, &MotorbikeShape}, {{0.9f, 0.18f, 0.15f, 1}, &CrosshairShape},
    {{0.2f, 0.72f, 0.3f, 1}, &QuadShape},      {{0.2f, 0.6f, 0.95f, 1}, &WingsShape},
    {{0.1f, 0.45f, 0.7f, 1}, &BoatShape},      {{0.55f, 0.3f, 0.85f, 1}, &HeliShape},
};

// Paints from the outside in, each later test covering the one before: outline to 0.98, white rim
// to 0.92, disc to 0.8, then the figure. A point at 0.85 therefore ends up as rim, and the corners
// stay clear. At 64 pixels a unit the rim is about 7.7 pixels wide.
TextureData PaintMarkerIcon(const EmblemLook& look) {
    const Color outline{0.15f, 0.08f, 0.03f, 0.85f}, rim = Color::White(), white = Color::White();
    return Rasterise(128, [&](float u, float v) {
        const float d = std::sqrt(u * u + v * v);
        Color c = Color::Clear();
        if (d <= 0.98f) c = outline;
        if (d <= 0.92f) c = rim;
        if (d <= 0.8f) c = look.disc;
        if (d <= 0.8f && look.shape(u, v)) c = white;
        return c;
    });
}

// Two chevrons pointing down, with their tips at 0.15 and -0.45 and strokes 0.32 thick. They are
// white so that the sprite's colour can tint them for a route point or the finish.
TextureData PaintRoutePointArrow() {
    return Rasterise(64, [](float u, float v) {
        const float w = 0.16f;
        for (float top : {0.7f, 0.1f}) {
            const Vector2 l{-0.7f, top}, tip{0, top - 0.55f}, r{0.7f, top};
            if (SegmentDistance(u, v, l, tip) < w || SegmentDistance(u, v, tip, r) < w) return Color::White();
        }
        return Color::Clear();
    });
}

// Registry textures live for the process, so these do too.
PreparedTexture& MarkerIcon(MarkerEmblem emblem) {
    // Filled once, on the first call, and not resized afterwards, so the references handed out
    // stay valid. The lambdas hold a reference into kEmblems, which has static storage; looping
    // over copies of the entries would leave them dangling.
    static std::vector<PreparedTexture> icons = [] {
        std::vector<PreparedTexture> v;
        for (const EmblemLook& look : kEmblems) v.emplace_back([&look] { return PaintMarkerIcon(look); });
        return v;
    }();
    return icons[static_cast<size_t>(emblem)];
}

PreparedTexture& RoutePointArrow() {
    static PreparedTexture arrow(PaintRoutePointArrow);
    return arrow;
}

}  // namespace

// Goes over the whole emblem range, so a new emblem is started here without a change.
void PreloadLevelArt() {
    for (int i = 0; i < kMarkerEmblemCount; ++i) MarkerIcon(static_cast<MarkerEmblem>(i)).Start();
    RoutePointArrow().Start();
}

TextureId MarkerIconTexture(MarkerEmblem emblem) { return MarkerIcon(emblem).Id(); }

const Sprite* MarkerIconSprite(MarkerEmblem emblem) {
    static const Sprite* sprites[kMarkerEmblemCount] = {};  // sprites live for the process too
    // A reference to the slot, so the assignment below fills the cache and later calls return the
    // same sprite.
    const Sprite*& s = sprites[static_cast<int>(emblem)];
    if (!s) s = Sprite::Create(MarkerIconTexture(emblem));
    return s;
}

TextureId RoutePointArrowTexture() { return RoutePointArrow().Id(); }

// Each call makes new meshes and materials, so make one LevelArt and pass it to the builders
// below, which share its contents among their objects.
LevelArt MakeLevelArt() {
    LevelArt art;
    MeshBuilder pad;
    // Raised by half its height to stand on y = 0. The pale disc's underside is exactly at
    // kPadHeight and its top 0.02 above that, where BuildMarkerLook lays the ring.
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
        // Each box covers 9 degrees. Its length is the arc at radius 1, about 0.157, plus 2
        // percent, so neighbours overlap instead of showing gaps. Turning it by -a points its 0.16
        // side along the radius.
        ring.AddBox({0.16f, 0.03f, 2.f * kPi / segments * 1.02f},
                    {.position = {std::cos(rad) * 0.93f, 0.015f, std::sin(rad) * 0.93f},
                     .rotation = Euler(0, -a, 0)});
    }
    art.ring = ring.Build("GlowRing");

    MeshBuilder beam;
    // Unit radius and height with the base at y = 0, so a scale of {r, h, r} gives the beam's size
    // directly and it grows upwards from its object.
    beam.AddCylinder(1.f, 1.f, {.position = {0, 0.5f, 0}}, 24);
    art.beam = beam.Build("LightBeam");

    art.padMaterial = Material::Create(Color::White(), "MarkerPad");
    art.glowMaterial = Material::Unlit(Color::White(), "MarkerGlow");
    // All glows share this material, so a change to it shows in every one; what differs between
    // them is the tint that Glow gives each renderer.
    art.glowMaterial->transparent = true;
    return art;
}

GameObject* Glow(const char* name, Transform* parent, const MeshPtr& mesh, const LevelArt& art, Color tint,
                 Vector3 scale, float y) {
    GameObject* go = CreateGameObject(name, parent);
    go->transform().SetLocalPosition({0, y, 0});
    go->transform().SetLocalScale(scale);
    go->AddComponent<MeshRenderer>(mesh, art.glowMaterial, tint);
    return go;
}

// Returned inactive, so the caller has to activate it for the burst to show. At 80 particles a
// second living at most 2 s, about 160 are alive at once.
GameObject* Celebration(Transform* parent) {
    GameObject* go = CreateGameObject("Celebration", parent);
    go->AddComponent<ParticleSystem>(ParticleDesc{.startLifetime = {1.2f, 2.f},
                                                  .startSpeed = {6, 10},
                                                  .startColor = {1.f, 0.85f, 0.3f, 1},
                                                  .gravityModifier = 0.6f,
                                                  .emissionRate = 80,
                                                  .additive = true});
    go->SetActive(false);
    return go;
}

void BuildRoutePointLook(GameObject& point, bool last, const LevelArt& art) {
    Transform* t = &point.transform();
    const Color tint = last ? kFinishGlow : kRouteGlow;
    auto* beacon = point.AddComponent<Beacon>();
    GameObject* icon = CreateGameObject("Arrow", t);
    icon->transform().SetLocalPosition({0, kRouteArrowHeight, 0});
    auto* sprite = icon->AddComponent<SpriteRenderer>();
    sprite->texture = RoutePointArrowTexture();
    sprite->color = {tint.r, tint.g, tint.b, 1};
    sprite->size = {kRouteArrowSize, kRouteArrowSize};
    beacon->icon = icon;
    beacon->bobHeight = 0.5f;
    const float r = kRouteBeamRadius, h = kRouteBeamHeight, core = kRouteCoreRadius;
    Glow("Beam", t, art.beam, art, tint, {r, h, r});
    Glow("Core", t, art.beam, art, {tint.r, tint.g, tint.b, 0.55f}, {core, h, core});
    // Lifted slightly, since faces at the same height as the ground would flicker against it.
    beacon->ring = Glow("Ring", t, art.ring, art, {tint.r, tint.g, tint.b, 0.7f},
                        {kRouteRingRadius, 1, kRouteRingRadius}, 0.05f);
}

MarkerLookParts BuildMarkerLook(GameObject& marker, MarkerEmblem emblem, Color glow, const LevelArt& art) {
    MarkerLookParts parts;
    Transform* t = &marker.transform();
    parts.icon = CreateGameObject("Icon", t);
    parts.icon->transform().SetLocalPosition({0, kIconHeight, 0});
    auto* sprite = parts.icon->AddComponent<SpriteRenderer>();
    // No tint is set here, unlike for the route arrow, because the emblem is painted in its own
    // colours.
    sprite->texture = MarkerIconTexture(emblem);
    sprite->size = {kIconSize, kIconSize};

    auto* beacon = marker.AddComponent<Beacon>();
    beacon->icon = parts.icon;
    parts.stand = CreateGameObject("Pad", t);
    parts.stand->AddComponent<MeshRenderer>(art.pad, art.padMaterial, Color::White());
    const float br = kMarkerBeamRadius;
    parts.beam = Glow("Beam", t, art.beam, art, glow, {br, kMarkerBeamHeight, br});
    parts.ring = Glow("Ring", t, art.ring, art, {glow.r, glow.g, glow.b, 0.75f},
                      {kMarkerRingRadius, 1, kMarkerRingRadius}, kPadHeight + 0.02f);
    beacon->ring = parts.ring;
    // Has to follow the creation of all three objects. The icon is left out: it has a
    // SpriteRenderer and no MeshRenderer to list.
    for (GameObject* g : {parts.stand, parts.beam, parts.ring})
        beacon->glow.emplace_back(g->GetComponent<MeshRenderer>());
    return parts;
}

}  // namespace sky::city
