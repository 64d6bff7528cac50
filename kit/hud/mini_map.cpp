/*
 * Draws the level's map once into a picture, then moves a window over it by changing texture
 * coordinates. SetMapData stores the map's rectangle and uploads the picture; Refresh, run from
 * LateUpdate, picks the object to follow, sets the view that MapGraphic emits, and places the
 * arrow, marker icons and checkpoint with the same centre, axes and scale. Three spaces meet here:
 * world metres (x, z), picture uv with v running south, and UI units with y up.
 */
#include "kit/hud/mini_map.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/per_engine.h"
#include "engine/render/texture_painter.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_kit.h"
#include "kit/hud/hud_icons.h"

namespace sky::kit {
namespace {

// Map textures that a destroyed mini-map gave back. The registry never forgets a texture, so a new
// map (the next scene, the next test) reuses one instead of adding another megabyte each time. Kept
// for the process on purpose, like the registry itself.
std::vector<TextureId>& FreeTextures() {
    static std::vector<TextureId> free;
    return free;
}

// Takes the last texture given back that the registry still knows and overwrites its picture,
// dropping unknown ids on the way. The id leaves the list, so no other map is handed the same one.
TextureId AcquireTexture(TextureData image) {
    auto& free = FreeTextures();
    while (!free.empty()) {
        const TextureId id = free.back();
        free.pop_back();
        if (TextureRegistry::Get(id)) {
            TextureRegistry::Update(id, std::move(image));
            return id;
        }
    }
    return TextureRegistry::Add(std::move(image));
}

const Color& AreaColour(const MiniMapStyle& s, MapAreaKind k) {
    switch (k) {
        case MapAreaKind::Park:
            return s.park;
        case MapAreaKind::Water:
            return s.water;
        case MapAreaKind::Plaza:
            return s.plaza;
        case MapAreaKind::Block:
            break;
    }
    return s.block;
}

// The enabled map markers of the running engine.
struct MapMarkers {
    std::vector<MapMarker*> list;
};

}  // namespace

// ===== MapMarker =====

bool MapMarker::Shown() const { return isActiveAndEnabled() && (!available || available()); }

// This is the live list, so enabling or disabling a marker while walking it would break the loop.
// PlaceMarkers walks it and calls each marker's available, which must therefore do neither.
const std::vector<MapMarker*>& MapMarker::All() { return PerEngine<MapMarkers>::Get().list; }

void MapMarker::OnEnable() { PerEngine<MapMarkers>::Get().list.push_back(this); }

void MapMarker::OnDisable() { std::erase(PerEngine<MapMarkers>::Get().list, this); }

TextureData RenderMiniMapImage(const MiniMapData& d, const MiniMapStyle& style, int maxSize,
                               float maxPixelsPerMetre) {
    const Color ground{style.ground.r, style.ground.g, style.ground.b, 1};
    const float wm = d.maxX - d.minX, hm = d.maxZ - d.minZ;
    maxSize = std::clamp(maxSize, 16, 4096);
    // Written with ! so that NaN sizes are caught too, before the divisions below.
    if (!(wm > 0) || !(hm > 0)) {
        Log("MiniMap: empty map rectangle; drawing plain ground");
        return TexturePainter(1, 1, ground).Take();
    }
    // The longer side must fit maxSize: 600 x 600 m with maxSize 1024 and a limit of 2 pixels per
    // metre gives min(2, 1.707), an image about 1024 pixels wide.
    const float ppm =
        std::min(std::max(1e-3f, maxPixelsPerMetre), static_cast<float>(maxSize) / std::max(wm, hm));
    TexturePainter c(std::clamp(static_cast<int>(std::ceil(wm * ppm)), 1, maxSize),
                     std::clamp(static_cast<int>(std::ceil(hm * ppm)), 1, maxSize), ground);
    // Taken back from the rounded pixel size, so the map rectangle fills the image exactly;
    // WorldToUv counts on 0..1 spanning it.
    const float sx = static_cast<float>(c.width()) / wm, sy = static_cast<float>(c.height()) / hm;

    // Areas: exact coverage of each edge pixel, so block edges stay crisp but not jagged.
    for (const MapArea& a : d.areas) {
        const Color& colour = AreaColour(style, a.kind);
        // Rows run north to south.
        c.FillRect({(a.minX - d.minX) * sx, (d.maxZ - a.maxZ) * sy},
                   {(a.maxX - d.minX) * sx, (d.maxZ - a.minZ) * sy}, {colour.r, colour.g, colour.b, 1});
    }

    // Roads: distance of each pixel centre to the segment, with a one-pixel ramp at the edge.
    const float pxPerMetre = 0.5f * (sx + sy);
    const Color road{style.road.r, style.road.g, style.road.b, 1};
    // Roads come after the areas so that they lie on top of blocks and water.
    for (const MapRoad& r : d.roads) {
        // A road point's y is world z, flipped because row 0 is the north edge: with minX -300,
        // maxZ 400 and one pixel per metre, (0, 120) lands at (300, 280).
        const Vector2 a((r.from.x - d.minX) * sx, (d.maxZ - r.from.y) * sy);
        const Vector2 b((r.to.x - d.minX) * sx, (d.maxZ - r.to.y) * sy);
        c.DrawLine(a, b, r.width * pxPerMetre, road);
    }
    return c.Take();
}

// ===== MapGraphic =====

void MapGraphic::Emit(UiEmitter& out, const Rect& rect) {
    const Vector2 c = rect.center();
    // The rectangle's middle shows centreUv; other points are offset from it in UI units through
    // uvPerUnit, which holds the zoom and the turn.
    auto uv = [&](Vector2 p) { return centreUv + uvPerUnit * (p - c); };
    if (!round) {
        const Vector2 tl(rect.xMin(), rect.yMax()), tr = rect.max(), br(rect.xMax(), rect.yMin()),
                                                    bl = rect.min();
        out.Poly({tl, tr, br, bl}, {uv(tl), uv(tr), uv(br), uv(bl)}, color, texture);
        return;
    }
    const float r = 0.5f * std::min(rect.width, rect.height);
    const int n = std::clamp(segments, 8, 256);
    Vector2 prev(c.x + r, c.y);
    for (int i = 1; i <= n; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        const Vector2 next(c.x + r * std::cos(a), c.y + r * std::sin(a));
        // A slice of the disc is a triangle, so next is given twice to fill the fourth corner.
        out.Poly({c, prev, next, next}, {uv(c), uv(prev), uv(next), uv(next)}, color, texture);
        prev = next;
    }
}

bool MapGraphic::HitTest(Vector2 local) const {
    if (!round) return true;
    RectTransform* rt = RectTransform::Find(gameObject());
    if (!rt) return true;
    const Rect r = rt->rect();
    // The same radius as in Emit, so corners outside the drawn disc do not count as hits.
    return glm::length(local - r.center()) <= 0.5f * std::min(r.width, r.height);
}

// ===== MiniMap =====

void MiniMap::Awake() { nextSearch_ = -1; }

// The level's objects are all there by now: look at once rather than after the first interval.
void MiniMap::Start() { Search(true); }

void MiniMap::OnDestroy() {
    // Zeroing the id afterwards keeps it from being listed twice, which could hand one texture to
    // two maps.
    if (texture_) FreeTextures().push_back(texture_);
    texture_ = 0;
}

void MiniMap::SetMapData(const MiniMapData& data, const MiniMapStyle& style) {
    SetMapData(data, RenderMiniMapImage(data, style));
}

void MiniMap::SetMapData(const MiniMapData& data, TextureData image) {
    // data must be the map the image was drawn from, since the view and the markers are placed by
    // its rectangle.
    data_ = data;
    if (texture_)
        TextureRegistry::Update(texture_, std::move(image));
    else
        texture_ = AcquireTexture(std::move(image));
    if (map) {
        map->texture = texture_;
        map->color = Color::White();
    }
    Refresh();
}

Vector2 MiniMap::WorldToUv(Vector2 p) const {
    const float w = data_.maxX - data_.minX, h = data_.maxZ - data_.minZ;
    if (!(w > 0) || !(h > 0)) return {0.5f, 0.5f};
    // v runs south: on a map from -300 to 300 in x and -200 to 400 in z, (150, 230) gives (450 /
    // 600, 170 / 600) = (0.75, 0.283). Points off the map fall outside 0..1.
    return {(p.x - data_.minX) / w, (data_.maxZ - p.y) / h};
}

float MiniMap::DiscRadius() const {
    if (!map) return 1;
    const Rect r = map->rectTransform().rect();
    return std::max(1.f, 0.5f * std::min(r.width, r.height));
}

float MiniMap::rimRadius() const {
    const float markerHalf = marker ? 0.5f * marker->rect().width : 0.f;
    // A clamped marker overhangs the disc by 0.4 of its half width: disc radius 80 and width 20
    // give a rim of 74, so the marker reaches 84.
    return std::max(0.f, DiscRadius() - markerHalf * 0.6f);
}

void MiniMap::Search(bool force) {
    const float now = Time::realtimeSinceStartup();
    if (!force && now < nextSearch_) return;
    nextSearch_ = now + std::max(0.f, searchInterval);

    // A target set by the game rules out the tag search. Otherwise a Player wins over the
    // vehicles, which are tried in the order listed.
    if (!target) {
        GameObject* found = FindWithTag("Player");
        for (const char* tag : {"Heli", "Boat", "Driving", "Biker"}) {
            if (found) break;
            found = FindWithTag(tag);
        }
        // With nothing to follow the map stays where it was.
        if (found) followed_ = found;
    }
    checkpoint_ = FindWithTag(checkpointTag);
}

bool MiniMap::CheckpointShown() const {
    // The tag is tested again because it may have changed since the search.
    return checkpoint_ && checkpoint_->activeInHierarchy() && checkpoint_->CompareTag(checkpointTag);
}

void MiniMap::LateUpdate() { Refresh(); }

void MiniMap::Refresh() {
    if (target) followed_ = target;  // the game's choice: nothing to look for
    // Search at once when what we showed has just gone (the next route point is shown in the same
    // frame as the last one is hidden); otherwise only now and then, while something is missing or
    // the map follows a vehicle that a hidden player may have left.
    const bool targetShown = followed_ && (target || followed_->activeInHierarchy());
    const bool checkpointShown = CheckpointShown();
    if ((hadTarget_ && !targetShown) || (hadCheckpoint_ && !checkpointShown))
        Search(true);
    else if (!checkpointShown || (!target && (!targetShown || !followed_->CompareTag("Player"))))
        Search(false);
    // Worked out anew, since Search may have swapped either object.
    hadTarget_ = followed_ && (target || followed_->activeInHierarchy());
    hadCheckpoint_ = CheckpointShown();

    if (!map) return;
    const float radius = DiscRadius();
    const float metresPerUnit = std::max(1e-3f, viewRadius) / radius;

    Vector2 centre(0.5f * (data_.minX + data_.maxX), 0.5f * (data_.minZ + data_.maxZ));
    float yaw = 0;
    if (GameObject* f = followed_.Get()) {
        const Vector3 p = f->transform().position();
        centre = {p.x, p.z};
        const Vector3 fwd = f->transform().forward();
        // A forward pointing almost straight up or down has no heading, so yaw stays 0, north.
        if (fwd.x * fwd.x + fwd.z * fwd.z > 1e-8f) yaw = std::atan2(fwd.x, fwd.z);
    }
    // World directions (x, z) of the disc's right and up.
    Vector2 right(1, 0), up(0, 1);
    // Heading east, yaw is 90 degrees: up becomes (1, 0), east, and right becomes (0, -1), south.
    if (rotateWithTarget) {
        right = {std::cos(yaw), -std::sin(yaw)};
        up = {std::sin(yaw), std::cos(yaw)};
    }
    const float w = data_.maxX - data_.minX, h = data_.maxZ - data_.minZ;
    const float du = w > 0 ? 1 / w : 0, dv = h > 0 ? -1 / h : 0;
    map->centreUv = WorldToUv(centre);
    // The columns are the uv steps for one UI unit to the right and one up. dv is negative because
    // v grows southwards.
    map->uvPerUnit = glm::mat2(Vector2(right.x * du, right.y * dv) * metresPerUnit,
                               Vector2(up.x * du, up.y * dv) * metresPerUnit);

    if (arrow) {
        // Turning the UI about +Z goes anticlockwise on screen; a heading goes clockwise from north.
        const float screenAngle = rotateWithTarget ? 0.f : -yaw * kRadToDeg;
        arrow->transform().SetLocalRotation(AngleAxis(screenAngle, vec3::forward));
    }

    // Done before the checkpoint, whose branch returns early when none is shown.
    PlaceMarkers(centre, right, up, metresPerUnit);

    clamped_ = false;
    if (marker) {
        GameObject* cp = CheckpointShown() ? checkpoint_.Get() : nullptr;
        GameObject& markerObject = marker->gameObject();
        if (!cp) {
            if (markerObject.activeSelf()) markerObject.SetActive(false);
            return;
        }
        const Vector3 p = cp->transform().position();
        const Vector2 delta = Vector2(p.x, p.z) - centre;
        Vector2 local(glm::dot(delta, right), glm::dot(delta, up));
        local /= metresPerUnit;
        const float rim = rimRadius();
        const float len = glm::length(local);
        if (len > rim) {
            // len is above rim, which is at least 0, so it cannot be zero here. A checkpoint (150,
            // 230) m away at 0.75 m per unit is at (200, 307), length 366; a rim of 74 pulls it in
            // to about (40, 62).
            local *= rim / len;
            clamped_ = true;
        }
        marker->SetAnchoredPosition(local);
        if (!markerObject.activeSelf()) markerObject.SetActive(true);
    }
}

// Grows the pool up to slot i and needs markerLayer to be set. The reference lasts until the pool
// next grows, so finish with it before asking for another.
MiniMap::ShownMarker& MiniMap::IconAt(size_t i) {
    while (icons_.size() <= i) {
        Transform* layer = &markerLayer->transform();
        Image* icon = ui::Image(layer, {.name = "MapMarkerIcon", .size = Vector2(markerIconSize)});
        Image* pointer = ui::Image(layer, {.name = "MapMarkerEdgeArrow",
                                           .sprite = HudIconSprite(HudIcon::Triangle),
                                           .size = Vector2(edgeArrowSize)});
        icons_.push_back({{}, icon, &pointer->rectTransform(), false});
    }
    return icons_[i];
}

void MiniMap::PlaceMarkers(Vector2 centre, Vector2 right, Vector2 up, float metresPerUnit) {
    size_t n = 0;
    if (markerLayer) {
        // The icon stays whole inside the disc; beyond that it waits on the rim, inside the arrow.
        const float disc = DiscRadius(), arrowAt = std::max(0.f, disc - 0.5f * edgeArrowSize);
        for (MapMarker* m : MapMarker::All()) {
            if (!m->Shown()) continue;
            const float size = m->iconSize > 0 ? m->iconSize : markerIconSize, half = 0.5f * size;
            // With disc 80, edge arrow 12 and icon 20, icons up to 70 from the centre stay in
            // place; beyond that the icon waits at 58, covering 48 to 68, and the arrow at 74
            // fills 68 to 80.
            const float rim = std::max(0.f, disc - half),
                        rimIcon = std::max(0.f, disc - edgeArrowSize - half);
            // Slots go by order, not by marker, so a slot may serve another marker next frame;
            // picture, tint and size are therefore set again.
            ShownMarker& shown = IconAt(n++);
            shown.marker = m;
            const Vector3 p = m->transform().position();
            const Vector2 delta = Vector2(p.x, p.z) - centre;
            Vector2 local = Vector2(glm::dot(delta, right), glm::dot(delta, up)) / metresPerUnit;
            const float len = glm::length(local);
            shown.onRim = len > rim;
            if (Image* icon = shown.icon.Get()) {
                icon->sprite = m->icon;
                icon->color = m->tint;
                if (icon->rectTransform().sizeDelta() != Vector2(size))
                    icon->rectTransform().SetSizeDelta(Vector2(size));
                icon->rectTransform().SetAnchoredPosition(shown.onRim ? local * (rimIcon / len) : local);
                if (!icon->gameObject().activeSelf()) icon->gameObject().SetActive(true);
            }
            if (RectTransform* pointer = shown.edgeArrow.Get()) {
                if (shown.onRim) {
                    pointer->SetAnchoredPosition(local * (arrowAt / len));
                    // The triangle points up; turn it to point out along the marker's direction.
                    const float angle = std::atan2(local.y, local.x) * kRadToDeg - 90.f;
                    // For a marker due right the angle is 0 - 90, which turns the triangle
                    // clockwise to point right.
                    pointer->transform().SetLocalRotation(AngleAxis(angle, vec3::forward));
                    if (Image* a = pointer->gameObject().GetComponent<Image>()) a->color = m->arrowColor;
                }
                GameObject& go = pointer->gameObject();
                if (go.activeSelf() != shown.onRim) go.SetActive(shown.onRim);
            }
        }
    }
    shownCount_ = static_cast<int>(n);
    // Slots not used this time are hidden; without a markerLayer that means all of them.
    for (size_t i = n; i < icons_.size(); ++i) {
        icons_[i].marker = nullptr;
        for (GameObject* go : {icons_[i].icon ? &icons_[i].icon->gameObject() : nullptr,
                               icons_[i].edgeArrow ? &icons_[i].edgeArrow->gameObject() : nullptr})
            if (go && go->activeSelf()) go->SetActive(false);
    }
}

}  // namespace sky::kit
