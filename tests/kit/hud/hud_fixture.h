#pragma once
// A headless engine with the in-game UI built, and fingers that press through real input.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "kit/hud/in_game_ui.h"
#include "support/engine_fixture.h"

namespace sky::test {

class HudFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        hud = kit::BuildInGameUI();
        Frames(1);  // lay out
    }

    // Screen centre of an object's rect (pixels, top-left origin) after the last frame's layout.
    static Vector2 CentreOf(Component* c) { return RectTransform::Of(c->gameObject()).ScreenCenter(); }
    static Rect ScreenRectOf(Component* c) { return RectTransform::Of(c->gameObject()).ScreenRect(); }

    void Finger(int64_t id, TouchAction a, Vector2 p) { Input::FeedTouch(id, a, p); }

    // Counts of a button's press, release and click events.
    struct Probe {
        int down = 0, up = 0, clicks = 0;
        void Attach(Button* b) {
            b->onPointerDown.AddListener([this] { ++down; });
            b->onPointerUp.AddListener([this] { ++up; });
            b->onClick.AddListener([this] { ++clicks; });
        }
    };

    kit::InGameUI* hud = nullptr;
};

}  // namespace sky::test
