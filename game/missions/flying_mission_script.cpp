/*
 * Starts a flying mission when the player walks into the marker, and can put the marker back for
 * another try. An arrival is judged by the root tag of what entered together with the level's
 * playerState and levelState, and leads to a flight or a hint panel. StartFlight runs inside that
 * same trigger call: it records the mission number, shows the first point and the objective, and
 * takes the marker out of sight and reach. Reopen restores the marker alone and leaves the level
 * state and the points as they are.
 */
#include "game/missions/flying_mission_script.h"

#include <string>

#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/colliders.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/names.h"
#include "game/level/level_manager.h"
#include "game/missions/check_point.h"
#include "game/missions/level_points.h"

namespace sky {
namespace {

void Show(const Ref<GameObject>& r, bool on) {
    if (GameObject* go = r.Get()) go->SetActive(on);
}

}  // namespace

void FlyingMissionScript::Start() { Show(levelPoint, false); }

BoxCollider* FlyingMissionScript::markerCollider() const { return GetComponent<BoxCollider>(); }

LevelPointsBase* FlyingMissionScript::routeSet() const {
    // Passing true includes inactive descendants, so a hidden point set is still found.
    return gameObject().GetComponentInChildren<LevelPoints>(true);
}

void FlyingMissionScript::Reopen() {
    if (BoxCollider* box = markerCollider()) box->SetEnabled(true);
    if (GameObject* icon = sprite.Get()) {
        // Both the renderer and its object are switched on, since either one being off would keep
        // the icon invisible.
        if (auto* r = icon->GetComponent<SpriteRenderer>()) r->SetEnabled(true);
        icon->SetActive(true);
    }
    Show(particle, true);
}

// ---- arrivals ----

void FlyingMissionScript::OnTriggerEnter(Collider& other) {
    LevelManager* level = LevelManager::_levelManager.Get();
    if (!level) return;
    const std::string& tag = other.transform().root().gameObject().tag();
    const bool roaming = level->levelState == LevelState::Default;
    const PlayerState ps = level->playerState;
    if (tag == tags::Player && ps == PlayerState::Walk && roaming) {
        // Once the state has left Default, a further arrival no longer counts as roaming and gets
        // a hint instead of a second start.
        level->levelState = LevelState::FlyingMission;
        playerTriggered = true;
        // Any number other than 8 starts at flyingPoint1.
        if (levelNo == 8)
            LevelEight();
        else
            LevelSeven();
    } else if (tag == tags::Driving && ps == PlayerState::CarDrive && roaming) {
        Hint(level->leftCar);
    } else if (tag == tags::Biker && ps == PlayerState::BikeDrive && roaming) {
        Hint(level->leftBike);
    } else if (tag == tags::Player || tag == tags::Driving || (tag == tags::Biker && !roaming)) {
        // A Player or Driving root whose playerState does not match lands here even while roaming;
        // a Biker does so only outside the Default state.
        Hint(level->completeSelectedMission);
    }
}

void FlyingMissionScript::OnTriggerExit(Collider& other) {
    if (other.transform().root().gameObject().tag() == tags::Player) playerTriggered = false;
}

void FlyingMissionScript::Update() {
    if (!playerTriggered) return;
    const LevelManager* level = LevelManager::_levelManager.Get();
    if (!level || level->levelState != LevelState::FlyingMission) return;
    if (levelNo == 7) LevelSeven();
    if (levelNo == 8) LevelEight();
}

void FlyingMissionScript::Hint(const Ref<GameObject>& panel) {
    Show(panel, true);
    // Each hint gets its full time, as at the start points.
    CancelInvoke(&FlyingMissionScript::Deactivator);
    Invoke(&FlyingMissionScript::Deactivator, kHintTime);
}

void FlyingMissionScript::Deactivator() {
    // Hides the hint panels of all markers, including one that another marker has just shown.
    if (LevelManager* level = LevelManager::_levelManager.Get()) HideMarkerHints(*level);
}

// ---- the start ----

void FlyingMissionScript::LevelSeven() {
    if (LevelManager* level = LevelManager::_levelManager.Get()) StartFlight(level->flyingPoint1);
}

void FlyingMissionScript::LevelEight() {
    if (LevelManager* level = LevelManager::_levelManager.Get()) StartFlight(level->flyingPoint2);
}

void FlyingMissionScript::StartFlight(const Ref<GameObject>& firstPoint) {
    LevelManager* level = LevelManager::_levelManager.Get();
    if (!level) return;
    // 1..3.
    playerTriggered = false;
    level->levelObjNo = levelNo;
    Show(firstPoint, true);
    // 4. The objective types on the level controller at the root of this marker.
    if (auto* owner = transform().root().gameObject().GetComponent<LevelManager>())
        owner->SetObjectiveDescription(levelNo);
    // 5.
    level->civilianCounter = 0;
    // With the collider off, the marker cannot be entered again until something such as Reopen
    // switches it back on.
    if (BoxCollider* box = markerCollider()) box->SetEnabled(false);
    // 6. No police chase a hero in flight.
    if (level->police) {
        level->RemovePolicemen();
        Log("policeman destroy");
    }
    // 7.
    Show(sprite, false);
    Show(particle, false);
    Show(objPanel, true);
}

}  // namespace sky
