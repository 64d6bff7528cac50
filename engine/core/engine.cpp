#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/statics.h"

namespace sky {
namespace {
Engine* gEngine = nullptr;
constexpr uint8_t kPhaseBit[3] = {1, 2, 4};  // matches Component::kFixed, kUpdate, kLate

struct SceneEntry {
    std::string name;
    SceneManager::Builder build;
};
std::vector<SceneEntry>& Registry() {
    static std::vector<SceneEntry> r;
    return r;
}
// A fresh engine (a test) starts with no scenes: each registers the ones it loads.
SKY_STATIC_RESET { Registry().clear(); }
}  // namespace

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
        if (gameObject_->activeInHierarchy() && !pendingWake_) e.Wake(this);
    } else {
        e.Sleep(this, false);
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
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
void Component::CancelInvokeKey(MethodKey key) { Engine::Get().CancelInvokes(this, &key); }
bool Component::IsInvokingKey(MethodKey key) const { return Engine::Get().IsInvoking(this, &key); }
void Component::CancelInvoke() { Engine::Get().CancelInvokes(this, nullptr); }
bool Component::IsInvoking() const { return Engine::Get().IsInvoking(this, nullptr); }

// ===== GameObject =====

GameObject::GameObject(std::string name) : transform_(*this), name_(std::move(name)) {}
GameObject::~GameObject() = default;

void GameObject::SetLayer(int l) { layer_ = std::clamp(l, 0, 31); }

void GameObject::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    const Transform* p = transform_.parent();
    RefreshHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::OnParentChanged() {
    const Transform* p = transform_.parent();
    RefreshHierarchy(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshHierarchy(bool parentActive) {
    const bool now = parentActive && activeSelf_;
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
    for (Transform* k : kids)
        if (k->parent() == &transform_) k->gameObject().RefreshHierarchy(activeInHierarchy_);
}

Component* GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    Engine::Get().OnAttached(raw);
    return raw;
}

// ===== Engine =====

Engine::Engine(EngineConfig config) : config_(config) {
    assert(!gEngine && "only one engine at a time");
    gEngine = this;
    ResetProcessState();
    Random::InitState(config_.seed);
    time_.fixedDeltaTime = config_.fixedDeltaTime;
}

Engine::~Engine() {
    // Systems first hear that the scene goes (held buttons release while their listeners still live),
    // then objects are destroyed with their callbacks, then systems shut down and are freed.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeforeSceneUnload();
    while (!objects_.empty()) {
        std::vector<GameObject*> roots;
        for (auto& o : objects_)
            if (!o->transform().parent()) roots.push_back(o.get());
        for (GameObject* r : roots) DestroyNow(r);
    }
    routines_.Clear();
    for (auto& s : systems_) s->Shutdown();
    while (!systems_.empty()) systems_.pop_back();
    gEngine = nullptr;
}

Engine& Engine::Get() {
    assert(gEngine && "no engine running");
    return *gEngine;
}
Engine* Engine::TryGet() { return gEngine; }

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = go.get();
    raw->index_ = static_cast<int>(objects_.size());
    raw->scene_ = sceneHandle_;
    objects_.push_back(std::move(go));
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    go->transform().root().gameObject().scene_ = -1;
}

void Engine::OnAttached(Component* c) {
    if (building_ > 0) {
        c->pendingWake_ = true;
        pendingWake_.emplace_back(c);
        return;
    }
    if (c->gameObject().activeInHierarchy()) Wake(c);
}

void Engine::EndBuild() {
    assert(building_ > 0);
    if (--building_ > 0) return;
    // Waking may build more (a component instantiating in Awake): walk by index.
    for (size_t i = 0; i < pendingWake_.size(); ++i) {
        Component* c = pendingWake_[i].Get();
        if (!c) continue;
        c->pendingWake_ = false;
        if (!c->destroying_ && c->gameObject().activeInHierarchy()) Wake(c);
    }
    pendingWake_.clear();
}

void Engine::Wake(Component* c) {
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        // Awake may have deactivated the object or disabled the component.
        if (!c->gameObject().activeInHierarchy() || c->destroying_) return;
    }
    if (!c->enabled_ || c->live_) return;
    c->live_ = true;
    AddToLists(c);
    if (!c->started_) pendingStart_.emplace_back(c);
    c->OnEnable();
}

void Engine::Sleep(Component* c, bool stopRoutines) {
    if (stopRoutines) c->StopAllRoutines();
    if (!c->live_) return;
    c->live_ = false;
    RemoveFromLists(c);
    c->OnDisable();
}

