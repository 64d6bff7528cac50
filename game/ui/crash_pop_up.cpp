/*
 * Carries out the two choices of the crash pop-up. Both look the UIManager up anew on each press
 * and hide the pop-up, and missing objects are skipped so that the remaining steps still run.
 */
#include "game/ui/crash_pop_up.h"

#include "engine/ui/text.h"
#include "game/carservice/player_controller.h"
#include "game/carservice/ui_manager.h"
#include "kit/cameras/vehicle_camera.h"

namespace sky {

void CrashPopUP::MsgChange(const std::string& val) {
    if (Text* t = msg.Get()) t->text = val;
}

void CrashPopUP::BackBtn() {
    uiManager = FindObjectOfType<UIManager>();
    if (UIManager* ui = uiManager.Get()) ui->GameOver();
    gameObject().SetActive(false);
}

void CrashPopUP::RestartGame() {
    uiManager = FindObjectOfType<UIManager>();
    vehicleCamera = FindObjectOfType<kit::VehicleCamera>();
    gameObject().SetActive(false);
    UIManager* ui = uiManager.Get();
    if (ui)
        if (GameObject* img = ui->crashedImg.Get()) img->SetActive(false);
    // Kept outside the ui checks, so the car is released even without a UIManager.
    if (PlayerController* car = FindObjectOfType<PlayerController>()) car->Freeze(false);
    if (ui)
        if (GameObject* b = ui->vehiclesBtn.Get()) b->SetActive(true);
}

}  // namespace sky
