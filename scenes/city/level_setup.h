#pragma once
// The game's level play in the open city: the level controller on the level root with every screen,
// text, sky, police post and template it is given in the scene; the pick-ups; the driving controls
// (the HUD's buttons and, on the desktop, the keyboard); the three mission start points (two bike
// routes and the rampage "Rampage1") with their routes; the helicopter on the helipad (heli_setup.h);
// the vehicle missions and the flying hero (mission_setup.h); the sound controller and the ads manager.
//
// SetUpLevel runs as the city's CityOptions::onBuilt, inside the city's build, so every component it
// adds wakes with its fields in place. GameplayCityOptions() gives the options the app registers
// "Gameplay" with.
//
// Developer option: the environment variable SKYLINE_DEMO puts the level straight into a moment for
// screenshots and manual checks: "objective" seats the player on a bike inside start point 1 (the gauge
// charges and the objective types), "route" starts mission 1, confirms it and parks the bike on the road
// facing the first route point, "rampage" stands the player on the rampage marker, "door" stands the
// player at the right-hand door of the bike parked by start point 1, "fight" stands the player at arm's
// length before the nearest placed civilian, facing him, "heli" stands the player at the helicopter's
// door on the helipad, "flying" puts the player in the helicopter 60 m over the city.
// "police" calls a policeman who starts 28 m ahead of the player and a second one at his post, "boat" puts
// the player aboard the first boat at the pier; "race" starts the ATV race (the countdown with the
// opponent beside the player), "hero" starts flying mission 7 and puts the hero in the air on the way
// to its rooftop.
#include <string_view>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "scenes/city/city_scene.h"
#include "scenes/city/heli_setup.h"
#include "scenes/city/mission_setup.h"

namespace sky {
class AdsManager;
class GameControl;
class Image;
class LevelManager;
class LevelPoints;
class PickUpManager;
class SoundController;
class Text;
class checkPoint;
}  // namespace sky

namespace sky::city {

// A mission start point and what belongs to it.
struct StartPointRig {
    Ref<checkPoint> point;
    Ref<GameObject> icon;    // the marker icon (its SpriteRenderer is the one the marker hides)
    Placement rideIn;        // on the kerb lane beside the point, inside its trigger volume
    Ref<LevelPoints> route;  // empty for the rampage
    std::vector<Ref<GameObject>> routePoints;  // in order; the last carries the LevelCompletePoint
};

// Everything SetUpLevel made, for tests and tools. References read empty once the scene is gone.
struct LevelSetup {
    Ref<LevelManager> level;
    Ref<PickUpManager> pickUps;
    Ref<GameControl> control;
    Ref<SoundController> sound;
    Ref<AdsManager> ads;
    Ref<GameObject> screens;                 // the canvas of the level's screens, over the HUD
    Ref<Image> gauge;                        // the start points' shared charge gauge
    std::vector<StartPointRig> startPoints;  // missions 1 and 2 (bike routes), then 5 (the rampage)
    HeliSetup heli;                          // the helicopter on the helipad
    std::vector<Ref<GameObject>> boats;      // the two boats moored at the middle pier
    MissionRigs missions;                    // the vehicle missions, the flights and the flying hero

    // Return the set-up made last (reset with the process state).
    static LevelSetup& Current();
};

// Turn the built city into the level: see the header comment.
void SetUpLevel(CityScene& scene);
// Return the city options of the game's "Gameplay" scene: SetUpLevel as onBuilt, and no stand-in
// keyboard driving (the level's controls drive).
CityOptions GameplayCityOptions();

// What SKYLINE_DEMO asks for.
enum class LevelDemo { None, Objective, Route, Rampage, Door, Fight, Police, Heli, Flying, Boat, Race, Hero };
// Return the demo named by `value` (None for anything unknown).
LevelDemo ParseLevelDemo(std::string_view value);

}  // namespace sky::city
