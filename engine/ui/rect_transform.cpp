/*
 * Computes UI rectangles from anchors, pivot and sizeDelta, and keeps each Transform's local x and
 * y at the matching pivot position. Sizes are worked out on demand by walking up the parents, not
 * cached. Most setters run in a fixed order: Adopt takes over an outside move, the field changes,
 * then Write places the Transform and records what it wrote. Root canvases bypass this and are
 * placed by ApplyScreen. World and screen queries call SyncTransform first, so that they don't
 * read a stale placement.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"

namespace sky {

RectTransform& RectTransform::Of(GameObject& go) {
    if (RectTransform* rt = Find(go)) return *rt;
    return *go.AddComponent<RectTransform>();
}

RectTransform* RectTransform::Find(const GameObject& go) {
    // The class is final, so comparing type_info is exact and far cheaper than dynamic_cast.
    for (const auto& c : go.components())
        if (typeid(*c) == typeid(RectTransform)) return static_cast<RectTransform*>(c.get());
    return nullptr;
}

RectTransform* RectTransform::parentRect() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (RectTransform* rt = Find(t->gameObject())) return rt;
    return nullptr;
}

// Without a parent this is an empty rect at the origin, so anchors add nothing and the size is
// just sizeDelta.
Rect RectTransform::ParentRect() const {
    const RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

// Returns nullptr for a nested canvas too, so that one is laid out like an ordinary rect.
Canvas* RectTransform::RootCanvas() const {
    Canvas* c = canvas_;
    if (!c) {
        // A canvas built inside a BuildScope has not woken (and registered) yet; look it up so the
        // children being built place right. Only top-level rects get here.
        if (parentRect()) return nullptr;
        c = gameObject().GetComponent<Canvas>();
        if (!c) return nullptr;
    }
    return c->isRootCanvas() ? c : nullptr;
}

// Recurses to the top on each call. In an 800 wide parent, anchors 0 to 1 with sizeDelta -20 give
// 780, and pivot 0.5 puts it at -390 to 390. A root canvas ignores these fields and is centred on
// its origin.
Rect RectTransform::rect() const {
    const RectTransform* p = parentRect();
    if (!p) {
        if (const Canvas* c = RootCanvas()) {
            const Vector2 s = c->size();
            return Rect(-s * 0.5f, s);
        }
    }
    const Rect pr = p ? p->rect() : Rect{};
    const Vector2 size = (anchorMax_ - anchorMin_) * pr.size() + sizeDelta_;
    return Rect(-pivot_ * size, size);
}

// Must stay in step with rect(): the same formula, without the walk up the parents.
Rect RectTransform::RectIn(const Rect& parentRect) const {
    if (canvas_ && canvas_->isRootCanvas()) {
        const Vector2 s = canvas_->size();
        return Rect(-s * 0.5f, s);
    }
    const Vector2 size = (anchorMax_ - anchorMin_) * parentRect.size() + sizeDelta_;
    return Rect(-pivot_ * size, size);
}

Vector2 RectTransform::AnchorReference(const Rect& parent) const {
    const Vector2 lo = parent.min() + anchorMin_ * parent.size();
    const Vector2 hi = parent.min() + anchorMax_ * parent.size();
    return lo + (hi - lo) * pivot_;
}

Vector2 RectTransform::anchoredPosition() const {
    // Until the first Write there is nothing to compare the Transform with, so the stored value
    // counts.
    if (!hasWritten_) return anchoredPosition_;
    const Vector3 lp = transform().localPosition();
    if (lp.x == written_.x && lp.y == written_.y) return anchoredPosition_;
    return Vector2(lp) - AnchorReference(ParentRect());  // moved from outside since the last sync
}

// Has to run before anchors or pivot change, since the moved position is measured against the
// values it was made under. Otherwise the following Write would discard the outside move.
void RectTransform::Adopt(const Rect& parent) {
    if (!hasWritten_) return;
    const Vector3 lp = transform().localPosition();
    if (lp.x != written_.x || lp.y != written_.y) anchoredPosition_ = Vector2(lp) - AnchorReference(parent);
}

void RectTransform::Write(const Rect& parent) {
    if (Canvas* c = RootCanvas()) {
        c->ApplyScreen();
        return;
    }
    const Vector2 want = AnchorReference(parent) + anchoredPosition_;
    // Local z is not part of the layout and is carried through unchanged.
    const Vector3 lp = transform().localPosition();
    // Writing only on change keeps the Transform's change count (and everything cached on it) still.
    if (lp.x != want.x || lp.y != want.y) transform().SetLocalPosition(Vector3(want, lp.z));
    // Recorded even when the Transform already matched, as later outside moves are detected by
    // comparing with it.
    written_ = want;
    hasWritten_ = true;
}

void RectTransform::SyncWithParent(const Rect& parentRect) {
    Adopt(parentRect);
    Write(parentRect);
}

// Works from the top down, because a world position is right only once the ancestors are placed.
void RectTransform::SyncTransform() {
    RectTransform* p = parentRect();
    if (Canvas* c = p ? nullptr : RootCanvas()) {
        c->ApplyScreen();
        return;
    }
    if (p) p->SyncTransform();
    SyncWithParent(p ? p->rect() : Rect{});
}

// anchoredPosition is kept, so the object can move and resize. In an 800 wide parent with pivot
// 0.5, lowering anchorMin.x from 0.5 to 0 while anchorMax.x stays 0.5 adds 400 to the width and
// shifts the pivot by -200.
void RectTransform::SetAnchorMin(Vector2 v) {
    const Rect p = ParentRect();
    Adopt(p);
    anchorMin_ = v;
    Write(p);
}

void RectTransform::SetAnchorMax(Vector2 v) {
    const Rect p = ParentRect();
    Adopt(p);
    anchorMax_ = v;
    Write(p);
}

// Changes both anchors under one Adopt and one Write, so no half-changed layout reaches the
// Transform.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    const Rect p = ParentRect();
    Adopt(p);
    anchorMin_ = min;
    anchorMax_ = max;
    Write(p);
}

// The pivot point stays put when the anchors coincide, so the rectangle shifts around it: a 100
// wide object going from pivot 0.5 to 0 moves 50 to the right.
void RectTransform::SetPivot(Vector2 v) {
    const Rect p = ParentRect();
    Adopt(p);
    pivot_ = v;
    Write(p);
}

// Needs no Adopt, since the new value replaces any outside move.
void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    Write(ParentRect());
}

void RectTransform::SetSizeDelta(Vector2 v) {
    const Rect p = ParentRect();
    Adopt(p);
    sizeDelta_ = v;
    Write(p);
}

// The anchor span cancels out of the corner's distance to its anchor, leaving only the position
// and the pivot's share of sizeDelta.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta_ * (Vector2(1, 1) - pivot_);
}

// Moves one corner and holds the other. With pivot 0.5, sizeDelta 100 and position 0, setting -70
// gives d = -20, sizeDelta 120 and position -10; offsetMax stays 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Rect p = ParentRect();
    Adopt(p);
    const Vector2 d = v - (anchoredPosition_ - sizeDelta_ * pivot_);
    sizeDelta_ -= d;
    anchoredPosition_ += d * (Vector2(1, 1) - pivot_);
    Write(p);
}

// The mirror case: growth goes to the upper right, so the position moves by the pivot's share of
// d.
void RectTransform::SetOffsetMax(Vector2 v) {
    const Rect p = ParentRect();
    Adopt(p);
    const Vector2 d = v - (anchoredPosition_ + sizeDelta_ * (Vector2(1, 1) - pivot_));
    sizeDelta_ += d;
    anchoredPosition_ += d * pivot_;
    Write(p);
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    const Rect p = ParentRect();
    Adopt(p);
    const int i = axis == RectAxis::Horizontal ? 0 : 1;
    // Subtracts what the anchors already supply: 300 wide with anchors 0 to 1 in an 800 parent
    // needs sizeDelta -500.
    sizeDelta_[i] = size - (anchorMax_[i] - anchorMin_[i]) * p.size()[i];
    Write(p);
}

// Skips Adopt because the position is reset anyway.
void RectTransform::StretchToParent() {
    const Rect p = ParentRect();
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    anchoredPosition_ = {0, 0};
    Write(p);
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() {
    SyncTransform();
    const Rect r = rect();
    const Transform& t = transform();
    return {t.TransformPoint({r.xMin(), r.yMin(), 0}), t.TransformPoint({r.xMin(), r.yMax(), 0}),
            t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.xMax(), r.yMin(), 0})};
}

Rect RectTransform::ScreenRect() {
    const auto c = GetWorldCorners();
    const float h = static_cast<float>(Screen::height());
    // Starts from a real corner, not zero, so the box holds just the four corners, also when
    // rotated.
    Vector2 lo(c[0].x, h - c[0].y), hi = lo;
    for (const Vector3& p : c) {
        const Vector2 s(p.x, h - p.y);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return Rect(lo, hi - lo);
}

Vector2 RectTransform::ScreenCenter() {
    SyncTransform();
    // The centre differs from the Transform's position unless the pivot is 0.5.
    const Vector3 w = transform().TransformPoint(Vector3(rect().center(), 0));
    return {w.x, static_cast<float>(Screen::height()) - w.y};
}

bool ScreenPointToLocal(const Transform& t, Vector2 screen, Vector2& local) {
    // Cast along the screen's depth onto the object's plane, so objects turned about x or y still
    // map right (and edge-on ones are missed rather than divided by zero).
    const Matrix4 inv = t.worldToLocalMatrix();
    // w = 1 makes this a point, which takes the translation; w = 0 below makes a direction, which
    // doesn't.
    const Vector3 o(inv * Vector4(screen.x, static_cast<float>(Screen::height()) - screen.y, 0, 1));
    const Vector3 d(inv * Vector4(0, 0, 1, 0));
    // The ray runs parallel to the plane, so it hits only if it already lies in it.
    if (std::abs(d.z) < 1e-6f) {
        if (std::abs(o.z) > 1e-4f) return false;
        local = Vector2(o);
        return true;
    }
    // Solves o.z + k * d.z = 0: o.z = 3 and d.z = -0.5 give k = 6.
    const float k = -o.z / d.z;
    local = Vector2(o + d * k);
    return true;
}

bool RectTransform::ScreenToLocal(Vector2 screen, Vector2& local) {
    SyncTransform();
    return ScreenPointToLocal(transform(), screen, local);
}

bool RectTransform::ContainsScreenPoint(Vector2 screen) {
    Vector2 local;
    return ScreenToLocal(screen, local) && rect().Contains(local);
}

}  // namespace sky
