/*
 * Gives the orbit cameras one reading of mouse and touch, so that callers handle only angles and
 * movement.
 */
#include "game/cameras/orbit_input.h"

#include <algorithm>

#include "engine/input/input.h"

namespace sky::orbit {

float ClampAngle(float angle, float min, float max) {
    // With limits -80 and 80, 370 becomes 10 and -400 becomes -40, while exactly 360 is not
    // wrapped and ends at 80.
    if (angle < -360.f) angle += 360.f;
    if (angle > 360.f) angle -= 360.f;
    return std::clamp(angle, min, max);
}

bool DragHeld() {
    if (Input::GetMouseButton(0)) return true;
    // A finger lifting this frame no longer drags.
    return std::any_of(Input::touches().begin(), Input::touches().end(), [](const Touch& t) {
        return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    });
}
float PointerX() { return Input::GetAxis("Mouse X"); }
float PointerY() { return Input::GetAxis("Mouse Y"); }
float Scroll() { return Input::GetAxis("Mouse ScrollWheel"); }

}  // namespace sky::orbit
