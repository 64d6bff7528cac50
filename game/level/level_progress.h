#pragma once
// The menu's choice of mission mode and level, and the progress stored per mode. The menu owns them
// (UIController and LevelSelection derive from these two and keep the names the rest of the game uses),
// while the level scenes' screens and the car-service car read and raise them from here, so neither
// has to depend on the menu's components.
//
// Stored: "MissionMode_" + m unlocked levels, and up to three stars per level under "MissionModeStars_"
// + m + "_" + n. Values outside 1..10 levels and 0..3 stars read as the nearest sane value, so a damaged
// store still gives a usable grid.

namespace sky {

// Process-wide: they live for the whole run, survive scene loads and are never stored; 1, 1, 1 at
// application start (and at every test's engine).
struct MenuChoice {
    static int SelectedMissionMode;  // 1 easy, 2 medium, 3 hard
    static int SelectedLevel;        // 1..10
    // Stars earned in the current play: raised by a collected star and by finishing without dying.
    static int LevelStar;
};

// The stored progress of the selected mode. Main thread only (the persisted store's rule).
struct LevelProgress {
    static constexpr int kLevels = 10;

    // Return the unlocked levels of the selected mode, 0 when absent, at most 10.
    static int GetTotalUnlockLevels();
    // Unlock the next level when the selected one is the highest unlocked and at most 9.
    static void SetTotalUnlockLevels();
    // Return the stored stars of `levelno` in the selected mode, 0 when absent, within 0..3.
    static int GetTotalStarsInEachLevel(int levelno);
    // With s the stored stars of the selected level: when s < LevelStar, store min(newVal + s, 3).
    static void SetTotalStarsInEachLevel(int newVal);
};

}  // namespace sky
