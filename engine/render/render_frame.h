#pragma once
// One frame's draw lists, built by RenderWorld without any graphics API and consumed by a Renderer.
// Pointers into the scene (meshes, materials) stay valid until game code runs again.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/ui_draw_list.h"

namespace sky {

struct RenderStats {
    int drawCalls = 0;  // draw calls issued (or planned, for a renderer that draws nothing)
    int triangles = 0;
    int visibleRenderers = 0;  // mesh renderers inside the view
    int culledRenderers = 0;   // mesh renderers skipped as outside the view or past their cull distance
    int meshBatches = 0;       // instanced mesh draws
    int billboards = 0;        // sprite and particle quads
    int uiQuads = 0;
};

// Per-instance data of an instanced mesh draw (80 bytes, uploaded as is).
struct InstanceData {
    Matrix4 model;
    Color color;
};

// `count` instances of one mesh with one material, starting at `first` in RenderFrame::instances.
struct MeshBatch {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    uint32_t first = 0, count = 0;
};

// Vertex of a textured quad; colour packed RGBA8 with red in the lowest byte.
struct QuadVertex {
    Vector3 position;  // world space (billboards) or pixels with z = 0 (UI)
    Vector2 uv;
    uint32_t color;
};

// `quadCount` quads (4 vertices each) starting at quad `firstQuad`, all with one texture and blend.
struct QuadBatch {
    TextureId texture = 0;
    bool additive = false;
    uint32_t firstQuad = 0, quadCount = 0;
};

uint32_t PackColor(const Color& c);

struct RenderFrame {
    int width = 1280, height = 720;

    bool hasCamera = false;
    Matrix4 view{1.f}, projection{1.f}, viewProjection{1.f};
    Vector3 cameraPosition{0, 0, 0};
    // Camera axes scaled for rebuilding view rays: right * tan(fovX/2), up * tan(fovY/2), forward.
    Vector3 rayRight{1, 0, 0}, rayUp{0, 1, 0}, rayForward{0, 0, 1};
    Color clearColor = Color::Black();
    const Material* sky = nullptr;  // a Shading::Sky material, or null to clear to clearColor

    Vector3 lightDirection = Normalized(Vector3(0.4f, -1.f, 0.6f));  // the way light travels
    Color lightColor = Color::White();                               // already times intensity
    Color ambient = {0.4f, 0.4f, 0.4f, 1.f};
    bool fog = false;
    Color fogColor = Color::White();
    float fogDensity = 0;

    std::vector<InstanceData> instances;
    std::vector<MeshBatch> opaque;       // by render queue; material order, then front to back
    std::vector<MeshBatch> transparent;  // back to front
    std::vector<QuadVertex> billboardVertices;
    std::vector<QuadBatch> billboardBatches;  // back to front
    std::vector<QuadVertex> uiVertices;
    std::vector<QuadBatch> uiBatches;  // in the UI's draw order

    // Draw calls and triangles this frame needs; a renderer that draws reports its own count.
    RenderStats stats;

    // Empty the lists, keeping their memory.
    void Clear();
};

// Turn the UI's quads into clipped vertices and batches (one batch per run of quads sharing a
// texture). Quads are clipped on the CPU, so clip rectangles never split a batch. Appends to the frame.
void BuildUiBatches(const UiDrawList& list, RenderFrame& frame);

}  // namespace sky
