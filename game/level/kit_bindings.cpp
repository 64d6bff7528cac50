#include "game/level/kit_bindings.h"

#include <functional>

#include "engine/core/engine.h"
#include "game/core/names.h"
#include "game/level/constant.h"
#include "game/level/level_manager.h"
#include "game/level/pick_up_manager.h"

namespace sky {
namespace {

LevelManager* Level() { return LevelManager::_levelManager.Get(); }

bool IsSpawnedPoliceman(const GameObject& body) { return body.name() == object_names::PoliceClone; }

void DropCash(GameObject& body) {
    LevelManager* lm = Level();
    PickUpManager* pm = lm ? lm->ref_PickUp.Get() : nullptr;
    if (!pm) pm = FindObjectOfType<PickUpManager>();
    if (pm) pm->CashPickUpSpawer(body.transform());
}

// A kill that is not a pedestrian's death or run-over (riders, AI drivers).
void CountOtherKill() {
    LevelManager* lm = Level();
    if (!lm) return;
    ++lm->killCounter;
    if (lm->levelState == LevelState::Default) ++lm->civilianCounter;
    if (lm->levelState == LevelState::RampageStart) ++lm->rampage_Counter;
}

// The chained hooks, as named types so that a second binding sees they are already there.
struct ModeRelay {
    std::function<void(kit::PlayerMode)> previous;
    void operator()(kit::PlayerMode m) const {
        if (previous) previous(m);
        KitBindings::PlayerModeChanged(m);
    }
};
struct VehicleRelay {
    std::function<void(GameObject&)> previous;
    void operator()(GameObject& v) const {
        if (previous) previous(v);
        KitBindings::VehicleAtHand(v);
    }
};

}  // namespace

void KitBindings::BindKitHooks() {
    kit::Hooks& h = kit::hooks();
    h.pedestrianDied = &KitBindings::PedestrianDied;
    h.pedestrianRunOver = &KitBindings::PedestrianRunOver;
    h.aiDriverThrownOut = &KitBindings::AIDriverThrownOut;
    h.pedestrianFrame = &KitBindings::PedestrianFrame;
    h.soundOn = &Constant::isSoundOn;
    h.musicOn = &Constant::isMusicOn;
    if (!h.playerModeChanged.target<ModeRelay>()) h.playerModeChanged = ModeRelay{h.playerModeChanged};
    if (!h.vehicleAtHand.target<VehicleRelay>()) h.vehicleAtHand = VehicleRelay{h.vehicleAtHand};
}

void KitBindings::PedestrianDied(GameObject& body) {
    LevelManager* lm = Level();
    if (lm) {
        if (lm->levelState == LevelState::RampageStart) ++lm->rampage_Counter;
        if (lm->levelState == LevelState::Default) ++lm->civilianCounter;
    }
    if (!IsSpawnedPoliceman(body)) DropCash(body);
    if (lm) ++lm->killCounter;
}

void KitBindings::PedestrianRunOver(GameObject& body) {
    if (!IsSpawnedPoliceman(body)) DropCash(body);
    if (auto* gun = body.GetComponent<PoliceShootBase>()) gun->SetEnabled(false);
    LevelManager* lm = Level();
    if (!lm) return;
    if (lm->levelState == LevelState::Start || lm->levelState == LevelState::Default) {
        ++lm->civilianCounter;
        if (lm->levelState == LevelState::Start && lm->playerState == PlayerState::CarDrive)
            lm->ShowCivilianKillImage();
    }
    if (lm->levelState == LevelState::RampageStart) ++lm->rampage_Counter;
    ++lm->killCounter;
}

void KitBindings::RiderKnockedOff() { CountOtherKill(); }

void KitBindings::AIDriverThrownOut(GameObject&) { CountOtherKill(); }

void KitBindings::PedestrianFrame(GameObject&) {
    LevelManager* lm = Level();
    if (!lm) return;
    if (GameObject* img = lm->CivilianKillImage.Get(); img && img->activeSelf())
        lm->RequestHideCivilianKillImage();
}

void KitBindings::PlayerModeChanged(kit::PlayerMode mode) {
    LevelManager* lm = Level();
    if (!lm) return;
    switch (mode) {
        case kit::PlayerMode::Walk:
            lm->playerState = PlayerState::Walk;
            break;
        case kit::PlayerMode::CarDrive:
            lm->playerState = PlayerState::CarDrive;
            break;
        case kit::PlayerMode::BikeDrive:
            lm->playerState = PlayerState::BikeDrive;
            break;
    }
}

void KitBindings::VehicleAtHand(GameObject& vehicle) {
    if (LevelManager* lm = Level()) lm->tempVehicle = &vehicle;
}

}  // namespace sky
