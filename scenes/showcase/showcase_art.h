#pragma once
// Programmer art of the showcase, built from primitives: origin at the ground, facing +Z.
#include "engine/render/mesh.h"
#include "engine/render/ui_draw_list.h"

namespace sky {

// `far`: the cheap version drawn beyond the level-of-detail distance.
MeshPtr MakeCarMesh(const Color& paint, bool far = false);
MeshPtr MakeCharacterMesh();
MeshPtr MakeTreeMesh(bool far = false);
MeshPtr MakeStreetLampMesh();
MeshPtr MakeFountainMesh();
// Return the registered marker icon: an amber disc with a white ring and star (made once).
TextureId MarkerIconTexture();

}  // namespace sky
