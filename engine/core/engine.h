#pragma once
// The runtime: owns every object, runs the frame, and offers the finding, creating and destroying
// that game code uses through the free functions at the end of this header.
//
// A frame (Tick) runs: systems' BeginFrame (input, UI events); pending Starts; fixed steps (each:
// FixedUpdate, then every system's FixedStep, where physics steps and delivers its events); Update; due
// routines and delayed calls; LateUpdate; systems' AfterUpdate; deferred destruction; a pending scene load;
// systems' EndFrame (store commit). Rendering is the caller's business after Tick.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/invoke_scheduler.h"
#include "engine/core/object.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/update_lists.h"
#include "engine/core/update_phase.h"

namespace sky {

struct EngineConfig {
    uint32_t seed = 12345;
    float fixedDeltaTime = 0.02f;
    int asyncLoadFrames = 6;  // frames an asynchronous load takes to reach 0.9
};

// A subsystem plugged into the frame (physics, audio, the store). Owned by the engine.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Called first in every frame, before Start and any update (input sampling, UI pointer events).
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void AfterUpdate() {}
    virtual void EndFrame() {}
    // Called before the objects of the outgoing scene are destroyed.
    virtual void BeforeSceneUnload() {}
    // Called by the engine's destructor after every object is gone and before any system is deleted.
    virtual void Shutdown() {}
};

// A named function that builds an object tree; Instantiate runs it.
struct Template {
    std::string name;
    std::function<void(GameObject& root)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

class Engine {
public:
    // Only one engine runs at a time; constructing a second asserts.
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Return the running engine; asserts that one exists.
    static Engine& Get();
    static Engine* TryGet();

    // Run one frame of `dt` seconds of real time (clamped to the maximum frame time for game time).
    void Tick(float dt);

    // Objects.
    GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Destroy at the end of the frame, or `delay` seconds of game time later.
    void Destroy(Object* o, float delay = 0);
    void DontDestroyOnLoad(GameObject* go);
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // The first active object with this tag in objects() order, and all of them in that order: from a
    // list kept by tag, not a scan over every object ("Untagged" is not listed and is scanned for).
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;

    // Build an object tree with its components' Awake held back until the outermost scope ends,
    // so the builder can set fields first (the way a level designer's values are in place at Awake).
    class BuildScope {
    public:
        BuildScope() { Engine::Get().BeginBuild(); }
        ~BuildScope() { Engine::Get().EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;
    };
    void BeginBuild() { ++building_; }
    // Close the innermost BeginBuild; asserts that one is open.
    void EndBuild();
    bool isBuilding() const { return building_ > 0; }

    GameObject* Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);
    // Instantiate under `parent` keeping the template's own local placement.
    GameObject* Instantiate(const Template& t, Transform* parent = nullptr);

    // Routines, time.
    RoutineScheduler& routines() { return routines_; }
    TimeState& time() { return time_; }
    const EngineConfig& config() const { return config_; }

    // Systems: created on first use, deleted with the engine in reverse order of creation.
    template <class T>
    T& GetSystem();
    template <class T>
    T* FindSystem() const;

    // Scenes (see SceneManager for the public face).
    void RequestLoad(int buildIndex, std::shared_ptr<AsyncOperation> op);
    // Load a scene right now (start-up, tests). Returns false for an unknown index.
    bool LoadSceneNow(int buildIndex);
    SceneInfo activeScene() const;
    int activeSceneHandle() const { return sceneHandle_; }

    // Internal hooks used by GameObject and Component.
    void Wake(Component* c);
    void Sleep(Component* c, bool stopRoutines);
    void OnAttached(Component* c);
    void AddInvoke(Component* owner, InvokeScheduler::Key key, std::function<void()> fn, float delay,
                   float rate);
    void CancelInvokes(const Component* owner, const InvokeScheduler::Key* key);
    bool IsInvoking(const Component* owner, const InvokeScheduler::Key* key) const;

    // Tell every awake component that the application ends (the app calls it once, before it leaves).
    void NotifyApplicationQuit();

    // Return true while an asynchronous load is under way.
    bool isLoading() const { return asyncOp_ != nullptr; }

