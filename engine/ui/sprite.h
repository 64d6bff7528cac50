#pragma once
// A picture for UI images: a rectangle of a registered texture, with a border for nine-slicing.
//
// Sprites are assets that live as long as the process (like the textures they point into), so
// components hold plain `const Sprite*` and may compare them.
#include <string>

#include "engine/core/math.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/rect_transform.h"

namespace sky {

struct Sprite {
    std::string name;
    TextureId texture = 0;
    Rect rect;                         // texture pixels, top-left origin
    Vector4 border{0, 0, 0, 0};        // slice insets in pixels: left, bottom, right, top
    float pixelsPerUnit = 100;         // 100 draws one texture pixel per canvas unit
    Vector2 uvMin{0, 0}, uvMax{1, 1};  // texture coordinates of the rect's upper-left / lower-right
    // Above 0 the picture is a ring: clear outside the ellipse inscribed in its rect and inside this
    // share of it. A simple image then draws only the band, not the clear pixels a quad would blend.
    float ringHole = 0;

    // Return the size in canvas units at its pixels per unit (SetNativeSize).
    Vector2 nativeSize() const { return rect.size() * (100.f / pixelsPerUnit); }
    bool hasBorder() const { return border != Vector4(0, 0, 0, 0); }

    // Make a sprite of a rectangle of a registered texture (the whole texture for an empty rect).
    static const Sprite* Create(TextureId texture, Rect rect = {}, Vector4 border = {0, 0, 0, 0},
                                float pixelsPerUnit = 100, std::string name = {}, float ringHole = 0);
    // Register an image as a texture and make a sprite of all of it.
    static const Sprite* FromImage(TextureData image, std::string name = {}, Vector4 border = {0, 0, 0, 0});
};

// Pictures drawn in code, packed in one texture. The white shapes take their colour from the image;
// the icons have their own. The texture is registered on first use (call on the engine's thread) and
// drawn then, unless Preload had it drawn on the background workers already.
namespace sprites {
// Start drawing the pictures on the background workers. Any thread.
void Preload();
// White rounded rectangle with a 24-pixel radius, sliced so it stretches to any size.
const Sprite* RoundedRect();
// White disc.
const Sprite* Circle();
// White five-pointed star.
const Sprite* Star();
// White arrow pointing right.
const Sprite* Arrow();
// Gold coin icon.
const Sprite* Coin();
// Red heart icon.
const Sprite* Heart();
}  // namespace sprites

}  // namespace sky
