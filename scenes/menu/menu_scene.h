#pragma once
// "MainMenu": the front end's menu. The skyline picture behind one canvas ("MainCanvas") carrying the
// main menu (MainMenuScript) and the menu navigation controller (UIController); the main panel with the
// play, missions and settings buttons, the wallet and the pop-up buttons; the settings, quit and
// privacy panels; the level selection (mode choice, the level grid with stars, task icons and play);
// the loading screen that loads the level; the sound controller and the ads manager. The Android back
// action (Esc on the desktop) closes the top pop-up or panel and, on the main panel, asks to quit.
//
// The daily-bonus pop-up (shown by its checker when due, or by its button), the garage screen, and the
// templates of the free-cash and skin-store pop-ups are the menu's own; templates given in MenuOptions
// replace the menu's, and onBuilt may add to the scene.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "scenes/menu/more_games_menu.h"

namespace sky {
class AdsManager;
class Button;
class LevelSelection;
class MainMenuScript;
class MoreGameData;
class MoreGames_MainMenu;
class SoundController;
class Text;
class UIController;
}  // namespace sky

namespace sky::menu {

// Everything the menu made, for later screens, tests and tools. References read empty once it is gone.
struct MenuScene {
    Ref<GameObject> canvas;  // "MainCanvas": MainMenuScript and UIController
    Ref<MainMenuScript> mainMenu;
    Ref<UIController> navigation;
    Ref<LevelSelection> levelSelection;
    Ref<SoundController> sound;
    Ref<AdsManager> ads;

    Ref<GameObject> mainPanel, settingPanel, quitPanel, privacyPanel, selectionPanel;
    Ref<GameObject> modePanel, levelPanel, loading;
    Ref<GameObject> levelLoading;               // the level selection's: it loads the garage level
    Ref<GameObject> garage;                     // the garage screen
    Ref<GameObject> skinStage;                  // the skin store's turntable with a model per skin
    std::vector<Ref<GameObject>> skinPreviews;  // those models, skin 1 first
    Ref<GameObject> dailyBonus;                 // the daily-bonus pop-up
    Ref<MoreGameData> moreGamesData;            // the run's catalogue (made by the first menu)
    Ref<MoreGames_MainMenu> moreGamesList;      // the main panel's list

    // The main panel's buttons.
    Ref<Button> play, missions, settings, rateUs, privacy, removeAds, moreGames, quit;
    Ref<Button> freeCash, store, garageButton, dailyBonusButton;
    // The settings panel.
    Ref<Button> soundSwitch, settingsBack;
    Ref<GameObject> musicToggle;
    // The quit and privacy panels.
    Ref<Button> quitYes, quitNo, privacyRead, privacyClose;
    // The level selection.
    Ref<Button> easy, medium, hard, selectionBack, levelBack, levelPlay;
    std::vector<Ref<Button>> levels;  // 1..10 in order
    Ref<Text> levelTitle;

    // Return the menu built last (reset with the process state).
    static MenuScene& Current();
};

struct MenuOptions {
    Template storeUI, freeCash;               // UIController's pop-ups
    MoreGamesSource moreGames;                // by default offline and kept nowhere
    std::function<void(MenuScene&)> onBuilt;  // inside the build, before anything wakes
};

// Start making the menu's pictures (its art, the UI's shapes, its font pages) on the background
// workers, ahead of its first build. Any thread.
void PreloadMenuPictures();
// Register "MainMenu" (the app does it once; again replaces the options).
void RegisterMenuScene(const MenuOptions& options = {});
// Build the menu into the running engine's active scene.
MenuScene& BuildMenuScene(const MenuOptions& options = {});

}  // namespace sky::menu
