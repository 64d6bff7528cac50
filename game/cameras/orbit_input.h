#pragma once
// What the orbit and free cameras share: the angle clamp and the pointer as they read it. Movement is
// the input's "Mouse X" / "Mouse Y" axes (pixels x 0.1 this frame, y up); on a phone a finger drives
// the pointer. Scroll is "Mouse ScrollWheel" (0.1 a notch).
namespace sky::orbit {

// Bring an angle below -360 or above 360 back by a turn, then clamp it to [min, max]; degrees.
float ClampAngle(float angle, float min, float max);

// Return true while the primary button or a finger is down.
bool DragHeld();
// Return this frame's pointer movement, and scroll.
float PointerX();
float PointerY();
float Scroll();

}  // namespace sky::orbit
