#pragma once
// The HUD's icons, drawn in code into one texture on first use. The control icons are white and take
// their colour from the image; the map arrow and the checkpoint marker carry a dark outline of their
// own so they read on any map colour. Direction icons point up: turn the image to point elsewhere.
#include <cstdint>

#include "engine/ui/sprite.h"

namespace sky::kit {

enum class HudIcon : uint8_t {
    Triangle,       // solid direction arrow, pointing up
    DoubleChevron,  // climb, pointing up
    GasPedal,
    BrakePedal,
    HandBrake,  // (P)
    DoorIn,     // car door with an arrow going in
    DoorOut,    // car door with an arrow coming out
    Jump,       // up arrow over the ground
    Camera,
    Fist,
    Boot,
    Sword,
    Wings,  // fly
    Pause,
    Skull,
    Crosshair,
    Ring,       // thin circle outline, the rim of round buttons
    MapArrow,   // the player on the mini-map (outlined)
    MapMarker,  // the checkpoint on the mini-map (outlined)
    Count
};

// Return the sprite of an icon (the atlas is registered on the first call of the process, and drawn
// then unless PreloadHudIcons had it drawn already). Call on the engine's thread.
const Sprite* HudIconSprite(HudIcon icon);
// Start drawing the atlas on the background workers, ahead of the first HudIconSprite. Any thread.
void PreloadHudIcons();

}  // namespace sky::kit
