#pragma once
// What the ads manager needs of the loading overlay it creates for LoadScene: the overlay's component
// (the `Loading` screen) implements this next to its Behaviour base.
#include <string>

namespace sky {

class LoadingOverlay {
public:
    virtual ~LoadingOverlay() = default;
    // Start loading the scene named `sceneName` (or with build index `sceneIndex`).
    virtual void LoadScene(const std::string& sceneName) = 0;
    virtual void LoadScene(int sceneIndex) = 0;
};

}  // namespace sky
