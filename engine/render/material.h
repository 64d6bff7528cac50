#pragma once
// Surface looks, shared by pointer so that thousands of renderers use one material (and batch together).
// Textures are images made in code, registered in the TextureRegistry the UI uses too.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/math.h"
#include "engine/render/ui_draw_list.h"

namespace sky {

enum class Shading {
    Lit,    // half-Lambert directional light + ambient + fog
    Unlit,  // flat colour, still fogged (signs, emissive strips)
    Sky,    // the sky gradient; only meaningful as RenderSettings::skybox
};

enum class TexturePattern { Checker, Stripes, Windows, Noise };

// A generated texture. Equal descriptions share one registered texture.
struct TextureDesc {
    TexturePattern pattern = TexturePattern::Checker;
    Color a = Color::White();           // checker/stripe colour, wall colour, noise low
    Color b = {0.6f, 0.6f, 0.6f, 1.f};  // second colour, window glass, noise high
    int cells = 8;                      // checker cells / stripes / windows per row and column
    int size = 128;                     // width and height in pixels (power of two, 8..1024)
    uint32_t seed = 1;                  // lit windows and noise
    bool operator==(const TextureDesc&) const = default;
};

// Return the image of a pattern (RGBA8, rows top to bottom).
TextureData MakePatternImage(const TextureDesc& desc);
// Return the registered texture of a pattern, generating and registering it on first use. Call on
// the engine's thread.
TextureId PatternTexture(const TextureDesc& desc);
// Start generating a pattern's image on the background workers, so that its first PatternTexture
// only registers it. Any thread; a pattern already preloaded or registered is left as it is.
void PreloadPatternTexture(const TextureDesc& desc);

// A round sprite: a filled disc with a soft edge; `ring` > 0 leaves a hole of that fraction of the radius.
TextureData MakeDiscImage(int size, float softness = 0.15f, float ring = 0.f);
// Return the shared soft white dot used by particles without their own texture.
TextureId SoftDotTexture();

class Material {
public:
    Material();
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name;
    Shading shading = Shading::Lit;
    Color color = Color::White();
    TextureId texture = 0;       // 0: untextured
    Vector2 textureScale{1, 1};  // repeats of the texture per unit of texture coordinate
    // Scale texture coordinates by the world size of each box face, so one facade material tiles
    // windows evenly over buildings of any size (textureScale is then repeats per metre).
    bool worldScaleUV = false;
    bool transparent = false;  // alpha blended after opaque geometry, back to front
    // Opaque draws go by queue, lowest first. A surface laid a centimetre over another (road markings,
    // lawns, kerbs) takes a later queue than what it lies on: far away, where both depths round to the
    // same value, the one drawn last still wins.
    int renderQueue = 0;
    // Within its queue, draw nearest first, after the queue's other materials (which keep material
    // order: parts of one object that meet flush, like a car's wheels and body, rely on it). Hidden
    // surfaces then fail the depth test before they are shaded, which is most of what a software
    // rasteriser pays for. Safe for scenery whose overlapping surfaces are in separate queues.
    bool frontToBack = false;

    // Sky gradient (Shading::Sky): colour straight up, at the horizon and straight down.
    Color skyTop = {0.25f, 0.5f, 0.9f, 1.f};
    Color skyHorizon = {0.75f, 0.85f, 0.95f, 1.f};
    Color skyGround = {0.45f, 0.45f, 0.45f, 1.f};
    float skyExponent = 0.6f;  // < 1 widens the horizon band
    float sunSize = 0.02f;     // 0: no sun disc; drawn where the main light comes from

    // Return an id unique among all materials of the process (batching order, GPU caches).
    uint32_t id() const { return id_; }

    static std::shared_ptr<Material> Create(const Color& color, std::string name = "Material");
    static std::shared_ptr<Material> Textured(const Color& color, const TextureDesc& desc,
                                              const Vector2& scale = {1, 1}, std::string name = "Textured");
    static std::shared_ptr<Material> Unlit(const Color& color, std::string name = "Unlit");
    static std::shared_ptr<Material> GradientSky(const Color& top, const Color& horizon, const Color& ground,
                                                 std::string name = "Sky");

private:
    uint32_t id_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace sky
