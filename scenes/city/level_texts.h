#pragma once
// The words of the open-city level: mission objectives, achievement messages, marker hints and the
// captions of the level's screens. One table, so the game's voice reads in one place.
#include <span>
#include <string_view>

namespace sky::city {

// Objective text of mission n at index n - 1 (missions 1 to 11).
std::span<const std::string_view> ObjectiveTexts();
// Messages of the achievement pop-up (at least five: the controller picks one of the first five).
std::span<const std::string_view> AchievementMessages();

// Hint banners of the mission markers.
struct HintTexts {
    std::string_view pickACar;
    std::string_view leftCar;
    std::string_view leftBike;
    std::string_view completeSelectedMission;
};
const HintTexts& Hints();

// Title, body and button captions of a result or offer screen.
struct ScreenText {
    std::string_view title;
    std::string_view body;
    std::string_view ok;
    std::string_view cancel = {};  // a second button, when the screen has one
};

struct ScreenTexts {
    ScreenText pause;  // ok: resume, cancel: home; plus restart
    std::string_view restart;
    ScreenText levelComplete;
    ScreenText gameOver;  // body: the standing text, restored whenever the screen closes
    ScreenText gameOverOutOfArea;
    ScreenText playerKilled;
    ScreenText removeAds;    // ok: accept, cancel: decline
    ScreenText achievement;  // body: filled with the message
    std::string_view civilianKilled;
    std::string_view loading;
    std::string_view gaugeLabel;  // under the marker gauge while it charges
};
const ScreenTexts& Screens();

}  // namespace sky::city