void Engine::AddToLists(Component* c) {
    for (int k = 0; k < 3; ++k) {
        if ((c->unusedUpdates_ & kPhaseBit[k]) || c->listIndex_[k] >= 0) continue;
        c->listIndex_[k] = static_cast<int>(lists_[k].size());
        lists_[k].push_back(c);
    }
}

void Engine::RemoveFromLists(Component* c) {
    for (int k = 0; k < 3; ++k) {
        const int i = c->listIndex_[k];
        if (i < 0) continue;
        lists_[k][static_cast<size_t>(i)] = nullptr;
        c->listIndex_[k] = -1;
        listDirty_[k] = true;
    }
}

void Engine::Compact(int k) {
    if (!listDirty_[k]) return;
    auto& l = lists_[k];
    size_t w = 0;
    for (size_t r = 0; r < l.size(); ++r) {
        if (!l[r]) continue;
        l[w] = l[r];
        l[w]->listIndex_[k] = static_cast<int>(w);
        ++w;
    }
    l.resize(w);
    listDirty_[k] = false;
}

void Engine::Dispatch(int k) {
    auto& l = lists_[k];
    const size_t n = l.size();  // components added during the phase wait for the next frame
    const uint8_t bit = kPhaseBit[k];
    for (size_t i = 0; i < n; ++i) {
        Component* c = l[i];
        if (!c) continue;
        switch (k) {
            case 0:
                c->FixedUpdate();
                break;
            case 1:
                c->Update();
                break;
            default:
                c->LateUpdate();
                break;
        }
        if ((c->unusedUpdates_ & bit) && l[i] == c) {
            // The base no-op ran: this component does not need the phase.
            l[i] = nullptr;
            c->listIndex_[k] = -1;
            listDirty_[k] = true;
        }
    }
    Compact(k);
}

void Engine::RunStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStart_);
        for (auto& r : batch) {
            Component* c = r.Get();
            if (!c || c->started_ || !c->live_ || c->destroying_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

void Engine::Tick(float dt) {
    if (dt < 0) dt = 0;
    TimeState& t = time_;
    t.realtime += dt;
    t.unscaledDeltaTime = std::min(dt, t.maximumDeltaTime);
    t.unscaledTime += t.unscaledDeltaTime;
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.time += t.deltaTime;
    ++t.frameCount;
    routines_.SetClock(t.frameCount, t.time, t.realtime);

    // 0. Systems sample the frame's input before anything reads it.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();
    RunStarts();

    // 1. Fixed steps on game time.
    fixedAccumulator_ += t.deltaTime;
    const float frameDelta = t.deltaTime;
    while (t.fixedDeltaTime > 0 && fixedAccumulator_ + 1e-7 >= t.fixedDeltaTime) {
        fixedAccumulator_ -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        t.deltaTime = t.fixedDeltaTime;
        Dispatch(0);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        t.deltaTime = frameDelta;
        RunStarts();
    }

    // 2. Update, routines and delayed calls, LateUpdate.
    RunStarts();
    Dispatch(1);
    routines_.ResumeDue();
    RunInvokes();
    Dispatch(2);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterUpdate();

    // 3. End of frame: destruction, scene loads, commits.
    ProcessDestroyQueue();
    UpdateAsyncLoad();
    if (pendingLoad_ >= 0) {
        const int idx = pendingLoad_;
        pendingLoad_ = -1;
        LoadSceneNow(idx);
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndFrame();
}

// ---- destruction ----

void Engine::Destroy(Object* o, float delay) {
    if (!o) return;
    if (delay > 0) {
        delayedDestroy_.push_back({Ref<Object>(o), time_.time + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (go->destroying_) return;
        std::vector<GameObject*> sub;
        CollectSubtree(go, sub);
        for (GameObject* g : sub) g->destroying_ = true;
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (c->destroying_) return;
        c->destroying_ = true;
    }
    destroyQueue_.emplace_back(o);
}

void Engine::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform().children()) CollectSubtree(&c->gameObject(), out);
}

void Engine::ProcessDestroyQueue() {
    // Due delayed destructions join the queue.
    for (size_t i = 0; i < delayedDestroy_.size();) {
        auto& d = delayedDestroy_[i];
        if (!d.target) {
            delayedDestroy_[i] = std::move(delayedDestroy_.back());
            delayedDestroy_.pop_back();
        } else if (d.due <= time_.time) {
            Object* o = d.target.Get();
            delayedDestroy_[i] = std::move(delayedDestroy_.back());
            delayedDestroy_.pop_back();
            Destroy(o, 0);
        } else {
            ++i;
        }
    }
    // OnDestroy handlers may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(destroyQueue_);
        for (auto& r : batch) {
            Object* o = r.Get();
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else
                DestroyComponentNow(static_cast<Component*>(o));
        }
    }
}

void Engine::DestroyComponentNow(Component* c) {
    c->destroying_ = true;
    Sleep(c, true);
    CancelInvokes(c, nullptr);
    if (c->awoken_) c->OnDestroy();
    auto& comps = c->gameObject().components_;
    auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);  // deletes c
}

void Engine::DestroyNow(GameObject* go) {
    std::vector<GameObject*> sub;
    CollectSubtree(go, sub);
    for (GameObject* g : sub) g->destroying_ = true;
    // 1. Disable and notify every component while the whole tree still exists.
    for (GameObject* g : sub) {
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            c->destroying_ = true;
            Sleep(c, true);
            CancelInvokes(c, nullptr);
        }
    }
    for (GameObject* g : sub)
        for (size_t i = 0; i < g->components_.size(); ++i)
            if (g->components_[i]->awoken_) g->components_[i]->OnDestroy();
    // 2. Detach the tree and free it, children first.
    go->transform().Detach();
    for (auto it = sub.rbegin(); it != sub.rend(); ++it) {
        GameObject* g = *it;
        g->transform().children_.clear();
        g->transform().parent_ = nullptr;
        g->components_.clear();
        const int idx = g->index_;
        assert(idx >= 0 && objects_[static_cast<size_t>(idx)].get() == g);
        if (static_cast<size_t>(idx) != objects_.size() - 1) {
            objects_[static_cast<size_t>(idx)] = std::move(objects_.back());
            objects_[static_cast<size_t>(idx)]->index_ = idx;
        }
        objects_.pop_back();  // deletes g
    }
}

