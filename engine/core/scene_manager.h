#pragma once
// Scenes are registered by name and build index (the order of registration) and built by a function.
// Loads happen at the end of the frame; an asynchronous load reports progress and holds at 0.9 until
// its activation is allowed.
//
// A scene registered with steps loads in the background: an asynchronous load runs one step at the end
// of each frame while the current scene plays on, and the progress follows the steps. What the steps
// build stays dormant until activation: its components neither wake nor show, and the Find functions
// do not see it. At activation the old scene goes, `activate` runs (for what touches the engine's
// systems, which the old scene's unloading clears) and every dormant component wakes in the order it
// was made. A synchronous load runs the same steps one after another in its frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sky {

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    bool IsValid() const { return buildIndex >= 0; }
};

// The steps of a scene built in the background. A step returns true when it is done and false to be
// called again next frame (waiting for work on another thread); a synchronous load calls it until done.
struct SceneSteps {
    std::vector<std::function<bool()>> steps;
    std::function<void()> activate;  // may be empty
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
    SceneSteps steps_;  // of a scene built in steps
    size_t stepsDone_ = 0;
    bool stepped_ = false;
    float progress_ = 0;
    bool done_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    // Return the steps of one load of the scene (called once per load; the steps share what it makes).
    using StepsBuilder = std::function<SceneSteps()>;
    // Register a scene; returns its build index. Registering a name again replaces its builder. The list
    // is emptied by the process reset, so each new engine registers the scenes it loads.
    static int RegisterScene(const std::string& name, Builder build);
    // Register a scene built in steps (see the header comment); the same rules as RegisterScene.
    static int RegisterScene(const std::string& name, StepsBuilder steps);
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
    // Return the steps builder of a scene registered with steps, else nullptr (engine use).
    static const StepsBuilder* StepsOf(int buildIndex);
};

}  // namespace sky
