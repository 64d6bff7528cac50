#pragma once
// Draws an Ocean: a grid of vertices round the camera, lifted to the ocean's own heights every frame,
// so the drawn sea is the sea that boats float on. Cells are `nearSpacing` metres wide under the camera
// and widen outwards until the grid reaches `reach` metres (past the fog). Vertices are held inside the
// sea's area (`area`), so none of it shows under the land.
//
// The colour is worked out per vertex: deep water lit by the sun, the sky's horizon mirrored at grazing
// angles, a glint where the sun reflects towards the camera and foam on the splash rings; the renderer
// adds the fog (the material is unlit and fogged).
//
// Needs a MeshRenderer on its object (added at Awake when missing) and an Ocean (Ocean::Main() when
// `ocean` is left empty). Place the object at the origin: the vertices are in world space.
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "kit/water/wave_field.h"

namespace sky::kit {

class Ocean;

// A rectangle of the ground plane, metres.
struct WaterArea {
    float minX = -1e6f, minZ = -1e6f, maxX = 1e6f, maxZ = 1e6f;
};

class OceanSurface : public Behaviour {
public:
    Ref<Ocean> ocean;
    WaterArea area;
    int halfCells = 32;        // cells from the centre to each edge of the grid
    float nearSpacing = 1.5f;  // m, the cells under the camera
    float reach = 900.f;       // m from the centre to the grid's edge
    Color deepColor{0.05f, 0.22f, 0.30f, 1};
    Color shallowColor{0.10f, 0.38f, 0.42f, 1};  // on the crests, lit from below
    Color foamColor{0.92f, 0.96f, 0.98f, 1};
    float glint = 0.8f;  // strength of the sun's reflection

    // Return the mesh drawn (its vertices are world positions on the ocean after the last LateUpdate).
    const MeshPtr& mesh() const { return mesh_; }
    // Lift the grid round `eye` to the ocean at the ocean's current time (LateUpdate does it round the
    // main camera).
    void Rebuild(const Vector3& eye);
    // Return the offset of grid line `i` from the centre (-halfCells..halfCells), metres.
    float LineOffset(int i) const;

    void Awake() override;
    void LateUpdate() override;

private:
    void BuildIndices();
    // Fill `lines` with the grid's lines round `centre` held to [lo, hi], each once, and `lineOf` with
    // the entry of each of the 2 * halfCells + 1 grid lines in it.
    void LinesInside(float centre, float lo, float hi, std::vector<float>& lines,
                     std::vector<int>& lineOf) const;

    MeshPtr mesh_;
    MaterialPtr material_;
    float cubic_ = 0;  // the widening: offset(u) = nearSpacing * u + cubic_ * u^3
    // Kept from frame to frame so a rebuild allocates nothing.
    std::vector<float> xs_, zs_;
    std::vector<int> columnOf_, rowOf_;
    std::vector<WaterSample> samples_;
    std::vector<Color> shades_;
};

}  // namespace sky::kit
