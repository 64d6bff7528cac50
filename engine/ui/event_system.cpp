/*
 * Turns touches or the mouse into pointer events on UI objects. Each frame Process takes the new
 * raycast targets, makes one sample per pointer and runs Step, which finds the top hit, updates
 * hover, then presses or drags, and finally releases. A Pointer record carries the press, drag and
 * hover state from one frame to the next, and handlers receive its event data. Send delivers an
 * event to the active handlers on one object, while FindHandler picks that object by walking up
 * from the hit.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_system.h"

namespace sky {
namespace {

// Return the first object from `go` up whose active components handle H.
template <class H>
GameObject* FindHandler(GameObject* go) {
    // Starts at `go` itself, so the nearest handler wins; a null `go` gives null.
    for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent()) {
        GameObject& g = t->gameObject();
        for (const auto& c : g.components())
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return &g;
    }
    return nullptr;
}

// Call every active handler of H on `go`.
template <class H, class F>
void Send(GameObject* go, F&& call) {
    if (!go) return;
    // Index loop: a handler may add components to its object.
    for (size_t i = 0; i < go->components().size(); ++i) {
        // Fetched afresh by index each turn, since an added component can reallocate the list and
        // invalidate iterators.
        Component* c = go->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        if (H* h = dynamic_cast<H*>(c)) call(*h);
    }
}

bool Hits(const RaycastTarget& t, Vector2 screen) {
    // The far edges are excluded, so a point on the border shared by two adjoining clip areas lies
    // in only one of them.
    if (screen.x < t.clipMin.x || screen.x >= t.clipMax.x || screen.y < t.clipMin.y ||
        screen.y >= t.clipMax.y)
        return false;
    const Graphic* g = t.graphic;
    if (!g->raycastTarget || !g->isActiveAndEnabled()) return false;
    Vector2 local;
    // The order matters: `local` is filled in by the first call and read by the two tests after
    // it.
    return ScreenPointToLocal(g->transform(), screen, local) && t.rect.Contains(local) && g->HitTest(local);
}

float RealNow() {
    Engine* e = Engine::TryGet();
    return e ? static_cast<float>(e->time().realtime) : 0.f;
}

}  // namespace

EventSystem& EventSystem::current() { return Engine::Get().GetSystem<UiSystem>().events(); }

GameObject* EventSystem::RaycastTop(Vector2 screen) const {
    // Later targets lie on top, so the search runs from the back. The decrement inside the test
    // keeps the unsigned index from wrapping, even for an empty list.
    for (size_t i = targets_.size(); i-- > 0;)
        if (Hits(targets_[i], screen)) return &targets_[i].graphic->gameObject();
    return nullptr;
}

std::vector<GameObject*> EventSystem::RaycastAll(Vector2 screen) const {
    std::vector<GameObject*> out;
    for (size_t i = targets_.size(); i-- > 0;)
        if (Hits(targets_[i], screen)) out.push_back(&targets_[i].graphic->gameObject());
    return out;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // A negative id matches any pointer.
    return std::any_of(pointers_.begin(), pointers_.end(), [pointerId](const Pointer& p) {
        return (pointerId < 0 || p.data.pointerId == pointerId) && p.data.pointerEnter;
    });
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
    for (const Pointer& p : pointers_)
        if (p.data.pointerId == pointerId) return &p.data;
    return nullptr;
}

void EventSystem::SetTargets(std::vector<RaycastTarget> targets) { targets_ = std::move(targets); }

EventSystem::Pointer& EventSystem::PointerFor(int id) {
    for (Pointer& p : pointers_)
        if (p.data.pointerId == id) return p;
    pointers_.emplace_back();
    pointers_.back().data.pointerId = id;
    return pointers_.back();
}

void EventSystem::Process(std::vector<RaycastTarget> targets) {
    targets_ = std::move(targets);
    std::vector<Sample> samples;
    const bool touch = Input::touchSupported();
    if (touch) {
        for (const Touch& t : Input::touches())
            samples.push_back({t.fingerId, t.position, t.deltaPosition, t.phase == TouchPhase::Began,
                               t.phase == TouchPhase::Ended, t.phase == TouchPhase::Canceled, true});
    } else {
        // The mouse is pointer 0: it hovers, and its primary button presses.
        samples.push_back({0, Input::mousePosition(), Input::mouseDelta(), Input::GetMouseButtonDown(0),
                           Input::GetMouseButtonUp(0), false, false});
    }
    // Step sets the flag again for each pointer that has a sample; those still unset afterwards
    // have vanished.
    for (Pointer& p : pointers_) p.seen = false;
    for (const Sample& s : samples) Step(PointerFor(s.id), s);
    // A finger that vanished without an end (focus loss, input reset) lets go without a click.
    for (Pointer& p : pointers_) {
        if (p.seen) continue;
        Release(p, nullptr, false);
        Hover(p, nullptr);
    }
    // Erased only after the loops, so records are not removed while they are being walked.
    std::erase_if(pointers_, [](const Pointer& p) { return !p.seen || p.gone; });
}

void EventSystem::Step(Pointer& p, const Sample& s) {
    PointerEventData& d = p.data;
    p.seen = true;
    d.position = s.position;
    d.delta = s.delta;
    GameObject* hit = RaycastTop(s.position);
    // Hover goes first, so an object gets its enter event before the press.
    Hover(p, hit);
    if (s.began)
        Press(p, hit);
    else if (p.pressed && s.delta != Vector2(0, 0))
        Drag(p);
    // Not an else of the press above: a press and release within one frame goes through both and
    // can still click.
    if (s.ended || s.canceled) {
        Release(p, hit, s.ended);
        if (s.touch) {
            // A lifted finger hovers over nothing, so it leaves its objects here, after the click
            // has been sent.
            Hover(p, nullptr);
            p.gone = true;
        }
    }
}

void EventSystem::Press(Pointer& p, GameObject* hit) {
    PointerEventData& d = p.data;
    d.pressPosition = d.position;
    d.eligibleForClick = true;
    d.useDragThreshold = true;
    d.dragging = false;
    d.rawPointerPress = hit;
    GameObject* press = FindHandler<IPointerDownHandler>(hit);
    const bool handlesDown = press != nullptr;
    // Without a press handler the click handler becomes the press target, so an object that only
    // handles clicks still works; handlesDown then keeps the down event from being sent.
    if (!press) press = FindHandler<IPointerClickHandler>(hit);
    const float now = RealNow();
    // Counts presses on the same target, each less than doubleClickTime after the one before: 1,
    // 2, 3. Another target or a longer pause starts again at 1.
    d.clickCount =
        press && press == p.lastPress.Get() && now - d.clickTime < doubleClickTime ? d.clickCount + 1 : 1;
    d.clickTime = now;
    d.pointerPress = press;
    if (handlesDown) Send<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    p.lastPress = press;
    p.pressed = true;
    // Looked up apart from the press target, so a button can take the press while a list above it
    // in the hierarchy takes the drag.
    GameObject* drag = FindHandler<IDragHandler>(hit);
    d.pointerDrag = drag;
    if (drag)
        Send<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::Drag(Pointer& p) {
    PointerEventData& d = p.data;
    GameObject* drag = d.pointerDrag.Get();
    if (!drag) return;
    if (!d.dragging) {
        // Measured from the press position, not per frame: with a threshold of 10, steps of 4 in a
        // straight line reach 4, 8 and 12, and the third starts the drag.
        if (d.useDragThreshold && glm::distance(d.position, d.pressPosition) < dragThreshold) return;
        Send<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
    }
    // Dragging something else than what was pressed (a list under a button) cancels the press.
    if (GameObject* press = d.pointerPress.Get(); press && press != drag) {
        Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        // With the press target cleared as well, Release sends neither a second up event nor a
        // click.
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    Send<IDragHandler>(drag, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::Release(Pointer& p, GameObject* hit, bool click) {
    PointerEventData& d = p.data;
    // Makes a repeated call harmless: without a press under way no handler is called.
    if (!p.pressed) return;
    p.pressed = false;
    GameObject* press = d.pointerPress.Get();
    if (press) Send<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    // The click goes to the press target only if the pointer let go over it (or a child of it).
    if (click && press && d.eligibleForClick && FindHandler<IPointerClickHandler>(hit) == press)
        Send<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    // Sent only when a drag really began, so a press that stayed under the threshold gets no end
    // event.
    if (GameObject* drag = d.pointerDrag.Get(); drag && d.dragging)
        Send<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    // Cleared after the handlers above, which still see the press and drag in the event data.
    d.pointerPress = nullptr;
    d.rawPointerPress = nullptr;
    d.pointerDrag = nullptr;
    d.dragging = false;
    d.eligibleForClick = false;
}

void EventSystem::Hover(Pointer& p, GameObject* hit) {
    PointerEventData& d = p.data;
    // A null hit with objects still in `hovered` must go on: pointerEnter may already read null
    // while the parents it entered still await their exit.
    if (hit == d.pointerEnter.Get() && (hit || p.hovered.empty())) return;
    std::vector<GameObject*> chain;
    // Hovering an object also hovers its ancestors. Moving between two children of one panel sends
    // exit to the first and enter to the second, and nothing to the panel.
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        chain.push_back(&t->gameObject());
    std::vector<Ref<GameObject>> old;
    old.swap(p.hovered);
    d.pointerEnter = hit;
    for (auto& r : old) {
        GameObject* g = r.Get();
        if (g && std::find(chain.begin(), chain.end(), g) == chain.end())
            Send<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    }
    for (GameObject* g : chain) {
        const bool was =
            std::any_of(old.begin(), old.end(), [g](const Ref<GameObject>& r) { return r.Get() == g; });
        if (!was) Send<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
        // Added even when it was hovered before, because the swap emptied the list.
        p.hovered.emplace_back(g);
    }
}

void EventSystem::ReleaseAll() {
    for (Pointer& p : pointers_) {
        // Sends the pending up, end-drag and exit events before the records go, so no control is
        // left pressed or highlighted; the null hit and false flag rule out a click.
        Release(p, nullptr, false);
        Hover(p, nullptr);
    }
    pointers_.clear();
}

}  // namespace sky
