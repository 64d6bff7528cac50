#pragma once
// The vehicle missions and the flying hero in the city: the ATV race (mission 9) on a line of road
// nodes through the streets and a park, with its gates and finish line; the boat route (10) through
// eight water checkpoints off the piers; the helicopter route (11) through eight air rings from the
// helipad over the east side's streets and back; the two flying missions (7 and
// 8) with their rooftop destinations; the no-fly zone (a red column round the spire tower, tagged "LOC")
// and "Hurdles" round every building, so a flight stops at walls instead of passing through them; the
// flying hero on the player with the HUD's fly button and the E key; the screen fader of the mission
// starts.
//
// SetUpMissions runs inside SetUpLevel's build. Positions follow from the city layout, so the same
// seed gives the same missions.
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace sky {
class FlyingController;
class HelicopterController;
class FlyingMissionScript;
class LevelCompletePoint;
class LevelManager;
class Mission;
class MissionCompleteCheckPoint;
namespace kit {
class RoadNode;
}
}  // namespace sky

namespace sky::city {

struct CityScene;
struct LevelArt;
struct LevelScreens;

// Shows a race's gates one at a time, for the player to follow: the next gate (tagged "CheckPoint",
// so the mini-map points at it) until the player's vehicle drives through it, then the finish line.
// The gates only guide: the finish line, up for the whole race, alone decides it. Each time the course
// is shown the first gate shows again.
class RaceGates : public Behaviour {
public:
    std::vector<Ref<GameObject>> gates;  // in order; each has a trigger volume
    Ref<GameObject> finish;              // the finish line, after the last gate

    // Hide every gate but the first.
    void OnEnable() override;
    // Gate `index` was driven through: hide it and show the next.
    void Passed(size_t index);
};

// A gate's trigger: the player's vehicle (root tag "Driving") passing it tells its RaceGates.
class RaceGate : public Behaviour {
public:
    Ref<RaceGates> course;
    size_t index = 0;

    void OnTriggerEnter(Collider& other) override;
};

// What SetUpMissions made, for tests and tools.
struct RaceRig {
    Ref<Mission> mission;
    Ref<GameObject> course;              // the mission's missionCompletePoint: gates, race line and finish
    std::vector<Ref<GameObject>> gates;  // in order, the finish line last
    Ref<MissionCompleteCheckPoint> finish;
    std::vector<Ref<kit::RoadNode>> line;  // the opponent's race line, the spawn node first
};

// A boat or helicopter route: its marker's mission and its checkpoints, the finish line last.
struct CraftRouteRig {
    Ref<Mission> mission;
    std::vector<Ref<GameObject>> points;
    Ref<MissionCompleteCheckPoint> finish;
};

struct FlightRig {
    Ref<FlyingMissionScript> marker;
    Ref<LevelCompletePoint> destination;  // on a rooftop
    Vector3 roof{0, 0, 0};                // the middle of that rooftop
};

struct MissionRigs {
    RaceRig atv;
    CraftRouteRig boat;              // mission 10, in the harbour
    CraftRouteRig heli;              // mission 11, from the helipad
    std::vector<FlightRig> flights;  // missions 7 and 8
    Ref<GameObject> noFlyZone;       // its trigger is tagged "LOC"
    Ref<FlyingController> flyer;     // on the player
};

// The screenshot moments of SKYLINE_DEMO (level_setup.h): the race's countdown (`race`), else the
// hero flying towards flight 7's rooftop. Run by the level's demo driver once the level has started.
Routine MissionDemo(bool race);

// Build the missions above into the level; see the header comment. `helicopter` is the one on the
// helipad, which the helicopter route flies.
MissionRigs SetUpMissions(CityScene& scene, LevelManager& level, const LevelScreens& screens,
                          const LevelArt& art, HelicopterController* helicopter);

}  // namespace sky::city
