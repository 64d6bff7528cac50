// The UI tweens: anchored positions, canvas-group alpha, image and text colours.
#include <algorithm>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "kit/tween/tween.h"

namespace sky::kit {
namespace {

// A void* may only be cast back to the pointer type it was made from, so each helper must match
// the T that Make was called with.
RectTransform* R(void* p) { return static_cast<RectTransform*>(p); }
Graphic* G(void* p) { return static_cast<Graphic*>(p); }
CanvasGroup* CG(void* p) { return static_cast<CanvasGroup*>(p); }
Vector4 Mix(const Vector4& a, const Vector4& b, float k) { return a * (1.f - k) + b * k; }

// Lambdas without captures convert to plain function pointers, so the pair can be a constant that
// is copied into each tween. Values narrower than four floats leave the rest at 0.
constexpr TweenAccess kAnchored{[](void* r, Vector4& v) {
                                    const Vector2 p = R(r)->anchoredPosition();
                                    v = {p.x, p.y, 0, 0};
                                },
                                [](void* r, const Vector4& a, const Vector4& b, float k) {
                                    const Vector4 p = Mix(a, b, k);
                                    R(r)->SetAnchoredPosition({p.x, p.y});
                                }};

// The anchored position with the local z. The z goes through the Transform first, keeping its x and
// y, so the RectTransform does not take the write for a move of its own.
constexpr TweenAccess kAnchored3D{[](void* r, Vector4& v) {
                                      const Vector2 p = R(r)->anchoredPosition();
                                      v = {p.x, p.y, R(r)->transform().localPosition().z, 0};
                                  },
                                  [](void* r, const Vector4& a, const Vector4& b, float k) {
                                      const Vector4 p = Mix(a, b, k);
                                      Transform& t = R(r)->transform();
                                      const Vector3 local = t.localPosition();
                                      // Skipped when z already matches, which spares the Transform
                                      // a needless write.
                                      if (local.z != p.z) t.SetLocalPosition({local.x, local.y, p.z});
                                      R(r)->SetAnchoredPosition({p.x, p.y});
                                  }};

constexpr TweenAccess kGroupAlpha{[](void* g, Vector4& v) {
                                      v = {CG(g)->alpha, 0, 0, 0};
                                  },
                                  [](void* g, const Vector4& a, const Vector4& b, float k) {
                                      // An overshoot is cut off: from 0 to 1 at k = 1.1 gives 1.1,
                                      // stored as 1.
                                      CG(g)->alpha = std::clamp(a.x * (1.f - k) + b.x * k, 0.f, 1.f);
                                  }};

// Touches only the alpha, so other code may change red, green and blue meanwhile. Beside a colour
// tween on the same graphic both write the alpha, and the one stepped later in the frame wins.
constexpr TweenAccess kGraphicAlpha{[](void* g, Vector4& v) {
                                        v = {G(g)->color.a, 0, 0, 0};
                                    },
                                    [](void* g, const Vector4& a, const Vector4& b, float k) {
                                        G(g)->color.a = std::clamp(a.x * (1.f - k) + b.x * k, 0.f, 1.f);
                                    }};

// Colours may overshoot with back and elastic eases; each channel stays within [0, 1].
constexpr TweenAccess kGraphicColor{[](void* g, Vector4& v) {
                                        const Color c = G(g)->color;
                                        v = {c.r, c.g, c.b, c.a};
                                    },
                                    [](void* g, const Vector4& a, const Vector4& b, float k) {
                                        // Clamped after mixing, so one channel can rest at its
                                        // limit while the others still move.
                                        const Vector4 c =
                                            glm::clamp(Mix(a, b, k), Vector4(0.f), Vector4(1.f));
                                        G(g)->color = Color(c.x, c.y, c.z, c.w);
                                    }};

// T is the type the access functions cast the target back to.
template <class T>
Tween Make(T& c, const TweenAccess& access, TweenValue value, const Vector4& to, float duration) {
    TweenDesc d;
    d.owner = &c;
    // Converted from T*, not from a derived pointer, because the access functions cast the void*
    // straight back to T*. The owner above is a separate Object* that only tracks lifetime.
    d.target = static_cast<void*>(&c);
    d.access = access;
    // SetFrom and SetTo compare their own kind with this one, so it must describe how the access
    // functions use the four floats.
    d.value = value;
    d.to = to;
    d.duration = duration;
    // The tween is already playing when the handle returns, yet its first step comes in a later
    // frame, so chained settings are in place before it moves.
    return Tween(Tweener::Get().Add(std::move(d)));
}

}  // namespace

Tween Tween::AnchoredPosition(RectTransform& rect, const Vector2& to, float duration) {
    return Make(rect, kAnchored, TweenValue::Vector2, {to.x, to.y, 0, 0}, duration);
}
Tween Tween::AnchoredPosition3D(RectTransform& rect, const Vector3& to, float duration) {
    return Make(rect, kAnchored3D, TweenValue::Vector3, {to.x, to.y, to.z, 0}, duration);
}
Tween Tween::Alpha(CanvasGroup& group, float to, float duration) {
    return Make(group, kGroupAlpha, TweenValue::Float, {to, 0, 0, 0}, duration);
}
// Graphic is spelled out because deduction would pick Image, and the stored pointer would then not
// be the Graphic* that G expects. The Text overload and the colour tweens need the same.
Tween Tween::Alpha(Image& image, float to, float duration) {
    return Make<Graphic>(image, kGraphicAlpha, TweenValue::Float, {to, 0, 0, 0}, duration);
}
Tween Tween::Alpha(Text& text, float to, float duration) {
    return Make<Graphic>(text, kGraphicAlpha, TweenValue::Float, {to, 0, 0, 0}, duration);
}
// All four channels are driven, so the alpha of `to` counts as well.
Tween Tween::ImageColor(Image& image, const sky::Color& to, float duration) {
    return Make<Graphic>(image, kGraphicColor, TweenValue::Color, {to.r, to.g, to.b, to.a}, duration);
}
Tween Tween::TextColor(Text& text, const sky::Color& to, float duration) {
    return Make<Graphic>(text, kGraphicColor, TweenValue::Color, {to.r, to.g, to.b, to.a}, duration);
}

}  // namespace sky::kit
