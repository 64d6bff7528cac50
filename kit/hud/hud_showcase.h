#pragma once
// The HUD dressed for a screenshot of the showcase street: a small road grid around the street on the
// mini-map, a checkpoint up the road, the stats filled in and one violence star lit. Made to be handed
// to the showcase scene's UI hook:
//
//   SetShowcaseUiBuilder([](GameObject& canvas) { kit::BuildHudShowcase(canvas); });
#include "engine/core/object.h"
#include "kit/hud/in_game_ui.h"
#include "kit/hud/mini_map.h"

namespace sky::kit {

// Return the road grid of the showcase street: the street itself runs north along x = 0.
MiniMapData ShowcaseMapData();

// Build the HUD on `canvasObject` (see BuildInGameUI) with the showcase's map and sample values.
InGameUI* BuildHudShowcase(GameObject& canvasObject, int controlSet = ControlSet::OnFoot);

}  // namespace sky::kit
