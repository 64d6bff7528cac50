#pragma once
// The small components of the level set-up: the driving controls (HUD buttons and keyboard), the
// markers' beacons, the sky that follows the level controller, the charge gauge's face and the
// screenshot demo.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "scenes/city/level_setup.h"

namespace sky {
class FlyingController;
class GameControl;
class Image;
class LevelManager;
class MeshRenderer;
class SpriteRenderer;
class Text;
namespace kit {
class InGameUI;
}
}  // namespace sky

namespace sky::city {

// Binds the HUD's driving buttons to GameControl (press and release pairs), its pause and OK buttons to
// the level controller, and on the desktop the keyboard: W/S or Up/Down throttle and brake, A/D or
// Left/Right steer (aboard a boat the same keys are its four buttons), Space the hand brake, Shift the
// boost, F gets in or out (aboard a boat: ashore), C switches the chase view, E held flies (the fly
// button), Esc pauses and resumes, Return confirms the objective. Keys write only when their value
// changes, so they never fight a held button.
//
// A get-in request made on foot that finds no door within `getInTimeout` seconds lapses (the shared
// `driving` goes back to false and the lockout is given back), so walking up to a car later does not
// pull the player in by itself.
class LevelControls : public Behaviour {
public:
    Ref<GameControl> control;
    Ref<LevelManager> level;
    Ref<kit::InGameUI> hud;
    Ref<FlyingController> flyer;  // the flying hero, worked by E
    float getInTimeout = 0.5f;

    // Ask to get in (the GetIn button, F on foot): GameControl::GetInVehicle plus the lapse.
    void RequestGetIn();

    void Awake() override;
    void Update() override;

private:
    void BindButtons();
    void ReadKeyboard();
    bool PlayerWalking() const;

    float requestAge_ = -1;  // seconds since an unanswered get-in request; -1 when none
    float keyFwd_ = 0, keyBack_ = 0, keySteer_ = 0;
    bool keyBrake_ = false, keyShift_ = false;
    bool keyBoat_[4] = {false, false, false, false};  // ahead, astern, left, right
};

// Animates a marker or route point (the icon bobs, the ring breathes) and, for a start point, shows its
// glow only while its icon's renderer is on: the start point switches the icon off while its mission
// runs, and the glow goes with it.
class Beacon : public Behaviour {
public:
    Ref<GameObject> icon;  // bobbing; its SpriteRenderer (if any) decides the glow
    std::vector<Ref<MeshRenderer>> glow;
    Ref<GameObject> ring;     // breathing
    float bobHeight = 0.25f;  // metres
    float bobSpeed = 2.2f;    // radians per second

    void Start() override;
    void LateUpdate() override;

private:
    float restY_ = 0;
    float phase_ = 0;
    bool shown_ = true;
};

// Keeps the city's whole look (fog, ambient, sun) in step with the sky the level controller and the
// start points put up: they only swap the sky material.
class MissionSkyFollower : public Behaviour {
public:
    void LateUpdate() override;
};

// Shows the face of the start points' charge gauge (its backdrop and label) only while it charges.
class ChargeGaugeView : public Behaviour {
public:
    Ref<Image> gauge;
    Ref<GameObject> face;

    void LateUpdate() override;
};

// Runs SKYLINE_DEMO's moment once the level has started (see level_setup.h).
class LevelDemoDriver : public Behaviour {
public:
    LevelDemo demo = LevelDemo::None;
    // How far before the first route point the "route" demo parks the bike, metres.
    float routeLeadDistance = 30.f;

    void Start() override;

private:
    Routine Run();
};

}  // namespace sky::city
