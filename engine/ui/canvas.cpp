/*
 * Sizes and places canvases on the screen and ties canvases, groups and masks to the RectTransform
 * of their object. Awake makes each link and OnDestroy takes it back; between them an enabled
 * canvas is registered with UiSystem. Other code reaches a group through its RectTransform, as the
 * walk up the parents in GroupsAllowInteraction does.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace sky {

// ===== Canvas =====

float Canvas::scaleFactor() const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) return std::max(1e-4f, constantScaleFactor);
    const float rw = std::max(1.f, referenceResolution.x), rh = std::max(1.f, referenceResolution.y);
    // Blend in log space: half-way between twice as wide and equally high is sqrt(2), not 1.5.
    const float lw = std::log2(static_cast<float>(Screen::width()) / rw);
    const float lh = std::log2(static_cast<float>(Screen::height()) / rh);
    // A 2560x720 window on the 1280x720 reference has logs 1 and 0; a weight of 0.25 blends them
    // to 0.75, a scale of about 1.68.
    return std::exp2(lw + (lh - lw) * Clamp01(matchWidthOrHeight));
}

Vector2 Canvas::size() const {
    return Vector2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())) / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

RectTransform& Canvas::rectTransform() {
    // Resolved on first use, so a caller that comes before Awake still gets a linked rect.
    if (!rect_) {
        rect_ = &RectTransform::Of(gameObject());
        rect_->canvas_ = this;
    }
    return *rect_;
}

void Canvas::ApplyScreen() {
    const float s = scaleFactor();
    const Vector3 centre(static_cast<float>(Screen::width()) * 0.5f,
                         static_cast<float>(Screen::height()) * 0.5f, 0);
    Transform& t = transform();
    // Write only what changed, so the Transform stays clean from frame to frame.
    if (!t.parent()) {
        if (t.localPosition() != centre) t.SetLocalPosition(centre);
        if (t.localRotation() != kIdentity) t.SetLocalRotation(kIdentity);
        if (t.localScale() != Vector3(s, s, 1)) t.SetLocalScale({s, s, 1});
        return;
    }
    // World values worked out through a parent carry rounding error, so these compare with a
    // tolerance where the branch above compares exactly.
    if (Distance(t.position(), centre) > 1e-4f) t.SetPosition(centre);
    if (Angle(t.rotation(), kIdentity) > 1e-3f) t.SetRotation(kIdentity);
    const Vector3 above = t.parent()->lossyScale();
    // Dividing by the parent's scale cancels it: a factor of 1.5 under a parent scaled by 3 needs
    // a local scale of 0.5.
    const Vector3 want(s / above.x, s / above.y, 1 / above.z);
    if (t.localScale() != want) t.SetLocalScale(want);
}

void Canvas::Awake() { rectTransform(); }

void Canvas::OnEnable() {
    Engine::Get().GetSystem<UiSystem>().Register(this);
    // Places the canvas at once, without waiting for the next per-frame call.
    ApplyScreen();
}

void Canvas::OnDisable() {
    if (auto* ui = Engine::Get().FindSystem<UiSystem>()) ui->Unregister(this);
}

void Canvas::OnDestroy() {
    if (rect_ && rect_->canvas_ == this) rect_->canvas_ = nullptr;
}

// ===== CanvasGroup, RectMask2D =====

void CanvasGroup::Awake() {
    rect_ = &RectTransform::Of(gameObject());
    if (rect_->group_)
        Log("CanvasGroup: ", name(), " already has one; this one is ignored");
    else
        rect_->group_ = this;
}

void CanvasGroup::OnDestroy() {
    // A second group on the same object never took the slot, so destroying it must not unlink the
    // first.
    if (rect_ && rect_->group_ == this) rect_->group_ = nullptr;
}

void RectMask2D::Awake() {
    rect_ = &RectTransform::Of(gameObject());
    if (!rect_->mask_) rect_->mask_ = this;
}

void RectMask2D::OnDestroy() {
    if (rect_ && rect_->mask_ == this) rect_->mask_ = nullptr;
}

bool GroupsAllowInteraction(const GameObject& go) {
    for (const Transform* t = &go.transform(); t; t = t->parent()) {
        const RectTransform* rt = RectTransform::Find(t->gameObject());
        const CanvasGroup* g = rt ? rt->canvasGroup() : nullptr;
        if (!g || !g->enabled()) continue;
        // Tested before ignoreParentGroups, so a group that sets both still locks its own subtree;
        // ignoring parents only stops the walk from reaching groups further up.
        if (!g->interactable) return false;
        if (g->ignoreParentGroups) return true;
    }
    return true;
}

}  // namespace sky