// ---- templates ----

GameObject* Engine::Instantiate(const Template& t, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
    BuildScope scope;
    GameObject* root = Instantiate(t, parent);
    if (!root) return nullptr;
    root->transform().SetPositionAndRotation(position, rotation);
    return root;
}

GameObject* Engine::Instantiate(const Template& t, Transform* parent) {
    if (!t) {
        Log("Instantiate: empty template");
        return nullptr;
    }
    BuildScope scope;
    GameObject* root = CreateGameObject(t.name);
    t.build(*root);
    root->SetName(root->name() + "(Clone)");
    if (parent) root->transform().SetParent(parent, false);
    return root;
}

// ---- delayed calls ----

void Engine::AddInvoke(Component* owner, std::array<unsigned char, 16> key, std::function<void()> fn,
                       float delay, float rate) {
    if (owner->destroying_) return;
    invokes_.push_back(
        {owner, key, std::move(fn), time_.time + std::max(0.f, delay), rate, time_.frameCount, false});
}

void Engine::CancelInvokes(Component* owner, const std::array<unsigned char, 16>* key) {
    for (auto& e : invokes_)
        if (e.owner == owner && (!key || e.key == *key) && !e.cancelled) {
            e.cancelled = true;
            invokesDirty_ = true;
        }
}

bool Engine::IsInvoking(const Component* owner, const std::array<unsigned char, 16>* key) const {
    return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
        return !e.cancelled && e.owner == owner && (!key || e.key == *key);
    });
}

void Engine::RunInvokes() {
    const size_t n = invokes_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invokes_[i].cancelled || invokes_[i].due > time_.time || invokes_[i].setFrame >= time_.frameCount)
            continue;
        // Copy the call out: it may add invokes and reallocate the list.
        std::function<void()> fn = invokes_[i].fn;
        if (invokes_[i].rate > 0) {
            invokes_[i].due += invokes_[i].rate;
        } else {
            invokes_[i].cancelled = true;
            invokesDirty_ = true;
        }
        fn();
    }
    if (invokesDirty_) {
        std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
        invokesDirty_ = false;
    }
}

// ---- scenes ----

void Engine::RequestLoad(int buildIndex, std::shared_ptr<AsyncOperation> op) {
    if (!SceneManager::BuilderOf(buildIndex)) {
        Log("Scene with build index ", buildIndex, " is not registered");
        return;
    }
    if (op) {
        op->buildIndex_ = buildIndex;
        asyncOp_ = std::move(op);
    } else {
        pendingLoad_ = buildIndex;
    }
}

