/*
 * Draws a RenderFrame through the gl::api table. Init() builds the programs and shared objects;
 * Draw() then runs the opaque, sky, blended and UI passes in that order, each relying on state
 * left by the one before. Meshes and textures are uploaded on first use into caches keyed by id,
 * checked by version and dropped when idle. NoteFrameTime() adjusts a render scale; below 1 the 3D
 * view is drawn off screen and stretched onto the window, at once or, when pipelined, by a later
 * DrawPendingComposite(). Init() must succeed before drawing, and Shutdown() needs the context
 * alive.
 */
#include "engine/backends/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/backends/gl_shaders.h"
#include "engine/core/log.h"
#include "engine/render/mipmap.h"

namespace sky {
namespace {
using namespace gl;

// Interleaved vertex as uploaded: 36 bytes.
struct GpuVertex {
    // Plain arrays keep the layout free of padding: 12 + 12 + 8 + 4 bytes. SetMeshLayout() takes
    // its offsets from these members.
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
// These structs are copied to GL byte for byte and their sizes serve as strides, so a member added
// or padded must come with a change of the attribute setup.
static_assert(sizeof(GpuVertex) == 36);
static_assert(sizeof(InstanceData) == 80);
static_assert(sizeof(QuadVertex) == 24);

constexpr uint64_t kEvictAfterFrames = 600;  // ten seconds at 60 fps

// GL takes buffer offsets as pointers.
const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

// Rounds to nearest, so 0.5 becomes 128. Without the clamp a colour above 1 would not fit the
// byte.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f)); }

// Return the mesh's vertices as uploaded.
std::vector<GpuVertex> Interleaved(const Mesh& mesh) {
    // Each array is read up to vertexCount(), so normals, uvs and colors must be at least as long
    // as that.
    std::vector<GpuVertex> verts(mesh.vertexCount());
    for (size_t i = 0; i < verts.size(); ++i) {
        GpuVertex& v = verts[i];
        std::memcpy(v.position, &mesh.positions[i], sizeof(v.position));
        std::memcpy(v.normal, &mesh.normals[i], sizeof(v.normal));
        std::memcpy(v.uv, &mesh.uvs[i], sizeof(v.uv));
        const Color& c = mesh.colors[i];
        v.color[0] = Byte(c.r), v.color[1] = Byte(c.g), v.color[2] = Byte(c.b), v.color[3] = Byte(c.a);
    }
    return verts;
}

// Load an image into the bound 2D texture with its whole mipmap chain, made on the CPU rather than by
// glGenerateMipmap: a software rasteriser makes mipmaps with draws whose code it compiles first, for
// each kind of texture (about half a second over the city's first frame in a window). The registry
// has the levels made on the workers while the scene is built. With `storage` the texture gets all
// its levels at once (immutable, so a texture is loaded only once): a third less time in the driver
// than level by level.
void UploadWithMipmaps(const uint8_t* rgba, int width, int height, const std::vector<MipLevel>& levels,
                       bool storage) {
    if (storage) {
        // The list holds the levels below the full image, hence the + 1: a 256x256 picture has 8
        // of them and needs 9 in all.
        api.TexStorage2D(TEXTURE_2D, static_cast<GLsizei>(levels.size() + 1), RGBA8, width, height);
        api.TexSubImage2D(TEXTURE_2D, 0, 0, 0, width, height, RGBA, UNSIGNED_BYTE, rgba);
    } else {
        api.TexImage2D(TEXTURE_2D, 0, static_cast<GLint>(RGBA8), width, height, 0, RGBA, UNSIGNED_BYTE, rgba);
    }
    // Level 0 is the picture itself; the increment before use puts the first list entry at level
    // 1.
    GLint lod = 0;
    for (const MipLevel& level : levels) {
        // Immutable storage can only be filled by TexSubImage2D; TexImage2D on it is an error.
        if (storage)
            api.TexSubImage2D(TEXTURE_2D, ++lod, 0, 0, level.width, level.height, RGBA, UNSIGNED_BYTE,
                              level.rgba.data());
        else
            api.TexImage2D(TEXTURE_2D, ++lod, static_cast<GLint>(RGBA8), level.width, level.height, 0, RGBA,
                           UNSIGNED_BYTE, level.rgba.data());
    }
}

bool HasExtension(const char* name) {
    GLint count = 0;
    api.GetIntegerv(NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        // The whole name is compared, so a longer extension name that begins the same does not
        // match.
        const GLubyte* e = api.GetStringi(EXTENSIONS, static_cast<GLuint>(i));
        if (e && std::strcmp(reinterpret_cast<const char*>(e), name) == 0) return true;
    }
    return false;
}

// Point the mesh attributes at the GpuVertex buffer bound to ARRAY_BUFFER, and mark the per-instance
// ones (their offsets into the instance buffer are set per batch). For the bound vertex array.
void SetMeshLayout() {
    api.EnableVertexAttribArray(0);
    api.VertexAttribPointer(0, 3, FLOAT, False, sizeof(GpuVertex), Offset(offsetof(GpuVertex, position)));
    api.EnableVertexAttribArray(1);
    api.VertexAttribPointer(1, 3, FLOAT, False, sizeof(GpuVertex), Offset(offsetof(GpuVertex, normal)));
    api.EnableVertexAttribArray(2);
    api.VertexAttribPointer(2, 2, FLOAT, False, sizeof(GpuVertex), Offset(offsetof(GpuVertex, uv)));
    api.EnableVertexAttribArray(3);
    // Normalised, so the four bytes reach the shader as floats from 0 to 1.
    api.VertexAttribPointer(3, 4, UNSIGNED_BYTE, True, sizeof(GpuVertex), Offset(offsetof(GpuVertex, color)));
    // Locations 4 to 7 take the four matrix columns and 8 the colour. A divisor of 1 advances them
    // once per instance instead of once per vertex. DrawInstanced() must set their pointers before
    // a draw.
    for (GLuint a = 4; a <= 8; ++a) {
        api.EnableVertexAttribArray(a);
        api.VertexAttribDivisor(a, 1);
    }
}

// The state of each pass of a frame, shared with the warm-up so it meets the same driver code.
void BeginOpaque() {
    // Sets each switch anew, since the UI pass of the frame before left depth testing off and
    // blending on.
    api.DepthMask(True);
    api.Disable(BLEND);
    api.Enable(DEPTH_TEST);
    // The equal case lets the sky, drawn at the far plane, pass where the depth buffer still holds
    // its cleared value.
    api.DepthFunc(LEQUAL);
    api.Enable(CULL_FACE);
    api.CullFace(BACK);
    api.FrontFace(CW);
}
// Builds on BeginOpaque(): the depth test stays on, so the sky is kept off pixels that meshes
// cover.
void BeginSky() {
    api.Disable(CULL_FACE);
    api.DepthMask(False);
}
// The depth test is still on from BeginOpaque(), so opaque meshes hide what lies behind them;
// without depth writes, blended surfaces do not cut holes in each other.
void BeginBlended() {
    api.Disable(CULL_FACE);
    api.Enable(BLEND);
    // Alpha has its own source factor: 0.5 over an empty 0 gives 0.5, where SRC_ALPHA would give
    // 0.25.
    api.BlendFuncSeparate(SRC_ALPHA, ONE_MINUS_SRC_ALPHA, ONE, ONE_MINUS_SRC_ALPHA);
    api.DepthMask(False);
}
// Depth is ignored here, so quads cover each other purely in the order they are submitted.
void BeginUi() {
    api.Disable(DEPTH_TEST);
    api.Disable(CULL_FACE);
    api.Enable(BLEND);
    api.BlendFuncSeparate(SRC_ALPHA, ONE_MINUS_SRC_ALPHA, ONE, ONE_MINUS_SRC_ALPHA);
}

void SetColor4(GLint loc, const Color& c) { api.Uniform4f(loc, c.r, c.g, c.b, c.a); }
void SetColor3(GLint loc, const Color& c) { api.Uniform3f(loc, c.r, c.g, c.b); }
void SetVec3(GLint loc, const Vector3& v) { api.Uniform3f(loc, v.x, v.y, v.z); }

}  // namespace

// Made before the window opens, while the first frame's pictures may be registered beside it: their
// levels are then ready by the first draw.
GlRenderer::GlRenderer() { TextureRegistry::PrepareMipLevels(); }

// The context may already be gone here: Shutdown() is the owner's job while it still exists.
GlRenderer::~GlRenderer() = default;

// Returns the linked program, or 0 after logging why it failed; `what` is just the name in the
// log, and `defines` selects a variant of the same source.
GLuint GlRenderer::Compile(const char* vertexBody, const char* fragmentBody, const char* what,
                           const char* defines) {
    // The version directive must come before everything else in the source, so it is the first
    // part. ES needs the default float precision stated in a fragment shader.
    const char* header = dialect_ == GlDialect::ES3
                             ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                             : "#version 330 core\n";
    auto stage = [&](GLenum type, const char* body) -> GLuint {
        const GLuint s = api.CreateShader(type);
        const char* parts[3] = {header, defines, body};
        // The null length array tells GL that each of the three strings ends at its zero byte.
        api.ShaderSource(s, 3, parts, nullptr);
        api.CompileShader(s);
        GLint ok = 0;
        api.GetShaderiv(s, COMPILE_STATUS, &ok);
        if (!ok) {
            // Sized for the log of a typical error; a longer one is cut, and the last byte stays
            // zero.
            char log[2048] = {};
            api.GetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
            Log("GL: ", what, type == VERTEX_SHADER ? " vertex" : " fragment", " shader failed: ", log);
            api.DeleteShader(s);
            return 0;
        }
        return s;
    };
    const GLuint vs = stage(VERTEX_SHADER, vertexBody);
    const GLuint fs = stage(FRAGMENT_SHADER, fragmentBody);
    if (!vs || !fs) return 0;
    const GLuint p = api.CreateProgram();
    api.AttachShader(p, vs);
    api.AttachShader(p, fs);
    api.LinkProgram(p);
    // The shaders are still attached, so this only marks them: GL frees them together with the
    // program.
    api.DeleteShader(vs);
    api.DeleteShader(fs);
    GLint ok = 0;
    api.GetProgramiv(p, LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        api.GetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
        Log("GL: ", what, " program failed to link: ", log);
        api.DeleteProgram(p);
        return 0;
    }
    return p;
}

bool GlRenderer::Init(GlDialect dialect) {
    dialect_ = dialect;
    // The index matters: DrawMeshes() takes entry 1 for a material with a texture and entry 0 for
    // one without.
    lit_[0].id = Compile(shaders::kLitVertex, shaders::kLitFragment, "lit");
    lit_[1].id = Compile(shaders::kLitVertex, shaders::kLitFragment, "lit textured", "#define TEXTURED\n");
    sky_.id = Compile(shaders::kSkyVertex, shaders::kSkyFragment, "sky");
    quad_.id = Compile(shaders::kQuadVertex, shaders::kQuadFragment, "quad");
    // One failed program makes the renderer unusable, so Shutdown() releases those that did
    // compile.
    if (!lit_[0].id || !lit_[1].id || !sky_.id || !quad_.id) {
        Shutdown();
        return false;
    }
    // A uniform a program does not use gives -1, and GL ignores writes to location -1. Both lit
    // variants can therefore go through the same setup and drawing code.
    auto loc = [](GLuint p, const char* n) { return api.GetUniformLocation(p, n); };
    for (LitProgram& lit : lit_) {
        lit.viewProj = loc(lit.id, "u_viewProj");
        lit.uv = loc(lit.id, "u_uv");
        lit.texture = loc(lit.id, "u_texture");
        lit.color = loc(lit.id, "u_color");
        lit.lightDir = loc(lit.id, "u_lightDir");
        lit.lightColor = loc(lit.id, "u_lightColor");
        lit.ambient = loc(lit.id, "u_ambient");
        lit.fog = loc(lit.id, "u_fog");
        lit.eye = loc(lit.id, "u_eye");
        lit.unlit = loc(lit.id, "u_unlit");
    }
    sky_.right = loc(sky_.id, "u_right");
    sky_.up = loc(sky_.id, "u_up");
    sky_.forward = loc(sky_.id, "u_forward");
    sky_.top = loc(sky_.id, "u_top");
    sky_.horizon = loc(sky_.id, "u_horizon");
    sky_.ground = loc(sky_.id, "u_ground");
    sky_.exponent = loc(sky_.id, "u_exponent");
    sky_.sun = loc(sky_.id, "u_sun");
    sky_.sunColor = loc(sky_.id, "u_sunColor");
    sky_.fog = loc(sky_.id, "u_fog");
    quad_.viewProj = loc(quad_.id, "u_viewProj");
    quad_.texture = loc(quad_.id, "u_texture");
    quad_.fog = loc(quad_.id, "u_fog");
    quad_.eye = loc(quad_.id, "u_eye");
    quad_.additive = loc(quad_.id, "u_additive");

    api.GenBuffers(1, &instanceVbo_);
    api.GenBuffers(2, quadVbo_);
    api.GenBuffers(1, &quadIbo_);
    api.GenVertexArrays(2, quadVao_);
    api.GenVertexArrays(1, &emptyVao_);
    // Set 0 is for quads in the 3D view and set 1 for the UI, as chosen by DrawQuads(). Each
    // vertex array records its own vertex buffer here.
    for (int i = 0; i < 2; ++i) {
        api.BindVertexArray(quadVao_[i]);
        api.BindBuffer(ARRAY_BUFFER, quadVbo_[i]);
        api.EnableVertexAttribArray(0);
        api.VertexAttribPointer(0, 3, FLOAT, False, sizeof(QuadVertex),
                                Offset(offsetof(QuadVertex, position)));
        api.EnableVertexAttribArray(1);
        api.VertexAttribPointer(1, 2, FLOAT, False, sizeof(QuadVertex), Offset(offsetof(QuadVertex, uv)));
        api.EnableVertexAttribArray(2);
        api.VertexAttribPointer(2, 4, UNSIGNED_BYTE, True, sizeof(QuadVertex),
                                Offset(offsetof(QuadVertex, color)));
        // Bound while the vertex array is, so the array remembers it; both arrays share one index
        // buffer.
        api.BindBuffer(ELEMENT_ARRAY_BUFFER, quadIbo_);
    }
    // Unbinds the array so that a later index buffer binding cannot alter it.
    api.BindVertexArray(0);

    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    api.GenTextures(1, &white_);
    api.BindTexture(TEXTURE_2D, white_);
    // A 1x1 picture is its own full mipmap chain, so the mipmapping samplers can read it with no
    // further levels.
    api.TexImage2D(TEXTURE_2D, 0, static_cast<GLint>(RGBA8), 1, 1, 0, RGBA, UNSIGNED_BYTE, whitePixel);

    api.GenSamplers(4, samplers_);
    // The index is repeat * 2 + filter: 0 clamps with nearest, 1 clamps with linear, 2 repeats
    // with nearest, 3 repeats with linear. BindTexture() computes the same index.
    for (int repeat = 0; repeat < 2; ++repeat)
        for (int filter = 0; filter < 2; ++filter) {
            const GLuint s = samplers_[repeat * 2 + filter];
            const GLint wrap = static_cast<GLint>(repeat ? REPEAT : CLAMP_TO_EDGE);
            api.SamplerParameteri(s, TEXTURE_WRAP_S, wrap);
            api.SamplerParameteri(s, TEXTURE_WRAP_T, wrap);
            // Bilinear within the nearest mip level: close to trilinear at half the fetches.
            api.SamplerParameteri(s, TEXTURE_MIN_FILTER,
                                  static_cast<GLint>(filter ? LINEAR_MIPMAP_NEAREST : NEAREST));
            api.SamplerParameteri(s, TEXTURE_MAG_FILTER, static_cast<GLint>(filter ? LINEAR : NEAREST));
        }
    // Rows are tightly packed in the pictures we upload and in the ones ReadPixels() returns.
    api.PixelStorei(UNPACK_ALIGNMENT, 1);
    api.PixelStorei(PACK_ALIGNMENT, 1);
    // A multisampled window cannot take a blit from a single-sampled target.
    GLint samples = 0;
    // Asked while the window's framebuffer is the bound one, so the answer describes the window.
    api.GetIntegerv(SAMPLES, &samples);
    scaledAllowed_ = samples <= 0;
    // Both conditions count: the pointer must be there to call, and the context must support it.
    // This decides whether BindTexture() replaces or reuses a changed texture.
    textureStorage_ =
        api.TexStorage2D && (dialect_ == GlDialect::ES3 || HasExtension("GL_ARB_texture_storage"));
    ready_ = true;
    WarmUp();
    return true;
}

// A software rasteriser compiles a program's code for its vertex layout and state at the program's
// first draw, about 10 ms each. Draw each once here, with the state of its pass, so that the first
// frame does not pay it: triangles of no area, and a sky into the window's buffer, which every
// frame clears before it draws.
void GlRenderer::WarmUp() {
    // A temporary mesh kept out of the cache, with the layout and index type that MeshFor() gives
    // small meshes.
    GpuMesh none;
    api.GenVertexArrays(1, &none.vao);
    api.GenBuffers(1, &none.vbo);
    api.GenBuffers(1, &none.ibo);
    api.BindVertexArray(none.vao);
    const GpuVertex vertices[3] = {};
    api.BindBuffer(ARRAY_BUFFER, none.vbo);
    api.BufferData(ARRAY_BUFFER, sizeof(vertices), vertices, STATIC_DRAW);
    SetMeshLayout();
    const uint16_t indices[3] = {0, 1, 2};
    api.BindBuffer(ELEMENT_ARRAY_BUFFER, none.ibo);
    api.BufferData(ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, STATIC_DRAW);
    none.indexType = UNSIGNED_SHORT;
    none.indexCount = 3;
    const InstanceData instance{};
    // The instanced draws below read one instance from this buffer, so it must hold one first.
    UploadStream(instanceVbo_, instanceCapacity_, &instance, sizeof(instance));

    api.Viewport(0, 0, 1, 1);
    api.ActiveTexture(TEXTURE0);
    BeginOpaque();
    for (const LitProgram& lit : lit_) {
        api.UseProgram(lit.id);
        BindTexture(0, true);
        DrawInstanced(none, 0, 1);
    }
    BeginSky();
    api.UseProgram(sky_.id);
    api.BindVertexArray(emptyVao_);
    api.DrawArrays(TRIANGLES, 0, 3);
    BeginBlended();
    // Four equal corners give triangles without area, while the draw call still reaches the
    // driver.
    const std::vector<QuadVertex> quad(4, QuadVertex{});
    const std::vector<QuadBatch> batch{QuadBatch{.quadCount = 1}};
    const RenderFrame frame;
    // With a frame this warms the 3D quad array; DrawComposite() passes none and so warms the UI
    // array.
    DrawQuads(quad, batch, Matrix4(1.f), &frame);
    DrawComposite(false, 1, 1, quad, batch);

    api.DeleteVertexArrays(1, &none.vao);
    api.DeleteBuffers(1, &none.vbo);
    api.DeleteBuffers(1, &none.ibo);
    // The warm-up draws belong to no frame, so they are left out of the count.
    drawCalls_ = 0;
}

void GlRenderer::Shutdown() {
    // Before a successful Load() the table is all null and nothing can exist to delete.
    if (!api.DeleteProgram) return;
    for (auto& [id, m] : meshes_) {
        api.DeleteVertexArrays(1, &m.vao);
        api.DeleteBuffers(1, &m.vbo);
        api.DeleteBuffers(1, &m.ibo);
    }
    meshes_.clear();
    for (auto& [id, t] : textures_) api.DeleteTextures(1, &t.id);
    textures_.clear();
    // Each name is zeroed once deleted, so a second call, or one after a failed Init(), skips it.
    for (GLuint* p : {&lit_[0].id, &lit_[1].id, &sky_.id, &quad_.id})
        if (*p) api.DeleteProgram(*p), *p = 0;
    for (GLuint* b : {&instanceVbo_, &quadVbo_[0], &quadVbo_[1], &quadIbo_})
        if (*b) api.DeleteBuffers(1, b), *b = 0;
    for (GLuint* v : {&quadVao_[0], &quadVao_[1], &emptyVao_})
        if (*v) api.DeleteVertexArrays(1, v), *v = 0;
    if (white_) api.DeleteTextures(1, &white_), white_ = 0;
    FreeSceneTarget();
    if (samplers_[0]) api.DeleteSamplers(4, samplers_);
    std::fill(std::begin(samplers_), std::end(samplers_), 0u);
    // The buffers behind these sizes are gone. A stale quadIndexQuads_ would make
    // EnsureQuadIndices() skip filling the new index buffer after another Init().
    instanceCapacity_ = quadVboCapacity_[0] = quadVboCapacity_[1] = quadIndexQuads_ = 0;
    pending_.active = false;
    ready_ = false;
}

// Usable at any time: it says "no GL" before loading, and a string the driver does not give
// becomes "?".
std::string GlRenderer::description() const {
    if (!api.GetString) return "no GL";
    auto s = [](GLenum e) {
        const GLubyte* v = api.GetString(e);
        return v ? std::string(reinterpret_cast<const char*>(v)) : std::string("?");
    };
    return s(VENDOR) + " / " + s(RENDERER) + " / " + s(VERSION);
}

// ---- resources ----

GlRenderer::GpuMesh* GlRenderer::MeshFor(const Mesh& mesh) {
    GpuMesh& g = meshes_[mesh.id()];
    // Marked before the checks below, so Evict() keeps any mesh that is still being asked for.
    g.lastUsed = frameNumber_;
    // The usual case: this version is already uploaded and no GL call is needed.
    if (g.vao && g.version == mesh.version()) return &g;
    if (g.vao && g.shape == mesh.shapeVersion()) {
        // Only the vertices moved (Mesh::ApplyVertices): new storage for them, the indices as they are.
        api.BindBuffer(ARRAY_BUFFER, g.vbo);
        const std::vector<GpuVertex> verts = Interleaved(mesh);
        // The buffer keeps its name, so the vertex array still points at it and the layout need
        // not be set again.
        api.BufferData(ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(),
                       DYNAMIC_DRAW);
        g.version = mesh.version();
        return &g;
    }
    // Nothing drawable: DrawMeshes() skips the batch. The version is not recorded, so the mesh is
    // looked at again on the next draw.
    if (!mesh.IsValid() || mesh.indices.empty()) return nullptr;
    if (!g.vao) {
        api.GenVertexArrays(1, &g.vao);
        api.GenBuffers(1, &g.vbo);
        api.GenBuffers(1, &g.ibo);
    }
    const std::vector<GpuVertex> verts = Interleaved(mesh);
    // Bound before the layout and index buffer, since both are recorded in the bound vertex array.
    api.BindVertexArray(g.vao);
    api.BindBuffer(ARRAY_BUFFER, g.vbo);
    api.BufferData(ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(GpuVertex)), verts.data(),
                   STATIC_DRAW);
    SetMeshLayout();
    api.BindBuffer(ELEMENT_ARRAY_BUFFER, g.ibo);
    // With at most 65535 vertices the highest index is 65534, which fits 16 bits and halves the
    // index buffer.
    if (mesh.vertexCount() <= 0xffff) {
        std::vector<uint16_t> idx(mesh.indices.begin(), mesh.indices.end());
        api.BufferData(ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 2), idx.data(),
                       STATIC_DRAW);
        g.indexType = UNSIGNED_SHORT;
    } else {
        api.BufferData(ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * 4),
                       mesh.indices.data(), STATIC_DRAW);
        g.indexType = UNSIGNED_INT;
    }
    api.BindVertexArray(0);
    g.indexCount = static_cast<GLsizei>(mesh.indices.size());
    g.version = mesh.version();
    // Remembering the shape lets the next change that only moves vertices take the short path
    // above.
    g.shape = mesh.shapeVersion();
    return &g;
}

