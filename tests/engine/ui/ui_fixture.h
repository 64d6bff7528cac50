#pragma once
// A headless engine with one canvas, and helpers that press and drag through real input.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/render/ui_draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_system.h"
#include "support/engine_fixture.h"

namespace sky::test {

class UiFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        canvas = ui::CreateCanvas();
    }

    Transform* root() { return &canvas->transform(); }

    // A plain image centred at `offset` from the canvas centre (canvas units, y up).
    Image* MakeImage(Vector2 size, Vector2 offset = {0, 0}, Transform* parent = nullptr) {
        Image* img = ui::CreateImage("Image", parent ? parent : root(), size);
        img->rectTransform().SetAnchoredPosition(offset);
        return img;
    }
    Button* MakeButton(const std::string& name, Vector2 size, Vector2 offset = {0, 0},
                       Transform* parent = nullptr) {
        Button* b = ui::CreateButton(name, parent ? parent : root(), size);
        b->colors.fadeDuration = 0;
        b->rectTransform().SetAnchoredPosition(offset);
        return b;
    }

    // Mouse (the desktop pointer 0).
    void MouseTo(Vector2 p) { Input::FeedMouseMove(p); }
    void MouseDown(Vector2 p) {
        Input::FeedMouseMove(p);
        Input::FeedMouseButton(0, true);
    }
    void MouseUp(Vector2 p) {
        Input::FeedMouseMove(p);
        Input::FeedMouseButton(0, false);
    }
    // Press and release at one point, a frame each.
    void Click(Vector2 p) {
        MouseDown(p);
        Frames(1);
        MouseUp(p);
        Frames(1);
    }
    void Finger(int64_t id, TouchAction a, Vector2 p) { Input::FeedTouch(id, a, p); }

    // Screen centre of an object's rect after the last frame's layout.
    static Vector2 CentreOf(Component* c) { return RectTransform::Of(c->gameObject()).ScreenCenter(); }

    const std::vector<UiQuad>& Quads() { return UiDrawList::Frame().quads; }
    // The free corners of quad i (positions and uvs); fails the test for a plain box.
    const UiCorners& Corners(size_t i) {
        const UiCorners* c = UiDrawList::Frame().CornersOf(Quads().at(i));
        EXPECT_NE(c, nullptr) << "quad " << i << " is a plain box";
        static const UiCorners kNone{};
        return c ? *c : kNone;
    }

    Canvas* canvas = nullptr;
};

// Compare vectors within a tolerance in gtest messages.
inline ::testing::AssertionResult Near(Vector2 a, Vector2 b, float eps = 0.01f) {
    if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") vs (" << b.x << ", " << b.y << ")";
}

}  // namespace sky::test
