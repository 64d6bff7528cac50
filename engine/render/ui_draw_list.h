#pragma once
// The contract between the UI and the renderer: the UI fills this list each frame with screen-space
// quads (pixels, origin top-left, in draw order); the renderer draws it over the 3D view. Headless
// builds fill it too, so tests can read what the screen would show.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mipmap.h"

namespace sky {

// CPU-side RGBA8 images made in code (sprites, the font atlas). The renderer uploads them on demand
// and re-uploads when `version` changes.
struct TextureData {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, rows top to bottom
    bool filter = true;         // linear filtering; false for pixel art
    uint32_t version = 1;
};

// Handle to a registered texture; 0 means plain white (untextured).
using TextureId = uint32_t;

// One thread at a time (the one that runs the engine's frames). Images change only through Update,
// so a worker can read them while it makes their mipmap levels.
class TextureRegistry {
public:
    // Register an image and return its id (never 0).
    static TextureId Add(TextureData data);
    // Return the image, or nullptr for 0 or an unknown id. Stays valid as images are added.
    static const TextureData* Get(TextureId id);
    // Replace an image's pixels; bumps its version.
    static void Update(TextureId id, TextureData data);
    static size_t Count();

    // From now on, start making each image's mipmap levels on the background workers when it is
    // added or updated, and start them for the images already registered: for a renderer that
    // uploads them, so its first frame need not make them. Off by default (headless runs never draw).
    static void PrepareMipLevels();
    // Hand over the levels below the full image (each half the size of the one before, down to
    // 1 x 1), made from its current pixels; waits for them, or makes them here when nobody has. Empty
    // for 0, an unknown id or an image of no pixels. The registry forgets them: a second call makes
    // them again.
    static std::vector<MipLevel> TakeMipLevels(TextureId id);
};

struct UiQuad {
    Vector2 min, max;  // screen pixels, top-left origin
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    Color color = Color::White();
    TextureId texture = 0;
    Vector2 clipMin{-1e9f, -1e9f}, clipMax{1e9f, 1e9f};  // scissor in screen pixels
    // -1 for the box min..max; otherwise the index in UiDrawList::corners of this quad's free
    // corners (rotated elements, radial fills), and min/max hold their bounding box.
    int32_t cornersIndex = -1;
};

// Free corners of a quad: screen pixels and texture coordinates, ordered top-left, top-right,
// bottom-right, bottom-left of the image; drawn as the triangles (0, 1, 2) and (0, 2, 3) in either
// winding (a triangle repeats its last corner). Kept apart from UiQuad so the common box stays small.
struct UiCorners {
    std::array<Vector2, 4> position;
    std::array<Vector2, 4> uv;
};

class UiDrawList {
public:
    // Return the list of the current frame.
    static UiDrawList& Frame();
    void Clear() {
        quads.clear();
        corners.clear();
    }
    void Add(const UiQuad& q) { quads.push_back(q); }
    // Return the corners of a quad, or nullptr for a box.
    const UiCorners* CornersOf(const UiQuad& q) const {
        return q.cornersIndex >= 0 ? &corners[static_cast<size_t>(q.cornersIndex)] : nullptr;
    }
    std::vector<UiQuad> quads;
    std::vector<UiCorners> corners;
};

}  // namespace sky
