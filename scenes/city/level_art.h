#pragma once
// Programmer art of the level play: the marker icons over the mission start points, the arrow over a
// route point, and the glowing meshes of markers and route points. Textures are made once per process
// (the texture registry outlives engines); call them on the engine's thread.
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace sky {
class GameObject;
class Transform;
struct Sprite;
}  // namespace sky

namespace sky::city {

enum class MarkerEmblem { Motorbike, Crosshair, Quad, Wings, Boat, Heli };
inline constexpr int kMarkerEmblemCount = 6;

// Return the icon of a mission marker: a coloured disc with a white rim and a white emblem: amber for
// the motorbike routes, red for the rampage (crosshair), green for the ATV race (a quad), sky blue for
// the flying missions (wings), sea blue for the boat route, purple for the helicopter route.
TextureId MarkerIconTexture(MarkerEmblem emblem);
// Return the same icon as a UI sprite, for the mini-map (made once per process).
const Sprite* MarkerIconSprite(MarkerEmblem emblem);
// Return a white double chevron pointing down (tinted by the sprite renderer), for the route points.
TextureId RoutePointArrowTexture();
// Start drawing the icons and the arrow on the background workers, ahead of their first use (which
// registers them, on the engine's thread). Any thread.
void PreloadLevelArt();

// The meshes and materials of markers and route points, shared by all of them.
struct LevelArt {
    MeshPtr pad;   // the start point's stand: a low disc, kPadRadius across, kPadHeight tall
    MeshPtr ring;  // a thin flat ring on the ground, 1 m outer radius (scale it)
    MeshPtr beam;  // a column of light, 1 m radius and 1 m tall, standing on the origin (scale it)
    MaterialPtr padMaterial;
    MaterialPtr glowMaterial;  // transparent and unlit: the renderer's tint gives the colour
};

inline constexpr float kPadRadius = 1.3f;
inline constexpr float kPadHeight = 0.12f;

// Make the art for one scene.
LevelArt MakeLevelArt();

// Make a glowing part of `mesh` under `parent`, scaled and lifted `y` metres, in `tint`.
GameObject* Glow(const char* name, Transform* parent, const MeshPtr& mesh, const LevelArt& art, Color tint,
                 Vector3 scale, float y = 0);

// Make the gold confetti a completion point shows during its last 2 s, hidden, under `parent`.
GameObject* Celebration(Transform* parent);

// Dress a route point: a beam of light with a brighter core, a breathing ring at its foot and a bobbing
// arrow over it, in the route's blue, or gold for the last point of a route.
void BuildRoutePointLook(GameObject& point, bool last, const LevelArt& art);

// The parts of a marker's look BuildMarkerLook made.
struct MarkerLookParts {
    GameObject* icon = nullptr;  // the bobbing emblem (a SpriteRenderer)
    GameObject* stand = nullptr;
    GameObject* beam = nullptr;
    GameObject* ring = nullptr;
};
// Dress `marker` as a mission marker: its stand, a beam of `glow`, a breathing ring and the emblem's
// icon over it, with a Beacon that animates them and shows the glow only while the icon's renderer
// is on. The icon is made first, so it is the first SpriteRenderer among the marker's descendants.
MarkerLookParts BuildMarkerLook(GameObject& marker, MarkerEmblem emblem, Color glow, const LevelArt& art);

}  // namespace sky::city
