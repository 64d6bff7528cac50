#pragma once
// Programmer art of the level play: the marker icons over the mission start points, the arrow over a
// route point, and the glowing meshes of markers and route points. Textures are made once per process
// (the texture registry outlives engines).
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace sky {
struct Sprite;
}

namespace sky::city {

enum class MarkerEmblem { Motorbike, Crosshair };

// Return the icon of a start point: an amber (motorbike) or red (crosshair) disc with a white rim and
// a white emblem.
TextureId MarkerIconTexture(MarkerEmblem emblem);
// Return the same icon as a UI sprite, for the mini-map (made once per process).
const Sprite* MarkerIconSprite(MarkerEmblem emblem);
// Return a white double chevron pointing down (tinted by the sprite renderer), for the route points.
TextureId RoutePointArrowTexture();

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

}  // namespace sky::city
