#pragma once
// A flying-mission marker (missions 7 and 8). The walking player who enters it while roaming starts the
// flight at once: the objective opens, the mission's destination (the level controller's flyingPoint1
// for 7, flyingPoint2 for 8, a completion point below this marker) shows and the level is in
// FlyingMission. Arriving in a car, on a bike, in flight or while another mission runs shows a hint for
// 3 s instead. The destination re-opens the marker when the flight completes.
//
// Layout: the marker carries a BoxCollider trigger (switched off while the flight runs), `sprite` is its
// icon and `particle` its effect; the destination is a descendant, outside `levelPoint`.
#include <cstdint>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/missions/flying_mission_marker.h"

namespace sky {

class BoxCollider;
class Collider;

class FlyingMissionScript : public FlyingMissionMarker {
public:
    // Seconds a hint stays up.
    static constexpr float kHintTime = 3.f;

    // ---- fields, in declaration order ----
    int32_t levelNo = 7;           // scene: the mission number, 7 or 8
    Ref<GameObject> objPanel;      // scene: the objective panel opened at the start
    bool playerTriggered = false;  // the player was accepted and the flight has not started yet
    Ref<GameObject> levelPoint;    // scene: hidden when the level starts, never shown again here
    Ref<GameObject> sprite;        // scene: the marker's icon
    Ref<GameObject> particle;      // scene: the marker's effect

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    // While accepted in FlyingMission: start this marker's mission.
    void Update() override;

    // Start flying mission 7 (destination flyingPoint1) or 8 (flyingPoint2).
    void LevelSeven();
    void LevelEight();

    // Delayed, 3 s after the last hint: hide every hint panel of the level controller.
    void Deactivator();

    // ---- as a marker the level re-opens ----
    BoxCollider* markerCollider() const override;
    int missionNumber() const override { return levelNo; }
    // The collider, the icon and the effect back on.
    void Reopen() override;
    // Return the route set among the descendants (hidden ones too), or nullptr.
    LevelPointsBase* routeSet() const override;

private:
    void StartFlight(const Ref<GameObject>& firstPoint);
    void Hint(const Ref<GameObject>& panel);
};

}  // namespace sky
