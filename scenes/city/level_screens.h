#pragma once
// The level's screens, on a canvas of their own over the HUD: the marker hints and charge gauge, the
// civilian-kill warning, the pause screen, the result screens (complete, failed, failed out of the
// area, player killed), the remove-ads offer, the achievement pop-up and the loading overlay. Plain
// panels: a dim cover that takes every touch, a card with a title, a line of text and buttons. All are
// built hidden; the level controller and the start points show them.
#include "engine/core/object.h"

namespace sky {
class Button;
class Image;
class Text;
}  // namespace sky

namespace sky::city {

struct LevelScreens {
    GameObject* canvas = nullptr;  // "LevelScreens"

    // Hints of the start points.
    GameObject* pickACar = nullptr;
    GameObject* leftCar = nullptr;
    GameObject* leftBike = nullptr;
    GameObject* completeSelectedMission = nullptr;
    // The start points' shared gauge and the face shown while it charges.
    Image* gauge = nullptr;
    GameObject* gaugeFace = nullptr;
    GameObject* civilianKill = nullptr;

    GameObject* pausePanel = nullptr;
    Button* resume = nullptr;
    Button* restart = nullptr;
    Button* home = nullptr;

    GameObject* levelComplete = nullptr;
    Button* levelCompleteOk = nullptr;
    GameObject* gameOver = nullptr;
    Text* gameOverText = nullptr;
    Button* gameOverOk = nullptr;
    GameObject* gameOverOutOfArea = nullptr;
    Button* gameOverOutOfAreaOk = nullptr;
    GameObject* playerKilled = nullptr;
    Button* playerKilledOk = nullptr;

    GameObject* removeAds = nullptr;
    Button* removeAdsYes = nullptr;
    Button* removeAdsNo = nullptr;
    GameObject* achievement = nullptr;
    Text* achievementText = nullptr;
    Button* achievementOk = nullptr;

    GameObject* loading = nullptr;
    // A black cover over the HUD for the mission starts (FadeController with its fade-in and fade-out),
    // clear until a start fades it in.
    GameObject* fader = nullptr;
};

// Build the screens (hidden) on a new root canvas drawn over the HUD.
LevelScreens BuildLevelScreens();

}  // namespace sky::city
