#pragma once
// "CarService": the car-service garage levels. The menu's selection (UIController's mission mode and
// level) picks the row of the level table; the scene builds that garage in code: the hall with its
// lane and walls, the two gates with their barriers, the bays in task order with their props and
// effects, the green rings, the star, the hurdles and the destination; the player's car with
// PlayerController and its chase camera; the HUD's driving controls; the task panel (UIManager) with
// its clock, greeting line, crash pop-up, result, pause and rate-us panels.
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "game/core/names.h"
#include "scenes/service/service_layout.h"

namespace sky {
class Button;
class CrashPopUP;
class GameStatePanel;
class LevelCompleteUI;
class PlayerController;
class Text;
class UIManager;
namespace kit {
class InGameUI;
}
}  // namespace sky

namespace sky::service {

inline constexpr std::string_view kSceneName = scene_names::CarService;

// Everything the scene made, for tests and tools. References read empty once it is gone.
struct ServiceScene {
    GaragePlan plan;
    Ref<GameObject> car;
    Ref<PlayerController> controller;
    Ref<UIManager> ui;
    Ref<kit::InGameUI> hud;
    Ref<GameObject> camera;
    std::vector<Ref<GameObject>> bayRings;  // in task order
    std::vector<Ref<GameObject>> rings;
    Ref<GameObject> star;
    std::vector<Ref<GameObject>> hurdles;
    Ref<GameObject> destination;
    // The screens.
    Ref<Button> skip, pause, controls;
    Ref<Button> crashBack, crashContinue;
    Ref<Button> completeNext, completeReplay, completeHome, bonus, congratsClose;
    Ref<Button> overReplay, overHome;
    Ref<Button> resume, pauseReplay, pauseHome;
    Ref<Button> rateYes, rateNo, rateLater;
    Ref<LevelCompleteUI> complete;
    Ref<GameStatePanel> lucky;
    Ref<Text> direction;

    // Return the scene built last (reset with the process state).
    static ServiceScene& Current();
};

// The lucky levels of the reward panel on the result screens.
inline const std::vector<int> kLuckyLevels{3, 6, 9};

// Register "CarService".
void RegisterServiceScene();
// Build the garage of the menu's selected mode and level into the running engine's active scene.
ServiceScene& BuildServiceScene();

// Builds the screens (in service_screens.cpp) onto `s`: the task panel and everything it shows.
void BuildServiceScreens(ServiceScene& s);

}  // namespace sky::service
