#pragma once
// The contract between the UI and the renderer: the UI fills this list each frame with screen-space
// quads (pixels, origin top-left, in draw order); the renderer draws it over the 3D view. Headless
// builds fill it too, so tests can read what the screen would show.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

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

class TextureRegistry {
public:
    // Register an image and return its id (never 0).
    static TextureId Add(TextureData data);
    // Return the image, or nullptr for 0 or an unknown id.
    static TextureData* Get(TextureId id);
    // Replace an image's pixels; bumps its version.
    static void Update(TextureId id, TextureData data);
    static size_t Count();
};

struct UiQuad {
    Vector2 min, max;                       // screen pixels, top-left origin
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    Color color;
    TextureId texture = 0;
    Vector2 clipMin{-1e9f, -1e9f}, clipMax{1e9f, 1e9f};  // scissor in screen pixels
};

class UiDrawList {
public:
    // Return the list of the current frame.
    static UiDrawList& Frame();
    void Clear() { quads.clear(); }
    void Add(const UiQuad& q) { quads.push_back(q); }
    std::vector<UiQuad> quads;
};

}  // namespace sky
