#include "game/vehicles/boat_controller.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/level/level_manager.h"
#include "game/vehicles/game_control.h"
#include "game/vehicles/propeller_boats.h"
#include "kit/cameras/free_look_cam.h"
#include "kit/cameras/vehicle_camera.h"
#include "kit/character/third_person_character.h"
#include "kit/character/third_person_user_control.h"
#include "kit/hud/in_game_ui.h"

namespace sky {

namespace {

// Switch what walks the player (motor, input, capsule) on or off, and its body's physics with them.
void SetOnFoot(GameObject& player, bool on) {
    if (auto* motor = player.GetComponent<kit::ThirdPersonCharacter>()) motor->SetEnabled(on);
    if (auto* input = player.GetComponent<kit::ThirdPersonUserControl>()) input->SetEnabled(on);
    if (auto* rb = player.GetComponent<Rigidbody>()) {
        rb->SetIsKinematic(!on);
        rb->SetUseGravity(on);
    }
    if (auto* capsule = player.GetComponent<CapsuleCollider>()) capsule->SetEnabled(on);
}

// Show the chase camera on `target` (or the on-foot camera again with nullptr).
void UseChaseCamera(Transform* target) {
    auto* chase = FindObjectOfType<kit::VehicleCamera>();
    auto* foot = FindObjectOfType<kit::FreeLookCam>();
    if (chase) {
        chase->SetTarget(target);
        chase->SetEnabled(target != nullptr);
    }
    if (foot) foot->SetEnabled(target == nullptr);
}

void ShowControls(int set) {
    if (kit::InGameUI* hud = kit::InGameUI::Instance()) hud->ShowControlSet(set);
}

}  // namespace

BoatController* BoatController::Carrying(const GameObject& player) {
    const Transform* parent = player.transform().parent();
    return parent ? parent->gameObject().GetComponentInParent<BoatController>() : nullptr;
}

void BoatController::OnEnable() {
    if (!gameControl) gameControl = FindObjectOfType<GameControl>();
}

bool BoatController::GetIn(GameObject& player, GameObject* /*door*/) {
    if (aboard_ || player.isDestroying() || gameObject().isDestroying()) return false;
    GetInBoat(player);
    return true;
}

void BoatController::GetInBoat(GameObject& player) {
    // 1. Aboard, standing at the helm.
    player.transform().SetParent(&transform(), true);
    if (GameObject* stand = playerStandingPosition.Get())
        player.transform().SetPositionAndRotation(stand->transform().position(),
                                                  stand->transform().rotation());
    // 2-3. The boat's controls and the chase camera on the boat.
    ShowControls(kit::ControlSet::Boat);
    UseChaseCamera(&transform());
    // 4. The player rides: no physics, no collider, no walking.
    SetOnFoot(player, false);
    aboard_ = &player;
    // 5.
    SetEnabled(true);
}

GameObject* BoatController::LandingPoint() const {
    GameObject* best = nullptr;
    float bestDistance = 0;
    const Vector3 at = transform().position();
    for (const Ref<GameObject>& r : landingPoints) {
        GameObject* p = r.Get();
        if (!p) continue;
        const float d = Distance(Flat(p->transform().position()), Flat(at));
        if (!best || d < bestDistance) best = p, bestDistance = d;
    }
    return best;
}

void BoatController::GetOutBoat(GameObject& player) {
    // 1.
    player.transform().SetParent(nullptr, true);
    // 2. The on-foot controls and camera again.
    ShowControls(kit::ControlSet::OnFoot);
    UseChaseCamera(nullptr);
    // 3.
    SetOnFoot(player, true);
    if (auto* rb = player.GetComponent<Rigidbody>()) {
        rb->SetVelocity(vec3::zero);
        rb->SetAngularVelocity(vec3::zero);
    }
    // 4. Ashore: the boat route's own point; a boat taken from the pier lands at the nearest landing.
    GameObject* out = nullptr;
    if (LevelManager* level = LevelManager::_levelManager.Get())
        if (RouteMission* mission = level->CurrentActiveMission.Get())
            out = mission->BoatGetOutPoint(gameObject());
    if (!out) out = LandingPoint();
    if (out)
        player.transform().SetPositionAndRotation(out->transform().position(), out->transform().rotation());
    if (aboard_.Get() == &player) aboard_ = nullptr;
    // 5.
    SetEnabled(false);
}

void BoatController::Update() {
    const GameControl* g = gameControl.Get();
    if (!g) return;
    if (g->controlMode == 2) {
        const bool back = GameControl::accelBackward, ahead = GameControl::accelForward;
        Steer(GameControl::steerLeft, GameControl::steerRight, ahead, back, back, ahead);
    } else if (g->controlMode == 1) {
        Steer(Input::GetKey(KeyCode::Q), Input::GetKey(KeyCode::D), Input::GetKey(KeyCode::Z),
              Input::GetKey(KeyCode::S), Input::GetKeyDown(KeyCode::S), Input::GetKeyDown(KeyCode::Z));
    }
}

void BoatController::Steer(bool left, bool right, bool ahead, bool back, bool gearDownBack,
                           bool gearDownAhead) {
    PropellerBoats* s = ship.Get();
    if (!s) return;
    // 1. Both may act in one frame.
    if (left) s->RudderLeft();
    if (right) s->RudderRight();
    // 2. The button of the gear accelerates; the other one throttles down and brakes.
    const bool accelerate = forward ? ahead : back;
    const bool slow = forward ? back : ahead;
    if (accelerate) {
        s->ThrottleUp();
    } else if (slow) {
        s->ThrottleDown();
        s->Brake();
    }
    // 3. Nothing held: the boat coasts down.
    if (!ahead && !back) s->ThrottleDown();
    // 4. A new gear only once the engine has stopped.
    if (s->engine_rpm != 0) return;
    if (gearDownBack && forward) {
        forward = false;
        s->Reverse();
        return;
    }
    if (gearDownAhead && !forward) {
        forward = true;
        s->Reverse();
    }
}

}  // namespace sky
