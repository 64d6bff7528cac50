#pragma once
// The splash scene's two components. `splash` runs the fixed sequence: after 1 s the black cover fades
// out and the picture's scale animation starts, 3 s later the closing fade-in starts, and 2 s after
// that "MainMenu" loads, 6 s of game time after the scene started. SplashUI takes the tap that skips
// the wait: the first tap loads "MainMenu" and says "Loading..."; later taps do nothing.
#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {

class FadeInController;
class FadeOutController;
class Text;
namespace kit {
class ScaleTween;
}

class splash : public Behaviour {
public:
    // Set up in the scene, each disabled until the sequence enables it.
    Ref<FadeOutController> fadeOut;  // the black cover fading out over 2 s
    Ref<FadeInController> fadeIn;    // the element fading in over the last 2 s
    Ref<kit::ScaleTween> scaler;     // the picture's scale animation; enabling it plays it

    // Seconds of each wait of the sequence.
    static constexpr float kFirstWait = 1, kShowWait = 3, kCloseWait = 2;

    void Start() override;

private:
    Routine Sequence();
};

class SplashUI : public Behaviour {
public:
    Ref<Text> Loading_txt;
    bool isSceneClicked = false;

    void Start() override;
    // The tap on the splash (bound in the scene).
    void SceneChange();
};

}  // namespace sky
