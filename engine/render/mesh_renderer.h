#pragma once
// Draws a mesh with a material at its object's placement. Renderers sharing a mesh and a material are
// drawn together in one instanced call, so prefer sharing both and varying `color`.
#include "engine/core/bounds.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace sky {

class StaticBatch;

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr m, MaterialPtr mat, const Color& tint = Color::White())
        : mesh(std::move(m)), material(std::move(mat)), color(tint) {}
    ~MeshRenderer() override;

    MeshPtr mesh;
    MaterialPtr material;
    Color color = Color::White();  // this renderer's tint, multiplied with the material colour
    // A cheaper mesh drawn instead when the renderer's centre is farther than lodDistance metres in
    // front of the camera (0 or no lodMesh: always the full mesh). Culling uses the full mesh's bounds.
    MeshPtr lodMesh;
    float lodDistance = 0;
    // Beyond this many metres from the camera (to the bounds' centre) the renderer is not drawn at all:
    // small props that would be a pixel or two in the fog (0: drawn at any distance).
    float cullDistance = 0;

    // Return the world-space box around the mesh (empty at the object's position without a mesh).
    Bounds bounds() const;
    // Return true when the last frame built drew this renderer (it was inside the view).
    bool isVisible() const { return visible_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    friend class StaticBatch;
    StaticBatch* staticBatch_ = nullptr;  // the batch drawing this renderer while it is off
    uint32_t staticIndex_ = 0;
    mutable Bounds worldBounds_;
    mutable uint32_t boundsTransformChange_ = 0, boundsMeshId_ = 0, boundsMeshVersion_ = 0;
    mutable bool boundsValid_ = false;
    int worldIndex_ = -1;
    uint64_t sortKey_ = 0;
    bool visible_ = false;
};

}  // namespace sky
