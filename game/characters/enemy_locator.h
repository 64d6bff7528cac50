#pragma once
// Floating health bars and facing: EnemyLocator keeps a copy of a bar panel on the main screen canvas
// at the screen point above its character; lookatPlayer turns its object towards the player's "pTarget";
// LookAt turns its object towards the main camera (a billboard).
//
// EnemyLocator, when created: finds the object tagged "MainCanvas" and the main camera (`View`); without
// a canvas the character has no bar. Otherwise `HP` is a copy of `healthPanel` named "EnemyHealthBar"
// under the canvas, keeping its local layout; its child "Bar" carries the fill image (`Bar`, filled to
// 1) and the copy a CanvasGroup (`CG`), opaque for the player (`isPlayer`) and clear for enemies.
//
// Every frame, with `HP` and `View`: the copy sits at the projection of the character's position plus
// `healthPanelOffset` metres up; behind the camera or off the screen it is hidden (never drawn mirrored),
// and while it is clear it is switched off.
// After a hit (updateBarValue) the display timer runs: at `timeToStay` s the bar goes clear; until then
// it fades by 1 per second, so a hit shows for about a second. A new hit makes it opaque again but does
// not restart the timer.
#include "engine/core/engine.h"
#include "engine/core/object.h"

namespace sky {

class Camera;
class CanvasGroup;
class Image;

class EnemyLocator : public Behaviour {
public:
    Template healthPanel;             // scene: the bar panel, with a child "Bar" (an Image) and a CanvasGroup
    float healthPanelOffset = 0.35f;  // metres above the character's origin
    Ref<GameObject> HP;               // the bar copy, made at start
    Ref<GameObject> canvas;           // the object tagged "MainCanvas", found at start
    Ref<Image> Bar;                   // the copy's fill
    bool isPlayer = false;            // scene: the bar starts shown
    Ref<CanvasGroup> CG;              // the copy's opacity
    bool isUpdate = false;            // a hit was shown and the display timer runs
    Ref<Camera> View;                 // the camera that places the bar; the main camera at start
    float timeToStay = 2;             // seconds of display timer until the bar is hidden
    float timer = 0;                  // the display timer, seconds

    // Show a new health fraction (0..1) at full opacity and run the display timer; nothing without a bar.
    // Called by PlayerCtrl::Damage with hit points / 100.
    void updateBarValue(float value);
    // Remove the bar copy, if there is one; later calls of updateBarValue do nothing.
    void DestroyHealthBar();
    // Place the bar with `cam` from now on (scenes that switch cameras).
    void changeMainCamera(Camera* cam);

    // Return whether the bar is on the screen this frame (in front of the camera and inside the view).
    bool onScreen() const { return onScreen_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    bool onScreen_ = false;
};

// Keeps its object turned towards the object named "pTarget" (found when created).
class lookatPlayer : public Behaviour {
public:
    Ref<GameObject> player;

    void Awake() override;
    void Update() override;
};

// Keeps its object turned towards the main camera, when there is one.
class LookAt : public Behaviour {
public:
    void Update() override;
};

}  // namespace sky
