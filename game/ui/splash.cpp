/*
 * Leads from the splash to the main menu in two independent ways, a timed coroutine and a tap.
 */
#include "game/ui/splash.h"

#include <string>

#include "engine/core/scene_manager.h"
#include "engine/ui/text.h"
#include "game/core/names.h"
#include "game/ui/fade_in_controller.h"
#include "game/ui/fade_out_controller.h"
#include "kit/tween/tween_components.h"

namespace sky {

void splash::Start() { StartRoutine(Sequence()); }

Routine splash::Sequence() {
    co_await Wait(kFirstWait);
    // An unset effect is skipped without changing the timing of the later steps.
    if (fadeOut) fadeOut->SetEnabled(true);
    if (scaler) scaler->SetEnabled(true);
    co_await Wait(kShowWait);
    if (fadeIn) fadeIn->SetEnabled(true);
    co_await Wait(kCloseWait);
    SceneManager::LoadScene(std::string(scene_names::MainMenu));
}

void SplashUI::Start() { isSceneClicked = false; }

void SplashUI::SceneChange() {
    // Drops repeated taps, which would otherwise request the scene load again.
    if (isSceneClicked) return;
    SceneManager::LoadScene(std::string(scene_names::MainMenu));
    if (Loading_txt) Loading_txt->text = "Loading...";
    isSceneClicked = true;
}

}  // namespace sky
