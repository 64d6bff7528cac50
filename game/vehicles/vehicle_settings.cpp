#include "game/vehicles/vehicle_settings.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/vehicles/control_buttons_layout.h"

namespace sky {

void VehicleSettings::Switch_Control() {
    if (Switchcontrol) Switchcontrol->SetActive(true);
    Time::SetTimeScale(0);
}

void VehicleSettings::ControlSelection(std::string_view val) {
    Time::SetTimeScale(1);
    if (val == prefs_values::tilt)
        Constant::SetVehicleControl(prefs_values::tilt);
    else if (val == prefs_values::buttons)
        Constant::SetVehicleControl(prefs_values::buttons);
    else
        Constant::SetVehicleControl(prefs_values::joystick);
    // A level without a helicopter has no follow camera; it lays the buttons out when one starts.
    if (auto* layout = FindObjectOfType<ControlButtonsLayout>()) layout->SetButtonsPosition();
    gameObject().SetActive(false);
}

}  // namespace sky