    // Return the number of components in the phase's update list (tests, benchmarks).
    size_t UpdateListSize(UpdatePhase phase) const { return updates_.size(phase); }

private:
    friend class GameObject;
    void RunStarts();
    void ProcessDestroyQueue();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    void CollectSubtree(GameObject* go, std::vector<GameObject*>& out);
    void UnloadScene();
    void UpdateAsyncLoad();
    // Run the next step of a load built in steps; its components join heldWake_.
    void RunLoadStep(AsyncOperation& op);
    // Replace the scene with the one the steps built and wake it.
    void ActivateSteppedLoad(AsyncOperation& op);
    // Abandon a load in steps under way, destroying what it built.
    void DropSteppedLoad();

    struct DelayedDestroy {
        Ref<Object> target;
        double due;
    };

    EngineConfig config_;
    TimeState time_;
    RoutineScheduler routines_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::map<std::string, std::vector<GameObject*>, std::less<>> tagged_;  // never "Untagged"
    friend class GameObject;                                               // SetTag keeps tagged_
    void Retag(GameObject& go, const std::string& to);
    void Untag(GameObject& go);
    UpdateLists updates_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> pendingWake_;
    std::vector<Ref<Component>> heldWake_;  // components of a scene loading in steps, in creation order
    bool stepping_ = false;                 // a load step is running: what it makes is dormant
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<DelayedDestroy> delayedDestroy_;
    InvokeScheduler invokes_;
    int building_ = 0;
    double fixedAccumulator_ = 0;

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> systemSlots_;  // by detail::SystemSlot<T>(); null where none yet

    int activeBuildIndex_ = -1;
    int sceneHandle_ = 0;
    int pendingLoad_ = -1;
    std::shared_ptr<AsyncOperation> asyncOp_;
};

namespace detail {
// A process-wide index per system type, so finding a system is an array read (it is asked for
// thousands of times a frame; hashing the type's name each time showed in the frame).
size_t NextSystemSlot();
template <class T>
size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
}
}  // namespace detail

template <class T>
T& Engine::GetSystem() {
    const size_t slot = detail::SystemSlot<T>();
    if (slot < systemSlots_.size() && systemSlots_[slot]) return *static_cast<T*>(systemSlots_[slot]);
    auto sys = std::make_unique<T>();
    T* raw = sys.get();
    systems_.push_back(std::move(sys));
    if (slot >= systemSlots_.size()) systemSlots_.resize(slot + 1, nullptr);
    systemSlots_[slot] = raw;
    return *raw;
}

template <class T>
T* Engine::FindSystem() const {
    const size_t slot = detail::SystemSlot<T>();
    return slot < systemSlots_.size() ? static_cast<T*>(systemSlots_[slot]) : nullptr;
}

// ---- free functions for game code ----

inline GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr) {
    return Engine::Get().CreateGameObject(std::move(name), parent);
}
inline void Destroy(Object* o, float delay = 0) { Engine::Get().Destroy(o, delay); }
inline void Destroy(Object& o, float delay = 0) { Engine::Get().Destroy(&o, delay); }
inline void DontDestroyOnLoad(GameObject* go) { Engine::Get().DontDestroyOnLoad(go); }
inline void DontDestroyOnLoad(GameObject& go) { Engine::Get().DontDestroyOnLoad(&go); }
inline GameObject* Instantiate(const Template& t, const Vector3& p, const Quaternion& r,
                               Transform* parent = nullptr) {
    return Engine::Get().Instantiate(t, p, r, parent);
}
inline GameObject* Instantiate(const Template& t, Transform* parent = nullptr) {
    return Engine::Get().Instantiate(t, parent);
}

// Return the first active object with this name (skipping ones being destroyed), or nullptr.
GameObject* FindGameObject(std::string_view name);
// Return the first active object with this tag, or nullptr.
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (const auto& go : Engine::Get().objects()) {
        if (go->isDestroying() || go->isDormant() || (!includeInactive && !go->activeInHierarchy())) continue;
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (const auto& go : Engine::Get().objects()) {
        if (go->isDestroying() || go->isDormant() || (!includeInactive && !go->activeInHierarchy())) continue;
        for (T* t : go->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace sky
