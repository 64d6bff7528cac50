/*
 * Writes the failure message through one setter, which OnDisable reuses and which skips a missing
 * text.
 */
#include "game/ui/game_over_ui.h"

#include "engine/ui/text.h"

namespace sky {

void GameOverUI::SetFailedText(std::string_view failedMsg) {
    if (Text* t = failedText.Get()) t->text = std::string(failedMsg);
}

void GameOverUI::OnDisable() { SetFailedText(kStandingText); }

}  // namespace sky
