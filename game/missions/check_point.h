#pragma once
// A mission start point. The player arrives in the right way (on a motorbike through the trigger volume
// for the route missions, on foot against the solid marker for any mission), stands in it while the
// gauge fills for about a second, and the mission begins: the objective opens, the route's first point
// shows, the level state changes and chasing policemen are removed. Arriving in the wrong way, or while
// another mission runs, shows a hint panel of the level controller for 3 s instead.
//
// Trigger arrivals go by the root tag of the entering collider. Collision arrivals while roaming go by
// the tag of the colliding rigid body's object (the collider's own when it has none): a vehicle's
// chassis colliders are "Vehicle" parts, its root says who rides it.
//
// Layout: the marker object carries a solid BoxCollider (the one switched off once the mission starts)
// and a trigger volume around it; a child SpriteRenderer is the icon; the route's LevelPoints is a
// descendant. A child MarkerStand over the stand hands vehicles' contacts to OnCollisionEnter, since
// a chassis rides above a stand that people can walk onto. Mission numbers: 1 and 2 start a route (1 under
// the mission sky), 3, 5 and 6 a rampage. A won rampage re-opens its marker only when the marker is named
// after its number ("Rampage1" for mission 5, "Rampage2" for 6, see LevelManager::LevelComplete); a rampage
// under 3 is taken once.
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "game/level/level_interfaces.h"

namespace sky {

class BoxCollider;
class Collider;
class Image;
class LevelManager;
struct Collision;

// Hide every hint panel of the mission markers (pickACar, leftCar, leftBike, completeSelectedMission).
void HideMarkerHints(LevelManager& level);

class checkPoint : public MissionStartPointBase {
public:
    // Seconds a hint panel stays up.
    static constexpr float kHintTime = 3.f;

    // Set up in the scene, in declaration order.
    Ref<GameObject> target;        // not used
    Ref<Image> SliderImage;        // the gauge; its fill amount is the charge
    bool playerTriggered = false;  // an accepted arrival is charging the gauge
    int levelno = 0;               // mission number: 1, 2 route missions, 3, 5, 6 a rampage
    Ref<GameObject> objPanel;      // the objective panel opened when the mission starts
    Ref<GameObject> levelPoints;   // the route's point set, hidden until the mission starts

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnCollisionExit(const Collision& collision) override;

    // Return true when mission `levelno` is a rampage (3, 5 or 6).
    static bool IsRampage(int levelno) { return levelno == 3 || levelno == 5 || levelno == 6; }

    // Delayed, 3 s after the last hint this marker showed: hide every hint panel of the level controller.
    void Deactivator();

    // Return `levelno`.
    int missionNumber() const override { return levelno; }
    // The solid box collider of the marker (the first BoxCollider that is not a trigger, else the first).
    BoxCollider* startCollider() const override;
    // Switch the solid box collider and the icon back on, as after a completed route.
    void Reopen() override;
    // Return the LevelPoints of `levelPoints`, else the first among the descendants (hidden ones too).
    LevelPointsBase* routeSet() const override;
    // Return the charge, 0..1.
    float charge() const { return charge_; }

private:
    void Accept();
    void Hint(const Ref<GameObject>& panel);
    // Add the frame time to the charge; return true in the frame it becomes full.
    bool Charge();
    void SetCharge(float c);
    void ResetCharge();
    void SetMissionSky(LevelManager& level) const;
    void OpenObjective();
    void StartRouteMission(bool missionSky);
    void StartRampage();
    static void ShowInterstitial();

    float charge_ = 0;
};

}  // namespace sky
