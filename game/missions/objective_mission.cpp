/*
 * Ties the HUD mini-map to this component: hidden on enable, shown on disable, nothing done
 * without a HUD.
 */
#include "game/missions/objective_mission.h"

#include "kit/hud/in_game_ui.h"

namespace sky {

void ObjectiveMission::OnEnable() {
    if (kit::InGameUI* ui = kit::InGameUI::Instance()) ui->ShowMiniMap(false);
}

void ObjectiveMission::OnDisable() {
    if (kit::InGameUI* ui = kit::InGameUI::Instance()) ui->ShowMiniMap(true);
}

}  // namespace sky
