#pragma once
// Programmer art of the showcase, built from primitives: origin at the ground, facing +Z.
#include "engine/render/mesh.h"
#include "engine/render/ui_draw_list.h"

namespace sky {

MeshPtr MakeCarMesh(const Color& paint);
MeshPtr MakeCharacterMesh();
MeshPtr MakeTreeMesh();
MeshPtr MakeStreetLampMesh();
MeshPtr MakeFountainMesh();
// Return the registered marker icon: an amber disc with a white ring and star (made once).
TextureId MarkerIconTexture();

}  // namespace sky
