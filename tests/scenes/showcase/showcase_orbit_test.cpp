// The showcase's orbit camera: it starts on the still view, a drag turns it round the same focal point,
// and the scroll wheel zooms within its range.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "game/cameras/camera_rotate.h"
#include "scenes/showcase/showcase_scene.h"
#include "support/engine_fixture.h"

namespace sky {
namespace {

using ShowcaseOrbitTest = test::EngineFixture;

TEST_F(ShowcaseOrbitTest, TheViewStartsStillAndADragOrbitsTheFocalPoint) {
    RegisterShowcaseScene();
    ASSERT_TRUE(engine->LoadSceneNow(SceneManager::GetSceneByName("Showcase").buildIndex));
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    auto* orbit = cam->GetComponent<CameraRotate>();
    ASSERT_NE(orbit, nullptr);
    const Vector3 start = cam->transform().position();
    // Ten frames are about 0.17 s, long enough for a camera that eases off on its own to leave the
    // 0.05 tolerance.
    Frames(10);
    EXPECT_LT(Distance(cam->transform().position(), start), 0.05f) << "the first frames show the still view";
    const Vector3 focus = orbit->targetObject->transform().position();
    const float radius = Distance(start, focus);

    // The pointer is placed and a frame run before the button goes down, so the drag starts from a
    // known point. It then moves 15 pixels a frame, from x = 655 to x = 1090.
    Input::FeedMouseMove({640, 360});
    Frames(1);
    Input::FeedMouseButton(0, true);
    for (int i = 1; i <= 30; ++i) {
        Input::FeedMouseMove({640.f + 15.f * static_cast<float>(i), 360});
        Frames(1);
    }
    Input::FeedMouseButton(0, false);
    // A second without input lets leftover motion settle before the distance is compared with the
    // radius measured at the start.
    Frames(60);
    EXPECT_GT(Distance(cam->transform().position(), start), 5.f) << "turned";
    EXPECT_NEAR(Distance(cam->transform().position(), focus), radius, 0.5f) << "round the same point";

    for (int i = 0; i < 60; ++i) {
        Input::FeedScroll({0, 3});
        Frames(1);
    }
    // Exact equality needs the zoom to stop on its limit. The requested distance is read, so a
    // camera still easing towards it doesn't matter.
    EXPECT_EQ(orbit->desiredDistance, orbit->minDistance);
}

}  // namespace
}  // namespace sky
