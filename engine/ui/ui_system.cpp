#include "engine/ui/ui_system.h"

#include <algorithm>

#include "engine/input/input_system.h"
#include "engine/render/screen.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace sky {
namespace {

// One pass over a canvas tree: lays out, and optionally draws, collects hit targets and controls.
struct Walk {
    UiDrawList* list = nullptr;
    std::vector<RaycastTarget>* targets = nullptr;
    std::vector<Selectable*>* selectables = nullptr;
    float screenHeight = 0;
};

struct Inherited {
    float alpha = 1;
    bool blocks = true;
    Vector2 clipMin{-1e9f, -1e9f}, clipMax{1e9f, 1e9f};
};

void ClipTo(const Transform& t, const Rect& r, float screenHeight, Inherited& in) {
    const Matrix4& m = t.localToWorldMatrix();
    Vector2 lo(1e30f), hi(-1e30f);
    for (Vector2 c : {r.min(), r.max(), Vector2(r.xMin(), r.yMax()), Vector2(r.xMax(), r.yMin())}) {
        const Vector4 w = m * Vector4(c, 0, 1);
        const Vector2 s(w.x, screenHeight - w.y);
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    in.clipMin = glm::max(in.clipMin, lo);
    in.clipMax = glm::min(in.clipMax, hi);
}

void Visit(Transform& t, const Rect& parentRect, Inherited in, Walk& w) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy()) return;
    Rect rect = parentRect;
    if (RectTransform* rt = RectTransform::Find(go)) {
        rt->SyncWithParent(parentRect);
        rect = rt->RectIn(parentRect);
        if (const CanvasGroup* g = rt->canvasGroup(); g && g->enabled()) {
            in.alpha = (g->ignoreParentGroups ? 1.f : in.alpha) * Clamp01(g->alpha);
            in.blocks = (g->ignoreParentGroups || in.blocks) && g->blocksRaycasts;
        }
        if (const RectMask2D* m = rt->mask(); m && m->enabled()) ClipTo(t, rect, w.screenHeight, in);
        if (Selectable* s = rt->selectable(); s && s->isActiveAndEnabled()) {
            if (w.selectables) w.selectables->push_back(s);
            if (w.list) s->RefreshVisual();
        }
        if (Graphic* g = rt->graphic(); g && g->enabled()) {
            if (w.list && in.alpha > 0) {
                const Color tint = g->tint();
                UiEmitter out(*w.list, t.localToWorldMatrix(), w.screenHeight,
                              {tint.r, tint.g, tint.b, tint.a * in.alpha}, in.clipMin, in.clipMax);
                g->Emit(out, rect);
            }
            if (w.targets && g->raycastTarget && in.blocks)
                w.targets->push_back({g, rect, in.clipMin, in.clipMax});
        }
    }
    // Nothing in the walk calls game code, so the child list stays as it is while we go through it.
    for (Transform* c : t.children()) Visit(*c, rect, in, w);
}

}  // namespace

UiSystem::UiSystem() {
    // Input must sample the frame before the UI routes it: systems run in the order they were made.
    Engine::Get().GetSystem<InputSystem>();
}

void UiSystem::Register(Canvas* c) {
    if (std::none_of(canvases_.begin(), canvases_.end(), [c](const Ref<Canvas>& r) { return r.Get() == c; }))
        canvases_.emplace_back(c);
}

void UiSystem::Unregister(Canvas* c) {
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.Get() == c; });
}

std::vector<Canvas*> UiSystem::SortedRoots() const {
    std::vector<Canvas*> roots;
    for (const auto& r : canvases_)
        if (Canvas* c = r.Get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) roots.push_back(c);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

std::vector<RaycastTarget> UiSystem::CollectTargets() {
    std::vector<RaycastTarget> targets;
    Walk w;
    w.targets = &targets;
    w.screenHeight = static_cast<float>(Screen::height());
    for (Canvas* c : SortedRoots()) Visit(c->transform(), Rect{}, Inherited{}, w);
    return targets;
}

void UiSystem::BeginFrame() {
    std::vector<RaycastTarget> targets;
    std::vector<Selectable*> selectables;
    Walk w;
    w.targets = &targets;
    w.selectables = &selectables;
    w.screenHeight = static_cast<float>(Screen::height());
    for (Canvas* c : SortedRoots()) Visit(c->transform(), Rect{}, Inherited{}, w);
    // Controls that a group locked since last frame let go of their pointers before new input arrives.
    for (Selectable* s : selectables) s->CheckUsable();
    events_.Process(std::move(targets));
}

void UiSystem::EndFrame() { BuildDrawList(); }

void UiSystem::BuildDrawList() {
    UiDrawList& list = UiDrawList::Frame();
    list.Clear();
    std::vector<RaycastTarget> targets;
    Walk w;
    w.list = &list;
    w.targets = &targets;
    w.screenHeight = static_cast<float>(Screen::height());
    for (Canvas* c : SortedRoots()) Visit(c->transform(), Rect{}, Inherited{}, w);
    // Pointer queries between frames see what was drawn.
    events_.SetTargets(std::move(targets));
}

void UiSystem::BeforeSceneUnload() {
    // Let go while every listener's object still exists, and forget the hit list: the scene's
    // graphics are deleted right after this.
    events_.ReleaseAll();
    events_.SetTargets({});
}

}  // namespace sky
