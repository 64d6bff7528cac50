// The simple flyer on a character controller: gravity, walking along its facing, and the rise button,
// which lifts only from the ground.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/character_controller.h"
#include "game/vehicles/fly_script.h"
#include "support/physics_fixture.h"

using namespace sky;

namespace {

class FlyScriptTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        MakeGround(200);
        {
            Engine::BuildScope build;
            body = Make("Flyer");
            body->transform().SetPosition({0, 4, 0});
            controller = body->AddComponent<CharacterController>();
            fly = body->AddComponent<FlyScript>();
        }
    }
    void TearDown() override {
        Input::FeedKey(KeyCode::W, false);
        PhysicsFixture::TearDown();
    }
    float Height() const { return body->transform().position().y; }

    GameObject* body = nullptr;
    CharacterController* controller = nullptr;
    FlyScript* fly = nullptr;
};

TEST_F(FlyScriptTest, FallsToTheGroundUnderGravity) {
    Frames(5);
    EXPECT_FALSE(controller->isGrounded());
    EXPECT_NEAR(fly->moveDirection.y, -fly->gravity * 5 * frameTime, 1e-3f);
    Seconds(1.f);
    EXPECT_TRUE(controller->isGrounded());
    EXPECT_NEAR(Height(), 1.08f, 0.02f);
}

TEST_F(FlyScriptTest, WalksAlongItsFacingAtSpeed) {
    body->transform().SetRotation(Euler({0, 90, 0}));  // facing +x
    Seconds(1.f);
    Input::FeedKey(KeyCode::W, true);
    Seconds(0.5f);  // the axis ramps up to 1
    const Vector3 from = body->transform().position();
    Seconds(1.f);
    const Vector3 walked = body->transform().position() - from;
    EXPECT_NEAR(walked.x, fly->speed, 0.15f);
    EXPECT_NEAR(walked.z, 0.f, 0.01f);
    EXPECT_TRUE(controller->isGrounded());
}

TEST_F(FlyScriptTest, TheRiseButtonLiftsOnlyFromTheGround) {
    Seconds(1.f);
    ASSERT_TRUE(controller->isGrounded());
    const float ground = Height();

    // With the usual gravity the lift only softens the pull: the body stays down.
    fly->PointerDown();
    EXPECT_TRUE(fly->jump);
    Frames(10);
    EXPECT_NEAR(fly->moveDirection.y, (FlyScript::kLift - fly->gravity) * frameTime, 1e-4f);
    EXPECT_NEAR(Height(), ground, 1e-3f);

    // Without gravity one grounded frame of lift carries the body up, and it never grows in the air.
    fly->gravity = 0;
    Frames(1);
    const float lift = FlyScript::kLift * frameTime;
    EXPECT_NEAR(fly->moveDirection.y, lift, 1e-5f);
    Frames(50);
    EXPECT_FALSE(controller->isGrounded());
    EXPECT_NEAR(fly->moveDirection.y, lift, 1e-5f);
    EXPECT_NEAR(Height(), ground + lift * 51 * frameTime, 1e-3f);
    fly->PointerUp();
    EXPECT_FALSE(fly->jump);
    Frames(10);
    EXPECT_NEAR(fly->moveDirection.y, lift, 1e-5f);  // released in the air: the rise goes on
}

}  // namespace
