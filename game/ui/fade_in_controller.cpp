#include "game/ui/fade_in_controller.h"

#include "engine/core/time.h"

namespace sky {

void FadeInController::OnEnable() {
    // A text fade keeps its component on; enabling it again must not run a second fade beside it.
    StopAllRoutines();
    if (Image* img = GetComponent<Image>()) {
        image = img;
        col = img->color;
        col.a = 0;
        targetAlpha = 1;
        img->color = col;
        StartRoutine(ImageFade());
        return;
    }
    Text* txt = GetComponent<Text>();
    if (!txt) return;  // nothing to fade
    text = txt;
    col = txt->color;
    targetAlpha = col.a;
    col.a = 0;
    txt->color = col;
    StartRoutine(TextFade());
}

Routine FadeInController::ImageFade() {
    for (;;) {
        if (col.a == targetAlpha) {
            SetEnabled(false);
            co_return;
        }
        col.a = MoveTowards(col.a, targetAlpha, kRate * Time::deltaTime());
        if (image) image->color = col;
        co_await NextFrame();
    }
}

Routine FadeInController::TextFade() {
    for (;;) {
        if (col.a == targetAlpha) co_return;
        col.a = MoveTowards(col.a, targetAlpha, kRate * Time::deltaTime());
        if (text) text->color = col;
        co_await NextFrame();
    }
}

}  // namespace sky
