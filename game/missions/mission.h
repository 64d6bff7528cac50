#pragma once
// A route mission marker: the ATV race against a computer-driven opponent, the boat route through water
// checkpoints and the helicopter route through air checkpoints. The player walks into the marker's
// trigger volume, reads the objective (once until the mission ends) and confirms it; the level's OK
// button then calls the start of the mission's type (LevelManager::Done, mission numbers above 7).
//
// Layout: the marker carries a BoxCollider trigger (switched off while the objective and the run are
// on) and a child SpriteRenderer as its icon; the finish line (MissionCompleteCheckPoint) is a
// descendant. A run ends in MissionCompleted (1000 cash, the level-complete screen), MissionFailed
// (the game-over screen with the type's message) or EndBoatMission; each makes the marker usable again.
// The vehicles made for a run stay in the city when it ends.
#include <cstdint>

#include "engine/core/engine.h"
#include "engine/core/ref.h"
#include "game/level/level_interfaces.h"

namespace sky {

class HelicopterController;
class MissionInstance;

namespace kit {
class RoadNode;
}

class Mission : public RouteMission {
public:
    // Cash a completed route pays.
    static constexpr int kReward = 1000;
    // Seconds from the reward to the level-complete or game-over screen, and from the screen to taking
    // the race's finish line down.
    static constexpr float kScreenDelay = 1.f;
    static constexpr float kCourseLinger = 10.f;

    // The ATV race set-up.
    struct ATVQUAD {
        Ref<kit::RoadNode> spawningNodeAI;     // scene: where the opponent starts, the first node of its line
        Template playerATVPrefab;              // scene: the player's ATV
        Ref<GameObject> playerATV;             // the ATV made for the current race
        Ref<GameObject> playerATVTransform;    // scene: start position and rotation of the player's ATV
        Ref<GameObject> missionCompletePoint;  // scene: the finish line, shown during the race
    };
    // The boat route set-up.
    struct Boat {
        Template playerBoatPrefab;            // scene
        Ref<GameObject> playerBoat;           // the boat made for the current route
        Ref<GameObject> playerBoatTransform;  // scene: start position and rotation
        Ref<GameObject> checkpoints;          // scene: the route's points, shown when it starts
        Ref<GameObject> getOutPosition;       // scene: where the player stands after leaving the boat
    };
    // The helicopter route set-up.
    struct Helicopter {
        Ref<HelicopterController> playerHeli;  // scene: the helicopter, already in the city
        Ref<GameObject> playerHeliTransform;   // scene: start position and rotation
        Ref<GameObject> checkpoints;           // scene
        Ref<GameObject> getOutPosition;        // scene: where the player stands after leaving it
        bool isCompleted = false;              // the finish was reached on this run
    };

    // ---- fields, in declaration order (missionType sits in RouteMission) ----
    int32_t missionNumber = 0;    // scene: the objective is entry missionNumber - 1; above 7 to start
    bool canStartMission = true;  // false from showing the objective until the run ends
    ATVQUAD atvMissionProperties;
    Boat boatMissionProperties;
    Helicopter helicopterMissionProperties;
    Template MissionInstance;  // scene: the race controller made for an ATV race
    Ref<GameObject> player;    // scene: the player

    // ---- engine calls ----
    // The walking player (own tag "Player") shows the objective once until the run ends.
    void OnTriggerEnter(Collider& other) override;

    // Open the kit HUD's objective panel with this mission's text, become the level's current mission
    // and hide the marker (its box collider and icon off).
    void ShowMissionObjective();

    // ---- starts (the objective's OK) ----
    // Place the player's ATV, show the finish line and make the race controller, which counts down and
    // lets the opponent go.
    void StartATVMission() override;
    // Place the boat, show and reset the checkpoints, and put the player aboard.
    void StartBoatMission() override;
    // Place the helicopter, show and reset the checkpoints, and put the player in it.
    void StartHeliMission() override;

    // ---- ends ----
    // The player leaves the boat: routines stop, the player goes ashore at `getOutPosition`, the marker
    // is usable again; no result screen.
    void EndBoatMission() override;
    // The helicopter run ends (its finish line, or the player leaving the helicopter): completed when
    // the finish was reached, else failed. Nothing once the run has ended, so leaving after the finish
    // does not pay twice.
    void EndHeliMission() override;
    // Return the boat route's get-out point when `boat` is the boat of this route, else nullptr.
    GameObject* BoatGetOutPoint(const GameObject& boat) const override;
    // Return where the player leaves the helicopter of this route (a helicopter route only).
    Transform* HeliGetOutPosition() const override;

    // Timed routines of the two results (started on the mission or on its finish line).
    Routine MissionCompleted();
    Routine MissionFailed();

    // Return true between the start of a run and its end (the objective is no longer up).
    bool running() const { return running_; }

    // The failure messages of the game-over screen.
    static constexpr const char* kHeliFailedText = "Alaaasss..! You could not complete All Points";
    static constexpr const char* kATVFailedText =
        "Alaaasss..! Your opponent has reached the checkpost before you.";

private:
    // Show the marker again (its box collider and icon) and take new starts.
    void MakeAvailable();
    void HideMarker();
    // Show the route set `checkpoints` with its first point showing and the rest hidden.
    static void ShowRoute(GameObject* checkpoints);
    static void PlaceAt(GameObject& go, const Ref<GameObject>& at);

    bool running_ = false;
};

}  // namespace sky
