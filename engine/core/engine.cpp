/*
 * Runs the game's frame loop and owns its objects, from creation through waking, starting and
 * updating to destruction and scene changes. Tick drives a frame in a fixed order: input, starts,
 * fixed steps, updates, then destruction and scene loads at the end, when no update is walking the
 * objects. Components made inside a build scope are queued and woken when the outermost scope
 * closes. Background loads build dormant objects a step at a time and hold back their waking until
 * activation. Callbacks may create or destroy objects at almost any point, so the loops here work
 * on swapped batches, weak Refs or indexes.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <atomic>

#include "engine/core/assert.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/statics.h"

namespace sky {

// Hands out a different number on each call, from any thread. Relaxed order is enough because only
// the uniqueness of the number matters.
size_t detail::NextSystemSlot() {
    static std::atomic<size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

namespace {
Engine* gEngine = nullptr;
}  // namespace

// Seeds the random generator after the reset, so the configured seed is what the run starts from.
Engine::Engine(EngineConfig config) : config_(config) {
    SKY_ASSERT(!gEngine, "only one engine at a time");
    gEngine = this;
    ResetProcessState();
    Random::InitState(config_.seed);
    time_.fixedDeltaTime = config_.fixedDeltaTime;
}

Engine::~Engine() {
    // Systems first hear that the scene goes (held buttons release while their listeners still live),
    // then objects are destroyed with their callbacks, then systems shut down and are freed.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeforeSceneUnload();
    // Repeats until nothing is left, since an OnDestroy handler may create objects. The roots are
    // collected first because DestroyNow reorders objects_.
    while (!objects_.empty()) {
        std::vector<GameObject*> roots;
        for (auto& o : objects_)
            if (!o->transform().parent()) roots.push_back(o.get());
        for (GameObject* r : roots) DestroyNow(r);
    }
    routines_.Clear();
    // Every system shuts down before the first is freed; the loop below then frees them from the
    // back of the list.
    for (auto& s : systems_) s->Shutdown();
    while (!systems_.empty()) systems_.pop_back();
    gEngine = nullptr;
}

Engine& Engine::Get() {
    SKY_ASSERT(gEngine, "no engine running");
    return *gEngine;
}
Engine* Engine::TryGet() { return gEngine; }

GameObject* Engine::CreateGameObject(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = go.get();
    // index_ is the object's slot in objects_. DestroyNow relies on it to free the object without
    // a search.
    raw->index_ = static_cast<int>(objects_.size());
    // An object built by a load step gets the handle its scene will have: with sceneHandle_ at 3
    // it is stamped 4, and ActivateSteppedLoad raises the handle to 4.
    raw->scene_ = stepping_ ? sceneHandle_ + 1 : sceneHandle_;
    raw->dormant_ = stepping_;
    objects_.push_back(std::move(go));
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

namespace {
constexpr std::string_view kUntagged = "Untagged";
bool Findable(const GameObject& go) {
    return !go.isDestroying() && !go.isDormant() && go.activeInHierarchy();
}
}  // namespace

// Untagged objects are not kept in tagged_, so they are found by a scan of objects_. For other
// tags the lowest slot wins, which is the object such a scan would meet first. Slots move when
// objects are freed, so this is not always the oldest object.
GameObject* Engine::FindWithTag(std::string_view tag) const {
    if (tag == kUntagged) {
        for (const auto& go : objects_)
            if (Findable(*go) && go->tag() == tag) return go.get();
        return nullptr;
    }
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return nullptr;
    GameObject* first = nullptr;
    for (GameObject* go : it->second)
        if (Findable(*go) && (!first || go->index_ < first->index_)) first = go;
    return first;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    if (tag == kUntagged) {
        for (const auto& go : objects_)
            if (Findable(*go) && go->tag() == tag) out.push_back(go.get());
        return out;
    }
    auto it = tagged_.find(tag);
    if (it == tagged_.end()) return out;
    for (GameObject* go : it->second)
        if (Findable(*go)) out.push_back(go);
    // The bucket is in the order of tagging; sorting by slot gives the order a scan of objects_
    // would.
    std::sort(out.begin(), out.end(),
              [](const GameObject* a, const GameObject* b) { return a->index_ < b->index_; });
    return out;
}

// Looks up the bucket by go.tag_, so it must run while tag_ still holds the old tag. An emptied
// bucket is erased.
void Engine::Untag(GameObject& go) {
    if (go.tag_ == kUntagged) return;
    auto it = tagged_.find(go.tag_);
    if (it == tagged_.end()) return;
    std::erase(it->second, &go);
    if (it->second.empty()) tagged_.erase(it);
}

// Moves the object between buckets only; tag_ itself is not written here.
void Engine::Retag(GameObject& go, const std::string& to) {
    Untag(go);
    if (to != kUntagged) tagged_[to].push_back(&go);
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    // The mark goes on the root because UnloadScene tests roots only, so the whole tree around
    // `go` survives.
    go->transform().root().gameObject().scene_ = -1;
}

// Inside a build the component only joins the queue, so its Awake sees the finished object tree
// rather than a half-built one.
void Engine::OnAttached(Component* c) {
    if (building_ > 0) {
        c->pendingWake_ = true;
        pendingWake_.emplace_back(c);
        return;
    }
    if (c->gameObject().activeInHierarchy()) Wake(c);
}

void Engine::EndBuild() {
    SKY_ASSERT(building_ > 0, "EndBuild without BeginBuild");
    // Only the outermost scope wakes anything; inner ones just count down.
    if (--building_ > 0) return;
    if (stepping_) {
        // A load step: what it made waits for the activation (pendingWake_ stays set on each).
        for (auto& r : pendingWake_) heldWake_.push_back(std::move(r));
        pendingWake_.clear();
        return;
    }
    // Waking may build more (a component instantiating in Awake): walk by index.
    for (size_t i = 0; i < pendingWake_.size(); ++i) {
        // A Ref reads null once its component has been freed by an earlier Awake in this walk.
        Component* c = pendingWake_[i].Get();
        if (!c) continue;
        c->pendingWake_ = false;
        if (!c->destroying_ && c->gameObject().activeInHierarchy()) Wake(c);
    }
    pendingWake_.clear();
}

// Awake runs once, even on a disabled component. The rest runs each time the component goes live,
// and live_ makes a repeated call do nothing.
void Engine::Wake(Component* c) {
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
        // Awake may have deactivated the object or disabled the component.
        if (!c->gameObject().activeInHierarchy() || c->destroying_) return;
    }
    if (!c->enabled_ || c->live_) return;
    // Marked live and registered before OnEnable, so a Sleep that OnEnable causes finds a complete
    // state to undo.
    c->live_ = true;
    updates_.Add(c);
    // A component put to sleep and woken again before its Start is queued twice; RunStarts skips
    // the second entry by started_.
    if (!c->started_) pendingStart_.emplace_back(c);
    c->OnEnable();
}

void Engine::Sleep(Component* c, bool stopRoutines) {
    // Ahead of the live_ check, so routines stop on a component that is not live too.
    if (stopRoutines) c->StopAllRoutines();
    if (!c->live_) return;
    // Cleared before OnDisable, so a nested Sleep cannot call OnDisable a second time.
    c->live_ = false;
    updates_.Remove(c);
    c->OnDisable();
}

void Engine::RunStarts() {
    while (!pendingStart_.empty()) {
        // Start may wake more components, which append to pendingStart_. Swapping the batch out
        // keeps this loop's iterators valid, and the outer loop starts the newcomers in the same
        // call.
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStart_);
        for (auto& r : batch) {
            Component* c = r.Get();
            // One that has gone to sleep is dropped here; its next Wake queues it again because
            // started_ is still false.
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
    // With a maximumDeltaTime of 0.1, a hitch of 0.5 s moves realtime by 0.5 but unscaledTime by
    // 0.1; at a timeScale of 0.5 game time then moves by 0.05.
    t.unscaledDeltaTime = std::min(dt, t.maximumDeltaTime);
    t.unscaledTime += t.unscaledDeltaTime;
    // An overlay pause stops game time, and with it fixed steps and delayed destruction, while
    // Update is still dispatched.
    t.deltaTime = t.overlayPause ? 0.f : t.unscaledDeltaTime * t.timeScale;
    t.time += t.deltaTime;
    ++t.frameCount;
    routines_.SetClock(t.frameCount, t.time, t.realtime);

    // 0. Systems sample the frame's input before anything reads it.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->BeginFrame();
    RunStarts();

    // 1. Fixed steps on game time.
    fixedAccumulator_ += t.deltaTime;
    const float frameDelta = t.deltaTime;
    // With a step of 0.02, a 0.05 frame runs two steps and carries 0.01 over. The 1e-7 lets a sum
    // that rounding left just short count as a full step. A step of zero is excluded because it
    // would never drain the accumulator.
    while (t.fixedDeltaTime > 0 && fixedAccumulator_ + 1e-7 >= t.fixedDeltaTime) {
        fixedAccumulator_ -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        // Code run in a fixed step reads the step's length from deltaTime; the frame's own value
        // is put back before Starts and Update.
        t.deltaTime = t.fixedDeltaTime;
        updates_.Dispatch(UpdatePhase::Fixed);
        for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(t.fixedDeltaTime);
        t.inFixedStep = false;
        t.deltaTime = frameDelta;
        RunStarts();
    }

    // 2. Update, routines and delayed calls, LateUpdate.
    RunStarts();
    updates_.Dispatch(UpdatePhase::Update);
    // Between Update and LateUpdate, so LateUpdate sees what routines and delayed calls changed.
    routines_.ResumeDue();
    invokes_.RunDue(time_.time, time_.frameCount);
    updates_.Dispatch(UpdatePhase::Late);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->AfterUpdate();

    // 3. End of frame: destruction, scene loads, commits.
    ProcessDestroyQueue();
    UpdateAsyncLoad();
    if (pendingLoad_ >= 0) {
        const int idx = pendingLoad_;
        // Cleared before the load, so a load requested while the scene builds is kept for the end
        // of the next frame.
        pendingLoad_ = -1;
        LoadSceneNow(idx);
    }
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndFrame();
}

void Engine::NotifyApplicationQuit() {
    // Handlers may create or destroy objects: collect first.
    std::vector<Ref<Component>> all;
    // Inactive objects are included as long as the component has had its Awake; dormant objects of
    // a background load are not told.
    for (auto& o : objects_)
        if (!o->destroying_ && !o->dormant_)
            for (auto& c : o->components_)
                if (c->awoken_ && !c->destroying_) all.emplace_back(c.get());
    for (auto& r : all)
        if (Component* c = r.Get()) c->OnApplicationQuit();
}

// ---- destruction ----

void Engine::Destroy(Object* o, float delay) {
    if (!o) return;
    if (delay > 0) {
        // Due on game time: at a timeScale of 0.5, a delay of 2 takes 4 unscaled seconds. The Ref
        // lets the target be destroyed earlier by other means.
        delayedDestroy_.push_back({Ref<Object>(o), time_.time + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (go->destroying_) return;
        std::vector<GameObject*> sub;
        CollectSubtree(go, sub);
        // The whole subtree is marked at once, so finds skip it for the rest of the frame, and
        // destroying a child separately returns early. Memory is freed later, by
        // ProcessDestroyQueue.
        for (GameObject* g : sub) g->destroying_ = true;
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (c->destroying_) return;
        c->destroying_ = true;
    }
    destroyQueue_.emplace_back(o);
}

// Lists parents before their children; DestroyNow walks the list backwards to free children first.
void Engine::CollectSubtree(GameObject* go, std::vector<GameObject*>& out) {
    out.push_back(go);
    for (Transform* c : go->transform().children()) CollectSubtree(&c->gameObject(), out);
}

void Engine::ProcessDestroyQueue() {
    // Due delayed destructions join the queue.
    for (size_t i = 0; i < delayedDestroy_.size();) {
        auto& d = delayedDestroy_[i];
        if (!d.target) {
            // The last entry fills the gap and i stays put, so the moved entry is examined next.
            delayedDestroy_[i] = std::move(delayedDestroy_.back());
            delayedDestroy_.pop_back();
        } else if (d.due <= time_.time) {
            // Read out first: the next line overwrites the slot that d refers to.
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
            // Null when an earlier entry of the batch already freed it, as a parent does its
            // children.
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
    // A component that never had Awake gets no OnDestroy either.
    if (c->awoken_) c->OnDestroy();
    auto& comps = c->gameObject().components_;
    // Looked up only after the callbacks, which may have added or removed components and moved its
    // position.
    auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
    if (it != comps.end()) comps.erase(it);  // deletes c
}

// Destroys the subtree at once rather than queueing it. Every OnDisable in the tree runs before
// the first OnDestroy, and nothing is freed until all of them have returned.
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
        // The backward walk has already freed the children, so these pointers must go.
        g->transform().children_.clear();
        g->transform().parent_ = nullptr;
        g->components_.clear();
        // Needs g alive, and without it tagged_ would keep a pointer to a freed object.
        Untag(*g);
        // Copied because g may be gone two steps on. With 5 objects and g in slot 1, the object in
        // slot 4 is moved into slot 1, which frees g there, and takes index 1; pop_back then
        // removes the emptied slot.
        const int idx = g->index_;
        SKY_ASSERT(idx >= 0 && objects_[static_cast<size_t>(idx)].get() == g, "an object lost its slot");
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
    // Keeps the inner Instantiate from being the outermost scope, so Awake runs after the position
    // and rotation are set.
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
    // Closes on return, so by the time Awake runs the name suffix and the parent are in place.
    BuildScope scope;
    GameObject* root = CreateGameObject(t.name);
    t.build(*root);
    root->SetName(root->name() + "(Clone)");
    if (parent) root->transform().SetParent(parent, false);
    return root;
}

// ---- delayed calls ----

void Engine::AddInvoke(Component* owner, InvokeScheduler::Key key, std::function<void()> fn, float delay,
                       float rate) {
    // Destruction cancels the owner's calls; one added from its OnDestroy would come after that,
    // so it is refused.
    if (owner->destroying_) return;
    invokes_.Add(owner, key, std::move(fn), time_.time + std::max(0.f, delay), rate, time_.frameCount);
}

void Engine::CancelInvokes(const Component* owner, const InvokeScheduler::Key* key) {
    invokes_.Cancel(owner, key);
}

bool Engine::IsInvoking(const Component* owner, const InvokeScheduler::Key* key) const {
    return invokes_.IsInvoking(owner, key);
}

// ---- scenes ----

void Engine::RequestLoad(int buildIndex, std::shared_ptr<AsyncOperation> op) {
    // An unknown index leaves any load under way untouched.
    if (!SceneManager::BuilderOf(buildIndex)) {
        Log("Scene with build index ", buildIndex, " is not registered");
        return;
    }
    if (op) {
        // A second background load replaces one under way; what the first had built goes.
        DropSteppedLoad();
        op->buildIndex_ = buildIndex;
        if (const SceneManager::StepsBuilder* steps = SceneManager::StepsOf(buildIndex)) {
            op->steps_ = (*steps)();
            op->stepped_ = true;
            // RunLoadStep, which writes the progress otherwise, never runs for an empty list.
            if (op->steps_.steps.empty()) op->progress_ = 0.9f;
        }
        asyncOp_ = std::move(op);
    } else {
        // Only noted here; Tick loads it at the end of the frame, and the last request in a frame
        // wins.
        pendingLoad_ = buildIndex;
    }
}

// A step that returns false is called again next frame; an empty one counts as done.
void Engine::RunLoadStep(AsyncOperation& op) {
    auto& step = op.steps_.steps[op.stepsDone_];
    stepping_ = true;
    bool done;
    {
        // Must close while stepping_ is still set: EndBuild then moves the new components to
        // heldWake_ instead of waking them.
        BuildScope scope;
        done = !step || step();
    }
    stepping_ = false;
    if (done) ++op.stepsDone_;
    // Exactly 0.9 once every step is done: waiting loaders compare against it.
    const size_t n = op.steps_.steps.size();
    // With 4 steps, progress reads 0.225 after the first and exactly 0.9 after the fourth.
    op.progress_ =
        op.stepsDone_ >= n ? 0.9f : 0.9f * static_cast<float>(op.stepsDone_) / static_cast<float>(n);
}

void Engine::ActivateSteppedLoad(AsyncOperation& op) {
    // Comes while the new objects are still dormant, which is how UnloadScene knows to spare them.
    UnloadScene();
    activeBuildIndex_ = op.buildIndex_;
    ++sceneHandle_;
    for (auto& o : objects_) o->dormant_ = false;
    // Waking happens when this scope closes on return, once `activate` has added its part.
    BuildScope scope;
    // The held components wake first, in the order they were made; what `activate` adds follows.
    std::vector<Ref<Component>> held;
    held.swap(heldWake_);
    for (auto& r : held)
        if (Component* c = r.Get()) pendingWake_.emplace_back(c);
    if (op.steps_.activate) op.steps_.activate();
}

void Engine::UpdateAsyncLoad() {
    if (!asyncOp_) return;
    AsyncOperation& op = *asyncOp_;
    ++op.framesLoading_;
    if (op.stepped_) {
        // One step a frame; activation waits for a frame of its own after the last.
        if (op.stepsDone_ < op.steps_.steps.size()) {
            RunLoadStep(op);
            return;
        }
        if (!op.allowSceneActivation) return;
        // The slot is emptied before activation, so a load that a waking component requests is not
        // wiped afterwards. `keep` holds the operation alive meanwhile.
        auto keep = asyncOp_;
        asyncOp_.reset();
        ActivateSteppedLoad(*keep);
        // Frees whatever the step functions captured, even if the caller keeps the operation.
        keep->steps_ = {};
        keep->progress_ = 1.f;
        keep->done_ = true;
        return;
    }
    // At least 1. With 3 frames, progress goes 0.3, 0.6, 0.9, and the scene is then built whole in
    // that third frame if activation is allowed.
    const int frames = std::max(1, config_.asyncLoadFrames);
    // Exactly 0.9 once loaded: a loader waiting for it compares against it.
    op.progress_ = op.framesLoading_ >= frames
                       ? 0.9f
                       : 0.9f * static_cast<float>(op.framesLoading_) / static_cast<float>(frames);
    if (op.framesLoading_ >= frames && op.allowSceneActivation) {
        auto keep = asyncOp_;
        asyncOp_.reset();
        LoadSceneNow(keep->buildIndex_);
        keep->progress_ = 1.f;
        keep->done_ = true;
    }
}

// Leaves a plain background load alone: it has built nothing yet. The dropped operation's done_ is
// not set here.
void Engine::DropSteppedLoad() {
    if (!asyncOp_ || !asyncOp_->stepped_) return;
    std::vector<Ref<GameObject>> dormant;
    for (auto& o : objects_)
        if (o->dormant_ && !o->transform().parent()) dormant.emplace_back(o.get());
    for (auto& r : dormant)
        if (GameObject* g = r.Get()) DestroyNow(g);
    heldWake_.clear();
    asyncOp_->steps_ = {};
    asyncOp_.reset();
}

void Engine::UnloadScene() {
    for (auto& s : systems_) s->BeforeSceneUnload();
    std::vector<GameObject*> roots;
    // Survivors stay, and so does a scene built in the background that is about to take over.
    for (auto& o : objects_)
        if (!o->transform().parent() && o->scene_ != -1 && !o->dormant_) roots.push_back(o.get());
    // Refs, because an OnDestroy handler may free a root further down the list.
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (GameObject* g = r.Get()) DestroyNow(g);
    // Frees what was already queued and what the handlers queued, before the new scene is built.
    ProcessDestroyQueue();
}

bool Engine::LoadSceneNow(int buildIndex) {
    // Checked before anything is torn down, so a bad index keeps the current scene.
    const SceneManager::Builder* build = SceneManager::BuilderOf(buildIndex);
    if (!build) {
        Log("Scene with build index ", buildIndex, " is not registered");
        return false;
    }
    // A load now wins over one in the background.
    DropSteppedLoad();
    UnloadScene();
    activeBuildIndex_ = buildIndex;
    // Raised before the build, since CreateGameObject stamps the current handle on each object.
    ++sceneHandle_;
    SceneManager::Builder copy = *build;  // the registry may change while the scene builds
    {
        BuildScope scope;
        copy();
    }
    return true;
}

SceneInfo Engine::activeScene() const { return SceneManager::GetSceneByBuildIndex(activeBuildIndex_); }

// ---- finding ----

GameObject* FindGameObject(std::string_view name) {
    // Scans in slot order and returns the first match, null when there is none. Needs a running
    // engine: Get asserts.
    for (const auto& go : Engine::Get().objects())
        if (!go->isDestroying() && !go->isDormant() && go->activeInHierarchy() && go->name() == name)
            return go.get();
    return nullptr;
}

GameObject* FindWithTag(std::string_view tag) { return Engine::Get().FindWithTag(tag); }

std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    return Engine::Get().FindGameObjectsWithTag(tag);
}

}  // namespace sky
