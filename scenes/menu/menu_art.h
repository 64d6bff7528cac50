#pragma once
// The front end's pictures, painted in code once per run: the skyline behind the splash and the menu,
// and the looks of the level buttons (three alternating colours and a locked one). Each is registered
// at its first use, on the engine's thread.
#include <array>

#include "engine/ui/sprite.h"

namespace sky::menu {

// A dusk skyline over the harbour, 20:9, drawn to cover the whole screen.
const Sprite* SkylinePicture();
// The level buttons' looks: entries 0..2 unlocked (green, blue, orange), entry 3 locked (grey with a
// padlock). Each is the button's native size, kLevelButtonSize canvas units.
const std::array<const Sprite*, 4>& LevelButtonLooks();
inline constexpr Vector2 kLevelButtonSize{150, 104};
// A small task icon (a clipboard tick) for the level's row of tasks.
const Sprite* TaskIcon();
// Five white stars in a row (5:1), for a rating drawn as a horizontal fill.
const Sprite* StarRowPicture();
// Start painting these pictures on the background workers, ahead of their first use. Any thread.
void PreloadMenuArt();

}  // namespace sky::menu
