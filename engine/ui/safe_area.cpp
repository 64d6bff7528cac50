/*
 * Converts the screen's safe area into anchors on enable and in each LateUpdate.
 */
#include "engine/ui/safe_area.h"

#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"

namespace sky {

void SafeArea::Awake() { rect_ = &RectTransform::Of(gameObject()); }

void SafeArea::OnEnable() { Apply(); }

void SafeArea::LateUpdate() { Apply(); }

void SafeArea::Apply() {
    RectTransform* rt = rect_.Get();
    if (!rt) return;
    const PixelRect a = Screen::safeArea();
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    // Anchors count from the lower left; the safe area from the top left.
    const Vector2 min(static_cast<float>(a.x) / w, 1.f - static_cast<float>(a.y + a.height) / h);
    // On a 2000 pixel high screen, a safe area at y 100 with height 1800 gives y anchors 0.05 and
    // 0.95.
    const Vector2 max(static_cast<float>(a.x + a.width) / w, 1.f - static_cast<float>(a.y) / h);
    if (rt->anchorMin() != min || rt->anchorMax() != max) rt->SetAnchors(min, max);
    // The offsets include outside moves of the Transform, so those are undone here too.
    if (rt->offsetMin() != Vector2(0) || rt->offsetMax() != Vector2(0)) {
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
    }
}

}  // namespace sky