void GlRenderer::BindTexture(TextureId id, bool repeat) {
    // Stays the choice for id 0, an unknown id or a picture with too few bytes; the size check in
    // the condition keeps the upload from reading past the data.
    GLuint tex = white_;
    bool filter = true;
    if (id != 0) {
        if (const TextureData* data = TextureRegistry::Get(id);
            data && data->width > 0 && data->height > 0 &&
            data->rgba.size() >= static_cast<size_t>(data->width) * static_cast<size_t>(data->height) * 4) {
            GpuTexture& g = textures_[id];
            g.lastUsed = frameNumber_;
            if (!g.id || g.version != data->version) {
                // Immutable storage: a changed picture goes into a new texture.
                if (g.id && textureStorage_) api.DeleteTextures(1, &g.id), g.id = 0;
                // Without immutable storage a changed picture keeps its texture name and its
                // levels are specified again.
                if (!g.id) api.GenTextures(1, &g.id);
                api.BindTexture(TEXTURE_2D, g.id);
                UploadWithMipmaps(data->rgba.data(), data->width, data->height,
                                  TextureRegistry::TakeMipLevels(id), textureStorage_);
                g.version = data->version;
                // Copied along with the pixels, so a new filter setting takes effect when the
                // version changes.
                g.filter = data->filter;
            }
            tex = g.id;
            filter = g.filter;
        }
    }
    api.BindTexture(TEXTURE_2D, tex);
    // The sampler decides filtering and wrapping, so one texture can repeat on a mesh and clamp on
    // a quad.
    api.BindSampler(0, samplers_[(repeat ? 2 : 0) + (filter ? 1 : 0)]);
}

