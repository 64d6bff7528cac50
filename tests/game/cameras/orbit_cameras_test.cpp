// The showcase orbit (CameraRotate), the wall-aware orbit (CameraCustomControls) and the circling
// camera (CamRotation), driven by the pointer and the scroll wheel through Input.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/cameras/cam_rotation.h"
#include "game/cameras/camera_custom_controls.h"
#include "game/cameras/camera_rotate.h"
#include "support/physics_fixture.h"

using namespace sky;

namespace {

class OrbitCamerasTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // Sets a known starting point, so the first move of a drag differs from it by exactly the
        // drag's delta.
        Input::FeedMouseMove(pointer_);
        cam = Make("Camera");
    }
    // Drag the pointer by `delta` pixels a frame for `frames` frames, the primary button held.
    void Drag(Vector2 delta, int frames) {
        Input::FeedMouseButton(0, true);
        for (int i = 0; i < frames; ++i) {
            pointer_ += delta;
            Input::FeedMouseMove(pointer_);
            Frames(1);
        }
        // The release gets a frame of its own, so the camera sees the button up before the test
        // reads its state.
        Input::FeedMouseButton(0, false);
        Frames(1);
    }
    void Scroll(float notches) {
        Input::FeedScroll({0, notches});
        Frames(1);
    }
    GameObject* cam = nullptr;

private:
    // Kept between calls, so a second Drag carries on from where the first ended instead of
    // jumping back.
    Vector2 pointer_{640, 360};
};

TEST_F(OrbitCamerasTest, CameraRotateWithoutATargetOrbitsOneItMakesInFront) {
    cam->transform().SetPosition({0, 2, 0});
    auto* orbit = cam->AddComponent<CameraRotate>();
    // Switches the idle spin off, so the movement measured below comes from the drag alone.
    orbit->rotateOnOff = 0;
    GameObject* made = orbit->targetObject.Get();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "Cam Target");
    EXPECT_LT(Distance(made->transform().position(), {0, 2, 5}), 1e-4f);
    Drag({20, 0}, 30);
    // The orbit is smoothed, so it gets time to settle before its distance and aim are measured.
    Frames(100);
    EXPECT_NEAR(Distance(cam->transform().position(), made->transform().position()), 5.f, 0.01f);
    EXPECT_LT(Angle(cam->transform().forward(), made->transform().position() - cam->transform().position()),
              0.5f)
        << "it looks at the centre";
    EXPECT_GT(std::abs(cam->transform().position().x), 1.f) << "the drag took it round";
}

TEST_F(OrbitCamerasTest, TheIdleSpinStartsAfterFiftyQuietFramesRampsInAndCanBeOff) {
    for (float onOff : {0.f, 1.f}) {
        SCOPED_TRACE(onOff);
        GameObject* c = Make("Orbit");
        auto* orbit = c->AddComponent<CameraRotate>();
        orbit->rotateOnOff = onOff;
        Frames(50);
        EXPECT_EQ(orbit->xDeg, 0.f) << "nothing within the first second";
        Frames(2);
        const float first = orbit->xDeg;
        Frames(60);
        // Two windows of 60 frames each are compared; a larger turn in the second means the spin
        // is still gaining speed.
        const float early = orbit->xDeg - first;
        Frames(60);
        const float later = orbit->xDeg - first - early;
        if (onOff <= 0) {
            EXPECT_EQ(orbit->xDeg, 0.f);
            continue;
        }
        EXPECT_GT(first, 0.f);
        EXPECT_LT(first, 0.01f) << "it starts gently";
        EXPECT_GT(later, early) << "and ramps up";
        // The pointer does not move here: holding the button is enough to count as a drag and
        // reset the idle ramp.
        Drag({0, 0}, 1);
        EXPECT_EQ(orbit->idleSmooth, 0.f) << "a drag stops it";
        c->SetActive(false);
    }
}

TEST_F(OrbitCamerasTest, PitchStaysWithinItsLimitsAfterADragPastThem) {
    auto* orbit = cam->AddComponent<CameraRotate>();
    orbit->rotateOnOff = 0;
    for (float dy : {-40.f, 40.f}) {
        Drag({0, dy}, 40);
        EXPECT_GE(orbit->yDeg, -80.f);
        EXPECT_LE(orbit->yDeg, 80.f);
        // Pushing 1600 pixels either way runs far past the limit, so the angle must rest exactly
        // on 80 or -80, and equality is safe to ask for.
        EXPECT_EQ(std::abs(orbit->yDeg), 80.f) << dy;
    }
}

