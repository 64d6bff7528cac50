#pragma once
// Every key the game keeps in the persisted store (engine/store/prefs.h), spelled exactly as stored:
// keys are case-sensitive, so `sound` and `Sound`, `music` and `Music` are different keys on purpose.
// Each entry notes its kind and the default its readers pass. Composed keys are functions; their
// numbers are written in decimal without padding (MissionMode_(2) is "MissionMode_2").
#include <string>
#include <string_view>

namespace sky::prefs_keys {

// ---- sound and music ----
inline constexpr std::string_view sound = "sound";  // int, 0: 0 = effects on, other = off (Constant)
inline constexpr std::string_view music = "music";  // int, 0: 0 = on, other = off; vehicles mute (Constant)
inline constexpr std::string_view Music = "Music";  // int, 0: main menu music switch, 1 = on, 0 = off
inline constexpr std::string_view Sound = "Sound";  // int, 0: non-zero starts the music toggle off

// ---- wallet, score, controls ----
inline constexpr std::string_view TotalCash = "TotalCash";            // int, 0: the player's wallet
inline constexpr std::string_view TotalScore = "TotalScore";          // int, 0: bonus points of all levels
inline constexpr std::string_view VehicleControl = "VehicleControl";  // string, "joystick": control scheme
inline constexpr std::string_view Cash = "Cash";                      // int, 0: PickUpManager's own counter

// ---- ads, rating, consent ----
inline constexpr std::string_view RemoveAds = "RemoveAds";              // string, "": "true" = ad-free mode
inline constexpr std::string_view BuyAds = "BuyAds";                    // string: "Clicked", never read
inline constexpr std::string_view rate_us_status = "rate_us_status";    // int, 0: 1 = accepted in a level
inline constexpr std::string_view rate_us_popUp = "rate_us_popUp";      // int, 0: rate-us occasions
inline constexpr std::string_view RateUsClicked = "RateUsClicked";      // string, "": "true" = accepted
inline constexpr std::string_view IPPermission = "IPPermission";        // string, "": "true" = no prompt
inline constexpr std::string_view UserConsent = "UserConsent";          // string: "True" or "False"
inline constexpr std::string_view ConsentReceived = "ConsentReceived";  // string: "true" once answered
inline constexpr std::string_view PolicyAgreed = "PolicyAgreed";        // float, 0.0: non-zero = accepted

// ---- level selection and level results ----
// int, 0 (created as 1): unlocked levels 1..10 of mission mode m (1 easy, 2 medium, 3 hard).
inline std::string MissionMode_(int m) { return "MissionMode_" + std::to_string(m); }
// int, 0: stars 0..3 of level n (1..10) in mission mode m.
inline std::string MissionModeStars_(int m, int n) {
    return "MissionModeStars_" + std::to_string(m) + "_" + std::to_string(n);
}
// int, 0: 1 once the lucky-level reward with 0-based index i was collected.
inline std::string luckyLevelStatus(int i) { return "luckyLevelStatus" + std::to_string(i); }
inline constexpr std::string_view isPlayerDieOnce = "isPlayerDieOnce";  // int, 0: only ever written as 0
inline constexpr std::string_view NowDate =
    "NowDate";  // string: menu close time, binary date-time in decimal
inline constexpr std::string_view ControlsPopUpOnceShow = "ControlsPopUpOnceShow";  // int, 0: 1 once shown

// ---- garage ----
inline constexpr std::string_view Energy = "Energy";                    // float, 0.0: energy units
inline constexpr std::string_view UnlimitedEnergy = "UnlimitedEnergy";  // int, 0: 1 = energy not spent
// int, 0: 1 = garage vehicle i (0-based) unlocked.
inline std::string Vehicle_(int i) { return "Vehicle_" + std::to_string(i); }
// int, 0: 1 = paint colour i (0-based) bought.
inline std::string Color_(int i) { return "Color_" + std::to_string(i); }
inline constexpr std::string_view SelectedVehicle = "SelectedVehicle";                // int: chosen vehicle
inline constexpr std::string_view SelectedVehicleColor = "SelectedVehicleColor";      // int, 0: chosen colour
inline constexpr std::string_view MaterialTexturesChange = "MaterialTexturesChange";  // int: chosen material

// ---- player skins ----
// int, 1 (player set-up) or 0 (skin renderer): the selected skin 1..4.
inline constexpr std::string_view Owned = "Owned";
// string, "": "Purchased" = player skin n (1..4) unlocked.
inline std::string nt_(int n) { return "nt_" + std::to_string(n); }
inline constexpr std::string_view unlock_all = "unlock_all";  // int: 1 once all were unlocked, never read

// ---- daily bonus and free cash ----
inline constexpr std::string_view HasLogin = "HasLogin";          // int, absent: presence only
inline constexpr std::string_view LoginDayTime = "LoginDayTime";  // string: last daily-bonus day
inline constexpr std::string_view CurrentGiftCollected = "CurrentGiftCollected";  // int, 0: next gift 0..6
inline constexpr std::string_view RewardTimer = "RewardTimer";    // float: seconds left of the timed reward
inline constexpr std::string_view LastGameTime = "LastGameTime";  // string: binary date-time in decimal

}  // namespace sky::prefs_keys

// Values that several parts of the game write or compare.
namespace sky::prefs_values {

inline constexpr std::string_view joystick = "joystick";  // VehicleControl, also its default
inline constexpr std::string_view buttons = "buttons";
inline constexpr std::string_view tilt = "tilt";
inline constexpr std::string_view Purchased = "Purchased";  // nt_(n)
inline constexpr std::string_view Clicked = "Clicked";      // BuyAds

}  // namespace sky::prefs_values
