#pragma once
// Base of everything a canvas draws (Image, Text), and the helper that turns a graphic's local
// geometry into screen quads of the UI draw list.
#include <array>

#include "engine/core/object.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/rect_transform.h"

namespace sky {

// Writes quads for one graphic: positions in the graphic's local space (canvas units, y up, around
// the pivot) go through its world matrix to screen pixels with a top-left origin. Colours are
// multiplied by `multiply` (tint and group alpha). Quads wholly outside the clip are dropped.
class UiEmitter {
public:
    UiEmitter(UiDrawList& list, const Matrix4& localToWorld, float screenHeight, Color multiply,
              Vector2 clipMin, Vector2 clipMax);

    // Add the box localMin..localMax; uvTopLeft goes with its upper-left corner (textures run top down).
    void Quad(Vector2 localMin, Vector2 localMax, Vector2 uvTopLeft, Vector2 uvBottomRight,
              const Color& color, TextureId texture);
    // Add a free quad: corners in local space ordered upper-left, upper-right, lower-right, lower-left
    // (or a triangle repeating its last corner).
    void Poly(const std::array<Vector2, 4>& local, const std::array<Vector2, 4>& uv, const Color& color,
              TextureId texture);
    // Return screen pixels per local unit along x (chooses the font atlas size).
    float pixelScale() const { return pixelScale_; }
    size_t quadCount() const { return list_.quads.size(); }

private:
    Vector2 ToScreen(Vector2 local) const;
    Color Shade(const Color& c) const;
    bool Culled(Vector2 mn, Vector2 mx) const;

    UiDrawList& list_;
    Matrix4 m_;
    float screenHeight_;
    Color multiply_;
    Vector2 clipMin_, clipMax_;
    float pixelScale_ = 1;
    bool axisAligned_ = true;  // positive scale, no rotation: the fast path
};

class Graphic : public Component {
public:
    Color color = Color::White();
    // Whether the pointer can hit this graphic (and so the controls on it and above it).
    bool raycastTarget = true;

    // Return the object's RectTransform, adding one when it has none.
    RectTransform& rectTransform();

    // Fade the tint (multiplied into `color`) to `target` over `duration` seconds of real time.
    void CrossFadeColor(Color target, float duration);
    // Fade the tint's alpha, keeping its colour.
    void CrossFadeAlpha(float alpha, float duration);
    // Return the tint now.
    Color tint() const;

    // Append this graphic's quads; rect is rectTransform().rect().
    virtual void Emit(UiEmitter& out, const Rect& rect) = 0;
    // Return true when a local point inside the rectangle counts as a hit (the whole rect by default).
    virtual bool HitTest(Vector2 /*local*/) const { return true; }

    void Awake() override;
    void OnDestroy() override;

private:
    Ref<RectTransform> rect_;
    Color tintFrom_ = Color::White(), tintTo_ = Color::White();
    double fadeStart_ = 0;
    float fadeDuration_ = 0;
};

}  // namespace sky
