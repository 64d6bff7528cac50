#pragma once
// The widget panel of the showcase: every UI control on one compact card in the top-left corner,
// below the HUD's status bar, plus the two game UI effects (an image fading in, a "NEW!" badge sliding
// into the title bar). Both effects replay every few seconds so a running showcase keeps showing them.
// Hand it to the scene's UI hook:
//
//   SetShowcaseUiBuilder([](GameObject& canvas) { BuildShowcaseUi(canvas); });
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ui/fade_in_controller.h"
#include "game/ui/ui_component_animation.h"

namespace sky {

// The panel's parts, for callers that wire or inspect them.
struct ShowcaseUi {
    Ref<RectTransform> panel;  // "Widgets Panel"
    Ref<Text> title;
    Ref<Image> sprite;  // a plain sprite image
    Ref<Image> filled;  // a radial fill at 0.65
    Ref<Image> fading;  // fades in (FadeInController)
    Ref<Text> caption;  // a line of body text
    Ref<Button> button;
    Ref<Text> counter;  // counts the button's clicks
    Ref<Toggle> toggle;
    Ref<Text> toggleState;  // "On" / "Off"
    Ref<Slider> slider;
    Ref<Text> sliderValue;            // the slider's value in percent
    Ref<UIComponentAnimation> badge;  // the "NEW!" badge's slide
};

// Seconds between replays of the fade and the badge slide.
inline constexpr float kShowcaseReplaySeconds = 5.f;

// Build the panel under `canvas` (the object tagged "MainCanvas"), adding a Canvas when it has none.
ShowcaseUi BuildShowcaseUi(GameObject& canvas);

}  // namespace sky
