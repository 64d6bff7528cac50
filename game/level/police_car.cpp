/*
 * Checks time and distance each frame until one of them triggers the exit, then leaves the rest to
 * a routine that spreads it over about 3.5 s. Update sets manOut before starting that routine, so
 * it cannot start a second one.
 */
#include "game/level/police_car.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/level/level_manager.h"
#include "kit/traffic/ai_vehicle.h"
#include "kit/vehicles/vehicle_entry.h"

namespace sky {

void PoliceCar::OnEnable() { timeSpawned = Time::time(); }

void PoliceCar::Update() {
    if (manOut) return;
    const LevelManager* level = LevelManager::_levelManager.Get();
    // With no level or player to measure against, the timer alone can trigger the exit.
    const GameObject* player = level ? level->Player.Get() : nullptr;
    const bool late = Time::time() - timeSpawned > kExitAfter;
    const bool close =
        player && Distance(player->transform().position(), transform().position()) < kExitDistance;
    if (!late && !close) return;
    manOut = true;
    StartRoutine(GetOutPoliceMan());
}

Routine PoliceCar::GetOutPoliceMan() {
    if (auto* ai = GetComponent<kit::AIVehicle>()) {
        ai->speed = 0;
        ai->status = kit::AIVehicle::Status::EmptyOff;
    }
    co_await Wait(kStopTime);
    // Looked up again because the component may have gone during the wait.
    if (auto* ai = GetComponent<kit::AIVehicle>()) ai->SetEnabled(false);
    co_await Wait(kGetOutTime);
    if (GameObject* d = fakeDriver.Get()) d->SetActive(false);
    GameObject* man = PoliceMan.Get();
    if (!man) co_return;
    man->SetActive(true);
    if (auto* entry = man->GetComponent<kit::VehicleEntry>()) {
        entry->status = kit::VehicleEntry::Status::OutOfCar;
        entry->EnterExitStep();
    }
    // Detached, so the car no longer carries him along.
    man->transform().SetParent(nullptr, true);
    LogDebug("GetOutPolicveMan");
}

}  // namespace sky
