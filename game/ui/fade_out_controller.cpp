/*
 * Runs the fade as a single routine that steps the alpha once a frame, with the image's own colour
 * holding the progress.
 */
#include "game/ui/fade_out_controller.h"

#include "engine/core/time.h"
#include "engine/ui/image.h"

namespace sky {

void FadeOutController::OnEnable() {
    StopAllRoutines();
    Image* image = GetComponent<Image>();
    if (!image) return;
    image->color = Color(0, 0, 0, 1);
    StartRoutine(Fade());
}

Routine FadeOutController::Fade() {
    const Ref<Image> image = GetComponent<Image>();
    for (;;) {
        if (!image) co_return;
        const float alpha = image->color.a;
        // The exact comparison works because MoveTowards stops at its target instead of passing
        // it.
        if (alpha == 0) {
            SetEnabled(false);
            co_return;
        }
        image->color = Color(0, 0, 0, MoveTowards(alpha, 0.f, kRate * Time::deltaTime()));
        co_await NextFrame();
    }
}

}  // namespace sky
