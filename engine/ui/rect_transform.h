#pragma once
// Placement of a UI object inside its parent's rectangle.
//
// Canvas units, y up, like the UI designer's view: anchor (0, 0) is the parent's lower-left corner,
// (1, 1) its upper-right. The anchors mark two points in the parent's rectangle; the object's size is
// their distance plus sizeDelta, and anchoredPosition is the pivot's offset from the anchor point that
// the pivot weights between them. rect() is the object's own rectangle around its pivot.
//
// The engine's Transform stays the placement that everything else reads: the RectTransform keeps the
// object's localPosition (x, y) at the pivot, in the parent's local space, so world positions, scale and
// rotation tweens and hierarchy maths just work. A root canvas places itself so that world space is
// screen pixels with y up. Moving the Transform directly (a tween, SetParent keeping the world
// position) is taken over as a new anchoredPosition. Between UI objects, an object without a
// RectTransform passes its parent's rectangle through and should keep an identity placement.
//
// Pointer positions and ScreenRect() use screen pixels with the origin at the top-left, like Input.
#include <array>

#include "engine/core/object.h"

namespace sky {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask2D;
class Selectable;

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    Rect() = default;
    Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Return true when p lies inside; the low edges are inside, the high edges outside, so two
    // rectangles that touch never both claim a point.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

enum class RectAxis { Horizontal, Vertical };

// Find the point of t's local plane z = 0 under a screen point (top-left origin); false when edge-on.
bool ScreenPointToLocal(const Transform& t, Vector2 screen, Vector2& local);

class RectTransform final : public Component {
public:
    // Return the object's RectTransform, adding one when it has none.
    static RectTransform& Of(GameObject& go);
    // Return the object's RectTransform or nullptr (no dynamic_cast: cheap enough for every frame).
    static RectTransform* Find(const GameObject& go);

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 pivot() const { return pivot_; }
    Vector2 anchoredPosition() const;
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    // Lower-left corner relative to the lower-left anchor, and upper-right relative to upper-right.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Make the size along one axis `size` canvas units, keeping the anchors.
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    // Anchor to the parent's corners with no offsets: the object covers its parent exactly.
    void StretchToParent();

    // Return the object's rectangle in its own local space (around the pivot), canvas units.
    Rect rect() const;
    // Return the corners in world space (screen pixels, y up): lower-left, upper-left, upper-right,
    // lower-right.
    std::array<Vector3, 4> GetWorldCorners();
    // Return the bounding box of the corners in screen pixels, top-left origin.
    Rect ScreenRect();
    // Return the screen point (top-left origin) of the rectangle's centre.
    Vector2 ScreenCenter();
    // Find the local point (canvas units around the pivot) under a screen point (top-left origin);
    // false when the object is turned edge-on to the screen.
    bool ScreenToLocal(Vector2 screen, Vector2& local);
    bool ContainsScreenPoint(Vector2 screen);

    // Bring this object's and its ancestors' Transforms in line with their anchors now.
    void SyncTransform();
    // The UI system's per-frame pass, parents first: place the Transform inside `parentRect`.
    void SyncWithParent(const Rect& parentRect);
    // Return rect() for a parent rectangle already known (the UI system's pass).
    Rect RectIn(const Rect& parentRect) const;
    // Return the nearest RectTransform above this one, or nullptr.
    RectTransform* parentRect() const;

    // The UI components on this object, registered by themselves.
    Graphic* graphic() const { return graphic_; }
    CanvasGroup* canvasGroup() const { return group_; }
    RectMask2D* mask() const { return mask_; }
    Selectable* selectable() const { return selectable_; }
    Canvas* canvas() const { return canvas_; }

private:
    friend class Graphic;
    friend class CanvasGroup;
    friend class RectMask2D;
    friend class Selectable;
    friend class Canvas;

    Rect ParentRect() const;
    Canvas* RootCanvas() const;
    Vector2 AnchorReference(const Rect& parent) const;
    // Take over an outside move of the Transform, measured against the current anchors.
    void Adopt(const Rect& parent);
    void Write(const Rect& parent);

    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0}, sizeDelta_{100, 100};
    Vector2 written_{0, 0};  // the local x, y this component last wrote
    bool hasWritten_ = false;

    Graphic* graphic_ = nullptr;
    CanvasGroup* group_ = nullptr;
    RectMask2D* mask_ = nullptr;
    Selectable* selectable_ = nullptr;
    Canvas* canvas_ = nullptr;
};

}  // namespace sky
