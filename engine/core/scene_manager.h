#pragma once
// Scenes are registered by name and build index (the order of registration) and built by a function.
// Loads happen at the end of the frame; an asynchronous load reports progress and holds at 0.9 until
// its activation is allowed.
#include <functional>
#include <memory>
#include <string>

namespace sky {

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    bool IsValid() const { return buildIndex >= 0; }
};

class AsyncOperation {
public:
    // Return the load progress in [0, 1]; it stays at 0.9 while activation is held back.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // When false, the load stops at 0.9 until set to true.
    bool allowSceneActivation = true;

private:
    friend class Engine;
    int buildIndex_ = -1;
    int framesLoading_ = 0;
    float progress_ = 0;
    bool done_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    // Register a scene; returns its build index. Registering a name again replaces its builder. The list
    // is emptied by the process reset, so each new engine registers the scenes it loads.
    static int RegisterScene(const std::string& name, Builder build);
    // Return the registered scene with this name or index (invalid when there is none).
    static SceneInfo GetSceneByName(const std::string& name);
    static SceneInfo GetSceneByBuildIndex(int index);
    static int sceneCountInBuildSettings();
    // Load at the end of the current frame. An unknown scene logs a line and changes nothing.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static SceneInfo GetActiveScene();
    // Return the builder of a registered scene (engine use).
    static const Builder* BuilderOf(int buildIndex);
};

}  // namespace sky
