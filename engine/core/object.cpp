/*
 * Turns changes of a component's enabled flag or an object's active flag into Wake and Sleep calls
 * on the engine, and forwards routines and delayed calls to it. SetActive and OnParentChanged both
 * end in RefreshHierarchy, which caches the combined state of an object and its ancestors and
 * carries a change down the tree. Callbacks can re-enter these methods, so the flags are written
 * before the engine is called.
 */
#include "engine/core/object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace sky {

// ===== Component =====

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }
bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    Engine& e = Engine::Get();
    if (on) {
        // On an inactive object only the flag changes; RefreshHierarchy calls Wake once the object
        // becomes active.
        if (gameObject_->activeInHierarchy() && !pendingWake_) e.Wake(this);
    } else {
        e.Sleep(this, false);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // The enabled flag is not tested, so a disabled component on an active object can still start
    // routines.
    if (!gameObject_->activeInHierarchy() || destroying_) {
        // An inactive object cannot run routines; the frame is dropped unrun.
        Log("Routine not started: object ", gameObject_->name(), " is inactive");
        return {};
    }
    RoutineHandle h = Engine::Get().routines().Start(std::move(routine), this);
    return h;
}

void Component::StopRoutine(RoutineHandle h) { Engine::Get().routines().Stop(h); }

void Component::StopAllRoutines() {
    // Careful: stopping may finish routines, which edits routines_ while we walk it.
    std::vector<RoutineHandle> hs;
    hs.swap(routines_);
    auto& s = Engine::Get().routines();
    for (RoutineHandle h : hs) s.Stop(h);
}

void Component::AddInvoke(MethodKey key, std::function<void()> fn, float seconds, float rate) {
    Engine::Get().AddInvoke(this, key, std::move(fn), seconds, rate);
}
// A key limits the call to one method; the overloads without a method pass nullptr to cover them
// all.
void Component::CancelInvokeKey(MethodKey key) { Engine::Get().CancelInvokes(this, &key); }
bool Component::IsInvokingKey(MethodKey key) const { return Engine::Get().IsInvoking(this, &key); }
void Component::CancelInvoke() { Engine::Get().CancelInvokes(this, nullptr); }
bool Component::IsInvoking() const { return Engine::Get().IsInvoking(this, nullptr); }

// ===== GameObject =====

GameObject::GameObject(std::string name) : transform_(*this), name_(std::move(name)) {}
GameObject::~GameObject() = default;

void GameObject::SetTag(std::string t) {
    if (t == tag_) return;
    // The engine lists its objects by tag for the finders.
    if (index_ >= 0)
        if (Engine* e = Engine::TryGet()) e->Retag(*this, t);
    tag_ = std::move(t);
}

void GameObject::SetLayer(int l) {
    // Clamping comes before the comparison: 40 becomes 31, which changes nothing on an object
    // already on layer 31.
    const int layer = std::clamp(l, 0, 31);
    if (layer == layer_) return;
    layer_ = layer;
    transform_.Notify();  // physics filters by layer
}

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    const Transform* p = transform_.parent();
    // A root counts as having an active parent. Under an inactive parent the result stays false,
    // so only activeSelf_ changes.
    RefreshHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::OnParentChanged() {
    const Transform* p = transform_.parent();
    RefreshHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
    // Descendants depend on this object only through this value, so an unchanged result ends the
    // descent here.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    Engine& e = Engine::Get();
    // Index loop: a callback may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_ || c->pendingWake_) continue;
        if (now)
            e.Wake(c);
        else
            e.Sleep(c, true);
        if (activeInHierarchy_ != now) return;  // a callback flipped us again; that call finished the job
    }
    // Copy: a callback may re-parent children.
    std::vector<Transform*> kids = transform_.children();
    // A child that a callback moved elsewhere now follows another parent and is skipped. The
    // member is passed rather than `now`, since a child's callback may flip this object during the
    // loop.
    for (Transform* k : kids)
        if (k->parent() == &transform_) k->gameObject().RefreshHierarchy(activeInHierarchy_);
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The back pointer and ownership must be in place before OnAttached, because accessors such as
    // transform() dereference gameObject_.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    Engine::Get().OnAttached(raw);
    return raw;
}

}  // namespace sky
