/*
 * Loads scenes in the background through three independent components. Each keeps the operation of
 * its load, and its Update polls that operation to fill a bar, doing nothing until a load exists.
 * Only Loading holds activation back and releases it itself.
 */
#include "game/ui/loading.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/core/names.h"

namespace sky {

std::string LoadingPercentText(float progress) {
    // Rounding matters because a float 0.9 lies slightly below 0.9: truncation would give 8999 and
    // show 89.99, while rounding gives 9000.
    const long hundredths = std::lround(static_cast<double>(progress) * 10000.0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld.%02ld", hundredths / 100, std::labs(hundredths % 100));
    std::string s = buf;
    // The shortest form: no trailing zeros, no bare point.
    while (s.back() == '0') s.pop_back();
    // The point ends the zero stripping, so "90.00" becomes "90." and then "90", keeping its own
    // zero; "45.50" becomes "45.5".
    if (s.back() == '.') s.pop_back();
    return s + " %";
}

// ---- Loading ----

void Loading::LoadScene(const std::string& SceneName) {
    ShowAds = SceneName == scene_names::Gameplay;
    asynchOperation = SceneManager::LoadSceneAsync(SceneName);
    // Keeps the finished scene waiting until Update lets it in.
    asynchOperation->allowSceneActivation = false;
}

void Loading::LoadScene(int SceneIndex) {
    // The scene's name is looked up from the index so that both overloads apply the same test.
    ShowAds = SceneManager::GetSceneByBuildIndex(SceneIndex).name == scene_names::Gameplay;
    asynchOperation = SceneManager::LoadSceneAsync(SceneIndex);
    asynchOperation->allowSceneActivation = false;
}

void Loading::Update() {
    if (!asynchOperation) return;
    const float progress = asynchOperation->progress();
    if (LoadingFiller) LoadingFiller->fillAmount = progress;
    if (progress > 0.5f && ShowAds) {
        if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowInterstitial();
        // Cleared even without an ads manager, so the request is made at most once per load.
        ShowAds = false;
    }
    // A held load waits at exactly 0.9.
    if (progress >= 0.9f) asynchOperation->allowSceneActivation = true;
    if (LoadingPercentage) LoadingPercentage->text = LoadingPercentText(progress);
}

// ---- LaodingScene ----

void LaodingScene::OnEnable() {
    if (OnStart) startScene(LoadSceneName, true);
}

void LaodingScene::startScene(const std::string& SceneName, bool canAdShow, const std::string&) {
    isAddShowing = canAdShow;
    LoadSceneName = SceneName;
    // Activation is not held back here, unlike in Loading.
    asop = SceneManager::LoadSceneAsync(SceneName);
    isLoading = true;
}

void LaodingScene::Update() {
    if (!isLoading || !asop) return;
    const float progress = asop->progress();
    if (LoadingBar) LoadingBar->fillAmount = progress;
    if (progress >= 0.5f) isAddShowing = false;
}

// ---- Loding_ ----

void Loding_::Start() {
    // An empty name leaves the start of the load to levelName.
    if (SceneName.empty()) return;
    a = SceneManager::LoadSceneAsync(SceneName);
}

void Loding_::levelName(const std::string& levelName) {
    SceneName = levelName;
    a = SceneManager::LoadSceneAsync(SceneName);
}

// SceneName keeps its earlier value when loading by number.
void Loding_::levelName(int levelNo) { a = SceneManager::LoadSceneAsync(levelNo); }

void Loding_::Update() {
    if (!a) return;
    const float progress = a->progress();
    if (bar) bar->fillAmount = progress;
    if (progress > 0.5f && !isAdd) isAdd = true;
    if (a->isDone()) Destroy(gameObject());
}

}  // namespace sky
