/*
 * Decides how a run ends when something crosses the line. A vehicle part is traced to its
 * AIVehicle and, if that is a racer, starts the winning or losing routine of the mission above;
 * boats and helicopters are told apart by tag and go through the mission's own run state.
 */
#include "game/missions/mission_complete_check_point.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/core/names.h"
#include "game/level/level_manager.h"
#include "game/missions/level_points.h"
#include "game/missions/mission.h"
#include "game/missions/mission_instance.h"
#include "kit/traffic/ai_vehicle.h"

namespace sky {
namespace {

SKY_STATIC_RESET { MissionCompleteCheckPoint::alreadyTriggered = false; }

// A racer is the player's vehicle or an opponent made by a race controller.
bool IsRacer(const kit::AIVehicle& ai) {
    // RaceStart hands its controller's object to CreateATV, so the opponent is recognised by the
    // controller among its parents.
    return ai.status == kit::AIVehicle::Status::Player ||
           ai.gameObject().GetComponentInParent<MissionInstance>() != nullptr;
}

}  // namespace

void MissionCompleteCheckPoint::OnTriggerEnter(Collider& other) {
    if (alreadyTriggered) return;
    Mission* mission = gameObject().GetComponentInParent<Mission>();
    if (other.gameObject().tag() == tags::Vehicle) {
        const kit::AIVehicle* ai = other.gameObject().GetComponentInParent<kit::AIVehicle>();
        if (!ai || !IsRacer(*ai)) return;
        LogDebug("other.gameObject.name : ", ai->gameObject().name());
        if (mission) {
            const bool won = ai->status == kit::AIVehicle::Status::Player;
            StartRoutine(won ? mission->MissionCompleted() : mission->MissionFailed());
            LogDebug(won ? "MissionCompleted" : "MissionFailed");
        }
        // The vehicle's further parts and the slower racer now stop at the first check: once the
        // player has won, the opponent's crossing cannot also start MissionFailed.
        alreadyTriggered = true;
        return;
    }
    const std::string& tag = CraftTag(other);
    if (tag == tags::Boat) {
        // A boat rocking at the line enters again and again: the route pays once.
        if (mission && mission->running()) StartRoutine(mission->MissionCompleted());
    } else if (tag == tags::Heli) {
        // Must precede EndHeliMission, which picks success or failure from this flag.
        if (LevelManager* level = LevelManager::Instance.Get())
            if (auto* current = dynamic_cast<Mission*>(level->CurrentActiveMission.Get()))
                current->helicopterMissionProperties.isCompleted = true;
        if (mission) mission->EndHeliMission();
        // The result routine runs on the mission, so switching this object off does not cut it
        // short.
        gameObject().SetActive(false);
    }
}

}  // namespace sky
