#pragma once
// A coloured rectangle or sprite.
//
// Simple stretches the sprite over the rect; Sliced keeps the sprite's border at its native size and
// stretches the middle (borders shrink together when the rect is too small for them); Filled draws
// the part `fillAmount` (0..1) of the picture: Horizontal from the left (fillOrigin 0) or right (1),
// Vertical from the bottom (0) or top (1), Radial360 sweeping clockwise (or not) from the bottom (0),
// right (1), top (2) or left (3) edge. Without a sprite the image is a flat colour.
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace sky {

enum class ImageType : uint8_t { Simple, Sliced, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial360 };

// Fill origins by method.
namespace fill_origin {
inline constexpr int Left = 0, Right = 1;                                               // Horizontal
inline constexpr int Bottom = 0, Top = 1;                                               // Vertical
inline constexpr int RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3;  // Radial360
}  // namespace fill_origin

class Image : public Graphic {
public:
    const Sprite* sprite = nullptr;
    // Drawn instead of `sprite` while set (button sprite swaps, temporary pictures).
    const Sprite* overrideSprite = nullptr;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;  // clamped to [0, 1] when drawn
    bool fillClockwise = true;
    bool fillCenter = true;  // Sliced: draw the middle
    // Simple and Filled: shrink to the sprite's aspect ratio inside the rect, around the pivot.
    bool preserveAspect = false;
    // Sliced: scale of the border (2 draws it half as thick).
    float pixelsPerUnitMultiplier = 1;

    // Return the sprite that is drawn.
    const Sprite* activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
    // Size the rect to the sprite's native size (anchors collapse to anchorMin).
    void SetNativeSize();

    void Emit(UiEmitter& out, const Rect& rect) override;

private:
    Rect AspectRect(const Rect& r, const Sprite& s);
    void EmitSliced(UiEmitter& out, const Rect& r, const Sprite& s, Color c) const;
    void EmitFilled(UiEmitter& out, const Rect& r, Vector2 uv0, Vector2 uv1, TextureId tex, Color c) const;
    static void EmitRing(UiEmitter& out, const Rect& r, const Sprite& s, Color c);
    void EmitRadial(UiEmitter& out, const Rect& r, Vector2 uv0, Vector2 uv1, TextureId tex, Color c,
                    float fill) const;
};

}  // namespace sky
