#pragma once
// Draws an Ocean: a grid of vertices round the camera, lifted to the ocean's own heights every frame,
// so the drawn sea is the sea that boats float on. The grid follows the camera that draws, as it stands
// after every LateUpdate; a frame in which the camera sees none of the sea leaves the mesh alone, and
// only the parts in view are shaded. Cells are `nearSpacing` metres wide under the camera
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

namespace sky {
class Camera;
}  // namespace sky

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

    // Return the mesh drawn (its vertices are world positions on the ocean as of the last frame in
    // which the camera saw some of it).
    const MeshPtr& mesh() const { return mesh_; }
    // Lift the grid round `eye` to the ocean at the ocean's current time and shade all of it.
    void Rebuild(const Vector3& eye);
    // Lift the grid round the camera and shade what it sees; do nothing when neither the new grid nor
    // the one drawn last is in its view. Called every frame after LateUpdate for the camera that draws.
    void Refresh(const Camera& camera);
    // Return the offset of grid line `i` from the centre (-halfCells..halfCells), metres.
    float LineOffset(int i) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Lift and shade the grid round `eye`; with a `view`, only the blocks of vertices inside it are
    // shaded (the others keep their colours: nothing drawn shows them).
    struct View;
    void Lift(const Vector3& eye, const View* view);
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
