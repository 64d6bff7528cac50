#pragma once
// Static accessors for the sound and music switches, the player's wallet, the score total and the
// vehicle control scheme. Every call reads or writes the persisted store at that moment; nothing is
// cached, so a value another part wrote straight to the store is seen at once.
#include <string>
#include <string_view>

namespace sky {

class Constant {
public:
    Constant() = delete;

    // Return true when "sound" (default 0) is 0.
    static bool isSoundOn();
    // Return true when "music" (default 0) is 0.
    static bool isMusicOn();
    // Write `val` to "sound": 0 turns effects on, any other value off.
    static void setSound(int val);
    // Write `val` to "music".
    static void setMusic(int val);

    // Return the wallet, "TotalCash" (default 0).
    static int GetTotalCash();
    // Add `newVal` (any sign) to the wallet; the sum saturates at the 32-bit limits instead of wrapping.
    static void AddCash(int newVal);
    // Take `consumeCash` from the wallet, leaving 0 when the wallet holds less.
    static void ConsumeTotalCash(int consumeCash);

    // Return the score total, "TotalScore" (default 0).
    static int GetTotalScore();
    // Add `newVal` to the score total, saturating at the 32-bit limits.
    static void SetTotalScore(int newVal);

    // Return the control scheme, "VehicleControl" (default "joystick"), passed through unchecked.
    static std::string GetVehicleControl();
    static void SetVehicleControl(std::string_view newVal);
};

// Return a + b clamped to the range of int.
int SaturatingAdd(int a, int b);

}  // namespace sky
