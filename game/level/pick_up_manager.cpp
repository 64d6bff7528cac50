/*
 * Places copies of the cash template in the level and keeps a stored cash total that grows with
 * each SetCash call.
 */
#include "game/level/pick_up_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"

namespace sky {

void PickUpManager::CashPickUpSpawer(Transform& tr) {
    if (!cashPickUp) return;
    Instantiate(cashPickUp, tr.position(), tr.rotation());
}

void PickUpManager::SetCash(int cash) {
    // A negative stored total counts as 0: with -50 stored, SetCash(100) leaves 100.
    const int stored = std::max(Prefs::GetInt(prefs_keys::Cash, 0), 0);
    LogDebug("Cash", stored);
    Prefs::SetInt(prefs_keys::Cash, SaturatingAdd(cash, stored));
}

int PickUpManager::GetCash() { return Prefs::GetInt(prefs_keys::Cash, 0); }

}  // namespace sky
