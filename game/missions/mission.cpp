/*
 * Carries one route mission from its marker to its result. Entering the trigger shows the
 * objective and registers this mission with the level, a start method then prepares the vehicle
 * and the route, and an end method or a result routine closes the run. Two flags hold the state:
 * canStartMission gates the marker and running_ tells whether a run is open, and MakeAvailable
 * resets both. The ATV race is handed on to a separate controller object, while the boat and
 * helicopter starts put the player aboard themselves.
 */
#include "game/missions/mission.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/colliders.h"
#include "engine/render/sprite_renderer.h"
#include "game/ads/ads_manager.h"
#include "game/audio/sound_controller.h"
#include "game/core/names.h"
#include "game/level/constant.h"
#include "game/level/level_manager.h"
#include "game/missions/level_points.h"
#include "game/missions/mission_complete_check_point.h"
#include "game/missions/mission_instance.h"
#include "game/ui/result_screens.h"
#include "game/vehicles/boat_controller.h"
#include "game/vehicles/game_control.h"
#include "game/vehicles/helicopter_controller.h"
#include "kit/hud/in_game_ui.h"

namespace sky {
namespace {

void Show(GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

void Mission::OnTriggerEnter(Collider& other) {
    if (other.gameObject().tag() != tags::Player || !canStartMission) return;
    ShowMissionObjective();
    // Stays down until MakeAvailable or EndHeliMission raises it, so coming back into the volume
    // does not open the panel again.
    canStartMission = false;
}

void Mission::ShowMissionObjective() {
    if (kit::InGameUI* ui = kit::InGameUI::Instance(); ui && ui->objectivePanel)
        ui->objectivePanel->SetActive(true);
    if (LevelManager* level = LevelManager::Instance.Get()) {
        level->SetObjectiveDescription(missionNumber);
        // The helicopter finish line sets isCompleted on the level's current mission, so without
        // this assignment a finished flight would end as failed.
        level->CurrentActiveMission = this;
    }
    HideMarker();
}

// Switches off two components and leaves the object active, because the finish line below it and
// the routines run on it need an active marker.
void Mission::HideMarker() {
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(false);
    if (auto* icon = gameObject().GetComponentInChildren<SpriteRenderer>()) icon->SetEnabled(false);
}

void Mission::MakeAvailable() {
    if (auto* box = GetComponent<BoxCollider>()) box->SetEnabled(true);
    if (auto* icon = gameObject().GetComponentInChildren<SpriteRenderer>(true)) icon->SetEnabled(true);
    canStartMission = true;
    // With running_ down, another boat crossing at the finish or a second EndHeliMission call has
    // no effect.
    running_ = false;
}

void Mission::PlaceAt(GameObject& go, const Ref<GameObject>& at) {
    if (const GameObject* p = at.Get())
        go.transform().SetPositionAndRotation(p->transform().position(), p->transform().rotation());
}

void Mission::ShowRoute(GameObject* checkpoints) {
    if (!checkpoints) return;
    checkpoints->SetActive(true);
    // A route sailed before has every point passed: it starts again from its first point.
    if (const auto* set = checkpoints->GetComponent<LevelPoints>()) {
        for (const Ref<GameObject>& p : set->points) Show(p.Get(), false);
        // Has to follow the loop, which would otherwise hide the first point again.
        set->ShowPoint(0);
    }
}

// ---- starts ----

void Mission::StartATVMission() {
    ATVQUAD& atv = atvMissionProperties;
    // 1. The player's ATV, made at the origin and then put at its start.
    GameObject* quad = Instantiate(atv.playerATVPrefab, vec3::zero, kIdentity);
    if (!quad) return;
    LogDebug("playerATV position : ", quad->transform().position().x, ", ", quad->transform().position().y,
             ", ", quad->transform().position().z);
    PlaceAt(*quad, atv.playerATVTransform);
    // SeatPlayer in the race controller finds the ATV through this reference, both for its door
    // point and for its physics body.
    atv.playerATV = quad;
    running_ = true;
    // 2. The course.
    Show(atv.missionCompletePoint.Get(), true);
    // 3. The race controller, told where its opponent starts.
    sky::MissionInstance::spawningNode = atv.spawningNodeAI;
    if (GameObject* rc = Instantiate(MissionInstance, vec3::zero, kIdentity))
        if (auto* instance = rc->GetComponent<sky::MissionInstance>()) {
            // Setting these after Instantiate is early enough: the controller first reads them in
            // SeatPlayer, after its 3 s fade.
            instance->player = player;
            instance->mission = this;
        }
    // 4. A new race: its first crossing decides it.
    MissionCompleteCheckPoint::alreadyTriggered = false;
    StopAllRoutines();
}

void Mission::StartBoatMission() {
    Boat& boat = boatMissionProperties;
    GameObject* craft = Instantiate(boat.playerBoatPrefab, vec3::zero, kIdentity);
    if (!craft) return;
    boat.playerBoat = craft;
    PlaceAt(*craft, boat.playerBoatTransform);
    running_ = true;
    ShowRoute(boat.checkpoints.Get());
    if (auto* controller = craft->GetComponent<BoatController>(); controller && player)
        controller->GetInBoat(*player);
    StopAllRoutines();
}

void Mission::StartHeliMission() {
    Helicopter& heli = helicopterMissionProperties;
    HelicopterController* craft = heli.playerHeli.Get();
    if (!craft) return;
    PlaceAt(craft->gameObject(), heli.playerHeliTransform);
    // Cleared for each run, or a finish reached on an earlier flight would turn a later abandoned
    // one into a success.
    heli.isCompleted = false;
    running_ = true;
    ShowRoute(heli.checkpoints.Get());
    // Aboard as if through its door: the helicopter lets its pilot off once the shared input stops
    // asking to be aboard.
    GameControl::driving = true;
    if (GameObject* p = player.Get()) craft->GetInHeli(*p);
    // Drops a result routine of the last flight that is still waiting on this mission, so its
    // screen does not open during the new one.
    StopAllRoutines();
}

// ---- ends ----

void Mission::EndBoatMission() {
    // The boat exit reaches whatever mission is current; only a boat route has a ride to end.
    if (missionType != MissionType::Boat) return;
    StopAllRoutines();
    GameObject* craft = boatMissionProperties.playerBoat.Get();
    if (auto* controller = craft ? craft->GetComponent<BoatController>() : nullptr)
        if (GameObject* p = player.Get(); p && controller->driver() == p) controller->GetOutBoat(*p);
    MakeAvailable();
}

GameObject* Mission::BoatGetOutPoint(const GameObject& boat) const {
    // Compared by address: another boat, even one made for an earlier run of this route, gets
    // nullptr.
    if (missionType != MissionType::Boat || boatMissionProperties.playerBoat.Get() != &boat) return nullptr;
    return boatMissionProperties.getOutPosition.Get();
}

Transform* Mission::HeliGetOutPosition() const {
    if (missionType != MissionType::Helicopter) return nullptr;
    GameObject* out = helicopterMissionProperties.getOutPosition.Get();
    return out ? &out->transform() : nullptr;
}

void Mission::EndHeliMission() {
    // Leaving the helicopter after the finish (or with no run at all) is no second result.
    if (!running_) return;
    // isCompleted decides the result: the finish line sets it before calling here, while leaving
    // mid-route finds it false and fails the run. Either routine lowers running_ before its first
    // wait, which makes a later call return above.
    StartRoutine(helicopterMissionProperties.isCompleted ? MissionCompleted() : MissionFailed());
    canStartMission = true;
}

// Counted from the start of the routine, the cash comes at 0 s, the screen and the interstitial at
// 1 s, and an ATV race's finish line is hidden at 11 s. Paying before the first wait keeps the
// reward independent of the later steps.
Routine Mission::MissionCompleted() {
    // 1. The marker is usable again and the reward paid at once.
    MakeAvailable();
    Constant::AddCash(kReward);
    co_await Wait(kScreenDelay);
    // 2. The level-complete screen.
    if (LevelManager* level = LevelManager::Instance.Get()) {
        level->levelState = LevelState::Complete;
        if (GameObject* screen = level->levelCompleteObj.Get()) screen->SetActive(true);
        LogDebug("Level Complete");
        if (SoundController* sound = SoundController::Instance.Get()) {
            if (auto* music = sound->GetComponent<AudioSource>()) music->Stop();
            sound->LevelCompleteSound();
        }
        if (AdsManager* ads = AdsManager::Instance.Get()) {
            ads->ShowInterstitial();
            ads->SetEvent(Concat(analytics_events::GameCompleteMission, level->levelObjNo));
        }
    }
    co_await Wait(kCourseLinger);
    // 3. The race's course goes.
    if (missionType == MissionType::ATV_Quad) Show(atvMissionProperties.missionCompletePoint.Get(), false);
}

// Keeps the same 1 s and 11 s timing, pays no cash and leaves levelState as it was.
Routine Mission::MissionFailed() {
    MakeAvailable();
    co_await Wait(kScreenDelay);
    if (LevelManager* level = LevelManager::Instance.Get()) {
        if (GameObject* screen = level->gameOverObj.Get()) {
            // A boat route keeps the screen's standing text.
            if (auto* ui = screen->GetComponent<GameOverUI>()) {
                if (missionType == MissionType::Helicopter) ui->SetFailedText(kHeliFailedText);
                if (missionType == MissionType::ATV_Quad) ui->SetFailedText(kATVFailedText);
            }
            screen->SetActive(true);
        }
    }
    co_await Wait(kCourseLinger);
    if (missionType == MissionType::ATV_Quad) Show(atvMissionProperties.missionCompletePoint.Get(), false);
}

}  // namespace sky
