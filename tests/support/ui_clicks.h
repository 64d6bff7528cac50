#pragma once
// Clicks that take the player's path: a finger pressed and lifted over a control, a frame each,
// through Input and the UI event system's hit test. A control that is hidden, covered by another
// panel or not interactable cannot be clicked this way, as on a phone.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/object.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace sky::test {

// Runs `n` frames of the test's engine (a fixture's Frames).
using FrameStep = std::function<void(int n)>;

// Return the screen centre (pixels, top-left origin) of a UI object's rect after the last layout.
inline Vector2 ScreenCentreOf(Component& c) { return RectTransform::Of(c.gameObject()).ScreenCenter(); }

// Return true when the top-most UI target at `screen` is `target` or lies inside it: where a tap
// there lands.
inline bool IsTopMostAt(Vector2 screen, const GameObject& target) {
    GameObject* hit = EventSystem::current().RaycastTop(screen);
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (&t->gameObject() == &target) return true;
    return false;
}

// Press a finger at `screen`, run a frame, lift it there, run a frame.
inline void ClickAt(Vector2 screen, const FrameStep& frames) {
    constexpr int64_t kFinger = 7001;  // a device id of its own: it never lifts a finger the test holds
    Input::FeedTouch(kFinger, TouchAction::Down, screen);
    frames(1);
    Input::FeedTouch(kFinger, TouchAction::Up, screen);
    frames(1);
}

// Click at the centre of `control`. Return whether it was the top-most target there before the
// press (false explains a click that did nothing); the tap is made either way.
inline bool Click(Component& control, const FrameStep& frames) {
    const Vector2 at = ScreenCentreOf(control);
    const bool reachable = IsTopMostAt(at, control.gameObject());
    ClickAt(at, frames);
    return reachable;
}

// Press `key`, run a frame, let it go, run a frame: a tap on the keyboard.
inline void TapKey(KeyCode key, const FrameStep& frames) {
    Input::FeedKey(key, true);
    frames(1);
    Input::FeedKey(key, false);
    frames(1);
}

// Click `control` as Click does, as a test result that names a control that could not be pressed.
inline ::testing::AssertionResult ClickShown(Component* control, const FrameStep& frames) {
    if (!control) return ::testing::AssertionFailure() << "no such control";
    if (Click(*control, frames)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << control->gameObject().name() << " is not the top-most control at its centre";
}

// Return the first button called `name` under `under` (inactive ones too), or nullptr.
inline Button* ButtonNamed(GameObject& under, std::string_view name) {
    for (Button* b : under.GetComponentsInChildren<Button>(true))
        if (b->gameObject().name() == name) return b;
    return nullptr;
}

}  // namespace sky::test
