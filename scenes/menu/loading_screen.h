#pragma once
// The front end's loading screens: a night cover over the whole screen with the game's title, a fill
// bar and a line of what loads. The menu's own screen carries a LaodingScene; the ads manager's overlay
// template carries a Loading with its percentage.
#include "engine/core/engine.h"

namespace sky {
class Image;
}

namespace sky::menu {

// Create the loading screen under `parent` (a canvas): its object, shown (the caller hides it).
GameObject* BuildLoadingScreen(Transform* parent);
// Return the fill bar of a screen made by BuildLoadingScreen (nullptr for another object).
Image* LoadingBarOf(GameObject& screen);
// The overlay the ads manager copies for its LoadScene.
Template LoadingOverlayTemplate();

}  // namespace sky::menu
