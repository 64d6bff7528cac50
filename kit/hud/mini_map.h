#pragma once
// The mini-map: a round, north-up map of the roads around the player in a corner of the HUD, with the
// player's arrow at the centre turned to the player's heading and a marker on the current checkpoint.
//
// The scene hands over the city as plain data (road segments and areas, world x/z in metres); the map
// is drawn once into a texture of the TextureRegistry. Every frame the disc shows the part of that
// texture within `viewRadius` metres of the player. A checkpoint farther away sits on the disc's rim
// in its direction, so the player always knows which way to go. Places tagged with a MapMarker (the
// mission start points) show their icon while they are available; those beyond the view sit on the
// rim with an arrow at the map's edge pointing out towards them.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/ui_draw_list.h"
#include "engine/ui/graphic.h"

namespace sky {
class Image;
struct Sprite;
}  // namespace sky

namespace sky::kit {

// A stretch of road between two points, world x/z in metres.
struct MapRoad {
    Vector2 from{0, 0}, to{0, 0};
    float width = 10;
};

enum class MapAreaKind : uint8_t { Block, Park, Water, Plaza };

// An axis-aligned area, world x/z in metres.
struct MapArea {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;
    MapAreaKind kind = MapAreaKind::Block;
};

// What the map shows. Areas are drawn in order over the ground, then the roads over them.
struct MiniMapData {
    float minX = 0, minZ = 0, maxX = 0, maxZ = 0;  // the world rectangle the texture covers
    std::vector<MapArea> areas;
    std::vector<MapRoad> roads;
};

struct MiniMapStyle {
    Color ground{0.20f, 0.23f, 0.21f, 1};
    Color block{0.30f, 0.31f, 0.34f, 1};
    Color park{0.25f, 0.42f, 0.26f, 1};
    Color water{0.17f, 0.35f, 0.56f, 1};
    Color plaza{0.42f, 0.40f, 0.36f, 1};
    Color road{0.88f, 0.88f, 0.84f, 1};
};

// Draw the map into an image of at most `maxSize` pixels on its longer side (and at most
// `maxPixelsPerMetre`). North (+Z) is at the top, east (+X) on the right.
TextureData RenderMiniMapImage(const MiniMapData& data, const MiniMapStyle& style = {}, int maxSize = 1024,
                               float maxPixelsPerMetre = 2.f);

// Draws a disc (or, with round off, the rect) textured with the part of a map texture around a centre.
// Set by MiniMap every frame; the disc is a fan of `segments` triangles.
class MapGraphic : public Graphic {
public:
    TextureId texture = 0;
    Vector2 centreUv{0.5f, 0.5f};  // texture point at the middle of the disc
    // Texture units per canvas unit along the disc's own right and up directions (rotation and
    // zoom in one: column 0 is the right axis, column 1 the up axis).
    glm::mat2 uvPerUnit{1.f};
    bool round = true;
    int segments = 48;

    void Emit(UiEmitter& out, const Rect& rect) override;
    bool HitTest(Vector2 local) const override;
};

// A place the mini-map shows with an icon, e.g. a mission that can be started here. The scene adds it
// to the place's object; the map shows the icon at the object's ground position while the component
// is active and enabled and `available` (set by the scene: "can this be started now?") returns true,
// or always when `available` is left empty.
class MapMarker : public Behaviour {
public:
    const Sprite* icon = nullptr;  // drawn at its own colours times `tint`
    Color tint = Color::White();
    Color arrowColor = Color::White();  // of the arrow at the map's edge while it lies beyond the view
    float iconSize = 0;                 // canvas units across; 0 takes the map's markerIconSize
    std::function<bool()> available;

    // Return true when the map should show it now.
    bool Shown() const;
    // Return the markers of the running engine that are enabled, in the order they were enabled.
    static const std::vector<MapMarker*>& All();

    void OnEnable() override;
    void OnDisable() override;
};

class MiniMap : public Behaviour {
public:
    // What the arrow follows. Left empty, the map finds the player by tag: the object tagged "Player"
    // while it is active (on foot, and in cars and boats, which carry it), else the vehicle that
    // carries a hidden player ("Heli", "Boat", "Driving", "Biker").
    Ref<GameObject> target;
    std::string checkpointTag = "CheckPoint";
    float viewRadius = 150;         // metres from the centre to the rim
    bool rotateWithTarget = false;  // heading-up instead of north-up
    float searchInterval = 0.25f;   // seconds between searches for the player and the checkpoint (real time)

    // The pieces (set by the builder).
    Ref<MapGraphic> map;
    Ref<RectTransform> arrow;
    Ref<RectTransform> marker;
    Ref<RectTransform> markerLayer;  // the mission icons go in here (above the map, below the arrow)
    float markerIconSize = 30;       // canvas units
    float edgeArrowSize = 20;        // canvas units

    // One map marker on the disc now.
    struct ShownMarker {
        Ref<MapMarker> marker;
        Ref<Image> icon;
        Ref<RectTransform> edgeArrow;  // shown while the marker lies beyond the view
        bool onRim = false;
    };
    // Return the map markers shown now, in the order of MapMarker::All.
    std::vector<ShownMarker> shownMarkers() const { return {icons_.begin(), icons_.begin() + shownCount_}; }

    // Draw a new map into this map's texture.
    void SetMapData(const MiniMapData& data, const MiniMapStyle& style = {});
    // Show a new map whose picture was drawn ahead (RenderMiniMapImage of `data`, on the background
    // workers say).
    void SetMapData(const MiniMapData& data, TextureData image);
    const MiniMapData& mapData() const { return data_; }
    TextureId texture() const { return texture_; }

    // Return the object the arrow follows now, or nullptr.
    GameObject* followed() const { return followed_.Get(); }
    // Return the checkpoint shown now, or nullptr.
    GameObject* checkpoint() const { return checkpoint_.Get(); }
    // Return true when the checkpoint lies beyond the view and its marker sits on the rim.
    bool markerClamped() const { return clamped_; }
    // Return the distance from the disc's centre to the marker on the rim, canvas units.
    float rimRadius() const;
    // Return the texture point (0..1, top-left origin) of a world x/z point.
    Vector2 WorldToUv(Vector2 worldXZ) const;

    // Follow the target now (LateUpdate does this every frame).
    void Refresh();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Search(bool force);
    bool CheckpointShown() const;
    float DiscRadius() const;
    void PlaceMarkers(Vector2 centre, Vector2 right, Vector2 up, float metresPerUnit);
    ShownMarker& IconAt(size_t i);

    MiniMapData data_;
    TextureId texture_ = 0;
    Ref<GameObject> followed_;
    Ref<GameObject> checkpoint_;
    float nextSearch_ = -1;
    bool hadTarget_ = false, hadCheckpoint_ = false;  // as shown last frame
    bool clamped_ = false;
    std::vector<ShownMarker> icons_;  // a pool: the first shownCount_ are in use
    int shownCount_ = 0;
};

}  // namespace sky::kit
