#include "game/level/level_progress.h"

#include <algorithm>
#include <string>

#include "engine/core/statics.h"
#include "engine/store/prefs.h"
#include "game/core/prefs_keys.h"

namespace sky {

// Defined here rather than inline, so every user of the choice links the reset below with it.
int MenuChoice::SelectedMissionMode = 1;
int MenuChoice::SelectedLevel = 1;
int MenuChoice::LevelStar = 1;

// The selection starts over with each run (and each test's engine).
SKY_STATIC_RESET {
    MenuChoice::SelectedMissionMode = 1;
    MenuChoice::SelectedLevel = 1;
    MenuChoice::LevelStar = 1;
}

int LevelProgress::GetTotalUnlockLevels() {
    const std::string key = prefs_keys::MissionMode_(MenuChoice::SelectedMissionMode);
    if (!Prefs::HasKey(key)) return 0;
    // A damaged value still leaves level 1 open and never more than the ten there are.
    return std::clamp(Prefs::GetInt(key, 0), 1, kLevels);
}

void LevelProgress::SetTotalUnlockLevels() {
    const int n = GetTotalUnlockLevels();
    if (MenuChoice::SelectedLevel <= kLevels - 1 && MenuChoice::SelectedLevel == n)
        Prefs::SetInt(prefs_keys::MissionMode_(MenuChoice::SelectedMissionMode), n + 1);
}

int LevelProgress::GetTotalStarsInEachLevel(int levelno) {
    const int stars =
        Prefs::GetInt(prefs_keys::MissionModeStars_(MenuChoice::SelectedMissionMode, levelno), 0);
    return std::clamp(stars, 0, 3);
}

void LevelProgress::SetTotalStarsInEachLevel(int newVal) {
    const int s = GetTotalStarsInEachLevel(MenuChoice::SelectedLevel);
    if (s >= MenuChoice::LevelStar) return;
    Prefs::SetInt(prefs_keys::MissionModeStars_(MenuChoice::SelectedMissionMode, MenuChoice::SelectedLevel),
                  std::min(newVal + s, 3));
}

}  // namespace sky
