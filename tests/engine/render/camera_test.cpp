/*
 * Checks how a camera maps between world, screen and viewport space, which camera counts as the
 * main one, and which boxes it can see. Each test builds its cameras through one fixture helper
 * and compares the results with values worked out by hand for a 1280 x 720 screen, or for the size
 * the test sets. The z of a screen point is the depth along the view axis in world units, which is
 * what lets a screen point be turned back into a world point.
 */
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/render_world.h"
#include "engine/render/screen.h"
#include "support/engine_fixture.h"

namespace sky {
namespace {

class CameraTest : public test::EngineFixture {
protected:
    // Tag and pose are set before the component is added, so the camera finds them in place when
    // it comes to life. The field of view is vertical and in degrees.
    Camera* MakeCamera(const Vector3& pos, const Vector3& euler, float fov = 90.f,
                       const char* tag = "MainCamera") {
        GameObject* go = Make("Camera");
        go->SetTag(tag);
        go->transform().SetPosition(pos);
        go->transform().SetEulerAngles(euler);
        Camera* c = go->AddComponent<Camera>();
        c->fieldOfView = fov;
        return c;
    }
};

// Compares axis by axis, so every component may be off by `tol` at once. Callers pass a looser
// tolerance where a round trip adds rounding error.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST_F(CameraTest, WorldToScreenPointOfKnownPoints) {
    // The expected pixels hold for this size alone, so another screen size ends the test here
    // instead of failing case by case.
    ASSERT_EQ(Screen::width(), 1280);
    ASSERT_EQ(Screen::height(), 720);
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    const float aspect = 1280.f / 720.f;
    struct Case {
        Vector3 world, screen;
    };
    // fov 90: tan(45) = 1, so at distance 10 the view spans +-10 vertically, +-10 * aspect across.
    const Case cases[] = {
        {{0, 0, 10}, {640, 360, 10}},          {{0, 10, 10}, {640, 0, 10}},  // top edge: y grows downwards
        {{0, -10, 10}, {640, 720, 10}},        {{10 * aspect, 0, 10}, {1280, 360, 10}},  // +X is screen right
        {{-5 * aspect, 2.5f, 5}, {0, 180, 5}}, {{5, -5, 10}, {820, 540, 10}},
    };
    // At depth 10 the 360 pixels of half the height cover 10 units, or 36 pixels a unit. {5, -5,
    // 10} therefore lands at 640 + 180 = 820 and 360 + 180 = 540.
    for (const Case& c : cases) ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
}

TEST_F(CameraTest, TurnedCameraKeepsRightOnTheRight) {
    // Yaw 90 looks along +X; world -Z is then on the camera's right.
    Camera* cam = MakeCamera({0, 0, 0}, {0, 90, 0});
    ExpectNear(cam->WorldToScreenPoint({10, 0, 0}), {640, 360, 10});
    // 5 units to the right at depth 10 is again 5 * 36 = 180 pixels from the centre.
    ExpectNear(cam->WorldToScreenPoint({10, 0, -5}), {820, 360, 10});
    // Points behind the camera report a negative depth.
    EXPECT_LT(cam->WorldToScreenPoint({-10, 0, 0}).z, 0);
}

TEST_F(CameraTest, LookAtPutsTheTargetInTheMiddle) {
    Camera* cam = MakeCamera({3, 12, -20}, {0, 0, 0}, 60.f);
    cam->transform().LookAt({1, 2, 3});
    const Vector3 s = cam->WorldToScreenPoint({1, 2, 3});
    EXPECT_NEAR(s.x, 640, 1e-2f);
    EXPECT_NEAR(s.y, 360, 1e-2f);
    // The target lies on the view axis, so here depth and straight distance agree; off the axis
    // the depth would be smaller.
    EXPECT_NEAR(s.z, Distance({3, 12, -20}, {1, 2, 3}), 1e-3f);
}

TEST_F(CameraTest, ScreenAndViewportPointsRoundTrip) {
    Camera* cam = MakeCamera({4, 5, 6}, {20, 130, 0}, 55.f);
    // Points given in the camera's own frame, so they lie in front of it.
    const Vector3 locals[] = {{0, 0, 5}, {3, -2, 20}, {-30, 12, 80}};
    for (const Vector3& local : locals) {
        const Vector3 w = cam->transform().TransformPoint(local);
        const Vector3 s = cam->WorldToScreenPoint(w);
        ASSERT_GT(s.z, 0) << "test points must be in front";
        ExpectNear(cam->ScreenToWorldPoint(s), w, 1e-2f);
        ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(w)), w, 1e-2f);
        // The direction takes no depth: every point on the ray through this pixel gives the same
        // one, so it must match the unit vector from the camera to w.
        const Vector3 dir = cam->ScreenPointToDirection({s.x, s.y});
        ExpectNear(dir, Normalized(w - cam->transform().position()), 1e-3f);
    }
    // Viewport corners: (0, 0) is top-left.
    const Vector3 tl = cam->ViewportToWorldPoint({0, 0, 10});
    const Vector3 s = cam->WorldToScreenPoint(tl);
    EXPECT_NEAR(s.x, 0, 1e-2f);
    EXPECT_NEAR(s.y, 0, 1e-2f);
}

