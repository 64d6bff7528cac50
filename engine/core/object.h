#pragma once
// Scene objects and their components.
//
// A GameObject has a name, a tag, a layer, an active flag, a Transform and components. Components
// receive the lifecycle in this order: Awake (once, when its object is first active), OnEnable, Start
// (before its first update), then FixedUpdate / Update / LateUpdate each frame, OnDisable and OnDestroy.
// A component that leaves Update (or FixedUpdate, LateUpdate) as the base no-op drops out of that
// dispatch list after the first call, so only the updates a component needs cost anything.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/core/update_phase.h"

namespace sky {

class Engine;
class GameObject;
class Collider;
struct Collision;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    // The enabled flag; a disabled component gets no updates. OnEnable/OnDisable run on change.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    // Return true when enabled and its object is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Lifecycle, overridden by game components.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { unusedUpdates_ |= PhaseBit(UpdatePhase::Fixed); }
    virtual void Update() { unusedUpdates_ |= PhaseBit(UpdatePhase::Update); }
    virtual void LateUpdate() { unusedUpdates_ |= PhaseBit(UpdatePhase::Late); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Called once on every awake component when the application ends (Engine::NotifyApplicationQuit),
    // before the store's last commit.
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}

    // Timed routines owned by this component; see routine.h.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();
    // Return the number of this component's routines still running.
    size_t RoutineCount() const { return routines_.size(); }

    // Delayed calls of a member: Invoke(&LevelManager::LevelFailed, 3.f).
    template <class T>
    void Invoke(void (T::*method)(), float seconds);
    template <class T>
    void InvokeRepeating(void (T::*method)(), float seconds, float rate);
    template <class T>
    void CancelInvoke(void (T::*method)());
    template <class T>
    bool IsInvoking(void (T::*method)()) const;
    // Cancel every delayed call of this component.
    void CancelInvoke();
    bool IsInvoking() const;

    // Per-type helpers reaching the object.
    template <class T>
    T* GetComponent() const;

private:
    friend class GameObject;
    friend class Engine;
    friend class RoutineScheduler;
    friend class UpdateLists;
    using MethodKey = std::array<unsigned char, 16>;
    template <class T>
    static MethodKey KeyOf(void (T::*method)());
    void AddInvoke(MethodKey key, std::function<void()> fn, float seconds, float rate);
    void CancelInvokeKey(MethodKey key);
    bool IsInvokingKey(MethodKey key) const;

    GameObject* gameObject_ = nullptr;
    std::vector<RoutineHandle> routines_;
    int listIndex_[kUpdatePhaseCount] = {-1, -1, -1};  // place in each phase's UpdateLists list, -1 off it
    uint8_t unusedUpdates_ = 0;  // PhaseBit()s of the phases whose update is the base no-op
    bool enabled_ = true;
    bool awoken_ = false, live_ = false, started_ = false, destroying_ = false, pendingWake_ = false;
};

// Marker base for game behaviours; every Component can already update and run routines.
class Behaviour : public Component {};

class GameObject final : public Object {
public:
    // Create an empty object in the active scene. Prefer the engine's CreateGameObject().
    explicit GameObject(std::string name);
    ~GameObject() override;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t);
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    // Physics layer, 0..31.
    int layer() const { return layer_; }
    void SetLayer(int l);

    // The active flag of this object itself, and whether it and every ancestor is active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    // Add a component; it wakes at once unless the object is inactive or a template is being built.
    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Search this object and its descendants, depth first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Index of the scene this object belongs to (see SceneManager); -1 marks survivors of loads.
    int sceneHandle() const { return scene_; }
    bool isDestroying() const { return destroying_; }
    // True while the object belongs to a scene that is loading in the background (see SceneManager).
    bool isDormant() const { return dormant_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;
    void OnParentChanged();
    void RefreshHierarchy(bool parentActive);
    Component* Attach(std::unique_ptr<Component> c);

    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    int scene_ = 0;
    int index_ = -1;  // slot in the engine's object list
    bool activeSelf_ = true, activeInHierarchy_ = true, destroying_ = false, dormant_ = false;
};

// ---- templates ----

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
        if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* c : transform_.children()) {
        auto sub = c->gameObject().GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

template <class T>
Component::MethodKey Component::KeyOf(void (T::*method)()) {
    static_assert(sizeof(method) <= sizeof(MethodKey));
    MethodKey k{};
    std::memcpy(k.data(), &method, sizeof(method));
    return k;
}

template <class T>
void Component::Invoke(void (T::*method)(), float seconds) {
    T* self = static_cast<T*>(this);
    AddInvoke(
        KeyOf(method), [self, method] { (self->*method)(); }, seconds, -1.f);
}
template <class T>
void Component::InvokeRepeating(void (T::*method)(), float seconds, float rate) {
    T* self = static_cast<T*>(this);
    AddInvoke(
        KeyOf(method), [self, method] { (self->*method)(); }, seconds, rate);
}
template <class T>
void Component::CancelInvoke(void (T::*method)()) {
    CancelInvokeKey(KeyOf(method));
}
template <class T>
bool Component::IsInvoking(void (T::*method)()) const {
    return IsInvokingKey(KeyOf(method));
}

}  // namespace sky
