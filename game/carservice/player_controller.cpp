/*
 * Turns the car's physics contacts into level events. Trigger reports first pass through Touch,
 * which reduces those of several colliders to one enter and one exit per volume; the object's name
 * then selects a bay, and its tag a gate, pickup or destination. Start looks up the scene objects
 * the handlers talk to, and the handlers test those references before use. Freezing begins here,
 * but UIManager lifts it when a task's clock runs out.
 */
#include "game/carservice/player_controller.h"

#include <algorithm>

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "game/audio/sound_controller.h"
#include "game/carservice/ui_manager.h"
#include "game/level/level_manager.h"
#include "game/level/level_progress.h"
#include "kit/cameras/vehicle_camera.h"
#include "kit/tween/tween_components.h"
#include "kit/vehicles/vehicle_controller.h"

namespace sky {

namespace names = carservice_names;
namespace tags = carservice_tags;

void PlayerController::Start() {
    followCounter = 0;
    ui_manager = FindObjectOfType<UIManager>();
    levelManager = FindObjectOfType<LevelManager>();
    vehicleCamera = FindObjectOfType<kit::VehicleCamera>();
    soundController = SoundController::Find();
}

Rigidbody* PlayerController::body() const { return GetComponent<Rigidbody>(); }

void PlayerController::Freeze(bool frozen) {
    if (Rigidbody* rb = body()) rb->SetIsKinematic(frozen);
}

void PlayerController::StopCar() {
    // A car without a VehicleController is still frozen, as the speed and the body are handled
    // separately.
    if (auto* car = GetComponent<kit::VehicleController>()) car->SetSpeed(0);
    Freeze(true);
}

void PlayerController::PlayGate(size_t index, bool open) {
    // The lists are checked independently, so a gate without a barrier, or a barrier without a
    // gate, still moves.
    if (index < gateList.size())
        if (kit::PositionTween* g = gateList[index].Get()) g->Play(open);
    if (index < trafficGateList.size())
        if (kit::RotationTween* b = trafficGateList[index].Get()) b->Play(open);
}

bool PlayerController::Touch(Collider& other, int step) {
    // Forget volumes that are gone (a collected ring), so a new one is never taken for them.
    std::erase_if(touching_, [](const Touching& t) { return !t.volume; });
    auto it = std::find_if(touching_.begin(), touching_.end(),
                           [&](const Touching& t) { return t.volume.Get() == &other; });
    // If the chassis and then a door enter, the count goes to 1 and 2 and only the first call
    // returns true. As they leave it drops to 1 and 0, and only the last call returns true.
    if (step > 0) {
        if (it != touching_.end()) return ++it->count, false;
        touching_.push_back({Ref<Collider>(&other), 1});
        return true;
    }
    // An exit from a volume that is not listed is ignored, so a count never starts below zero.
    if (it == touching_.end()) return false;
    if (--it->count > 0) return false;
    touching_.erase(it);
    return true;
}

void PlayerController::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    // This has to come before any effect; otherwise a second collider of the car would count the
    // same star or ring again.
    if (!Touch(other, +1)) return;
    const std::string& name = o.name();
    UIManager* ui = ui_manager.Get();
    if (name == names::YellowRing_Paint) {
        isParkingStart = true;
        if (ui) ui->TaskTimerShow();
        StopCar();
        followCounter = 1;
    } else if (name == names::YellowRing_Lifter) {
        if (ui) ui->TaskTimerShow();
        Freeze(true);  // the lift takes the car up as it stands; its speed is not touched
    } else if (name == names::YellowRing_Washing || name == names::YellowRing_Oil ||
               name == names::YellowRing_Engine) {
        if (ui) ui->TaskTimerShow();
        StopCar();
    }

    // Tags are each tested in turn: an object may match a name above as well.
    if (o.CompareTag(tags::Gate_1)) PlayGate(0, true);
    if (o.CompareTag(tags::Gate_2)) PlayGate(1, true);
    if (o.CompareTag(tags::FinalDestination)) {
        if (ui) ui->DelayPopUpShow("LevelComplete", kCompleteDelay);
        Freeze(true);
        // The car is frozen before it is placed, so physics does not move it off the spot. The
        // pose is relative to the car's parent, if it has one.
        transform().SetLocalPosition(kParkPosition);
        transform().SetLocalEulerAngles({0, 0, 0});
    }
    if (o.CompareTag(tags::GreenPointer)) {
        ++UIManager::RingCrossingCounter;
        Destroy(o);
        if (SoundController* s = soundController.Get()) s->GreenRingSoundPlay();
    }
    if (o.CompareTag(tags::Star)) {
        // The effect is spawned first because it takes its position from the star about to be
        // removed.
        if (starParticlesEffect) Instantiate(starParticlesEffect, o.transform().position(), kIdentity);
        Transform* parent = o.transform().parent();
        // With a parent, the whole parent object goes, including anything else below it. Stars
        // must therefore not share a parent, or collecting one would remove the others.
        Destroy(parent ? parent->gameObject() : o);
        if (SoundController* s = soundController.Get()) s->StarsSoundPlay();
        ++MenuChoice::LevelStar;
        UIManager::isStarCollect = true;
    }
}

void PlayerController::OnTriggerExit(Collider& other) {
    GameObject& o = other.gameObject();
    // Gates must close only when the last of the car's colliders has left, not when the first one
    // clears the trigger.
    if (!Touch(other, -1)) return;
    const std::string& name = o.name();
    UIManager* ui = ui_manager.Get();
    if (name == names::YellowRing_Paint || name == names::YellowRing_Washing) {
        if (ui) ui->istasktimerStart = false;
    } else if (name == names::YellowRing_Lifter) {
        if (ui) ui->istasktimerStart = false;
        transform().SetParent(nullptr, true);
    }
    if (o.CompareTag(tags::Gate_1)) PlayGate(0, false);
    if (o.CompareTag(tags::Gate_2)) PlayGate(1, false);
}

void PlayerController::OnCollisionEnter(const Collision& c) {
    if (!c.gameObject().CompareTag(tags::Hurdles)) return;
    UIManager* ui = ui_manager.Get();
    if (ui) ui->VideoPopUpDelay();
    // Freezing does not depend on the UIManager; only the pop-up, the picture and the button do.
    Freeze(true);
    if (ui) {
        if (GameObject* img = ui->crashedImg.Get()) img->SetActive(true);
        if (GameObject* btn = ui->vehiclesBtn.Get()) btn->SetActive(false);
    }
    if (SoundController* s = soundController.Get()) s->CarCrashSoundPlay();
}

}  // namespace sky
