#pragma once
// Keys, axes, mouse, touches and device tilt, read by game code once per frame.
//
// The platform backend (and tests) push raw events through the Feed* calls at any time; BeginFrame()
// turns what arrived since the last frame into this frame's state, so a press is seen by every reader
// of the frame it lands in: GetKeyDown is true for exactly one frame, GetKey from that frame on until
// the frame that reports GetKeyUp. A press and release inside one frame still shows as a one-frame
// press followed by the release in the next frame. The engine calls BeginFrame first in each frame
// through an EngineSystem that the first Feed* call attaches; without a running engine, call it yourself.
//
// Positions are screen pixels with the origin at the top-left (y grows downwards), like the window and
// the UI draw list. The named axes that read "up" as positive ("Vertical", "Mouse Y") flip that for you.
//
// Axes:
//   "Horizontal"   A/D and Left/Right arrows; "Vertical" S/W and Down/Up arrows. GetAxis ramps towards
//                  the keys at 3 units/s and falls back at 3 units/s (snapping to 0 first when the
//                  direction reverses); GetAxisRaw is -1, 0 or 1.
//   "HorizontalJoystick", "VerticalJoystick"  whatever the on-screen joystick last set (SetAxisValue).
//   "Mouse X", "Mouse Y"  pointer movement this frame in pixels x 0.1 (Y up positive).
//   "Mouse ScrollWheel"   vertical scroll this frame x 0.1.
// Reading an unknown axis logs once per name and returns 0.
//
// Touches: each finger gets the smallest free fingerId (from 0) for as long as it is down. Without a
// touch screen (no FeedTouch ever) the primary mouse button acts as touch 0. The backend may pass the
// mouse events its platform synthesises from touches: once real touches arrive they stop acting as a
// touch but still drive the mouse, the way a phone reports a finger as the mouse.
//
// Device tilt: acceleration() in units of g, x to the right and y along the screen's up edge, as a phone
// held in landscape reports it. Until a sensor feeds values (desktop), the arrow keys stand in: the
// phone rests at (0, -0.4, -0.92) (held towards the face); Up tilts it forward (y 0), Down back
// (y -0.8), Left and Right sideways (x -0.5 / +0.5).
//
// Focus: FeedFocus(false) pauses input: every held key and button is released (reported as released
// in the next frame), touches are cancelled and the key axes drop to 0.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/key_code.h"

namespace sky {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};       // pixels, top-left origin
    Vector2 deltaPosition{0, 0};  // movement since the last frame; 0 in the Began frame
    float deltaTime = 0;          // seconds since the touch last changed
    int tapCount = 1;             // 2 for the second quick tap in the same place, and so on
    TouchPhase phase = TouchPhase::Began;
};

// What the backend reports for a finger.
enum class TouchAction : uint8_t { Down, Move, Up, Cancel };

class Input {
public:
    // ---- reading (game code) ----

    // Return true while the key is held (from its pressed frame to the frame before its released one).
    static bool GetKey(KeyCode key);
    // Return true in the one frame in which the key went down.
    static bool GetKeyDown(KeyCode key);
    // Return true in the one frame in which the key went up.
    static bool GetKeyUp(KeyCode key);
    // Return true while any key or mouse button is held.
    static bool anyKey();
    // Return true in a frame in which any key or mouse button went down.
    static bool anyKeyDown();

    // Return the smoothed value of a named axis (see the header comment), in [-1, 1] for key axes.
    static float GetAxis(std::string_view name);
    // Return the unsmoothed value: -1, 0 or 1 for key axes, the set value for virtual axes.
    static float GetAxisRaw(std::string_view name);
    // Set a virtual axis (the on-screen joystick). Key and mouse axes cannot be set; that logs.
    static void SetAxisValue(std::string_view name, float value);

    // Return the pointer position in pixels (top-left origin).
    static Vector2 mousePosition();
    // Return the pointer movement since the last frame in pixels.
    static Vector2 mouseDelta();
    // Mouse buttons: 0 primary, 1 secondary, 2 middle. Other numbers read false.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // Return the scroll of this frame (notches; y positive away from the user).
    static Vector2 mouseScrollDelta();

    // Return the touches of this frame in the order they began.
    static int touchCount();
    // Return touch i of this frame; an index out of range logs and returns an ended touch.
    static const Touch& GetTouch(int i);
    static const std::vector<Touch>& touches();
    // Return true once the platform has reported a real touch.
    static bool touchSupported();

    // Return the device acceleration (tilt) in g; see the header comment for the desktop stand-in.
    static Vector3 acceleration();
    static bool accelerometerPresent();

    // Return true while the window does not have the focus.
    static bool paused();

    // Ask for the pointer cursor to be shown or hidden over the window (the backend applies it each
    // frame; a touch screen has none to show). Shown at start and after Reset.
    static void SetCursorVisible(bool visible);
    static bool cursorVisible();

    // ---- feeding (platform backend, tests) ----

    static void FeedKey(KeyCode key, bool down);
    static void FeedMouseMove(Vector2 position);
    static void FeedMouseButton(int button, bool down);
    static void FeedScroll(Vector2 delta);
    // Report a finger by the platform's own id (any 64-bit value) at a position in pixels.
    static void FeedTouch(int64_t deviceFingerId, TouchAction action, Vector2 position);
    static void FeedAcceleration(Vector3 g);
    static void FeedFocus(bool focused);

    // Turn the events fed since the last call into this frame's state; `dt` is the real frame time
    // that drives the axis ramps. The engine calls this once per frame.
    static void BeginFrame(float dt);
    // Forget everything (process statics reset; also between tests).
    static void Reset();
};

}  // namespace sky
