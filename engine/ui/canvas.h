#pragma once
// A screen overlay that UI objects live under.
//
// The canvas fills the window. With ScaleWithScreenSize (the default) one canvas unit is one pixel of
// the 1280x720 reference screen, and the scale follows the window the way a phone game's does: the
// logarithmic blend of the width and height ratios weighted by matchWidthOrHeight (0 width, 1 height).
// A 1920x1080 window gives 1.5; a 2400x1080 phone gives about 1.68 and a canvas of about 1431x644.
//
// Canvases are drawn in ascending sortingOrder (ties in the order they were enabled) over the 3D view;
// the pointer hits the top-most. Only root canvases draw; a Canvas under another canvas is a plain
// container. A root canvas should be a scene root (or under an identity placement).
#include "engine/core/object.h"

namespace sky {

class RectTransform;

enum class CanvasScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };

class Canvas final : public Component {
public:
    int sortingOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    float constantScaleFactor = 1;  // screen pixels per canvas unit in ConstantPixelSize mode

    // Return the screen pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    // Return the canvas size in canvas units.
    Vector2 size() const;
    // Return true when no Canvas sits above this one.
    bool isRootCanvas() const;
    RectTransform& rectTransform();

    // Place the canvas object on the screen (the UI system does this every frame).
    void ApplyScreen();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Ref<RectTransform> rect_;
};

}  // namespace sky
