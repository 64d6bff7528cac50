#pragma once
// The menu's reward screens: the daily-bonus pop-up with its seven day buttons and the checker that
// opens it when due, and the free-cash pop-up's template (its main page and sub-pages).
#include "engine/core/engine.h"

namespace sky::menu {

struct MenuScene;

// The daily gifts, day 1 first.
inline constexpr int kDailyAmounts[7] = {250, 500, 750, 1000, 1500, 2000, 3000};

// Build the daily-bonus pop-up (hidden) under `root` into m.dailyBonus, with its checker on the canvas.
void BuildDailyBonus(MenuScene& m, Transform* root);
// Return the free-cash pop-up's template: a copy is made by the menu's free-cash button.
Template FreeCashTemplate();

}  // namespace sky::menu
