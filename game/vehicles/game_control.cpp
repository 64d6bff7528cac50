#include "game/vehicles/game_control.h"

#include "engine/core/math.h"
#include "engine/core/statics.h"
#include "engine/core/time.h"
#include "engine/store/prefs.h"
#include "game/core/prefs_keys.h"
#include "game/level/level_manager.h"
#include "game/vehicles/boat_controller.h"
#include "kit/cameras/vehicle_camera.h"
#include "kit/core/driving_input.h"
#include "kit/traffic/traffic_manager.h"

namespace sky {

// Only tests put the driving input back: in a running game it outlives every scene.
SKY_STATIC_RESET {
    GameControl::accelFwd = 0;
    GameControl::accelBack = 0;
    GameControl::steerAmount = 0;
    GameControl::shift = false;
    GameControl::brake = false;
    GameControl::driving = false;
    GameControl::jump = false;
    GameControl::accelForward = false;
    GameControl::accelBackward = false;
    GameControl::steerRight = false;
    GameControl::steerLeft = false;
}

void GameControl::BindKitInput() {
    kit::DrivingInputBinding binding;
    binding.read = [] {
        return kit::DrivingInput{.accelFwd = accelFwd,
                                 .accelBack = accelBack,
                                 .steerAmount = steerAmount,
                                 .shift = shift,
                                 .brake = brake,
                                 .driving = driving,
                                 .jump = jump};
    };
    binding.jumpConsumed = [] { jump = false; };
    kit::DrivingInputFeed::Get().Bind(std::move(binding));
}

void GameControl::Awake() {
    Instance.Claim(*this);
    manager.Take(*this);
    selectedplayer = Prefs::GetInt(prefs_keys::Owned, 1);
    BindKitInput();
}

void GameControl::Start() {
    // The traffic manager hands out the scene's chase camera; a scene without one keeps what it set.
    if (kit::TrafficManager* tm = kit::TrafficManager::Instance.Get(); tm && tm->chaseCamera) {
        if (auto* cam = tm->chaseCamera->GetComponent<kit::VehicleCamera>()) vehicleCamera = cam;
    }
}

void GameControl::Update() {
    drivingTimer = MoveTowards(drivingTimer, 0.f, Time::deltaTime());
    // Summed float frame times fall a few microseconds short of the lockout: 3 s of frames is 3 s.
    if (drivingTimer < kTimerSlack) drivingTimer = 0;
}

void GameControl::VehicleAccelForward(float amount) { accelFwd = amount; }
void GameControl::VehicleAccelBack(float amount) { accelBack = amount; }
void GameControl::VehicleSteer(float amount) { steerAmount = amount; }
void GameControl::VehicleHandBrake(bool HBrakeing) { brake = HBrakeing; }
void GameControl::VehicleShift(bool Shifting) { shift = Shifting; }
void GameControl::Jumping() { jump = true; }
void GameControl::BoatAccelForward(bool value) { accelForward = value; }
void GameControl::BoatAccelBack(bool value) { accelBackward = value; }
void GameControl::BoatSteerLeft(bool value) { steerLeft = value; }
void GameControl::BoatSteerRight(bool value) { steerRight = value; }

void GameControl::GetInVehicle() {
    if (drivingTimer != 0) return;
    driving = true;
    drivingTimer = kDrivingLockout;
}

void GameControl::GetOutVehicle() {
    if (drivingTimer != 0) return;
    driving = false;
    drivingTimer = kDrivingLockout;
}

void GameControl::GetOutBoat() {
    if (LevelManager* level = LevelManager::_levelManager.Get())
        if (auto* mission = level->CurrentActiveMission.Get()) mission->EndBoatMission();
    // A boat taken from the pier while roaming belongs to no route, and a route shown but not sailed
    // has no boat to end: whoever is still aboard is taken off here, or the button would leave them
    // on the water for good.
    GameObject* player = FindWithTag("Player");
    if (!player) return;
    if (BoatController* boat = BoatController::Carrying(*player)) boat->GetOutBoat(*player);
}

void GameControl::CameraSwitch() {
    kit::VehicleCamera* cam = vehicleCamera.Get();
    if (!cam) return;
    ++cam->Switch;
    if (cam->Switch > cam->viewCount()) cam->Switch = 0;
}

}  // namespace sky
