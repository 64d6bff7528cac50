/*
 * Keeps the switches, cash, score and control scheme in Prefs, one key each. The switches store 0
 * for on, so a fresh store starts with sound and music on; the totals are read, changed in 64 bits
 * and clamped before they are written back.
 */
#include "game/level/constant.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/store/prefs.h"
#include "game/core/prefs_keys.h"

namespace sky {

int SaturatingAdd(int a, int b) {
    // A wide sum: a plain int sum past the limits is undefined behaviour, not a wrap.
    const int64_t sum = int64_t{a} + int64_t{b};
    return static_cast<int>(
        std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool Constant::isSoundOn() { return Prefs::GetInt(prefs_keys::sound, 0) == 0; }

bool Constant::isMusicOn() { return Prefs::GetInt(prefs_keys::music, 0) == 0; }

void Constant::setSound(int val) { Prefs::SetInt(prefs_keys::sound, val); }

void Constant::setMusic(int val) { Prefs::SetInt(prefs_keys::music, val); }

int Constant::GetTotalCash() { return Prefs::GetInt(prefs_keys::TotalCash, 0); }

void Constant::AddCash(int newVal) {
    Prefs::SetInt(prefs_keys::TotalCash, SaturatingAdd(newVal, GetTotalCash()));
}

void Constant::ConsumeTotalCash(int consumeCash) {
    // With 100 in the wallet and 150 to take, left is -50 and 0 is stored. A negative amount
    // raises the wallet, which is why the top is capped too.
    const int64_t left = int64_t{GetTotalCash()} - int64_t{consumeCash};
    Prefs::SetInt(prefs_keys::TotalCash,
                  left < 0 ? 0 : static_cast<int>(std::min<int64_t>(left, std::numeric_limits<int>::max())));
}

int Constant::GetTotalScore() { return Prefs::GetInt(prefs_keys::TotalScore, 0); }

void Constant::SetTotalScore(int newVal) {
    // Adds despite its name: 50 on a stored 200 writes 250.
    Prefs::SetInt(prefs_keys::TotalScore, SaturatingAdd(newVal, GetTotalScore()));
}

std::string Constant::GetVehicleControl() {
    return Prefs::GetString(prefs_keys::VehicleControl, prefs_values::joystick);
}

void Constant::SetVehicleControl(std::string_view newVal) {
    Prefs::SetString(prefs_keys::VehicleControl, newVal);
}

}  // namespace sky
