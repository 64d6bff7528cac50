#include "game/missions/check_point.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/colliders.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "game/ads/ads_manager.h"
#include "game/core/names.h"
#include "game/level/level_manager.h"
#include "game/missions/level_points.h"
#include "kit/vehicles/vehicle_controller.h"

namespace sky {

namespace {

bool Running(LevelState s) { return s == LevelState::Start || s == LevelState::RampageStart; }

// Return true when the player moving as `state` is what carries the root tag `tag`.
bool Matches(PlayerState state, const std::string& tag) {
    switch (state) {
        case PlayerState::Walk:
            return tag == tags::Player;
        case PlayerState::BikeDrive:
            return tag == tags::Biker;
        case PlayerState::CarDrive:
            return tag == tags::Driving;
        case PlayerState::Fly:
            return false;
    }
    return false;
}

const std::string& RootTag(Transform& t) { return t.root().gameObject().tag(); }

// The tag of what collided: its rigid body's object when it has one (a vehicle's root, tagged for who
// rides it, while its chassis colliders are plain "Vehicle" parts), else the collider's own object.
const std::string& BodyTag(const Collision& c) {
    if (c.rigidbody) return c.rigidbody->gameObject().tag();
    return c.gameObject().tag();
}

}  // namespace

void checkPoint::Start() {
    SetCharge(0);
    Time::SetTimeScale(1);
    if (objPanel) objPanel->SetActive(false);
    if (levelPoints) levelPoints->SetActive(false);
}

BoxCollider* checkPoint::startCollider() const {
    BoxCollider* first = nullptr;
    for (BoxCollider* box : gameObject().GetComponents<BoxCollider>()) {
        if (!box->isTrigger()) return box;
        if (!first) first = box;
    }
    return first;
}

void checkPoint::Reopen() {
    if (BoxCollider* box = startCollider()) box->SetEnabled(true);
    if (auto* icon = gameObject().GetComponentInChildren<SpriteRenderer>(true)) icon->SetEnabled(true);
}

LevelPointsBase* checkPoint::routeSet() const {
    if (GameObject* set = levelPoints.Get())
        if (auto* points = set->GetComponent<LevelPoints>()) return points;
    return gameObject().GetComponentInChildren<LevelPoints>(true);
}

// ---- arrivals ----

void checkPoint::OnTriggerEnter(Collider& other) {
    LevelManager* level = LevelManager::_levelManager.Get();
    if (!level) return;
    const std::string& tag = RootTag(other.transform());
    const PlayerState ps = level->playerState;
    if (level->levelState == LevelState::Default) {
        if (ps == PlayerState::BikeDrive && tag == tags::Biker)
            Accept();
        else if ((ps == PlayerState::CarDrive && tag == tags::Driving) ||
                 (ps == PlayerState::Walk && tag == tags::Player))
            Hint(level->pickACar);
    } else if (Running(level->levelState) && Matches(ps, tag)) {
        Hint(level->completeSelectedMission);
    }
}

void checkPoint::OnCollisionEnter(const Collision& collision) {
    LevelManager* level = LevelManager::_levelManager.Get();
    if (!level) return;
    const std::string& ownTag = BodyTag(collision);
    const PlayerState ps = level->playerState;
    if (level->levelState == LevelState::Default) {
        if (ps == PlayerState::Walk && ownTag == tags::Player)
            Accept();
        else if (ps == PlayerState::BikeDrive && ownTag == tags::Biker)
            Hint(level->leftBike);
        else if (ps == PlayerState::CarDrive && ownTag == tags::Driving)
            Hint(level->leftCar);
    } else if (Running(level->levelState) && Matches(ps, RootTag(collision.transform()))) {
        Hint(level->completeSelectedMission);
    }
}

void checkPoint::OnCollisionExit(const Collision& collision) {
    if (BodyTag(collision) == tags::Player) ResetCharge();
}

void checkPoint::OnTriggerExit(Collider& other) {
    if (RootTag(other.transform()) != tags::Driving) return;
    ResetCharge();
    LevelManager* level = LevelManager::_levelManager.Get();
    if (!level || !level->tempVehicle) return;
    // A car that drove in was stopped at the marker; it may drive on.
    if (auto* drive = level->tempVehicle->GetComponent<kit::VehicleController>()) drive->SetEnabled(true);
    level->UnfreezeVehicle();
}

void checkPoint::Accept() {
    playerTriggered = true;
    if (LevelManager* owner = gameObject().GetComponentInParent<LevelManager>()) owner->levelObjNo = levelno;
}

void checkPoint::Hint(const Ref<GameObject>& panel) {
    if (GameObject* p = panel.Get()) p->SetActive(true);
    // Each hint gets its full 3 s: the pick-a-car hint of a car entering the volume must not take
    // down the get-off hint its stand shows half a second later.
    CancelInvoke(&checkPoint::Deactivator);
    Invoke(&checkPoint::Deactivator, kHintTime);
}

void HideMarkerHints(LevelManager& level) {
    for (const Ref<GameObject>* panel :
         {&level.completeSelectedMission, &level.leftBike, &level.leftCar, &level.pickACar})
        if (GameObject* p = panel->Get()) p->SetActive(false);
}

void checkPoint::Deactivator() {
    if (LevelManager* level = LevelManager::_levelManager.Get()) HideMarkerHints(*level);
}

// ---- charging ----

void checkPoint::SetCharge(float c) {
    charge_ = std::clamp(c, 0.f, 1.f);
    if (Image* gauge = SliderImage.Get()) gauge->fillAmount = charge_;
}

void checkPoint::ResetCharge() {
    playerTriggered = false;
    SetCharge(0);
}

bool checkPoint::Charge() {
    SetCharge(charge_ + Time::deltaTime());
    return charge_ >= 1.f;
}

void checkPoint::Update() {
    if (!playerTriggered) return;
    const LevelManager* level = LevelManager::_levelManager.Get();
    if (!level) return;
    if (levelno == 1 && Charge()) StartRouteMission(true);
    if (playerTriggered && levelno == 2 && Charge()) StartRouteMission(false);
    // A rider or driver at a rampage marker charges nothing.
    if (playerTriggered && IsRampage(levelno) && level->playerState == PlayerState::Walk && Charge())
        StartRampage();
}

// ---- mission starts ----

void checkPoint::SetMissionSky(LevelManager& level) const {
    // The mission sky is entry 1; a scene with only the normal sky keeps it.
    if (level.skyBoxMaterials.size() > 1) RenderSettings::skybox = level.skyBoxMaterials[1];
}

void checkPoint::OpenObjective() {
    playerTriggered = false;
    if (objPanel) objPanel->SetActive(true);
    if (auto* owner = transform().root().gameObject().GetComponent<LevelManager>())
        owner->SetObjectiveDescription(levelno);
}

void checkPoint::ShowInterstitial() {
    if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowInterstitial();
}

void checkPoint::StartRouteMission(bool missionSky) {
    LevelManager* level = LevelManager::_levelManager.Get();
    if (!level) return;
    // 1. The bike waits at the marker while the objective is read.
    level->FreezeVehicle();
    // 2. The first route rides under the mission sky.
    if (missionSky) SetMissionSky(*level);
    // 3, 4. The objective opens and types its text.
    OpenObjective();
    // 5. The marker can be neither seen nor entered again until the route ends.
    if (BoxCollider* box = startCollider()) box->SetEnabled(false);
    if (auto* icon = gameObject().GetComponentInChildren<SpriteRenderer>()) icon->SetEnabled(false);
    // 6. The route's first point shows.
    if (levelPoints) levelPoints->SetActive(true);
    if (auto* set = gameObject().GetComponentInChildren<LevelPoints>()) set->ShowPoint(0);
    // 7..9.
    level->levelState = LevelState::Start;
    level->civilianCounter = 0;
    level->RemovePolicemen();
    SetCharge(0);
    ShowInterstitial();
}

void checkPoint::StartRampage() {
    LevelManager* level = LevelManager::_levelManager.Get();
    if (!level) return;
    SetMissionSky(*level);
    OpenObjective();
    // The icon stays: only the collider goes. The level switches it back on after a won rampage only
    // for the markers it knows by name ("Rampage1" for mission 5, "Rampage2" for 6).
    if (BoxCollider* box = startCollider()) box->SetEnabled(false);
    level->levelState = LevelState::RampageStart;
    level->RemovePolicemen();
    SetCharge(0);
    ShowInterstitial();
}

}  // namespace sky