TEST_F(CameraTest, ProjectionFollowsTheScreenSize) {
    // A square screen has aspect 1, so at depth 10 the view spans 10 units both ways and {10, 10,
    // 10} falls exactly on the top right corner. With the former 16:9 aspect x would stay short of
    // the edge.
    Screen::Set(800, 800, 96);
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    ExpectNear(cam->WorldToScreenPoint({10, 10, 10}), {800, 0, 10});
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* other = MakeCamera({0, 0, 0}, {0, 0, 0}, 60.f, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is not the main camera";
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* second = MakeCamera({0, 0, 0}, {0, 0, 0});
    // Both cameras qualify; the one made first wins.
    EXPECT_EQ(Camera::main(), first);
    first->SetEnabled(false);
    EXPECT_EQ(Camera::main(), second);
    second->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    EXPECT_EQ(RenderWorld::Get().renderCamera(), other) << "without a main camera another camera draws";
    first->SetEnabled(true);
    EXPECT_EQ(Camera::main(), first);
    Destroy(first->gameObject());
    Frames(1);
    EXPECT_EQ(Camera::main(), nullptr);
    // `second` still exists, but its object is inactive and so it is not listed. The one entry
    // left is `other`.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
}

TEST_F(CameraTest, MainCameraFollowsTheTagOfItsObject) {
    Camera* c = MakeCamera({0, 0, 0}, {0, 0, 0}, 60.f, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    // The camera is already enabled when its tag changes, so a main camera settled once at
    // creation would miss it.
    c->gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), c);
}

TEST_F(CameraTest, ViewVolumeTestOfBoxes) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 60.f);
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 100.f;
    struct Case {
        Bounds box;
        bool visible;
        const char* what;
    };
    // Half of 60 degrees gives tan(30) = 0.577, so at depth 10 the view reaches about 5.8 up and
    // 10.3 across. A box counts as visible when part of it is inside, even if its centre is not,
    // as with z 100.4. The enclosing box has no corner within the volume, so testing corners alone
    // would wrongly reject it.
    const Case cases[] = {
        {Bounds({0, 0, 10}, {1, 1, 1}), true, "straight ahead"},
        {Bounds({0, 0, -10}, {1, 1, 1}), false, "behind"},
        {Bounds({0, 0, 0}, {0.2f, 0.2f, 0.2f}), false, "inside the near plane"},
        {Bounds({0, 0, 150}, {1, 1, 1}), false, "beyond the far plane"},
        {Bounds({0, 0, 100.4f}, {1, 1, 1}), true, "straddling the far plane"},
        {Bounds({40, 0, 10}, {2, 2, 2}), false, "far to the right"},
        {Bounds({-40, 0, 10}, {2, 2, 2}), false, "far to the left"},
        {Bounds({0, 30, 10}, {2, 2, 2}), false, "above"},
        {Bounds({10, 0, 10}, {12, 1, 1}), true, "straddling the right plane"},
        {Bounds({0, 0, 0}, {500, 500, 500}), true, "enclosing the camera"},
    };
    for (const Case& c : cases) EXPECT_EQ(cam->IsVisible(c.box), c.visible) << c.what;
    // Turning the camera around brings the box behind into view.
    cam->transform().SetEulerAngles({0, 180, 0});
    EXPECT_TRUE(cam->IsVisible(Bounds({0, 0, -10}, {1, 1, 1})));
    EXPECT_FALSE(cam->IsVisible(Bounds({0, 0, 10}, {1, 1, 1})));
}

}  // namespace
}  // namespace sky
