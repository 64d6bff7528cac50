#include "engine/core/scene_manager.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace sky {
namespace {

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

}  // namespace sky
