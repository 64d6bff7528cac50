#pragma once
// The engine system that knows every enabled renderer, camera and light, and turns them into a
// RenderFrame each frame: view-volume culling, then grouping by material and mesh so a city of
// thousands of boxes becomes a few dozen instanced draws.
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/frustum.h"
#include "engine/render/render_frame.h"

namespace sky {

class MeshRenderer;
class Camera;
class Light;
class SpriteRenderer;
class ParticleSystem;
class StaticBatch;

class RenderWorld : public EngineSystem {
public:
    // Return the running engine's render world, creating it on first use.
    static RenderWorld& Get();
    // Return the running engine's render world, or nullptr when there is no engine or none yet.
    static RenderWorld* Find();

    // Return the enabled camera on an active object tagged "MainCamera", or nullptr.
    Camera* mainCamera() const;
    // Return the camera that draws: the main camera, else the enabled camera of highest depth.
    Camera* renderCamera() const;
    // Return the first enabled light, or nullptr.
    Light* mainLight() const;
    const std::vector<Camera*>& cameras() const { return cameras_; }
    // Return the number of enabled mesh renderers.
    size_t meshRendererCount() const;

    // Build the draw lists for a target of width x height pixels from the current scene state.
    void BuildFrame(RenderFrame& out, int width, int height);

    // Registration, called by the components as they are enabled and disabled.
    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(SpriteRenderer* s);
    void Remove(SpriteRenderer* s);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    void Add(StaticBatch* b);
    void Remove(StaticBatch* b);

    // A scene's look belongs to that scene: RenderSettings return to their defaults.
    void BeforeSceneUnload() override;

private:
    void PrepareRenderers();
    void CollectMeshes(RenderFrame& out, const Frustum& frustum, const Vector3& eye, const Vector3& forward);
    void CollectBillboards(RenderFrame& out, const Frustum& frustum, const Vector3& eye,
                           const Vector3& forward, const Vector3& right, const Vector3& up);

    struct Billboard {
        float depth;
        Vector3 centre;
        Vector2 halfSize;
        Vector2 uvMin, uvMax;
        uint32_t color;
        TextureId texture;
        bool additive;
    };
    struct Transparent {
        float depth;
        MeshRenderer* renderer;
    };
    struct Far {
        uint64_t key;
        MeshRenderer* renderer;
        float nearest;
    };
    struct Order {
        int queue;
        float nearest;  // depth of the batch's nearest box corner along the view (front to back only)
        uint32_t batch;
    };
    void AddOpaque(RenderFrame& out, const Mesh* mesh, const MeshRenderer& r, float nearest);
    void SortOpaque(RenderFrame& out);

    std::vector<MeshRenderer*> renderers_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<ParticleSystem*> particles_;
    std::vector<StaticBatch*> staticBatches_;
    std::vector<Billboard> billboardScratch_;
    std::vector<Transparent> transparentScratch_;
    std::vector<Far> lodScratch_;
    std::vector<float> nearestScratch_;   // per opaque batch
    std::vector<float> instanceNearest_;  // per opaque instance
    std::vector<uint32_t> indexScratch_;
    std::vector<Order> orderScratch_;
    std::vector<MeshBatch> batchScratch_;
    std::vector<InstanceData> instanceScratch_;
    size_t rendererHoles_ = 0;
    bool renderersUnsorted_ = false;
};

// Draws RenderFrames. The window backend implements it with OpenGL; NullRenderer draws nothing.
class Renderer {
public:
    virtual ~Renderer() = default;
    // Build the frame of the running engine's scene at Screen's size and draw it.
    void Render();
    // Return the statistics of the last frame drawn.
    const RenderStats& stats() const { return stats_; }
    // Return the draw lists of the last frame.
    const RenderFrame& lastFrame() const { return frame_; }

protected:
    // Draw one frame and fill stats_.
    virtual void Draw(const RenderFrame& frame) = 0;
    RenderStats stats_;

private:
    RenderFrame frame_;  // reused so its lists keep their memory
};

}  // namespace sky
