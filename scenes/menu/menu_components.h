#pragma once
// The menu scene's own small behaviours: the back action and the captions that follow the settings.
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {
class LevelSelection;
class MainMenuScript;
class Text;
class UIController;
}  // namespace sky

namespace sky::menu {

struct MenuScene;

// The Android back action (Esc on the desktop), once a frame: closes the top pop-up or panel in the
// order the player sees them (a pop-up copy, the privacy, quit and settings panels, the level grid back
// to the modes, the selection back to the main panel), and on the main panel asks to quit. Nothing while
// the loading screen is up.
class MenuBackAction : public Behaviour {
public:
    // Do what one press of back does now.
    void Back();
    void Update() override;
};

// Keeps the settings' sound caption and the level grid's title in step with the store and the mode.
class MenuCaptions : public Behaviour {
public:
    Ref<Text> sound;       // "SOUND ON" / "SOUND OFF"
    Ref<Text> levelTitle;  // "EASY MODE", ...

    void LateUpdate() override;
};

// Hides the banner ad while its object shows (the loading screen): the banner belongs to the menu and
// would otherwise stay over the next scene's controls.
class HideBannerWhileShown : public Behaviour {
public:
    void OnEnable() override;
};

// Return the caption of a mission mode (1..3; "" for any other).
const char* ModeName(int mode);

}  // namespace sky::menu
