#include "game/vehicles/helicopter_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "game/level/level_manager.h"
#include "kit/cameras/free_look_cam.h"
#include "kit/cameras/vehicle_camera.h"
#include "kit/character/joystick.h"
#include "kit/core/driving_input.h"
#include "kit/hud/in_game_ui.h"
#include "kit/vehicles/rotor.h"

namespace sky {
namespace {

constexpr float kClimbStep = 0.1f;
constexpr float kDescendStep = 0.12f;
constexpr float kMainRotorRate = 80.f;
constexpr float kTailRotorRate = 40.f;
constexpr float kSoundPitchRate = 40.f;
constexpr float kMaxSoundPitch = 1.2f;
// Tilt mode: the forward and backward zones of the device's y, the forward and sideways steps.
constexpr float kTiltForwardAbove = -0.2f;
constexpr float kTiltBackwardBelow = -0.6f;
constexpr float kTiltForwardStep = 0.2f;
constexpr float kTiltSideStep = 0.1f;

float LerpClamped(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }

// The helicopter route running now, or nullptr: the level's current mission while it is a helicopter
// route and a mission runs. A mission whose objective was shown long ago, or of another kind, is not
// ended by a ride taken from the helipad.
RouteMission* RunningHeliMission() {
    // The route keeps the level roaming while it runs: the current mission itself knows whether a run
    // is on (it ends once) and where its player gets out.
    LevelManager* lm = LevelManager::_levelManager.Get();
    RouteMission* m = lm ? lm->CurrentActiveMission.Get() : nullptr;
    return m && m->missionType == MissionType::Helicopter ? m : nullptr;
}

}  // namespace

SKY_STATIC_RESET { HelicopterController::IsOnGround = true; }

void HelicopterController::Awake() {
    if (!HelicopterModel) HelicopterModel = GetComponent<Rigidbody>();
    // The ground contact must be heard while this component is off, so it lives apart from it.
    if (Rigidbody* body = HelicopterModel.Get(); body && !body->GetComponent<HeliGroundContact>())
        body->gameObject().AddComponent<HeliGroundContact>();
}

void HelicopterController::Start() { FindJoystick(); }

kit::Joystick* HelicopterController::FindJoystick() {
    // Searched once: without a stick in the scene, joystick mode reads nothing every frame for free.
    if (!joystick && !searchedJoystick_) {
        searchedJoystick_ = true;
        joystick = FindObjectOfType<kit::Joystick>(true);
    }
    return joystick.Get();
}

void HelicopterController::EngineForce(float v) {
    if (kit::Rotor* r = MainRotorController.Get()) r->rotorSpeed = v * kMainRotorRate;
    if (kit::Rotor* r = SubRotorController.Get()) r->rotorSpeed = v * kTailRotorRate;
    if (AudioSource* s = HelicopterSound.Get())
        s->pitch = std::clamp(v / kSoundPitchRate, 0.f, kMaxSoundPitch);
    _engineForce = v;
}

float HelicopterController::LiftFactor(float h) const {
    // Written without a division by EffectiveHeight, so a height of 0 set in the scene gives no NaN.
    if (h >= EffectiveHeight) return 0;
    if (h <= 0) return 1;
    return 1.f - h / EffectiveHeight;
}

// ---- input, every frame ----

void HelicopterController::Update() {
    // Out once the game's get-out request let `driving` go, as in a car.
    if (GameObject* p = aboard_.Get(); p && !kit::DrivingInputFeed::Get().Input().driving) {
        GetOutHeli(*p);
        return;
    }
    const float fdt = Time::fixedDeltaTime();
    const float dt = Time::deltaTime();
    switch (controlMode) {
        case 1:
            ReadButtons(fdt);
            break;
        case 2:
            ReadJoystick(dt);
            break;
        case 3:
            ReadTilt(fdt);
            break;
        default:
            break;
    }
    Throttle();
}

void HelicopterController::Decay(float fdt) {
    if (hMove.y > 0) tempY = -fdt;
    if (hMove.y < 0) tempY = fdt;
    if (hMove.x > 0) tempX = -fdt;
    if (hMove.x < 0) tempX = fdt;
}

void HelicopterController::ApplyStep() {
    hMove.x = std::clamp(hMove.x + tempX, -1.f, 1.f);
    hMove.y = std::clamp(hMove.y + tempY, -1.f, 1.f);
}

void HelicopterController::ReadButtons(float fdt) {
    Decay(fdt);
    if (Forward_move) {
        // On the ground the press is cancelled: the player presses again once airborne.
        if (IsOnGround) Forward_move = false;
        tempY = fdt;
    }
    if (Backward_move) tempY = -fdt;
    if (Right_move) tempX = fdt;
    if (Left_move) tempX = -fdt;
    ApplyStep();
}

void HelicopterController::ReadJoystick(float dt) {
    const kit::Joystick* stick = FindJoystick();
    if (!stick) return;
    const Vector2 thumb = stick->value() * kThumbUnits;
    // Only a moving thumb steers; a resting or released one leaves hMove where it is.
    if (thumb.y != MaxY) {
        hMove.y = std::clamp(hMove.y + dt * thumb.y, -1.f, 1.f);
        MaxY = thumb.y;
    }
    if (thumb.x != MaxX) {
        hMove.x = std::clamp(hMove.x + dt * thumb.x, -1.f, 1.f);
        MaxX = thumb.x;
    }
}

void HelicopterController::ReadTilt(float fdt) {
    Decay(fdt);
    Throttle();
    const Vector3 a = Input::acceleration();
    if (a.y > kTiltForwardAbove) tempY = kTiltForwardStep;
    if (a.y < kTiltBackwardBelow) tempY = -gyroY;
    if (a.x > gyroX) tempX = kTiltSideStep;
    if (a.x < -gyroX) tempX = -kTiltSideStep;
    ApplyStep();
}

void HelicopterController::Throttle() {
    if (Move_up) EngineForce(EngineForce() + kClimbStep);
    if (Move_Down) {
        EngineForce(EngineForce() - kDescendStep);
        if (EngineForce() < 0) EngineForce(0);
    }
}

// ---- flight, every physics step ----

void HelicopterController::FixedUpdate() {
    Rigidbody* body = HelicopterModel.Get();
    if (!body) return;
    const float fdt = Time::fixedDeltaTime();
    const float dt = Time::deltaTime();  // the fixed step here, too
    const float mass = body->mass();
    Transform& t = body->transform();

    // 1. Lift, fading out towards EffectiveHeight.
    const float lift = EngineForce() * LiftFactor(t.position().y);
    body->AddRelativeForce({0, lift * mass, 0});

    // 2. Yaw: under forward input the turn leans towards the tilt percentage.
    const float turn =
        LerpClamped(hMove.x, hMove.x * (turnTiltForcePercent - std::abs(hMove.y)), std::max(0.f, hMove.y));
    hTurn = LerpClamped(hTurn, TurnForce * turn, fdt * TurnForce);
    body->AddRelativeTorque({0, hTurn * mass, 0});

    // 3. Thrust: forward only; backward input only tilts.
    body->AddRelativeForce({0, 0, std::max(0.f, hMove.y * ForwardForce * mass)});

    // 4. Tilt: pitch and roll follow the input, the yaw is the body's own.
    hTilt.x = LerpClamped(hTilt.x, hMove.x * TurnTiltForce, dt);
    hTilt.y = LerpClamped(hTilt.y, hMove.y * ForwardTiltForce, dt);
    const float yaw = EulerAngles(t.localRotation()).y;
    t.SetLocalRotation(Euler(hTilt.y, yaw, -hTilt.x));
}

// ---- the player ----

bool HelicopterController::GetIn(GameObject& player, GameObject*) {
    if (aboard_ || player.isDestroying()) return false;
    GetInHeli(player);
    return true;
}

void HelicopterController::GetInHeli(GameObject& player) {
    // 1. The player rides out of sight.
    aboard_ = &player;
    player.SetActive(false);
    // 2. The helicopter panel.
    if (kit::InGameUI* hud = kit::InGameUI::Instance()) hud->ShowControlSet(kit::ControlSet::Helicopter);
    // 3. The chase camera on the helicopter, the on-foot camera off.
    if (!chase_) chase_ = FindObjectOfType<kit::VehicleCamera>(true);
    if (!foot_) foot_ = FindObjectOfType<kit::FreeLookCam>(true);
    if (kit::VehicleCamera* chase = chase_.Get()) {
        chase->SetEnabled(true);
        tempHeight = chase->height;
        tempDistance = chase->distance;
    }
    if (kit::FreeLookCam* foot = foot_.Get()) foot->SetEnabled(false);
    if (kit::VehicleCamera* chase = chase_.Get()) {
        chase->SetTarget(&transform());
        chase->height = kChaseHeight;
        chase->distance = kChaseDistance;
    }
    // While flown the flight model poses pitch and roll every step: the solver only yaws the body.
    if (Rigidbody* body = HelicopterModel.Get()) {
        ownConstraints_ = body->constraints();
        body->SetConstraints(ownConstraints_ | RigidbodyConstraints::FreezeRotationX |
                             RigidbodyConstraints::FreezeRotationZ);
    }
    // 4. Fly.
    FindJoystick();
    SetEnabled(true);
}

Vector3 HelicopterController::FallbackGetOut() const {
    const GameObject* point = getOutPoint.Get();
    Vector3 at = point ? point->transform().position() : transform().position() + transform().right() * -2.5f;
    // Down to whatever is below (the pad, a street, a roof), looking past the helicopter itself.
    RaycastHit hit;
    if (Physics::Raycast(at + vec3::up * 1.f, vec3::down, hit, 1000.f, Physics::kDefaultRaycastLayers,
                         QueryTriggerInteraction::Ignore, HelicopterModel.Get()))
        at.y = hit.point.y;
    return at;
}

void HelicopterController::GetOutHeli(GameObject& player) {
    // Where to stand, found while the player's own colliders are still out of the way.
    RouteMission* mission = RunningHeliMission();
    const Transform* routeOut = mission ? mission->HeliGetOutPosition() : nullptr;
    const Vector3 ground = routeOut ? Vector3(0) : FallbackGetOut();
    // 1. The player is back.
    aboard_ = nullptr;
    player.SetActive(true);
    // 2. The chase camera gets its own view back; the on-foot controls and camera return.
    kit::VehicleCamera* chase = chase_.Get();
    if (chase) {
        chase->height = tempHeight;
        chase->distance = tempDistance;
    }
    if (kit::InGameUI* hud = kit::InGameUI::Instance()) hud->ShowControlSet(kit::ControlSet::OnFoot);
    if (chase) chase->SetEnabled(false);
    kit::FreeLookCam* foot = foot_.Get();
    if (foot) foot->SetEnabled(true);
    if (chase) chase->SetTarget(nullptr);
    // 3. At the route's get-out point, or on the ground by the door.
    if (routeOut)
        player.transform().SetPositionAndRotation(routeOut->position(), routeOut->rotation());
    else
        player.transform().SetPositionAndRotation(ground, LookRotation(Flat(transform().forward())));
    if (foot) foot->Snap();
    // 4. Off; the body settles by itself again (a pose left tilted would rest on a skid's edge).
    if (Rigidbody* body = HelicopterModel.Get()) body->SetConstraints(ownConstraints_);
    SetEnabled(false);
    // 5. The route reports itself completed or failed.
    if (mission) mission->EndHeliMission();
}

// ---- ground contact ----

void HeliGroundContact::OnCollisionEnter(const Collision& c) {
    if (c.gameObject().CompareTag("Street")) HelicopterController::IsOnGround = true;
}

void HeliGroundContact::OnCollisionExit(const Collision& c) {
    if (c.gameObject().CompareTag("Street")) HelicopterController::IsOnGround = false;
}

}  // namespace sky
