/*
 * Keeps the process-wide list of scenes and turns load calls into requests to the engine. Both
 * RegisterScene overloads end in Enter, which stores a builder and, for a stepped scene, its
 * steps; lookups by name or index read the same list. Loads build nothing here: they pass a build
 * index to Engine::RequestLoad, with an AsyncOperation when the caller wants to follow progress.
 * The pointers from BuilderOf and StepsOf point into the list, so they hold only until the next
 * registration or reset.
 */
#include "engine/core/scene_manager.h"

#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace sky {
namespace {

// An entry's position in the registry is its build index, so entries are not removed one by one or
// reordered.
struct SceneEntry {
    std::string name;
    SceneManager::Builder build;
    SceneManager::StepsBuilder steps;  // set for a scene built in steps; `build` then runs them all
};
std::vector<SceneEntry>& Registry() {
    // Function-local, so it is constructed on first use even when a scene is registered during
    // static initialisation.
    static std::vector<SceneEntry> r;
    return r;
}
// A fresh engine (a test) starts with no scenes: each registers the ones it loads.
SKY_STATIC_RESET { Registry().clear(); }
}  // namespace

namespace {
int Enter(const std::string& name, SceneManager::Builder build, SceneManager::StepsBuilder steps) {
    auto& r = Registry();
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].name == name) {
            // Replaced in place, so the scene keeps its build index and names stay unique.
            r[i].build = std::move(build);
            r[i].steps = std::move(steps);
            return static_cast<int>(i);
        }
    r.push_back({name, std::move(build), std::move(steps)});
    return static_cast<int>(r.size() - 1);
}
}  // namespace

int SceneManager::RegisterScene(const std::string& name, Builder build) {
    return Enter(name, std::move(build), nullptr);
}

int SceneManager::RegisterScene(const std::string& name, StepsBuilder steps) {
    // Without this check the wrapper below would look like a valid builder and throw when it
    // called the empty function.
    if (!steps) return Enter(name, nullptr, nullptr);
    // A load that cannot wait (start-up, tests, the level's own reloads) runs every step at once.
    Builder all = [steps] {
        // Each load asks for a new set of steps, so nothing is carried over from the last one.
        // `steps` is captured by copy because the original is moved into the entry below.
        SceneSteps s = steps();
        // A step that returns false twice and then true is called three times, yielding to other
        // threads in between. An empty step is skipped.
        for (auto& step : s.steps)
            while (step && !step()) std::this_thread::yield();
        if (s.activate) s.activate();
    };
    return Enter(name, std::move(all), std::move(steps));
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
    // An entry without a builder gives nullptr too, just like an index out of range.
    if (index < 0 || static_cast<size_t>(index) >= r.size() || !r[static_cast<size_t>(index)].build)
        return nullptr;
    return &r[static_cast<size_t>(index)].build;
}

const SceneManager::StepsBuilder* SceneManager::StepsOf(int index) {
    auto& r = Registry();
    // A scene registered with a plain builder has no steps and gives nullptr.
    if (index < 0 || static_cast<size_t>(index) >= r.size() || !r[static_cast<size_t>(index)].steps)
        return nullptr;
    return &r[static_cast<size_t>(index)].steps;
}

void SceneManager::LoadScene(const std::string& name) {
    const SceneInfo s = GetSceneByName(name);
    if (!s.IsValid()) {
        Log("Scene '", name, "' is not registered");
        return;
    }
    Engine::Get().RequestLoad(s.buildIndex, nullptr);
}
// The index goes on unchecked, unlike in the overload by name.
void SceneManager::LoadScene(int buildIndex) { Engine::Get().RequestLoad(buildIndex, nullptr); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    const SceneInfo s = GetSceneByName(name);
    auto op = std::make_shared<AsyncOperation>();
    if (!s.IsValid()) {
        Log("Scene '", name, "' is not registered");
        // No request carries this operation, so it stays at progress 0 and isDone() stays false.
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

}  // namespace sky
