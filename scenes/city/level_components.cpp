/*
 * Turns HUD buttons and keys into driving, boarding and pause calls, animates mission markers,
 * keeps the city's sky in step with the skybox, shows the charge gauge and stages scenes for
 * screenshots. Buttons and keys end in the same GameControl and LevelManager calls; keys are
 * polled each frame, while button listeners are attached once at Awake. A boarding request is
 * opened by RequestGetIn and closed by Update, which share requestAge_. The demo driver waits a
 * frame, then moves the player, vehicles and camera into place through the objects held by
 * LevelSetup and CityScene.
 */
#include "scenes/city/level_components.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/characters/character_behaviour.h"
#include "game/level/level_manager.h"
#include "game/missions/check_point.h"
#include "game/vehicles/boat_controller.h"
#include "game/vehicles/flying_controller.h"
#include "game/vehicles/game_control.h"
#include "game/vehicles/helicopter_controller.h"
#include "kit/cameras/free_look_cam.h"
#include "kit/cameras/vehicle_camera.h"
#include "kit/hud/in_game_ui.h"
#include "kit/vehicles/vehicle_controller.h"

namespace sky::city {

// ---- driving controls ----

void LevelControls::Awake() { BindButtons(); }

// Attaches the listeners to whatever buttons the HUD has. It runs from Awake, so `hud` must be set
// before then; without a HUD nothing is bound and only the keyboard works. Each call adds
// listeners and removes none, so it belongs to a single call per component.
void LevelControls::BindButtons() {
    kit::InGameUI* ui = hud.Get();
    if (!ui) return;
    // The listeners hold a Ref rather than `this`, because the buttons belong to the HUD and may
    // still fire after this component is gone.
    Ref<LevelControls> self(this);
    using Act = std::function<void(GameControl&)>;
    // Wraps an action so that the component and its GameControl are looked up when the event
    // fires, not when it is bound. A control assigned after Awake therefore still works, and an
    // event with no control does nothing.
    auto withControl = [self](Act act) {
        return [self, act = std::move(act)] {
            if (LevelControls* c = self.Get())
                if (GameControl* g = c->control.Get()) act(*g);
        };
    };
    // A hold-to-act control: `down` while held, `up` when let go.
    auto hold = [&](kit::HudButton id, Act down, Act up) {
        // A button this HUD does not have is skipped, so a partial HUD still binds the rest.
        if (Button* b = ui->button(id)) {
            b->onPointerDown.AddListener(withControl(std::move(down)));
            b->onPointerUp.AddListener(withControl(std::move(up)));
        }
    };
    auto click = [&](kit::HudButton id, std::function<void()> fn) {
        if (Button* b = ui->button(id)) b->onClick.AddListener(std::move(fn));
    };
    using kit::HudButton;
    hold(
        HudButton::Accel, [](GameControl& g) { g.VehicleAccelForward(1); },
        [](GameControl& g) { g.VehicleAccelForward(0); });
    hold(
        HudButton::Brake, [](GameControl& g) { g.VehicleAccelBack(1); },
        [](GameControl& g) { g.VehicleAccelBack(0); });
    // Left and Right write one shared steering value: -1 or 1 on press, and 0 when either is let
    // go.
    hold(
        HudButton::Left, [](GameControl& g) { g.VehicleSteer(-1); },
        [](GameControl& g) { g.VehicleSteer(0); });
    hold(
        HudButton::Right, [](GameControl& g) { g.VehicleSteer(1); },
        [](GameControl& g) { g.VehicleSteer(0); });
    hold(
        HudButton::HandBrake, [](GameControl& g) { g.VehicleHandBrake(true); },
        [](GameControl& g) { g.VehicleHandBrake(false); });
    hold(
        HudButton::Shift, [](GameControl& g) { g.VehicleShift(true); },
        [](GameControl& g) { g.VehicleShift(false); });
    hold(
        HudButton::BoatForward, [](GameControl& g) { g.BoatAccelForward(true); },
        [](GameControl& g) { g.BoatAccelForward(false); });
    hold(
        HudButton::BoatBack, [](GameControl& g) { g.BoatAccelBack(true); },
        [](GameControl& g) { g.BoatAccelBack(false); });
    hold(
        HudButton::BoatLeft, [](GameControl& g) { g.BoatSteerLeft(true); },
        [](GameControl& g) { g.BoatSteerLeft(false); });
    hold(
        HudButton::BoatRight, [](GameControl& g) { g.BoatSteerRight(true); },
        [](GameControl& g) { g.BoatSteerRight(false); });
    click(HudButton::GetOut, withControl([](GameControl& g) { g.GetOutVehicle(); }));
    click(HudButton::BoatGetOut, withControl([](GameControl& g) { g.GetOutBoat(); }));
    click(HudButton::Camera, withControl([](GameControl& g) { g.CameraSwitch(); }));
    click(HudButton::Jump, withControl([](GameControl& g) { g.Jumping(); }));
    // Goes through RequestGetIn instead of calling GetInVehicle directly, so that an attempt no
    // door answers is timed out by Update.
    click(HudButton::GetIn, [self] {
        if (LevelControls* c = self.Get()) c->RequestGetIn();
    });
    // Pause and Ok act on the level manager and do not need a GameControl, so they skip
    // withControl.
    click(HudButton::Pause, [self] {
        if (LevelControls* c = self.Get())
            if (LevelManager* lm = c->level.Get()) lm->PauseButton();
    });
    click(HudButton::Ok, [self] {
        if (LevelControls* c = self.Get())
            if (LevelManager* lm = c->level.Get()) lm->Done();
    });
}

// Tells whether the player is out of all vehicles and so may ask to get in. Fly counts as on foot
// here, and with no level manager the answer is true.
bool LevelControls::PlayerWalking() const {
    const LevelManager* lm = level.Get();
    // Aboard the helicopter the player is put away, whatever the level's player state says.
    if (lm && lm->Player && !lm->Player->activeSelf()) return false;
    return !lm || lm->playerState == PlayerState::Walk || lm->playerState == PlayerState::Fly;
}

// Asks to board a vehicle and starts the clock that Update uses to withdraw the request. The clock
// starts only if no earlier lockout was running and the player is still on foot after the call.
void LevelControls::RequestGetIn() {
    GameControl* g = control.Get();
    if (!g) return;
    // Read before GetInVehicle, since that call can start the lockout timer; read afterwards, it
    // could make a fresh request look like a refused one.
    const bool accepted = g->drivingTimer == 0;
    g->GetInVehicle();
    if (accepted && PlayerWalking()) requestAge_ = 0;
}

void LevelControls::Update() {
    GameControl* g = control.Get();
    if (!g) return;
    // requestAge_ is negative when no request is pending, otherwise the seconds since it was made.
    // Boarding is tested before the timeout, so a door that answers on the last frame keeps its
    // result instead of having `driving` cleared under it.
    if (requestAge_ >= 0) {
        if (!PlayerWalking()) {
            requestAge_ = -1;  // a door took the request
        } else if ((requestAge_ += Time::deltaTime()) > getInTimeout) {
            // No door answered: the request did not change anything, so neither does its lockout.
            GameControl::driving = false;
            // `driving` and the timer are reset together: a timer left running would make
            // RequestGetIn treat the next try as not accepted.
            g->drivingTimer = 0;
            requestAge_ = -1;
        }
    }
    ReadKeyboard();
}

// Sends key state to the same calls as the HUD buttons. Update has already checked `control`,
// which is dereferenced here without a test.
void LevelControls::ReadKeyboard() {
    GameControl& g = *control.Get();
    const float v = Input::GetAxisRaw("Vertical");
    // Splits one axis into two pedals, neither negative: -1 gives fwd 0 and back 1, and 0 releases
    // both.
    const float fwd = std::max(0.f, v), back = std::max(0.f, -v);
    // A call goes out only when the value differs from the last one sent by the keys. If it were
    // sent every frame, idle keys would keep writing 0 over an on-screen button that is being
    // held. The assignment inside the call stores the new value and passes it on.
    if (fwd != keyFwd_) g.VehicleAccelForward(keyFwd_ = fwd);
    if (back != keyBack_) g.VehicleAccelBack(keyBack_ = back);
    const float steer = std::clamp(Input::GetAxis("Horizontal"), -1.f, 1.f);
    if (steer != keySteer_) g.VehicleSteer(keySteer_ = steer);
    const bool brake = Input::GetKey(KeyCode::Space);
    if (brake != keyBrake_) g.VehicleHandBrake(keyBrake_ = brake);
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    if (shift != keyShift_) g.VehicleShift(keyShift_ = shift);

    // Aboard a boat the movement keys are its four buttons and F the way ashore.
    const float h = Input::GetAxisRaw("Horizontal");
    // Car and boat calls both go out whatever the player is riding; this method does not choose
    // between them.
    const bool up = v > 0;
    const bool down = v < 0;
    const bool left = h < 0;
    const bool right = h > 0;
    if (up != keyBoat_[0]) g.BoatAccelForward(keyBoat_[0] = up);
    if (down != keyBoat_[1]) g.BoatAccelBack(keyBoat_[1] = down);
    if (left != keyBoat_[2]) g.BoatSteerLeft(keyBoat_[2] = left);
    if (right != keyBoat_[3]) g.BoatSteerRight(keyBoat_[3] = right);
    const GameObject* player = level ? level->Player.Get() : nullptr;
    // Boat carriage is asked of BoatController and tested first for F, so it wins over whatever
    // PlayerWalking reports.
    const bool aboard = player && BoatController::Carrying(*player);

    if (Input::GetKeyDown(KeyCode::F)) {
        if (aboard)
            g.GetOutBoat();
        else if (PlayerWalking())
            RequestGetIn();
        else
            g.GetOutVehicle();
    }
    if (Input::GetKeyDown(KeyCode::C)) g.CameraSwitch();
    // E passes on both its press and its release, so the flying controller sees a hold just as it
    // would from a pointer.
    if (FlyingController* f = flyer.Get()) {
        if (Input::GetKeyDown(KeyCode::E)) f->PointerDown();
        if (Input::GetKeyUp(KeyCode::E)) f->PointerUp();
    }
    // The keys above work without a level manager; those below need one.
    LevelManager* lm = level.Get();
    if (!lm) return;
    // Escape stands in for the HUD's pause button, which a screen already up covers.
    if (Input::GetKeyDown(KeyCode::Escape)) {
        if (lm->isPause)
            lm->ResumeButton();
        else if (!lm->PanelShowing())
            lm->PauseButton();
    }
    // Return confirms the objective once its OK button shows, as a click on it would.
    if (Input::GetKeyDown(KeyCode::Return) && lm->okbutton && lm->okbutton->activeInHierarchy()) lm->Done();
}

// ---- beacons ----

void Beacon::Start() {
    // Keeps the icon's placed height as the centre of the bob. LateUpdate sets the height from it
    // afresh each frame, so the offsets do not add up into a drift.
    if (GameObject* i = icon.Get()) restY_ = i->transform().localPosition().y;
}

// Moves the icon and ring, then switches the glow to match the icon's visibility. Hiding the
// icon's renderer or object is thus enough to put out the whole marker's light.
void Beacon::LateUpdate() {
    const float dt = Time::deltaTime();
    phase_ += dt * bobSpeed;
    GameObject* i = icon.Get();
    if (i) {
        Vector3 p = i->transform().localPosition();
        p.y = restY_ + std::sin(phase_) * bobHeight;
        i->transform().SetLocalPosition(p);
    }
    if (GameObject* r = ring.Get()) {
        // The ring swells between 0.94 and 1.06 of its size, at 1.4 times the icon's rate so the
        // two do not move in step. Its y scale stays 1.
        const float s = 1.f + 0.06f * std::sin(phase_ * 1.4f);
        r->transform().SetLocalScale({s, 1, s});
    }
    const SpriteRenderer* sprite = i ? i->GetComponent<SpriteRenderer>() : nullptr;
    // With no icon, or an icon without a sprite renderer, there is nothing to follow and the glow
    // stays on.
    const bool on = !i || !sprite || (sprite->enabled() && i->activeInHierarchy());
    // The renderers are touched only when the state changes, so `shown_` must match their real
    // state; switching one elsewhere is not corrected until the next change.
    if (on == shown_) return;
    shown_ = on;
    for (const Ref<MeshRenderer>& g : glow)
        if (MeshRenderer* m = g.Get()) m->SetEnabled(on);
}

// ---- sky ----

void MissionSkyFollower::LateUpdate() {
    // Game code can change the sky just by assigning the skybox material; this notices it and has
    // the city switch to the matching kind. The check against city.sky() avoids repeating the
    // switch each frame, and a material that is neither of the two is left alone.
    CityScene& city = CityScene::Current();
    const MaterialPtr& sky = RenderSettings::skybox;
    if (!sky) return;
    if (sky == city.skies().mission && city.sky() != SkyKind::Mission)
        city.UseSky(SkyKind::Mission);
    else if (sky == city.skies().normal && city.sky() != SkyKind::Normal)
        city.UseSky(SkyKind::Normal);
}

// ---- gauge and screens ----

void ChargeGaugeView::LateUpdate() {
    const Image* g = gauge.Get();
    GameObject* f = face.Get();
    if (!g || !f) return;
    // The face shows only while the gauge has some fill; SetActive is called just on the change.
    const bool charging = g->fillAmount > 0;
    if (f->activeSelf() != charging) f->SetActive(charging);
}

// ---- the screenshot demo ----

void LevelDemoDriver::Start() {
    // Race and Hero share one routine, told apart by its flag; every other demo except None is a
    // branch of Run.
    if (demo == LevelDemo::Race || demo == LevelDemo::Hero)
        StartRoutine(MissionDemo(demo == LevelDemo::Race));
    else if (demo != LevelDemo::None)
        StartRoutine(Run());
}

// Stages one still scene and ends. Each demo has its own branch that returns, and Objective and
// Route share the tail.
Routine LevelDemoDriver::Run() {
    // The level controller places the player at a random start in its Start: begin after it.
    co_await NextFrame();
    LevelSetup& setup = LevelSetup::Current();
    CityScene& city = CityScene::Current();
    LevelManager* level = setup.level.Get();
    GameObject* player = city.player.Get();
    // Start points 0 and 2 are indexed below, hence at least three. The test comes before the
    // branches, so with fewer points no demo is staged.
    if (!level || !player || setup.startPoints.size() < 3) co_return;
    Log("Level demo: ", static_cast<int>(demo));

    if (demo == LevelDemo::Rampage) {
        const Vector3 pad = setup.startPoints[2].point->transform().position();
        player->transform().SetPosition(pad + Vector3(0, 0.3f, 0));
        co_return;
    }
    if (demo == LevelDemo::Police) {
        // Two kills called him: he starts down the street, runs in and takes aim.
        level->civilianCounter = LevelManager::kKillsPerPoliceman;
        // Gives the level a frame to react to the counter before its policeman is looked up; if
        // there is none yet, the placing is skipped.
        co_await NextFrame();
        if (GameObject* cop = level->police.Get()) {
            const Transform& p = player->transform();
            cop->transform().SetPositionAndRotation(p.position() + p.forward() * 20.f,
                                                    LookRotation(-p.forward()));
        }
        // Two more kills: a second policeman sets off from his post, far off on the map.
        level->civilianCounter = LevelManager::kKillsPerPoliceman;
        if (auto* cam = city.mainCamera ? city.mainCamera->GetComponent<kit::FreeLookCam>() : nullptr)
            cam->yaw += 20.f;  // a little from the side: the player and the policeman both in view
        co_return;
    }
    if (demo == LevelDemo::Heli || demo == LevelDemo::Flying) {
        HelicopterController* heli = setup.heli.controller.Get();
        if (!heli || !heli->getOutPoint) co_return;
        Vector3 door = heli->getOutPoint->transform().position();
        door.y = heli->transform().position().y;  // the door's foot, on the pad
        player->transform().SetPositionAndRotation(door, LookRotation(heli->transform().right()));
        if (auto* cam = city.mainCamera ? city.mainCamera->GetComponent<kit::FreeLookCam>() : nullptr) {
            // The turn is added after Snap, so it offsets the yaw the snap leaves rather than
            // being set before it.
            cam->Snap();
            cam->yaw -= 50.f;
        }
        if (demo == LevelDemo::Heli) co_return;
        // Up over the downtown blocks, hovering, heading across the city.
        if (GameControl* g = setup.control.Get()) g->GetInVehicle();
        co_await NextFrame();
        heli->transform().SetPosition(heli->transform().position() + Vector3(0, 60.f, 0));
        // The force is chosen so that force times lift factor equals gravity: a factor of 0.5
        // would need 19.62. The factor depends on height, so the helicopter must be raised first.
        heli->EngineForce(9.81f / heli->LiftFactor(heli->transform().position().y));
        heli->hMove = {0.1f, 0.5f};  // cruising, nose down, a gentle turn (the joystick scheme keeps it)
        co_return;
    }
    if (demo == LevelDemo::Boat) {
        GameObject* boat = setup.boats.empty() ? nullptr : setup.boats.front().Get();
        if (auto* b = boat ? boat->GetComponent<BoatController>() : nullptr) b->GetInBoat(*player);
        if (auto* cam = city.mainCamera ? city.mainCamera->GetComponent<kit::VehicleCamera>() : nullptr)
            cam->Snap();
        co_return;
    }
    if (demo == LevelDemo::Door) {
        // Beside the parked bike's right-hand door, facing it, so the camera behind sees the bike.
        GameObject* parked = city.parkedBikes.empty() ? nullptr : city.parkedBikes.back().Get();
        if (!parked) co_return;
        const Transform& b = parked->transform();
        const Vector3 at = b.position() + b.right() * 0.85f;
        // Takes the height from the bike's origin, not from `at`, so a tilted right axis does not
        // lift or sink the player.
        player->transform().SetPositionAndRotation({at.x, b.position().y + 0.02f, at.z},
                                                   LookRotation(-b.right()));
        if (auto* cam = city.mainCamera ? city.mainCamera->GetComponent<kit::FreeLookCam>() : nullptr) {
            cam->Snap();
            cam->yaw -= 35.f;  // a little from the side: the bike and the rider both in view
        }
        co_return;
    }

    if (demo == LevelDemo::Fight) {
        // Finds the closest character by a plain scan, then stands the player 0.75 m in front of
        // it, face to face. On a tie the first one found is kept.
        const CharacterBehaviour* nearest = nullptr;
        const Vector3 here = player->transform().position();
        for (const CharacterBehaviour* c : FindObjectsOfType<CharacterBehaviour>())
            if (!nearest ||
                Distance(c->transform().position(), here) < Distance(nearest->transform().position(), here))
                nearest = c;
        if (!nearest) co_return;
        const Transform& t = nearest->transform();
        player->transform().SetPositionAndRotation(t.position() + t.forward() * 0.75f,
                                                   LookRotation(-t.forward()));
        if (auto* cam = city.mainCamera ? city.mainCamera->GetComponent<kit::FreeLookCam>() : nullptr) {
            cam->Snap();
            cam->yaw += 60.f;  // from the side: the fist and the face both in view
        }
        co_return;
    }

    // Objective and route: the player's bike waits beside start point 1, inside its trigger volume.
    GameObject* bike = city.parkedBikes.empty() ? nullptr : city.parkedBikes.back().Get();
    auto* drive = bike ? bike->GetComponent<kit::VehicleController>() : nullptr;
    if (!drive) co_return;
    // This reference is held across the waits below, so startPoints must not be resized while the
    // routine runs.
    const StartPointRig& first = setup.startPoints[0];
    bike->transform().SetPositionAndRotation(first.rideIn.position, Euler(0, first.rideIn.yaw, 0));
    drive->SetSpeed(0);
    // The request is made first, then the bike is told directly to take the player, so the demo
    // does not depend on a door trigger firing.
    if (GameControl* g = setup.control.Get()) g->GetInVehicle();
    drive->GetIn(*player);
    if (auto* cam = city.mainCamera ? city.mainCamera->GetComponent<kit::VehicleCamera>() : nullptr)
        cam->Snap();
    if (demo == LevelDemo::Objective) co_return;

    // Route: confirm the objective as soon as it can be, then park on the road before the first point.
    co_await WaitUntil([level] { return level->okbutton && level->okbutton->activeSelf(); });
    level->Done();
    co_await NextFrame();
    if (first.routePoints.empty() || !first.routePoints[0]) co_return;
    const Vector3 target = first.routePoints[0]->transform().position();
    // Along the road that leads into the point's junction: the grid's axis the point lies along.
    const Vector3 d = target - first.rideIn.position;
    // Picks the longer of the x and z distances as the road's direction. From (0, 0, 0) to (100,
    // 0, 30) gives along = (1, 0, 0) and right = (0, 0, -1). With a 4 m lane and a lead of 20, the
    // bike stands at x = 80, z = 28: short of the point and half a lane to the right of it.
    const Vector3 along = std::abs(d.x) > std::abs(d.z) ? Vector3(d.x > 0 ? 1.f : -1.f, 0, 0)
                                                        : Vector3(0, 0, d.z > 0 ? 1.f : -1.f);
    const Vector3 right{along.z, 0, -along.x};
    const float lane = city.layout.laneWidth * 0.5f;
    const Vector3 spot = target - along * routeLeadDistance + right * lane;
    // The computed height is replaced by a fixed 0.05, because the route point's own height need
    // not be that of the road.
    bike->transform().SetPositionAndRotation({spot.x, 0.05f, spot.z}, LookRotation(along));
    drive->SetSpeed(0);
    if (auto* cam = city.mainCamera ? city.mainCamera->GetComponent<kit::VehicleCamera>() : nullptr)
        cam->Snap();
}

}  // namespace sky::city
