#pragma once
// The loading screens that change scenes behind a fill bar, while the next scene builds in the
// background (SceneManager::LoadSceneAsync):
//
// - Loading: the overlay the ads manager creates for its LoadScene. It shows the progress as a fill and a
//   percentage, holds the new scene back until the load reaches 0.9 (then lets it in: the new scene
//   replaces the current one and the overlay goes with it), and asks for one interstitial half-way when
//   the load is the game scene "Gameplay".
// - LaodingScene: a loading screen placed in a scene; with OnStart it loads LoadSceneName each time its
//   object becomes active, and the new scene takes over the moment its loading completes.
// - Loding_: an older bar that loads SceneName when it starts and removes its object when the load is
//   done.
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/scene_manager.h"
#include "game/ads/loading_overlay.h"

namespace sky {

class Image;
class Text;

// Return the percentage text of a load progress in [0, 1]: progress x 100 to the nearest hundredth in
// its shortest decimal form, then " %" ("90 %", "45.5 %", "12.34 %").
std::string LoadingPercentText(float progress);

class Loading : public Behaviour, public LoadingOverlay {
public:
    std::shared_ptr<AsyncOperation> asynchOperation;  // absent until a load starts
    Ref<Text> LoadingPercentage;
    Ref<Image> LoadingFiller;  // filled from 0 to 1
    bool ShowAds = false;

    // Start loading the scene with activation held back; ShowAds when it is "Gameplay".
    void LoadScene(const std::string& SceneName) override;
    void LoadScene(int SceneIndex) override;
    // Fill, the half-way interstitial, activation at 0.9 and the percentage (nothing before a load).
    void Update() override;
};

class LaodingScene : public Behaviour {
public:
    Ref<Image> LoadingBar;
    std::string LoadSceneName = "MainMenu";
    bool isLoading = false;
    bool isAddShowing = false;  // an advertisement was asked for with this load; none is shown
    int SelectAd = 0;           // not used by the operations
    std::shared_ptr<AsyncOperation> asop;
    bool OnStart = false;  // load LoadSceneName whenever the object becomes active

    void OnEnable() override;
    // Load SceneName in the background; it replaces the current scene once loaded. AdType is ignored.
    void startScene(const std::string& SceneName, bool canAdShow, const std::string& AdType = {});
    // While loading: the bar follows the progress; from 0.5 on isAddShowing is cleared.
    void Update() override;
};

class Loding_ : public Behaviour {
public:
    Ref<Image> bar;
    std::shared_ptr<AsyncOperation> a;
    std::string SceneName;  // the scene must name one: an empty name loads nothing
    bool isAdd = false;

    // Start loading SceneName.
    void Start() override;
    void levelName(const std::string& levelName);
    void levelName(int levelNo);
    // The bar follows the progress; isAdd once past 0.5; the object goes when the load is done.
    void Update() override;
};

}  // namespace sky
