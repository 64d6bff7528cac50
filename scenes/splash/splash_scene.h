#pragma once
// "Splash": the first scene. The skyline picture with the game's title grows slowly while a black
// cover fades out; two seconds before the menu loads a second black cover fades in, so the menu comes
// out of the dark. A tap anywhere loads the menu at once ("Loading..." shows).
#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace sky {
class Button;
class FadeInController;
class FadeOutController;
class Text;
class splash;
class SplashUI;
namespace kit {
class ScaleTween;
}
}  // namespace sky

namespace sky::splash_scene {

inline constexpr std::string_view kName = "Splash";

// What the splash made, for tests and tools; references read empty once it is gone.
struct SplashScene {
    Ref<sky::splash> sequence;
    Ref<SplashUI> ui;
    Ref<Button> tap;  // covers the screen
    Ref<Text> loadingText;
    Ref<FadeOutController> fadeOut;
    Ref<FadeInController> fadeIn;
    Ref<kit::ScaleTween> scaler;

    static SplashScene& Current();
};

// Start making the splash's pictures (the skyline, its font pages) on the background workers, ahead
// of its first build. Any thread.
void PreloadSplashPictures();
void RegisterSplashScene();
SplashScene& BuildSplashScene();

}  // namespace sky::splash_scene
