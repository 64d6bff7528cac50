#pragma once
// Programmer art of the open city: textures drawn in code (road markings, crossings, the helipad's H,
// parking bays) and props built from coloured parts (trees, lamps, traffic lights, signs). Meshes stand
// on the origin at ground level and face +Z; textures are made once per process (the texture registry
// outlives engines) and shared by every load of the scene.
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace sky::city {

// The cross-section of a road of `lanesPerDirection` lanes each way: u runs kerb to kerb (one repeat
// per road width), v runs along the road, one repeat every kRoadMarkingPeriod metres.
inline constexpr float kRoadMarkingPeriod = 12.f;
TextureId RoadTexture(int lanesPerDirection);
// Plain asphalt for junction squares and aprons.
TextureId AsphaltTexture();
// A zebra crossing: u across the road (one road width), v the crossing's depth.
TextureId CrossingTexture();
// The helipad: a dark pad, a yellow ring and a white H, for a square face.
TextureId HelipadTexture();
// Parking bays: two rows facing an aisle, 13 m across and deep per repeat.
TextureId ParkingTexture();
// Start painting the ground's textures above (the road's of that many lanes) on the background
// workers, ahead of their first use. Any thread; the texture functions themselves register what they
// return, on the engine's thread.
void PreloadGroundTextures(int roadLanesPerDirection);
// A sign board: `text` in bold white capitals centred on `background`, 4:1 (0 when the font is missing).
TextureId SignTexture(const char* text, const Color& background);
// Start painting a sign board on the background workers, ahead of its SignTexture. Any thread.
void PreloadSignTexture(const char* text, const Color& background);

// `far`: the cheap version drawn beyond the level-of-detail distance.
MeshPtr MakeTreeMesh(bool conifer, bool far);
MeshPtr MakeStreetLampMesh(bool far = false);
MeshPtr MakeTrafficLightMesh(bool far = false);
// A blue police sign board with a white band and a badge, 8 x 1.6 m, its face towards +Z; the
// lettering is a textured plate put on its face (see SignTexture).
MeshPtr MakePoliceSignMesh();
// The kerb stones round one block of `width` x `depth` metres: four thin boxes, `height` tall.
MeshPtr MakeKerbRingMesh(float width, float depth, float height);
// A pier's legs, for a deck of `length` metres, reaching `depth` metres down into the water.
MeshPtr MakePierLegsMesh(float width, float length, float depth);
// A windsock on its mast.
MeshPtr MakeWindsockMesh();

}  // namespace sky::city
