#pragma once
// Implemented by the helicopter's follow camera: it lays the on-screen helicopter buttons out for the
// control scheme stored in "VehicleControl". The control-settings pop-up finds it by this interface, so
// the vehicles never depend on the camera code.
namespace sky {

class ControlButtonsLayout {
public:
    virtual ~ControlButtonsLayout() = default;
    // Place the helicopter buttons for the stored control scheme.
    virtual void SetButtonsPosition() = 0;
};

}  // namespace sky