TEST_F(OrbitCamerasTest, ScrollZoomGoesByTheDistanceAndStaysWithinItsRange) {
    auto* orbit = cam->AddComponent<CameraRotate>();
    orbit->rotateOnOff = 0;
    const float far = orbit->desiredDistance;
    Scroll(-1);  // out
    const float outStep = orbit->desiredDistance - far;
    // One notch changes the distance by 0.1 * 0.02 * 40 = 0.08 of its present value, so from a
    // distance of 1 the step is 0.08.
    EXPECT_NEAR(outStep, far * 0.1f * 0.02f * 40, 1e-4f);
    orbit->desiredDistance = 1;
    Scroll(-1);
    EXPECT_NEAR(orbit->desiredDistance - 1, 0.08f, 1e-4f) << "slow close in";
    for (int i = 0; i < 80; ++i) Scroll(-5);
    EXPECT_EQ(orbit->desiredDistance, 20.f);
    for (int i = 0; i < 80; ++i) Scroll(5);
    EXPECT_EQ(orbit->desiredDistance, 0.6f);
    // Scrolling moves the desired distance at once, while the current distance eases towards it
    // and needs these frames to arrive.
    Frames(200);
    EXPECT_NEAR(orbit->currentDistance, 0.6f, 1e-3f);
}

TEST_F(OrbitCamerasTest, CustomControlsRestOneMetreOutInTheOpenAndPullInByAWallsDistance) {
    GameObject* target = Make("Target");
    target->transform().SetPosition({0, 1, 0});
    cam->transform().SetPosition({0, 1, -10});
    auto* orbit = cam->AddComponent<CameraCustomControls>();
    orbit->target = target;
    Frames(200);
    EXPECT_NEAR(orbit->distance, 16.f, 1e-4f) << "distanceMax and one";
    EXPECT_NEAR(Distance(cam->transform().position(), {0, 1, -16}), 0.f, 1e-3f);

    // A wall 4 m behind the target, across the line to the camera.
    MakeStaticBox("Wall", {0, 1, -4}, {10, 10, 0.2f});
    Frames(1);
    // The wall is centred 4 m from the target and 0.2 thick, so the face towards the target is at
    // 3.9.
    EXPECT_NEAR(orbit->hit.distance, 3.9f, 0.01f);
    // The resting 16 is first clamped to the maximum of 15, then the hit distance comes off: 15 -
    // 3.9 = 11.1.
    EXPECT_NEAR(orbit->distance, 15.f - 3.9f, 0.01f) << "pulled in by the wall's distance from the target";
    Frames(200);
    EXPECT_LT(Distance(cam->transform().position(), target->transform().position()), 4.f)
        << "ends up in front of the wall";
    // The minimum of 3 is applied before the wall's distance is subtracted, so the stored value
    // can drop below zero, to 3 - 3.9 = -0.9 here.
    EXPECT_GE(orbit->distance, 3.f - 3.9f);
}

TEST_F(OrbitCamerasTest, CustomControlsDragAndScrollWithinTheirLimitsAndHideTheCursorWhileDragging) {
    GameObject* target = Make("Target");
    auto* orbit = cam->AddComponent<CameraCustomControls>();
    orbit->target = target;
    Frames(1);
    Input::FeedMouseButton(0, true);
    Frames(1);
    EXPECT_FALSE(Input::cursorVisible());
    Input::FeedMouseButton(0, false);
    Frames(1);
    EXPECT_TRUE(Input::cursorVisible());
    Drag({0, -60}, 30);  // up: pitch down past the lower limit
    EXPECT_EQ(orbit->y, -20.f);
    Drag({30, 0}, 10);
    EXPECT_GT(orbit->x, 100.f);
    Scroll(40);  // 20 m in
    // From 16, going 20 m in would pass the target, so the distance is clamped to 3, and the metre
    // added when nothing is hit makes it 4.
    EXPECT_EQ(orbit->distance, 3.f + 1.f) << "scrolled to the minimum, then a metre out in the open";
}

TEST_F(OrbitCamerasTest, CamRotationCirclesItsCentreAtItsRadiusAndSpeed) {
    GameObject* centre = Make("Centre");
    centre->transform().SetPosition({5, 0, 5});
    cam->transform().SetPosition({5, 0, 15});
    auto* circle = cam->AddComponent<CamRotation>();
    circle->center = centre;
    Frames(1);
    EXPECT_EQ(circle->cube.Get(), centre);
    const Vector3 start = cam->transform().position();
    // The camera was placed 10 from the centre, and the first frame brings it in to its radius of
    // 2.
    EXPECT_NEAR(Distance(start, {5, 0, 5}), 2.f, 0.02f) << "put on the sphere at start";
    Frames(50);  // one second at 80 degrees a second
    const Vector3 at = cam->transform().position();
    EXPECT_NEAR(Distance(at, {5, 0, 5}), 2.f, 1e-3f);
    // The angle is measured between offsets from the centre. A frame turns 80 / 50 = 1.6 degrees,
    // so the 2 degree tolerance allows for about one frame.
    EXPECT_NEAR(Angle(start - Vector3(5, 0, 5), at - Vector3(5, 0, 5)), 80.f, 2.f);
}

}  // namespace
