#pragma once
// Static batching: the mesh renderers of scenery that never moves, merged into a few large meshes per
// material and grid cell. A city of thousands of boxes and props then draws as a few hundred plain
// draws instead of thousands of instances, which is what software rasterisers and small GPUs pay for
// most. The cells keep view-volume culling working.
//
//   StaticBatching::Combine(*cityRoot);   // after building the scenery, before the first frame
//
// The sources keep their objects, colliders and transforms; only their renderers are switched off.
// A source that is moved, deactivated, destroyed, switched back on or given another mesh, material,
// tint or distance leaves its batch before the next frame is built (and draws itself again if it is
// still meant to be seen), so a batch never leaves a ghost behind. Each such change rebuilds a
// combined mesh, so merge only what really stays put.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/render/mesh_renderer.h"

namespace sky {

struct StaticBatchOptions {
    // Side in metres of the square cells (x and z of the root's space) that split each material's
    // batch, so what is out of sight is still culled.
    float cellSize = 128.f;
    // Cell side for renderers with a cheaper far mesh. A cell switches to its far meshes only once
    // all of it is past the distance, so smaller cells keep the switch close to each renderer's own.
    float lodCellSize = 64.f;
    // Most vertices in one combined mesh; 65,535 keeps 16-bit indices on the GPU. A source larger than
    // this on its own is left as it is.
    uint32_t maxVertices = 65535;
    // Return false for renderers that must stay on their own (moved or switched by game code).
    std::function<bool(const MeshRenderer&)> filter = nullptr;
};

class StaticBatch;

namespace StaticBatching {
// Merge the enabled, opaque mesh renderers of `root` and its active descendants into combined
// meshes per material, cell, level of detail and cull distance, drawn by new renderers under a
// "Static Batches" child of `root`, and switch the sources' renderers off. Per-renderer tints are
// baked into vertex colours; positions, normals and world-scaled texture coordinates into the
// root's space (exact for roots without non-uniform scale). Left as they are: renderers with a tint
// outside 0..1, a transparent or sky material, an invalid mesh, or bounds wider than a cell. Return
// the batch that watches the sources, or nullptr when nothing was merged.
StaticBatch* Combine(GameObject& root, const StaticBatchOptions& options = {});
}  // namespace StaticBatching

// On the "Static Batches" object: owns the combined renderers and watches their sources.
class StaticBatch : public Component {
public:
    StaticBatch() = default;
    ~StaticBatch() override;

    // Return the combined renderers (disabled ones drew sources that have all left).
    std::vector<MeshRenderer*> renderers() const;
    // Return the number of sources still drawn by the combined meshes, and of all ever merged.
    size_t mergedCount() const { return merged_; }
    size_t sourceCount() const { return sources_.size(); }
    // Return the combined renderer drawing `source`, or nullptr when it is not (or no longer) merged.
    MeshRenderer* BatchOf(const MeshRenderer& source) const;

    // Let every source that moved or changed since the last call leave its combined mesh. The render
    // world calls this before it builds a frame.
    void Refresh();

    void OnEnable() override;
    void OnDisable() override;
    // Destroyed on its own, without the scenery: the sources draw themselves again.
    void OnDestroy() override;

private:
    friend StaticBatch* StaticBatching::Combine(GameObject&, const StaticBatchOptions&);
    friend class MeshRenderer;

    // What a source looked like when merged; kept (with its meshes alive) to notice any change.
    struct Source {
        MeshRenderer* renderer = nullptr;  // valid while merged: the renderer tells us before it goes
        MeshPtr mesh, lodMesh;
        MaterialPtr material;
        Color color;
        float lodDistance = 0, cullDistance = 0;
        uint32_t meshVersion = 0, lodVersion = 0, transformChange = 0;
        uint32_t part = 0;
        uint32_t count = 0, lodCount = 0;  // its indices in the part's meshes
        bool merged = true;
        bool inMesh = true;  // its triangles are still in the part's meshes (until the next rebuild)
    };
    struct Part {
        Ref<MeshRenderer> renderer;
        uint32_t firstSource = 0, sourceCount = 0;  // its sources, in the order their triangles come
        bool dirty = false;
    };

    void TakeOver();
    bool Unchanged(const Source& s) const;
    // Take source `i` out of its combined mesh (rebuilt at the next Refresh).
    void Release(uint32_t i);
    void Rebuild(Part& part);

    std::vector<Source> sources_;
    std::vector<Part> parts_;
    size_t merged_ = 0;
    bool dirty_ = false;
};

}  // namespace sky
