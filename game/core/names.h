#pragma once
// Tags, object names and event names that several game folders compare. The scene and the kit set the
// same spellings on the objects they build, so a rename here is a rename there too: compares are exact
// and case-sensitive.
#include <string_view>

namespace sky::tags {

inline constexpr std::string_view Player = "Player";    // the player on foot (and the flying hero)
inline constexpr std::string_view Driving = "Driving";  // a car's root while the player drives it
inline constexpr std::string_view Biker = "Biker";      // a motorbike's root while the player rides it
inline constexpr std::string_view Boat = "Boat";        // the boat of the boat route
inline constexpr std::string_view Heli = "Heli";        // the helicopter of the helicopter route
inline constexpr std::string_view Human = "Human";      // every pedestrian and policeman
inline constexpr std::string_view Vehicle = "Vehicle";  // any vehicle body: its chassis parts always
inline constexpr std::string_view Punch = "Punch";      // the player's hand hit volumes
inline constexpr std::string_view Kick = "Kick";        // the player's foot hit volumes
inline constexpr std::string_view pTarget = "pTarget";  // the point on the player the police aim at
inline constexpr std::string_view Enemy = "Enemy";      // what a spawn area counts before it spawns more
inline constexpr std::string_view LOC = "LOC";          // the no-fly zone: the flying hero entering it fails

}  // namespace sky::tags

namespace sky::object_names {

// Every policeman the level spawns is named this, so the level and the route markers can clear them.
inline constexpr std::string_view PoliceClone = "Police(Clone)";

}  // namespace sky::object_names

namespace sky::analytics_events {

// Followed by the level's objective number in decimal ("GameCompleteMission3").
inline constexpr std::string_view GameCompleteMission = "GameCompleteMission";

}  // namespace sky::analytics_events

namespace sky::scene_names {

// The scenes the game loads by name: the menu (leaving a level comes back here), the open city and the
// car-service garage levels of the mission modes.
inline constexpr std::string_view MainMenu = "MainMenu";
inline constexpr std::string_view Gameplay = "Gameplay";
inline constexpr std::string_view CarService = "CarService";

}  // namespace sky::scene_names
