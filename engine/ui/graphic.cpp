/*
 * Turns rectangles in a UI object's local space into screen-space quads appended to a draw list,
 * and keeps each graphic's link to its rect and its tint fade. An emitter fixes one matrix,
 * multiply color and clip rectangle at construction. Its quads take a short path when the matrix
 * only moves and scales, and otherwise go through the four-corner path. Tint is computed on demand
 * from a start, a target and a start time, so a fade needs no per-frame update.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace sky {
namespace {
double Now() {
    Engine* e = Engine::TryGet();
    return e ? e->time().unscaledTime : 0.0;
}
}  // namespace

// ===== UiEmitter =====

UiEmitter::UiEmitter(UiDrawList& list, const Matrix4& localToWorld, float screenHeight, Color multiply,
                     Vector2 clipMin, Vector2 clipMax)
    : list_(list),
      m_(localToWorld),
      screenHeight_(screenHeight),
      multiply_(multiply),
      clipMin_(clipMin),
      clipMax_(clipMax) {
    pixelScale_ = std::hypot(m_[0][0], m_[0][1]);
    // Rotation, skew or mirroring (a negative scale) fails this test, so such quads keep their
    // true corner order through Poly.
    axisAligned_ = m_[1][0] == 0 && m_[0][1] == 0 && m_[0][0] > 0 && m_[1][1] > 0;
}

Vector2 UiEmitter::ToScreen(Vector2 p) const {
    const float x = m_[0][0] * p.x + m_[1][0] * p.y + m_[3][0];
    const float y = m_[0][1] * p.x + m_[1][1] * p.y + m_[3][1];
    return {x, screenHeight_ - y};
}

Color UiEmitter::Shade(const Color& c) const {
    return {c.r * multiply_.r, c.g * multiply_.g, c.b * multiply_.b, c.a * multiply_.a};
}

// Touching the clip edge counts as outside, and an empty or inverted box is dropped too.
bool UiEmitter::Culled(Vector2 mn, Vector2 mx) const {
    return mx.x <= mn.x || mx.y <= mn.y || mx.x <= clipMin_.x || mn.x >= clipMax_.x || mx.y <= clipMin_.y ||
           mn.y >= clipMax_.y;
}

void UiEmitter::Quad(Vector2 localMin, Vector2 localMax, Vector2 uvTopLeft, Vector2 uvBottomRight,
                     const Color& color, TextureId texture) {
    if (!axisAligned_) {
        Poly({Vector2(localMin.x, localMax.y), localMax, Vector2(localMax.x, localMin.y), localMin},
             {uvTopLeft, Vector2(uvBottomRight.x, uvTopLeft.y), uvBottomRight,
              Vector2(uvTopLeft.x, uvBottomRight.y)},
             color, texture);
        return;
    }
    const Color c = Shade(color);
    if (c.a <= 0) return;
    // Flipping y makes localMax.y the top edge: with height 100, scale 2 and offset 10, local y 5
    // to 20 becomes screen y 80 to 50.
    const Vector2 mn(m_[0][0] * localMin.x + m_[3][0], screenHeight_ - (m_[1][1] * localMax.y + m_[3][1]));
    const Vector2 mx(m_[0][0] * localMax.x + m_[3][0], screenHeight_ - (m_[1][1] * localMin.y + m_[3][1]));
    if (Culled(mn, mx)) return;
    // Every field given: built in place with no zeroing first (glyph runs make many of these).
    list_.quads.push_back(UiQuad{mn, mx, uvTopLeft, uvBottomRight, c, texture, clipMin_, clipMax_, -1});
}

void UiEmitter::Poly(const std::array<Vector2, 4>& local, const std::array<Vector2, 4>& uv,
                     const Color& color, TextureId texture) {
    const Color c = Shade(color);
    if (c.a <= 0) return;
    UiCorners corners;
    Vector2 mn(1e30f), mx(-1e30f);
    for (size_t i = 0; i < 4; ++i) {
        corners.position[i] = ToScreen(local[i]);
        mn = glm::min(mn, corners.position[i]);
        mx = glm::max(mx, corners.position[i]);
    }
    if (Culled(mn, mx)) return;
    corners.uv = uv;
    // The index is the corner list's size before the push below, so it names the entry about to be
    // added; Quad stores -1 instead.
    list_.quads.push_back(UiQuad{mn, mx, uv[0], uv[2], c, texture, clipMin_, clipMax_,
                                 static_cast<int32_t>(list_.corners.size())});
    list_.corners.push_back(corners);
}

// ===== Graphic =====

RectTransform& Graphic::rectTransform() {
    if (!rect_) rect_ = &RectTransform::Of(gameObject());
    return *rect_;
}

void Graphic::Awake() {
    RectTransform& rt = rectTransform();
    if (rt.graphic_ && rt.graphic_ != this) {
        Log("Graphic: ", name(), " already has a Graphic; this one is not drawn");
        return;
    }
    rt.graphic_ = this;
}

void Graphic::OnDestroy() {
    // A rejected second Graphic must not unlink the one that registered first.
    if (rect_ && rect_->graphic_ == this) rect_->graphic_ = nullptr;
}

Color Graphic::tint() const {
    if (fadeDuration_ <= 0) return tintTo_;
    const float t = Clamp01(static_cast<float>((Now() - fadeStart_) / fadeDuration_));
    return Lerp(tintFrom_, tintTo_, t);
}

void Graphic::CrossFadeColor(Color target, float duration) {
    if (target == tintTo_) return;  // already there or on the way
    // Sample the current tint before replacing the target: alpha fading 1 to 0, interrupted
    // halfway, restarts from 0.5 without a jump.
    tintFrom_ = tint();
    tintTo_ = target;
    fadeStart_ = Now();
    fadeDuration_ = std::max(0.f, duration);
}

void Graphic::CrossFadeAlpha(float alpha, float duration) {
    // Takes RGB from the target, not the current tint, so a color fade under way still ends on its
    // color.
    CrossFadeColor({tintTo_.r, tintTo_.g, tintTo_.b, alpha}, duration);
}

}  // namespace sky
