/*
 * Ends a mission when the right kind of arrival enters the trigger. OnTriggerEnter sorts arrivals
 * by level state, player state and root tag: a bike goes straight to CompleteBikeRoute, while a
 * walking player or a boat schedules LevelComplete. Both paths make the start marker usable again,
 * then meet in Finish, which sets the state, pays and plays the sound. The point hides itself on
 * either path.
 */
#include "game/missions/level_complete_point.h"

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/ads/ads_manager.h"
#include "game/audio/sound_controller.h"
#include "game/core/names.h"
#include "game/level/constant.h"
#include "game/level/level_manager.h"
#include "game/missions/check_point.h"
#include "game/missions/flying_mission_marker.h"
#include "game/missions/level_points.h"

namespace sky {

void LevelCompletePoint::Start() { sC = SoundController::Find(); }

void LevelCompletePoint::OnTriggerEnter(Collider& other) {
    LevelManager* level = LevelManager::_levelManager.Get();
    if (!level) return;
    // The root's tag is used because the collider that enters may be a child part of the bike,
    // boat or player.
    const std::string& tag = other.transform().root().gameObject().tag();
    if (level->levelState == LevelState::Start && level->playerState == PlayerState::BikeDrive) {
        if (tag == tags::Biker) CompleteBikeRoute(*level);
        // Returns for other tags too, so during a bike ride nothing can reach the delayed
        // completion below.
        return;
    }
    const bool flying =
        level->levelState == LevelState::FlyingMission && level->playerState == PlayerState::Walk;
    // Exactly one tag is accepted: the player's when walking in a flying mission, the boat's in
    // every other state that gets this far.
    if (tag != (flying ? tags::Player : tags::Boat)) return;
    // A boat rocking on the water enters again and again: one completion, one reward.
    if (IsInvoking(&LevelCompletePoint::LevelComplete)) return;
    if (sC) sC->PickUpSound();
    if (levelCompletePartcale) levelCompletePartcale->SetActive(true);
    Invoke(&LevelCompletePoint::LevelComplete, kCompleteDelay);
}

void LevelCompletePoint::ShowSprite() {
    GameObject* icon = sprite.Get();
    if (!icon) return;
    // The start point switched the icon's renderer off when the mission began.
    if (auto* r = icon->GetComponent<SpriteRenderer>()) r->SetEnabled(true);
    if (auto* r = icon->GetComponent<MeshRenderer>()) r->SetEnabled(true);
    icon->SetActive(true);
}

// Once the state is Complete, the Start and FlyingMission tests in OnTriggerEnter no longer match.
// The music stops before the completion sound is played.
void LevelCompletePoint::Finish(LevelManager& level) {
    level.levelState = LevelState::Complete;
    if (level.levelCompleteObj) level.levelCompleteObj->SetActive(true);
    Constant::AddCash(kReward);
    LogDebug("Level Complete");
    if (SoundController* sound = sC.Get()) {
        if (auto* music = sound->GetComponent<AudioSource>()) music->Stop();
        sound->LevelCompleteSound();
    }
}

void LevelCompletePoint::CompleteBikeRoute(LevelManager& level) {
    level.FreezeVehicle();
    // The start marker's collider goes back on so that the mission can be entered again.
    if (auto* start = gameObject().GetComponentInParent<checkPoint>())
        if (BoxCollider* box = start->startCollider()) box->SetEnabled(true);
    ShowSprite();
    // The running route's set: the one this point belongs to, else the first one showing.
    LevelPoints* set = gameObject().GetComponentInParent<LevelPoints>();
    if (!set) set = FindObjectOfType<LevelPoints>();
    // Hiding the set also takes its remaining route points out of view, so none can be triggered
    // after the end.
    if (set) set->gameObject().SetActive(false);
    gameObject().SetActive(false);
    Finish(level);
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowInterstitial();
}

// The level manager is looked up again because two seconds have passed since the arrival that
// scheduled this call.
void LevelCompletePoint::LevelComplete() {
    LevelManager* level = LevelManager::_levelManager.Get();
    if (!level) return;
    if (auto* marker = gameObject().GetComponentInParent<FlyingMissionMarker>())
        if (BoxCollider* box = marker->markerCollider()) box->SetEnabled(true);
    ShowSprite();
    if (particle) particle->SetActive(true);
    if (levelCompletePartcale) levelCompletePartcale->SetActive(false);
    Finish(*level);
    if (AdsManager* ads = AdsManager::Instance.Get()) {
        ads->ShowInterstitial();
        // The event name ends with the level's number, so completions are counted per mission.
        ads->SetEvent(Concat(analytics_events::GameCompleteMission, level->levelObjNo));
    }
    // Hidden last, after the marker above it has been found and restored.
    gameObject().SetActive(false);
}

}  // namespace sky
