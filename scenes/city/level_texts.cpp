/*
 * Holds the wording of the city level as constant data and hands it out through four read-only
 * accessors. The two numbered lists go out as spans and the two named sets as references, so a
 * call copies no text. Each view points at a string literal, which lives as long as the program,
 * so callers may keep what they get.
 */
#include "scenes/city/level_texts.h"

#include <array>

namespace sky::city {
namespace {

// clang-format off
constexpr std::array<std::string_view, 11> kObjectives = {
    // 1: the first bike route, under the dusk sky
    "Dusk run! Ride through every glowing checkpoint before the streetlights come on. The city is watching, hero.",
    // 2: the second bike route
    "West side loop. Hit every checkpoint, keep the wheels down and the throttle open. Nobody rides these streets like you.",
    // 3: a rampage with no marker in this city
    "Rampage at the docks! 7 takedowns, no time to waste. Move!",
    // 4: a car mission
    "Take the wheel and cross town. Watch the road: run over three people and the job is off.",
    // 5: the city's rampage, at the marker "Rampage1"
    "RAMPAGE! Take down 7 people before the city wakes up. The cops are busy elsewhere... for now.",
    // 6: the rampage of a marker "Rampage2"
    "Downtown rampage! 7 takedowns, one hero, zero excuses.",
    // 7, 8: the flying missions
    "Take to the sky! Fly to the beacon on the rooftops and land right on it. Stay out of the no-fly zone.",
    "The city needs you up high. Fly to the beacon, touch down, job done. Mind the no-fly zone.",
    // 9, 10, 11: the route missions
    "ATV race! Beat the rival quad to the finish line. Wait for GO, then floor it.",
    "Harbour run! Steer the boat through every checkpoint on the water. Spray is part of the fun.",
    "Chopper patrol! Fly through every checkpoint in the sky, then bring her down in one piece.",
};

// The size is written out by hand: a seventh message fails to compile until it is raised, but
// removing one without lowering it compiles and leaves an empty view at the end.
constexpr std::array<std::string_view, 6> kAchievements = {
    "Street Legend! The whole city knows your name.",
    "Speed Demon! Nobody moves through these streets faster.",
    "Cash Magnet! That wallet is getting heavy.",
    "Top of the Skyline! Heroes are made, not born.",
    "Unstoppable! Keep this up and they'll build you a statue.",
    "Night Rider! The streets belong to you.",
};
// clang-format on

const HintTexts kHints{
    .pickACar = "Grab a ride to start this mission!",
    .leftCar = "Step out of the car to start this mission!",
    .leftBike = "Get off the bike to start this mission!",
    .completeSelectedMission = "Finish the mission you're on first!",
};

// The inner braces fill title, body, ok and cancel by position, so swapping two strings still
// compiles. With three strings, cancel keeps its empty default. Amounts such as +$1000 are plain
// text and don't follow the game's values.
const ScreenTexts kScreens{
    .pause = {"PAUSED", "Catch your breath, hero.", "RESUME", "HOME"},
    .restart = "RESTART",
    .levelComplete = {"MISSION COMPLETE", "+$1000. The city owes you one!", "OK"},
    .gameOver = {"MISSION FAILED", "You killed the civilians during your mission", "OK"},
    .gameOverOutOfArea = {"MISSION FAILED", "You flew into the no-fly zone. Heroes follow the rules!", "OK"},
    .playerKilled = {"YOU'RE DOWN!", "Even heroes fall. Get back up and show them.", "GET UP"},
    .removeAds = {"NO MORE ADS?", "Watch one short video and play the city ad-free.", "YES!", "NO THANKS"},
    .achievement = {"ACHIEVEMENT", "", "AWESOME!"},
    .civilianKilled = "CIVILIAN HIT! Three strikes and you're out.",
    .loading = "LOADING...",
    .gaugeLabel = "GET READY...",
};

}  // namespace

// Order is the only link between text and mission: the ATV race is mission 9 and reads index 8,
// the flights 7 and 8 read 6 and 7. Indexing a span isn't bounds-checked, so a mission number of 0
// must not get here.
std::span<const std::string_view> ObjectiveTexts() { return kObjectives; }
std::span<const std::string_view> AchievementMessages() { return kAchievements; }
const HintTexts& Hints() { return kHints; }
const ScreenTexts& Screens() { return kScreens; }

}  // namespace sky::city
