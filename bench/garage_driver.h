#pragma once
// The "CarService" garage for benchmarks: a fresh engine with an in-memory store and the scene loaded
// for a mode and level, and a driver that takes the car down the lane through every bay, ring and the
// star to the parking bay, standing by while a bay holds the car (through GameControl's values, as the
// keys and the thumb buttons set them).
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/rigidbody.h"
#include "engine/store/prefs.h"
#include "game/carservice/player_controller.h"
#include "game/carservice/ui_manager.h"
#include "game/core/prefs_keys.h"
#include "game/missions/level_selection.h"
#include "game/vehicles/game_control.h"
#include "kit/vehicles/vehicle_controller.h"
#include "scenes/service/service_scene.h"

namespace sky::bench {

// Register the garage (and a "MainMenu" to leave to) in a fresh engine; the controls pop-up seen.
inline std::unique_ptr<Engine> GarageEngine(int mode, int level) {
    SetLogEcho(false);
    auto e = std::make_unique<Engine>();
    Prefs::UseMemory();
    Prefs::SetInt(prefs_keys::ControlsPopUpOnceShow, 1);
    UIController::SelectedMissionMode = mode;
    UIController::SelectedLevel = level;
    service::RegisterServiceScene();
    SceneManager::RegisterScene("MainMenu", [] {});
    return e;
}

inline int GarageIndex() { return SceneManager::GetSceneByName(std::string(service::kSceneName)).buildIndex; }

struct GarageDriver {
    float cruise = 9.f;  // metres per second down the lane
    size_t next = 0;
    std::vector<Vector3> points;

    // The lane's points in the order the car meets them.
    void Plan(const service::GaragePlan& p) {
        points.clear();
        next = 0;
        for (const service::BayPlan& b : p.bays) points.push_back(b.center);
        points.insert(points.end(), p.rings.begin(), p.rings.end());
        points.push_back(p.star);
        std::sort(points.begin(), points.end(), [](const Vector3& a, const Vector3& b) { return a.z > b.z; });
        points.push_back(p.destination.center);
    }

    // Set this frame's throttle and steering for the scene's car.
    void Steer(service::ServiceScene& s) {
        GameObject* car = s.car.Get();
        UIManager* ui = s.ui.Get();
        PlayerController* pc = s.controller.Get();
        auto* vc = car ? car->GetComponent<kit::VehicleController>() : nullptr;
        GameControl::accelFwd = GameControl::steerAmount = 0;
        GameControl::driving = true;
        if (!vc || !ui || points.empty()) return;
        const Rigidbody* rb = pc ? pc->body() : nullptr;
        if (ui->istasktimerStart || (rb && rb->isKinematic())) return;  // a bay holds the car
        const Vector3 at = car->transform().position();
        while (next + 1 < points.size() && at.z < points[next].z + 1.f) ++next;
        const Vector3 to = Flat(points[next] - at);
        const float turn = DeltaAngle(YawOf(car->transform().forward()), YawOf(to));
        GameControl::steerAmount = std::clamp(turn / 25.f, -1.f, 1.f);
        GameControl::accelFwd = vc->forwardSpeed() < cruise ? 0.8f : 0.f;
    }
};

}  // namespace sky::bench
