/*
 * Starts a fade by enabling its component on the same object; that component's OnEnable does the
 * work.
 */
#include "game/ui/fade_controller.h"

#include "game/ui/fade_in_controller.h"
#include "game/ui/fade_out_controller.h"

namespace sky {

void FadeController::FadeIn() {
    if (auto* fade = GetComponent<FadeInController>()) fade->SetEnabled(true);
}

void FadeController::FadeOut() {
    if (auto* fade = GetComponent<FadeOutController>()) fade->SetEnabled(true);
}

}  // namespace sky
