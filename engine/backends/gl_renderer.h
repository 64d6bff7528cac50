#pragma once
// Draws RenderFrames with OpenGL ES 3.0 or desktop GL 3.3 core (one shader dialect for both):
// instanced meshes with half-Lambert light, ambient and fog; a gradient sky behind them; billboards;
// the UI on top. The GL context must be current on the calling thread for every call.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backends/gl_api.h"
#include "engine/render/render_world.h"

namespace sky {

enum class GlDialect { ES3, Core33 };

class GlRenderer final : public Renderer {
public:
    // Have the TextureRegistry make mipmap levels ahead of the uploads from now on; so the renderer is
    // made on the thread that registers pictures, or before that thread starts.
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Create shaders and buffers; gl::Load must have succeeded. False (with a log line) on failure.
    bool Init(GlDialect dialect);
    // Free every GL object while the context still exists.
    void Shutdown();
    bool initialised() const { return ready_; }

    // Read the drawn picture (before the buffers swap) as RGBA8, rows top to bottom.
    bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const;
    // Wait until the GPU finished every command (benchmarks).
    void Finish() const;
    // Return "GL_VENDOR / GL_RENDERER / GL_VERSION".
    std::string description() const;
    // Return the number of meshes and textures held on the GPU.
    size_t cachedMeshes() const { return meshes_.size(); }
    size_t cachedTextures() const { return textures_.size(); }

    // Dynamic resolution: when frames miss their time and the drawing is what takes it, the 3D view is
    // drawn at a lower resolution and stretched to the window; the UI is always drawn at full size.
    // Off by default, so pictures are deterministic; the game's window turns it on.
    bool dynamicResolution = false;
    float minRenderScale = 0.5f;
    double targetFrameSeconds = 1.0 / 60.0;
    // Return the share of the window's width and height the 3D view is drawn at (1: full size).
    float renderScale() const { return renderScale_; }
    // Tell the controller how long the last frame took from start to start, and how much of it went to
    // drawing and presenting it.
    void NoteFrameTime(double frameSeconds, double drawSeconds);

    // Pipelining: while the 3D view is drawn off screen, a frame ends once its view is handed to the
    // driver, and its composite (the view stretched onto the window, the UI over it) is drawn at the
    // start of the next frame. The game's next tick then runs while a software rasteriser is still
    // drawing the view; the window shows each frame one tick later. Off by default; the game's
    // window turns it on.
    bool pipelined = false;
    // Draw a composite left by the last frame into the window's buffer. True when one was drawn: the
    // caller then shows it.
    bool DrawPendingComposite();
    // Return true when the last frame drawn is whole in the window's buffer (nothing left pending).
    bool frameComplete() const { return !pending_.active; }

protected:
    void Draw(const RenderFrame& frame) override;

private:
    struct GpuMesh {
        gl::GLuint vao = 0, vbo = 0, ibo = 0;
        gl::GLenum indexType = 0;
        gl::GLsizei indexCount = 0;
        uint32_t version = 0;
        uint32_t shape = 0;  // the mesh's shapeVersion() as uploaded
        uint64_t lastUsed = 0;
    };
    struct GpuTexture {
        gl::GLuint id = 0;
        uint32_t version = 0;
        uint64_t lastUsed = 0;
        bool filter = true;
    };
    struct LitProgram {
        gl::GLuint id = 0;
        gl::GLint viewProj = -1, uv = -1, texture = -1, color = -1, lightDir = -1, lightColor = -1,
                  ambient = -1, fog = -1, eye = -1, unlit = -1;
    };
    struct SkyProgram {
        gl::GLuint id = 0;
        gl::GLint right = -1, up = -1, forward = -1, top = -1, horizon = -1, ground = -1, exponent = -1,
                  sun = -1, sunColor = -1, fog = -1;
    };
    // What a pipelined frame still has to draw into the window.
    struct Composite {
        bool active = false;
        int width = 0, height = 0;
        std::vector<QuadVertex> ui;
        std::vector<QuadBatch> batches;
    };
    struct QuadProgram {
        gl::GLuint id = 0;
        gl::GLint viewProj = -1, texture = -1, fog = -1, eye = -1, additive = -1;
    };

    // `defines` go between the version line and the bodies ("" for none).
    gl::GLuint Compile(const char* vertexBody, const char* fragmentBody, const char* what,
                       const char* defines = "");
    // Set the frame's light, fog and camera on both lit programs.
    void SetLitFrame(const RenderFrame& f);
    // Draw each program once before the first frame.
    void WarmUp();
    GpuMesh* MeshFor(const Mesh& mesh);
    // Draw `count` instances of a mesh, starting at instance `first` of the frame's instance buffer.
    void DrawInstanced(const GpuMesh& g, uint32_t first, uint32_t count);
    // Bind a texture of the registry to unit 0; 0 or an unknown id binds plain white.
    void BindTexture(TextureId id, bool repeat);
    void DrawMeshes(const std::vector<MeshBatch>& batches);
    void DrawSky(const RenderFrame& f);
    // `frame` gives the fog and the eye of billboards in the world; nullptr for the UI.
    void DrawQuads(const std::vector<QuadVertex>& vertices, const std::vector<QuadBatch>& batches,
                   const Matrix4& viewProj, const RenderFrame* frame);
    // Stretch the off-screen view over the window's buffer (when `stretch`), then draw the UI.
    void DrawComposite(bool stretch, int width, int height, const std::vector<QuadVertex>& ui,
                       const std::vector<QuadBatch>& batches);
    void UploadStream(gl::GLuint buffer, size_t& capacity, const void* data, size_t bytes);
    void EnsureQuadIndices(size_t quads);
    void Evict();
    // Bind the off-screen target for the 3D view at `w` x `h` (made or resized as needed). False when
    // the driver cannot make one: the view is then drawn at full size.
    bool BindSceneTarget(int w, int h);
    void FreeSceneTarget();

    GlDialect dialect_ = GlDialect::ES3;
    bool ready_ = false;
    bool textureStorage_ = false;  // glTexStorage2D usable
    LitProgram lit_[2];            // [textured]
    SkyProgram sky_;
    QuadProgram quad_;
    gl::GLuint instanceVbo_ = 0, quadIbo_ = 0, emptyVao_ = 0, white_ = 0;
    // [0] billboards, [1] the UI: a pipelined composite writes UI vertices while the driver may
    // still read the billboards of the view before it.
    gl::GLuint quadVao_[2] = {}, quadVbo_[2] = {};
    gl::GLuint samplers_[4] = {};  // [repeat][filter]
    size_t instanceCapacity_ = 0, quadVboCapacity_[2] = {}, quadIndexQuads_ = 0;
    std::unordered_map<uint32_t, GpuMesh> meshes_;
    std::unordered_map<TextureId, GpuTexture> textures_;
    uint64_t frameNumber_ = 0;
    int drawCalls_ = 0;
    // Last state set, so runs of equal batches skip redundant calls.
    const Material* boundMaterial_ = nullptr;
    const LitProgram* boundLit_ = nullptr;
    // Dynamic resolution.
    float renderScale_ = 1.f;
    double frameSum_ = 0, drawSum_ = 0;
    int framesNoted_ = 0;
    bool scaledAllowed_ = true;  // false when the window has multisampling or a target failed
    gl::GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    int sceneW_ = 0, sceneH_ = 0;
    Composite pending_;
    int compositeCalls_ = 0;  // draw calls of the last pending composite, counted with the next frame
};

}  // namespace sky