void Engine::UpdateAsyncLoad() {
    if (!asyncOp_) return;
    AsyncOperation& op = *asyncOp_;
    ++op.framesLoading_;
    const int frames = std::max(1, config_.asyncLoadFrames);
    op.progress_ = std::min(0.9f, 0.9f * static_cast<float>(op.framesLoading_) / static_cast<float>(frames));
    if (op.framesLoading_ >= frames && op.allowSceneActivation) {
        auto keep = asyncOp_;
        asyncOp_.reset();
        LoadSceneNow(keep->buildIndex_);
        keep->progress_ = 1.f;
        keep->done_ = true;
    }
}

void Engine::UnloadScene() {
    for (auto& s : systems_) s->BeforeSceneUnload();
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->transform().parent() && o->scene_ != -1) roots.push_back(o.get());
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (GameObject* g = r.Get()) DestroyNow(g);
    ProcessDestroyQueue();
}

bool Engine::LoadSceneNow(int buildIndex) {
    const SceneManager::Builder* build = SceneManager::BuilderOf(buildIndex);
    if (!build) {
        Log("Scene with build index ", buildIndex, " is not registered");
        return false;
    }
    UnloadScene();
    activeBuildIndex_ = buildIndex;
    ++sceneHandle_;
    SceneManager::Builder copy = *build;  // the registry may change while the scene builds
    {
        BuildScope scope;
        copy();
    }
    return true;
}

SceneInfo Engine::activeScene() const { return SceneManager::GetSceneByBuildIndex(activeBuildIndex_); }

// ===== SceneManager =====

int SceneManager::RegisterScene(const std::string& name, Builder build) {
    auto& r = Registry();
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].name == name) {
            r[i].build = std::move(build);
            return static_cast<int>(i);
        }
    r.push_back({name, std::move(build)});
    return static_cast<int>(r.size() - 1);
}

SceneInfo SceneManager::GetSceneByName(const std::string& name) {
    auto& r = Registry();
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].name == name) return {name, static_cast<int>(i)};
    return {};
}

SceneInfo SceneManager::GetSceneByBuildIndex(int index) {
    auto& r = Registry();
    if (index < 0 || static_cast<size_t>(index) >= r.size()) return {};
    return {r[static_cast<size_t>(index)].name, index};
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Registry().size()); }

const SceneManager::Builder* SceneManager::BuilderOf(int index) {
    auto& r = Registry();
    if (index < 0 || static_cast<size_t>(index) >= r.size() || !r[static_cast<size_t>(index)].build)
        return nullptr;
    return &r[static_cast<size_t>(index)].build;
}

void SceneManager::LoadScene(const std::string& name) {
    const SceneInfo s = GetSceneByName(name);
    if (!s.IsValid()) {
        Log("Scene '", name, "' is not registered");
        return;
    }
    Engine::Get().RequestLoad(s.buildIndex, nullptr);
}
void SceneManager::LoadScene(int buildIndex) { Engine::Get().RequestLoad(buildIndex, nullptr); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    const SceneInfo s = GetSceneByName(name);
    auto op = std::make_shared<AsyncOperation>();
    if (!s.IsValid()) {
        Log("Scene '", name, "' is not registered");
        return op;
    }
    Engine::Get().RequestLoad(s.buildIndex, op);
    return op;
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    Engine::Get().RequestLoad(buildIndex, op);
    return op;
}

SceneInfo SceneManager::GetActiveScene() { return Engine::Get().activeScene(); }

// ===== Time =====

float Time::deltaTime() { return Engine::Get().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Get().time().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return Engine::Get().time().fixedDeltaTime; }
float Time::timeScale() { return Engine::Get().time().timeScale; }
void Time::SetTimeScale(float s) { Engine::Get().time().timeScale = std::max(0.f, s); }
float Time::time() {
    const TimeState& t = Engine::Get().time();
    return static_cast<float>(t.inFixedStep ? t.fixedTime : t.time);
}
float Time::fixedTime() { return static_cast<float>(Engine::Get().time().fixedTime); }
float Time::unscaledTime() { return static_cast<float>(Engine::Get().time().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(Engine::Get().time().realtime); }
uint64_t Time::frameCount() { return Engine::Get().time().frameCount; }

// ===== finding =====

GameObject* FindGameObject(std::string_view name) {
    for (const auto& go : Engine::Get().objects())
        if (!go->isDestroying() && go->activeInHierarchy() && go->name() == name) return go.get();
    return nullptr;
}

GameObject* FindWithTag(std::string_view tag) {
    for (const auto& go : Engine::Get().objects())
        if (!go->isDestroying() && go->activeInHierarchy() && go->tag() == tag) return go.get();
    return nullptr;
}

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (const auto& go : Engine::Get().objects())
        if (!go->isDestroying() && go->activeInHierarchy() && go->tag() == tag) out.push_back(go.get());
    return out;
}

}  // namespace sky
