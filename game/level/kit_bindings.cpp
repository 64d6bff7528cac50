/*
 * Turns kit events into changes on the current LevelManager. BindKitHooks subscribes the handlers,
 * and each one looks the level up afresh, so one set of subscriptions serves whichever level is
 * live. Deaths, run-overs and other kills take three separate paths because they treat levelState,
 * cash and the warning differently; while a level exists, killCounter rises in all three whatever
 * the state.
 */
#include "game/level/kit_bindings.h"

#include <utility>

#include "engine/core/engine.h"
#include "game/core/names.h"
#include "game/level/constant.h"
#include "game/level/level_manager.h"
#include "game/level/pick_up_manager.h"
#include "kit/core/sound_switches.h"
#include "kit/pedestrians/pedestrian_events.h"

namespace sky {
namespace {

LevelManager* Level() { return LevelManager::_levelManager.Get(); }

bool IsSpawnedPoliceman(const GameObject& body) { return body.name() == object_names::PoliceClone; }

void DropCash(GameObject& body) {
    LevelManager* lm = Level();
    PickUpManager* pm = lm ? lm->ref_PickUp.Get() : nullptr;
    // Without a level, or when its reference is unset, the scene is searched instead, so a body
    // can still leave cash.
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

// Marks an engine whose kit events the level is subscribed to; it goes with that engine.
struct Subscribed final : EngineSystem {
    bool done = false;
};

}  // namespace

void KitBindings::BindKitHooks() {
    auto& switches = kit::SoundSwitches::Get();
    // These are function pointers, so the kit gets the setting as it is when it calls them and a
    // changed switch needs no new binding.
    switches.soundOn = &Constant::isSoundOn;
    switches.musicOn = &Constant::isMusicOn;
    // The exchange hands back the old flag: the first call on an engine gets false and subscribes,
    // a second gets true and leaves. Subscribing twice would count each kill twice.
    if (std::exchange(Engine::Get().GetSystem<Subscribed>().done, true)) return;
    auto& pedestrians = kit::PedestrianEvents::Get();
    pedestrians.died.Subscribe(&KitBindings::PedestrianDied);
    pedestrians.runOver.Subscribe(&KitBindings::PedestrianRunOver);
    pedestrians.frame.Subscribe(&KitBindings::PedestrianFrame);
    auto& vehicles = kit::VehicleEvents::Get();
    vehicles.aiDriverThrownOut.Subscribe(&KitBindings::AIDriverThrownOut);
    vehicles.playerModeChanged.Subscribe(&KitBindings::PlayerModeChanged);
    vehicles.vehicleAtHand.Subscribe(&KitBindings::VehicleAtHand);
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
    // Start counts civilians here but not in PedestrianDied. A run-over in Start while driving a
    // car adds one each to civilianCounter and killCounter and shows the warning; on foot or on a
    // bike the warning stays away.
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
    // Runs once per live pedestrian per frame, so the hide request below repeats while the warning
    // shows and must stay harmless when repeated.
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