void GlRenderer::UploadStream(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
    api.BindBuffer(ARRAY_BUFFER, buffer);
    if (bytes > capacity) {
        // Doubling keeps growth rare: at 65536 bytes, a request for 70000 gives 131072. The next
        // line sets a floor of 64 KB for the first use.
        capacity = std::max(bytes, capacity * 2);
        capacity = std::max<size_t>(capacity, size_t{64} * 1024);
    }
    // Orphan the old storage so the driver need not wait for last frame's draws to finish with it.
    api.BufferData(ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, STREAM_DRAW);
    if (bytes) api.BufferSubData(ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void GlRenderer::EnsureQuadIndices(size_t quads) {
    if (quads <= quadIndexQuads_) return;
    // Grows by doubling from 1024, so 3000 quads give 4096.
    size_t n = std::max<size_t>(1024, quadIndexQuads_);
    while (n < quads) n *= 2;
    std::vector<uint32_t> idx(n * 6);
    for (uint32_t q = 0; q < n; ++q) {
        const uint32_t b = q * 4;
        // Two triangles per quad over corners in ring order: quad 1 has corners 4 to 7 and gets 4,
        // 5, 6 and 4, 6, 7. The pattern never depends on vertex data, so it is rebuilt only to
        // grow.
        const uint32_t tri[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::copy(tri, tri + 6, idx.begin() + static_cast<std::ptrdiff_t>(q) * 6);
    }
    // The index buffer is reached through the vertex array's own binding, so the array must be
    // bound for the upload below. It is unbound afterwards, and DrawQuads() binds its array after
    // this call.
    api.BindVertexArray(quadVao_[0]);  // both quad arrays share the index buffer
    api.BufferData(ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), STATIC_DRAW);
    api.BindVertexArray(0);
    quadIndexQuads_ = n;
}

// Draw() calls this each 300 frames, so an unused resource goes 601 to 900 frames after its last
// use. The next use simply uploads it again.
void GlRenderer::Evict() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frameNumber_ - it->second.lastUsed > kEvictAfterFrames) {
            // A mesh that was never drawable has zero names here, which GL ignores when deleting.
            api.DeleteVertexArrays(1, &it->second.vao);
            api.DeleteBuffers(1, &it->second.vbo);
            api.DeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frameNumber_ - it->second.lastUsed > kEvictAfterFrames) {
            api.DeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- drawing ----

void GlRenderer::DrawMeshes(const std::vector<MeshBatch>& batches) {
    for (const MeshBatch& b : batches) {
        GpuMesh* g = MeshFor(*b.mesh);
        if (!g) continue;
        const Material& m = *b.material;
        // Materials are compared by address, and uniforms are sent only on a change, so
        // neighbouring batches of one material cost just their draws.
        if (&m != boundMaterial_) {
            boundMaterial_ = &m;
            // The material's uniforms belong to the program chosen here, which must be in use
            // before they are set.
            const LitProgram& lit = lit_[m.texture ? 1 : 0];
            if (&lit != boundLit_) {
                boundLit_ = &lit;
                api.UseProgram(lit.id);
            }
            SetColor4(lit.color, m.color);
            api.Uniform4f(lit.uv, m.textureScale.x, m.textureScale.y, m.worldScaleUV ? 1.f : 0.f, 0.f);
            api.Uniform1f(lit.unlit, m.shading == Shading::Unlit ? 1.f : 0.f);
            if (m.texture) BindTexture(m.texture, true);
        }
        DrawInstanced(*g, b.first, b.count);
    }
}

void GlRenderer::DrawInstanced(const GpuMesh& g, uint32_t first, uint32_t count) {
    api.BindVertexArray(g.vao);
    api.BindBuffer(ARRAY_BUFFER, instanceVbo_);
    // The attribute pointers are moved to the batch's first instance, because the common GL subset
    // has no base-instance draw. With first = 3 the base is 240, and the matrix columns start at
    // 240, 256, 272 and 288.
    const size_t base = static_cast<size_t>(first) * sizeof(InstanceData);
    for (GLuint col = 0; col < 4; ++col)
        api.VertexAttribPointer(4 + col, 4, FLOAT, False, sizeof(InstanceData),
                                Offset(base + size_t{col} * 16));
    api.VertexAttribPointer(8, 4, FLOAT, False, sizeof(InstanceData),
                            Offset(base + offsetof(InstanceData, color)));
    api.DrawElementsInstanced(TRIANGLES, g.indexCount, g.indexType, nullptr, static_cast<GLsizei>(count));
    ++drawCalls_;
}

void GlRenderer::SetLitFrame(const RenderFrame& f) {
    // Uniforms are stored per program, so the frame's values go to both variants, whichever the
    // materials use.
    for (const LitProgram& lit : lit_) {
        api.UseProgram(lit.id);
        api.UniformMatrix4fv(lit.viewProj, 1, False, &f.viewProjection[0][0]);
        api.Uniform1i(lit.texture, 0);
        SetVec3(lit.lightDir, f.lightDirection);
        SetColor3(lit.lightColor, f.lightColor);
        SetColor3(lit.ambient, f.ambient);
        // A density of 0 means no fog. The lit and quad programs get the square, so 0.02 is sent
        // as 0.0004; the sky gets the plain density.
        api.Uniform4f(lit.fog, f.fogColor.r, f.fogColor.g, f.fogColor.b,
                      f.fog ? f.fogDensity * f.fogDensity : 0.f);
        SetVec3(lit.eye, f.cameraPosition);
    }
    // The loop left the second variant in use, so DrawMeshes() must choose its program afresh.
    boundLit_ = nullptr;
}

void GlRenderer::DrawSky(const RenderFrame& f) {
    const Material& m = *f.sky;
    api.UseProgram(sky_.id);
    SetVec3(sky_.right, f.rayRight);
    SetVec3(sky_.up, f.rayUp);
    SetVec3(sky_.forward, f.rayForward);
    SetColor3(sky_.top, m.skyTop);
    SetColor3(sky_.horizon, m.skyHorizon);
    SetColor3(sky_.ground, m.skyGround);
    // The floor keeps a zero or negative exponent from reaching the shader.
    api.Uniform1f(sky_.exponent, std::max(m.skyExponent, 0.01f));
    const Vector3 toSun = -f.lightDirection;
    // The sun's edge is passed as a cosine. For a size of 0 or less, 2 is above any cosine, so no
    // direction can lie inside the disc.
    const float cosR = m.sunSize > 0 ? std::cos(m.sunSize) : 2.f;
    api.Uniform4f(sky_.sun, toSun.x, toSun.y, toSun.z, cosR);
    SetColor3(sky_.sunColor, f.lightColor);
    api.Uniform4f(sky_.fog, f.fogColor.r, f.fogColor.g, f.fogColor.b, f.fog ? f.fogDensity : 0.f);
    // A core context needs a vertex array bound even for a draw without attributes; the shader has
    // to make the three corners from the vertex number.
    api.BindVertexArray(emptyVao_);
    api.DrawArrays(TRIANGLES, 0, 3);
    ++drawCalls_;
}

void GlRenderer::DrawQuads(const std::vector<QuadVertex>& vertices, const std::vector<QuadBatch>& batches,
                           const Matrix4& viewProj, const RenderFrame* frame) {
    // Returns before touching any state, so an empty list costs no upload.
    if (batches.empty()) return;
    api.UseProgram(quad_.id);
    api.UniformMatrix4fv(quad_.viewProj, 1, False, &viewProj[0][0]);
    api.Uniform1i(quad_.texture, 0);
    const float fog = frame && frame->fog ? frame->fogDensity * frame->fogDensity : 0.f;
    const Color fogColor = frame ? frame->fogColor : Color::Black();
    api.Uniform4f(quad_.fog, fogColor.r, fogColor.g, fogColor.b, fog);
    SetVec3(quad_.eye, frame ? frame->cameraPosition : Vector3(0.f));
    // A frame means quads in the 3D view, none means the UI. Separate buffers keep the UI upload
    // from replacing the other set.
    const int slot = frame ? 0 : 1;
    UploadStream(quadVbo_[slot], quadVboCapacity_[slot], vertices.data(),
                 vertices.size() * sizeof(QuadVertex));
    EnsureQuadIndices(vertices.size() / 4);
    api.BindVertexArray(quadVao_[slot]);
    // Equals neither 0 nor 1, so the first batch sets the blend mode and the uniform.
    int additive = -1;
    for (const QuadBatch& b : batches) {
        if (static_cast<int>(b.additive) != additive) {
            additive = b.additive;
            // Additive quads add their colour times alpha to what is there and leave the target's
            // alpha untouched.
            if (b.additive)
                api.BlendFuncSeparate(SRC_ALPHA, ONE, ZERO, ONE);
            else
                api.BlendFuncSeparate(SRC_ALPHA, ONE_MINUS_SRC_ALPHA, ONE, ONE_MINUS_SRC_ALPHA);
            api.Uniform1f(quad_.additive, b.additive ? 1.f : 0.f);
        }
        BindTexture(b.texture, false);
        // GL wants the offset in bytes: firstQuad 10 skips 60 indices, 240 bytes.
        api.DrawElements(TRIANGLES, static_cast<GLsizei>(b.quadCount * 6), UNSIGNED_INT,
                         Offset(static_cast<size_t>(b.firstQuad) * 6 * sizeof(uint32_t)));
        ++drawCalls_;
    }
    // Leaves the usual blending behind even when the last batch was additive.
    api.BlendFuncSeparate(SRC_ALPHA, ONE_MINUS_SRC_ALPHA, ONE, ONE_MINUS_SRC_ALPHA);
}

void GlRenderer::DrawComposite(bool stretch, int width, int height, const std::vector<QuadVertex>& ui,
                               const std::vector<QuadBatch>& batches) {
    if (stretch) {
        api.BindFramebuffer(READ_FRAMEBUFFER, sceneFbo_);
        api.BindFramebuffer(DRAW_FRAMEBUFFER, 0);
        // Colour alone is copied: the UI does not test depth, and GL allows no linear filter for a
        // depth blit.
        api.BlitFramebuffer(0, 0, sceneW_, sceneH_, 0, 0, width, height, COLOR_BUFFER_BIT, LINEAR);
        api.BindFramebuffer(FRAMEBUFFER, 0);
    }
    api.Viewport(0, 0, width, height);
    // The UI over everything, in pixels with the origin at the top-left.
    BeginUi();
    // Bottom is the height and top is 0, which flips y: pixel (0, 0) lands in the upper left
    // corner at (-1, 1).
    const Matrix4 pixels =
        glm::ortho(0.f, static_cast<float>(width), static_cast<float>(height), 0.f, -1.f, 1.f);
    DrawQuads(ui, batches, pixels, nullptr);
    api.BindVertexArray(0);
    // A depth clear obeys this mask, so it is left on.
    api.DepthMask(True);
}

bool GlRenderer::DrawPendingComposite() {
    if (!ready_ || !pending_.active) return false;
    // Cleared first, so a composite is drawn once and a second call returns false.
    pending_.active = false;
    const int before = drawCalls_;
    DrawComposite(true, pending_.width, pending_.height, pending_.ui, pending_.batches);
    // Draw() adds this count to its statistics while its own composite is still waiting.
    compositeCalls_ = drawCalls_ - before;
    return true;
}

void GlRenderer::NoteFrameTime(double frameSeconds, double drawSeconds) {
    constexpr int kWindow = 30;  // frames judged together: a hitch alone does not change the scale
    constexpr float kStep = 0.1f;
    // With scaling switched off or impossible, the view returns to full size at once.
    if (!dynamicResolution || !scaledAllowed_) {
        renderScale_ = 1.f;
        return;
    }
    if (frameSeconds <= 0 || frameSeconds > 0.5) return;  // a pause or a stall, not the drawing
    frameSum_ += frameSeconds;
    drawSum_ += drawSeconds;
    // The scale is judged on the average of 30 accepted frames, then the sums start over.
    if (++framesNoted_ < kWindow) return;
    // For a target of 16 ms the scale drops by 0.1 above 17.28 ms if drawing takes over half the
    // frame, and rises by 0.1 below 12.8 ms. The gap between the limits keeps it from swinging
    // back and forth.
    const double frame = frameSum_ / kWindow, draw = drawSum_ / kWindow;
    frameSum_ = drawSum_ = 0;
    framesNoted_ = 0;
    // Fewer pixels help only when drawing is what takes the time; a busy game thread is not helped.
    if (frame > targetFrameSeconds * 1.08 && draw > frame * 0.5)
        renderScale_ = std::max(minRenderScale, renderScale_ - kStep);
    else if (frame < targetFrameSeconds * 0.8)
        renderScale_ = std::min(1.f, renderScale_ + kStep);
    // Steps of 0.1 add rounding errors; snapping to exactly 1 lets the comparison in Draw() choose
    // the direct path.
    if (renderScale_ > 1.f - 1e-3f) renderScale_ = 1.f;
}

bool GlRenderer::BindSceneTarget(int w, int h) {
    // The target is reused while its size holds, so it is made anew only when the window or the
    // scale changes.
    if (sceneFbo_ && w == sceneW_ && h == sceneH_) {
        api.BindFramebuffer(FRAMEBUFFER, sceneFbo_);
        return true;
    }
    FreeSceneTarget();
    api.GenFramebuffers(1, &sceneFbo_);
    api.GenRenderbuffers(1, &sceneColor_);
    api.GenRenderbuffers(1, &sceneDepth_);
    api.BindRenderbuffer(RENDERBUFFER, sceneColor_);
    api.RenderbufferStorage(RENDERBUFFER, RGBA8, w, h);
    api.BindRenderbuffer(RENDERBUFFER, sceneDepth_);
    api.RenderbufferStorage(RENDERBUFFER, DEPTH_COMPONENT24, w, h);
    api.BindRenderbuffer(RENDERBUFFER, 0);
    api.BindFramebuffer(FRAMEBUFFER, sceneFbo_);
    api.FramebufferRenderbuffer(FRAMEBUFFER, COLOR_ATTACHMENT0, RENDERBUFFER, sceneColor_);
    api.FramebufferRenderbuffer(FRAMEBUFFER, DEPTH_ATTACHMENT, RENDERBUFFER, sceneDepth_);
    // Falls back for good rather than failing each frame: the window is bound again, scaling is
    // disallowed, and the false result makes Draw() use the full size.
    if (api.CheckFramebufferStatus(FRAMEBUFFER) != FRAMEBUFFER_COMPLETE) {
        Log("GlRenderer: no off-screen target of ", w, "x", h, "; drawing at full size");
        api.BindFramebuffer(FRAMEBUFFER, 0);
        FreeSceneTarget();
        scaledAllowed_ = false;
        renderScale_ = 1.f;
        return false;
    }
    sceneW_ = w;
    sceneH_ = h;
    return true;
}

void GlRenderer::FreeSceneTarget() {
    if (!api.DeleteFramebuffers) return;
    if (sceneFbo_) api.DeleteFramebuffers(1, &sceneFbo_), sceneFbo_ = 0;
    for (GLuint* r : {&sceneColor_, &sceneDepth_})
        if (*r) api.DeleteRenderbuffers(1, r), *r = 0;
    // A zero size goes with the missing target, so the next BindSceneTarget() makes a new one.
    sceneW_ = sceneH_ = 0;
}

void GlRenderer::Draw(const RenderFrame& f) {
    if (!ready_) return;
    ++frameNumber_;
    drawCalls_ = 0;
    boundMaterial_ = nullptr;
    boundLit_ = nullptr;
    // A composite nobody showed is stale now; this frame is drawn whole or leaves its own.
    pending_.active = false;
    // The 3D view at the render scale, off screen; stretched onto the window before the UI.
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.width) * renderScale_)));
    // Rounded to whole pixels and at least 1: a height of 720 at scale 0.7 gives 504.
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(f.height) * renderScale_)));
    // BindSceneTarget() comes last in the condition, so it allocates and binds only when a smaller
    // view is really wanted.
    const bool scaled =
        f.hasCamera && renderScale_ < 1.f && (sw < f.width || sh < f.height) && BindSceneTarget(sw, sh);
    if (scaled)
        api.Viewport(0, 0, sw, sh);
    else
        api.Viewport(0, 0, f.width, f.height);
    // A pipelined frame ends with depth writes off, and the clear below would then leave the old
    // depth in place.
    api.DepthMask(True);
    api.Disable(BLEND);
    // With a sky the horizon colour is the background, whatever the frame's clear colour says.
    const Color clear = f.sky ? f.sky->skyHorizon : f.clearColor;
    api.ClearColor(clear.r, clear.g, clear.b, 1.f);
    api.Clear(COLOR_BUFFER_BIT | DEPTH_BUFFER_BIT);
    api.ActiveTexture(TEXTURE0);

    if (f.hasCamera) {
        // 1. Opaque meshes, front to back by material; clockwise fronts (left-handed world).
        BeginOpaque();
        // One upload serves the opaque and the transparent batches; each finds its part through
        // its first index.
        UploadStream(instanceVbo_, instanceCapacity_, f.instances.data(),
                     f.instances.size() * sizeof(InstanceData));
        SetLitFrame(f);
        DrawMeshes(f.opaque);

        // 2. The sky fills what is left, at the far plane.
        BeginSky();
        if (f.sky) DrawSky(f);

        // 3. Transparent meshes and billboards, back to front, over the depth of the opaque scene.
        BeginBlended();
        if (!f.transparent.empty()) {
            // BeginBlended() turned culling off for the quads. Meshes want it on, with the side
            // and winding BeginOpaque() chose.
            api.Enable(CULL_FACE);
            // The sky may have put another program in use, so the remembered pair would wrongly
            // skip the switch back.
            boundMaterial_ = nullptr;
            boundLit_ = nullptr;
            DrawMeshes(f.transparent);
            api.Disable(CULL_FACE);
        }
        DrawQuads(f.billboardVertices, f.billboardBatches, f.viewProjection, &f);
    }

    if (scaled && pipelined) {
        // Start the driver on the view now; the composite waits for the next frame.
        api.BindVertexArray(0);
        api.BindFramebuffer(FRAMEBUFFER, 0);
        // Flush sends the commands off without waiting for them to finish.
        api.Flush();
        pending_.active = true;
        pending_.width = f.width;
        pending_.height = f.height;
        // Copied, because the caller's frame may be gone or changed by the time the composite is
        // drawn.
        pending_.ui = f.uiVertices;
        pending_.batches = f.uiBatches;
    } else {
        DrawComposite(scaled, f.width, f.height, f.uiVertices, f.uiBatches);
    }

    stats_ = f.stats;
    // A waiting composite has not been counted yet, so the count of the last one stands in for it.
    stats_.drawCalls = drawCalls_ + (pending_.active ? compositeCalls_ : 0);
    if (frameNumber_ % 300 == 0) Evict();
    // The error is read each frame but logged only in the first nine, so a lasting one does not
    // flood the log.
    if (const GLenum e = api.GetError(); e != NoError && frameNumber_ < 10)
        Log("GL error ", e, " in frame ", frameNumber_);
}

// Reads the framebuffer bound for reading, so a pipelined frame needs its DrawPendingComposite()
// first. On failure `rgba` keeps its old contents.
bool GlRenderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) const {
    if (!ready_ || width <= 0 || height <= 0) return false;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> flipped(row * static_cast<size_t>(height));
    api.ReadPixels(0, 0, width, height, RGBA, UNSIGNED_BYTE, flipped.data());
    if (api.GetError() != NoError) return false;
    rgba.resize(flipped.size());
    // GL rows run bottom to top.
    for (int y = 0; y < height; ++y)
        std::memcpy(&rgba[static_cast<size_t>(y) * row], &flipped[static_cast<size_t>(height - 1 - y) * row],
                    row);
    return true;
}

// Blocks until GL has carried out all commands given so far, unlike the Flush in Draw().
void GlRenderer::Finish() const {
    if (ready_) api.Finish();
}

}  // namespace sky
