#pragma once
// The skin store: the menu's store button makes a copy of its template, a pop-up over the skin
// models on a turntable (one shown at a time), with paging, watch-a-video-to-unlock, unlock-all and
// select buttons. Back destroys the copy.
#include "engine/core/engine.h"

namespace sky::menu {

struct MenuScene;

// Build the models' stage (hidden) into m.skinStage and m.skinPreviews.
void BuildSkinStage(MenuScene& m);
// Return the store pop-up's template; its copies use the stage of the menu built last.
Template SkinStoreTemplate();

}  // namespace sky::menu
