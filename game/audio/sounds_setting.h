#pragma once
// Wires the settings screen's music toggle to the main menu's music switch when the settings
// screen first becomes active in a visit to the menu.
#include "engine/core/object.h"

namespace sky {

class Toggle;

// The main menu's music switch as the toggle sees it. MainMenuScript derives from this (instead of
// Behaviour) and implements ChangeMusicSettings; keeping the base here lets the settings component
// find the menu without this module depending on the menu's.
class MusicSwitch : public Behaviour {
public:
    // Turn the menu music switch on or off for the toggle's new value.
    virtual void ChangeMusicSettings(bool Change) = 0;
};

class SoundsSetting : public Behaviour {
public:
    Ref<Toggle> Music;                // the settings screen's music toggle, set up in the scene
    Ref<Toggle> Sound;                // set up in the scene; not used here
    Ref<MusicSwitch> mainmenuscipt_;  // the main menu, looked up at start

    // Find the menu, make its ChangeMusicSettings the toggle's only listener, then set the toggle
    // from "Sound" (on unless it is non-zero). The toggle reports only a real change, so a toggle
    // that was already on calls nothing.
    void Start() override;
};

}  // namespace sky
