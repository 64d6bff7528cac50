/*
 * Puts an on-screen stick on a canvas, feeds it touches in pixels and checks the thumb, the two
 * input axes and finally the player walking from them. A touch takes effect in the frame that
 * follows it, which is why the helper runs one after each event. Pixel y grows downwards and stick
 * y upwards, so vertical signs flip between the two.
 */
#include <gtest/gtest.h>

#include "character_test_support.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "kit/character/joystick.h"

using namespace sky;
using namespace sky::kit;
using sky::test::CharacterFixture;

namespace {

// A 200-unit stick in the middle of the 1280x720 screen: its centre is the pixel (640, 360).
class JoystickTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        Canvas* canvas = ui::CreateCanvas();
        stick = CreateJoystick(&canvas->transform(), {0, 0}, 200, {0.5f, 0.5f});
        // One frame runs before any touch, so the new canvas has been through an update when the
        // first finger lands.
        Frames(1);
    }
    // Feeds one touch event and runs the frame that delivers it, so the caller can check the
    // result straight away.
    void Finger(int64_t id, TouchAction a, Vector2 p) {
        Input::FeedTouch(id, a, p);
        Frames(1);
    }
    static float H() { return Input::GetAxisRaw("HorizontalJoystick"); }
    static float V() { return Input::GetAxisRaw("VerticalJoystick"); }
    Vector2 ThumbOnScreen() { return RectTransform::Of(*stick->thumb).ScreenCenter(); }

    Joystick* stick = nullptr;
    const Vector2 centre{640, 360};
};

// Compares by distance, half a unit by default, to allow for rounding in the layout.
bool Near(Vector2 a, Vector2 b, float eps = 0.5f) { return glm::length(a - b) <= eps; }

TEST_F(JoystickTest, TheThumbFollowsTheFingerWithinTheRadiusAndSetsTheAxes) {
    EXPECT_EQ(stick->effectiveRadius(), 100.f);
    Finger(1, TouchAction::Down, centre + Vector2(30, 0));
    EXPECT_TRUE(stick->isHeld());
    EXPECT_TRUE(Near(stick->thumbPosition(), {30, 0}));
    // The axis is the offset divided by the radius: 30 / 100 = 0.3.
    EXPECT_NEAR(H(), 0.3f, 1e-4f);
    EXPECT_NEAR(V(), 0.f, 1e-4f);

    // Up on the screen (pixel y falls) is up on the stick.
    Finger(1, TouchAction::Move, centre + Vector2(0, -60));
    EXPECT_TRUE(Near(stick->thumbPosition(), {0, 60}));
    EXPECT_NEAR(V(), 0.6f, 1e-4f);
    EXPECT_NEAR(H(), 0.f, 1e-4f);

    // Far outside: the thumb stops at the rim, in the finger's direction.
    Finger(1, TouchAction::Move, centre + Vector2(300, 400));
    EXPECT_NEAR(glm::length(stick->thumbPosition()), 100.f, 0.01f);
    // The finger is 500 pixels away, so its offset (300, 400) shrinks by 100 / 500 to (60, 80).
    // With y flipped the thumb is at (60, -80) and the axes read 0.6 and -0.8.
    EXPECT_TRUE(Near(stick->thumbPosition(), {60, -80}));
    EXPECT_NEAR(H(), 0.6f, 1e-4f);
    EXPECT_NEAR(V(), -0.8f, 1e-4f);
    Frames(1);
    EXPECT_TRUE(Near(ThumbOnScreen(), centre + Vector2(60, 80), 1.f))
        << "the knob is drawn where the value says";

    // The finger lifts far outside the stick and still has to release it.
    Finger(1, TouchAction::Up, centre + Vector2(300, 400));
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->thumbPosition(), Vector2(0, 0));
    EXPECT_EQ(H(), 0.f);
    EXPECT_EQ(V(), 0.f);
}

TEST_F(JoystickTest, TheFingerThatStartedOnItOwnsItUntilItLifts) {
    Finger(1, TouchAction::Down, centre + Vector2(-50, 0));
    // A second finger lands on the stick: ignored.
    Finger(2, TouchAction::Down, centre + Vector2(0, -50));
    EXPECT_EQ(stick->pointerId(), 0) << "the first finger is pointer 0";
    EXPECT_NEAR(H(), -0.5f, 1e-4f);
    Finger(2, TouchAction::Move, centre + Vector2(0, -90));
    // Had the second finger been followed, this would read 0.9.
    EXPECT_NEAR(V(), 0.f, 1e-4f);
    Finger(2, TouchAction::Up, centre + Vector2(0, -90));
    EXPECT_TRUE(stick->isHeld()) << "the other finger's lift does not let go";
    EXPECT_NEAR(H(), -0.5f, 1e-4f);
    Finger(1, TouchAction::Move, centre + Vector2(-20, 0));
    EXPECT_NEAR(H(), -0.2f, 1e-4f);
    Finger(1, TouchAction::Up, centre + Vector2(-20, 0));
    EXPECT_EQ(H(), 0.f);
}

TEST_F(JoystickTest, AFingerThatStartedElsewhereDoesNotTakeIt) {
    Finger(1, TouchAction::Down, {100, 100});
    // Sliding onto the stick is not enough to grab it; only a touch that goes down on it counts.
    Finger(1, TouchAction::Move, centre + Vector2(50, 0));
    Finger(1, TouchAction::Move, centre + Vector2(60, 0));
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(H(), 0.f);
}

TEST_F(JoystickTest, HidingItWhileHeldRecentres) {
    Finger(1, TouchAction::Down, centre + Vector2(80, 0));
    ASSERT_NEAR(H(), 0.8f, 1e-4f);
    // No frame runs between hiding and the checks, so letting go has to happen during deactivation
    // itself. Otherwise the axis would stay at 0.8 with nothing left on screen to release it.
    stick->gameObject().SetActive(false);
    EXPECT_EQ(H(), 0.f);
    EXPECT_FALSE(stick->isHeld());
}

TEST_F(JoystickTest, TheStickWalksAndRunsThePlayer) {
    SpawnPlayer();
    Steps(5);
    Finger(1, TouchAction::Down, centre + Vector2(0, -50));  // half way up
    // The first second is for getting up to speed; the distance covered in the next one is then
    // the speed in m/s.
    Seconds(1.f);
    Vector3 a = pos();
    Seconds(1.f);
    EXPECT_NEAR(control()->vertical, 0.5f, 1e-4f);
    EXPECT_NEAR(pos().z - a.z, 1.f, 0.15f) << "half the stick, half walking speed";
    Finger(1, TouchAction::Move, centre + Vector2(0, -150));  // pushed to the rim
    Seconds(1.f);
    a = pos();
    Seconds(1.f);
    EXPECT_TRUE(control()->running());
    // The offset of 150 is cut to the radius, so the axis reads 1 and the player runs at 6 m/s.
    EXPECT_NEAR(pos().z - a.z, 6.f, 0.25f);
    Finger(1, TouchAction::Up, centre);
    Seconds(1.f);
    // Exactly 0, so no small remainder keeps the player creeping.
    EXPECT_EQ(control()->vertical, 0.f);
    a = pos();
    Seconds(0.5f);
    EXPECT_LT(Distance(pos(), a), 0.01f);
}

}  // namespace
