/*
 * Runs the on-foot camera in a small physics world and checks where it comes to rest. A test
 * places a player and the camera rig, lets a few frames pass so that the camera finds its target
 * and settles, then changes one thing: a wall, a drag or the player's walk. Drags are fed as raw
 * input spread over frames, so they take the same path as a real pointer. Distances are measured
 * from the pivot, the player's position plus the camera's offset.
 */
#include <gtest/gtest.h>

#include "camera_test_support.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/ui_factory.h"

using namespace sky;
using namespace sky::kit;
using sky::test::CameraFixture;
using sky::test::Mover;
using sky::test::SolidWithin;

namespace {

class FreeLookCamTest : public CameraFixture {
protected:
    // Drag the mouse from `from` by `by` pixels over ten frames, then let go.
    void MouseDrag(Vector2 from, Vector2 by) {
        // The pointer is put in place before the press, so the jump to `from` is not part of the
        // drag.
        Input::FeedMouseMove(from);
        Input::FeedMouseButton(0, true);
        Frames(1);
        for (int i = 1; i <= 10; ++i) {
            // Each position is worked out from the start, not added to the last one, so the tenth
            // lands on the full distance without piling up rounding.
            Input::FeedMouseMove(from + by * (static_cast<float>(i) / 10.f));
            Frames(1);
        }
        Input::FeedMouseButton(0, false);
        Frames(1);
    }
    void TouchDrag(Vector2 from, Vector2 by) {
        // The same id goes through down, move and up, which makes them one finger.
        Input::FeedTouch(7, TouchAction::Down, from);
        Frames(1);
        for (int i = 1; i <= 10; ++i) {
            Input::FeedTouch(7, TouchAction::Move, from + by * (static_cast<float>(i) / 10.f));
            Frames(1);
        }
        Input::FeedTouch(7, TouchAction::Up, from + by);
        Frames(1);
    }
};

TEST_F(FreeLookCamTest, TheMainCameraStartsBehindThePlayerOnFoot) {
    GameObject* p = MakePlayer({3, 0, 2}, 90);
    MakeRig();
    // Two frames are enough for the full distance below, so the first placement is a jump and not
    // an ease.
    Frames(2);
    EXPECT_EQ(Camera::main(), rig->GetComponent<Camera>());
    EXPECT_TRUE(foot->enabled());
    EXPECT_FALSE(chase->enabled());
    EXPECT_EQ(foot->target.Get(), p) << "found by its tag";
    const Vector3 pivot = p->transform().position() + foot->pivotOffset;
    EXPECT_NEAR(Distance(camPos(), pivot), foot->distance, 0.01f);
    EXPECT_LT(camPos().x, pivot.x - 4.f) << "behind a player facing +X";
    EXPECT_GT(camPos().y, pivot.y + 1.f) << "a little above";
    EXPECT_LT(Angle(camFwd(), pivot - camPos()), 0.5f) << "looking at the pivot";
}

TEST_F(FreeLookCamTest, APlayerThatAppearsLaterIsFoundAndViewedFromBehind) {
    MakeRig();
    Frames(3);  // nobody to follow yet: nothing happens
    // Yaw -90 faces -X, so behind is the +X side, away from where the rig was created.
    GameObject* p = MakePlayer({-2, 0, 5}, -90);
    Frames(2);
    EXPECT_EQ(foot->target.Get(), p);
    EXPECT_GT(camPos().x, p->transform().position().x + 4.f) << "behind a player facing -X";
    EXPECT_NEAR(Distance(camPos(), p->transform().position() + foot->pivotOffset), foot->distance, 0.05f);
}

TEST_F(FreeLookCamTest, AWallBetweenPlayerAndCameraPullsItInAndItEasesBackOut) {
    MakePlayer();
    MakeRig();
    Frames(5);
    ASSERT_NEAR(foot->currentDistance(), foot->distance, 0.01f);
    ASSERT_LT(camPos().z, -4.f);
    // Centred at z = -2 and 0.4 thick, so the face towards the player is at -1.8, well in front of
    // the camera, which rests beyond -4.
    GameObject* wall = MakeStaticBox("Wall", {0, 2, -2.f}, {8, 4, 0.4f});
    Frames(1);
    EXPECT_LT(foot->currentDistance(), 2.1f) << "pulled in at once";
    EXPECT_GT(camPos().z, -1.8f + foot->collisionRadius * 0.5f) << "in front of the wall";
    Destroy(wall);
    Frames(1);
    // Caught halfway: after 0.3 s the camera has left the wall's distance but is still more than
    // half a metre short of its full one.
    Seconds(0.3f);
    EXPECT_GT(foot->currentDistance(), 2.1f);
    EXPECT_LT(foot->currentDistance(), foot->distance - 0.5f) << "eases out, no jump";
    Seconds(2.f);
    EXPECT_NEAR(foot->currentDistance(), foot->distance, 0.01f);
}

TEST_F(FreeLookCamTest, AWallRightBehindThePlayerKeepsTheCameraOnThisSideAndHidesThePlayer) {
    GameObject* p = MakePlayer();
    // The player needs something visible, since hiding is read from this renderer's enabled flag.
    auto* body = Make("Body", &p->transform())
                     ->AddComponent<MeshRenderer>(MeshBuilder::Box({0.5f, 1.8f, 0.3f}),
                                                  Material::Create(Color::White()));
    MakeRig();
    Frames(5);
    ASSERT_TRUE(body->enabled());
    // The player backs up to a wall: its face is 5 cm behind the capsule.
    GameObject* wall = MakeStaticBox("Wall", {0, 2, -0.55f}, {8, 4, 0.4f});
    Frames(1);
    const float nearPlane = rig->GetComponent<Camera>()->nearClipPlane;
    // The wall's centre at -0.55 less half its 0.4 thickness puts its face at -0.35.
    EXPECT_GT(camPos().z, -0.35f) << "not in or behind the wall";
    EXPECT_FALSE(SolidWithin(camPos(), nearPlane, p)) << "the near plane stays out of the wall";
    EXPECT_FALSE(body->enabled()) << "too close to see past the player";
    Destroy(wall);
    Seconds(2.f);
    EXPECT_NEAR(foot->currentDistance(), foot->distance, 0.01f);
    EXPECT_TRUE(body->enabled());
}

TEST_F(FreeLookCamTest, AMouseDragOrbitsButADragFromAControlDoesNot) {
    MakePlayer();
    MakeRig();
    Frames(2);
    const float yaw0 = foot->yaw, pitch0 = foot->pitch;
    MouseDrag({900, 400}, {100, 0});
    // The player stands still throughout, so nothing but the drag turns the view.
    EXPECT_NEAR(foot->yaw - yaw0, 100 * foot->dragSpeed, 0.01f);
    EXPECT_NEAR(foot->pitch, pitch0, 0.01f);
    MouseDrag({900, 400}, {0, 40});
    EXPECT_NEAR(foot->pitch - pitch0, 40 * foot->dragSpeed, 0.01f) << "dragging down looks further down";
    // Past the limit it stops there.
    MouseDrag({900, 100}, {0, 600});
    // Clamped, so it equals the limit exactly.
    EXPECT_EQ(foot->pitch, foot->maxPitch);
    const Vector3 pivot = foot->pivot();
    // The height over the pivot divided by the distance is the sine of the elevation, which shows
    // that the camera really sits at that pitch and not just that the field holds it.
    EXPECT_NEAR(glm::degrees(std::asin((camPos().y - pivot.y) / Distance(camPos(), pivot))), foot->maxPitch,
                0.5f);

    // A button under the pointer takes the drag.
    Canvas* canvas = ui::CreateCanvas();
    Image* pad = ui::CreateImage("Pad", &canvas->transform(), {200, 200});
    pad->rectTransform().SetAnchoredPosition({260, -40});  // around the pixel (900, 400)
    Frames(1);
    const float yaw1 = foot->yaw;
    MouseDrag({900, 400}, {100, 0});
    EXPECT_EQ(foot->yaw, yaw1);
}

TEST_F(FreeLookCamTest, OnATouchScreenOnlyTheRightHalfOrbits) {
    MakePlayer();
    MakeRig();
    Frames(2);
    const float yaw0 = foot->yaw;
    TouchDrag({300, 400}, {80, 0});  // the joystick's half
    EXPECT_EQ(foot->yaw, yaw0);
    TouchDrag({1000, 400}, {80, 0});
    EXPECT_NEAR(foot->yaw - yaw0, 80 * foot->dragSpeed, 0.01f);
}

TEST_F(FreeLookCamTest, SwingsBackBehindAMovingPlayerButNotOneThatStandsOrComesTowardsIt) {
    GameObject* p = MakePlayer();
    MakeRig();
    Frames(2);
    // The player turns to face +X: standing, the view stays put.
    p->transform().SetRotation(Euler(0, 90, 0));
    // Time alone must not start the swing; it takes movement.
    Seconds(3.f);
    EXPECT_NEAR(foot->yaw, 0.f, 0.01f);
    // Walking that way, the camera comes round behind.
    p->GetComponent<Mover>()->velocity = {2.5f, 0, 0};
    Seconds(0.5f);
    // Checks that the turn has begun; the check four seconds later shows where it ends.
    EXPECT_GT(foot->yaw, 1.f);
    Seconds(4.f);
    EXPECT_NEAR(foot->yaw, 90.f, 3.f);
    EXPECT_LT(camPos().x, p->transform().position().x - 3.f);

    // Running at the camera: no whirl round.
    p->GetComponent<Mover>()->velocity = {0, 0, 0};
    Seconds(0.5f);
    // At yaw 90 the camera is on the player's -X side, so walking towards -X means walking at it.
    // Getting behind would take a half turn to -90, and the view has to stay at 90 instead.
    p->transform().SetRotation(Euler(0, -90, 0));
    p->GetComponent<Mover>()->velocity = {-2.5f, 0, 0};
    Seconds(2.f);
    EXPECT_NEAR(foot->yaw, 90.f, 3.f);
}

TEST_F(FreeLookCamTest, TheSwingBackWaitsAfterADrag) {
    GameObject* p = MakePlayer();
    MakeRig();
    Frames(2);
    p->GetComponent<Mover>()->velocity = {0, 0, 2.5f};  // walking straight away from the camera
    Seconds(1.f);
    MouseDrag({900, 400}, {120, 0});
    const float dragged = foot->yaw;
    // 120 pixels turn the view by about 30 degrees, a quarter of a degree per pixel.
    ASSERT_NEAR(dragged, 30.f, 0.5f);
    // Stops at four fifths of the delay, while the dragged view must still hold; the 3 s that
    // follow cover the rest of the wait and the swing back to 0.
    Seconds(foot->autoReturnDelay * 0.8f);
    EXPECT_NEAR(foot->yaw, dragged, 0.01f) << "the player's own view holds for a moment";
    Seconds(3.f);
    EXPECT_NEAR(foot->yaw, 0.f, 2.f);
}

}  // namespace
