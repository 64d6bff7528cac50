// The flying hero: lift-off only on foot, the rise and its speed, the poses, the ceiling, landing, the
// no-fly zone, and forward flight stopped by "Hurdles" volumes.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/level/level_manager.h"
#include "game/vehicles/flying_controller.h"
#include "kit/character/character_templates.h"
#include "kit/character/third_person_user_control.h"
#include "support/physics_fixture.h"

using namespace sky;

namespace {

// Flies the hero on a real physics body over flat ground and checks the flight from the press that
// starts it to the landing. SetUp builds a level and a hero from the player template, and the
// tests call PointerDown and PointerUp directly and let frames run. The results are read back from
// the level's playerState, the rigidbody's switches, the animator's "Player" integer and the
// height. A press counts only in PlayerState::Walk, so each flight sets that state first.
class FlyingControllerTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        MakeGround(400);
        {
            Engine::BuildScope build;
            level = Make("Level")->AddComponent<LevelManager>();
            level->gameOverObj1 = Make("GameOver1");
            level->gameOverObj1->SetActive(false);
            hero = Instantiate(kit::PlayerTemplate(), {0, 0.05f, 0}, kIdentity);
            flyer = hero->AddComponent<FlyingController>();
        }
        body = hero->GetComponent<Rigidbody>();
        anim = hero->GetComponent<Animator>();
        Frames(5);
    }
    void TearDown() override {
        // The hurdle test leaves this axis at 1. It is static input state and not part of the
        // hero, so it is put back to 0 here.
        Input::SetAxisValue("VerticalJoystick", 0);
        PhysicsFixture::TearDown();
    }
    float Height() const { return hero->transform().position().y; }
    int Pose() const { return anim->GetInteger("Player"); }
    // A trigger box tagged `tag` standing at `at`.
    GameObject* Volume(const char* tag, const Vector3& at, const Vector3& size) {
        GameObject* v = MakeStaticBox(tag, at, size, true);
        v->SetTag(tag);
        return v;
    }

    LevelManager* level = nullptr;
    GameObject* hero = nullptr;
    FlyingController* flyer = nullptr;
    Rigidbody* body = nullptr;
    Animator* anim = nullptr;
};

TEST_F(FlyingControllerTest, ThePressOnlyLiftsOffAWalkingPlayer) {
    for (PlayerState state : {PlayerState::CarDrive, PlayerState::BikeDrive}) {
        level->playerState = state;
        flyer->PointerDown();
        // Half a second is long enough to tell: a rise starting at 10 m/s would lift the hero
        // about 5 m, far over the 0.2 limit checked below.
        Seconds(0.5f);
        EXPECT_EQ(level->playerState, state);
        EXPECT_FALSE(flyer->flying);
        EXPECT_FALSE(body->isKinematic());
        EXPECT_LT(Height(), 0.2f);
    }
    level->playerState = PlayerState::Walk;
    flyer->PointerUp();  // not flying: nothing to land
    EXPECT_EQ(level->playerState, PlayerState::Walk);
    flyer->PointerDown();
    EXPECT_EQ(level->playerState, PlayerState::Fly);
    // In flight the controller moves the body itself, so physics, gravity and root motion must all
    // let go of it. Landing has to undo all three, which the next test checks.
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(body->useGravity());
    EXPECT_FALSE(anim->applyRootMotion);
}

TEST_F(FlyingControllerTest, RisingSpeedGrowsToFifteenInTwoSecondsAndKeepsItForTheNextFlight) {
    level->playerState = PlayerState::Walk;
    flyer->PointerDown();
    Seconds(1.f);
    // The speed starts at 10 and gains 5 over two seconds, so one second gives 10 + 2.5 = 12.5.
    EXPECT_NEAR(flyer->upwardforce, 12.5f, 0.1f);
    EXPECT_EQ(Pose(), FlyingController::kFlyPose);
    // The extra 0.02 s is one frame past the two seconds, so rounding in the summed frame times
    // can't leave the speed just short of its cap.
    Seconds(1.02f);
    EXPECT_FLOAT_EQ(flyer->upwardforce, 15.f);
    // The mean speed is 12.5 m/s, so two seconds climb 25 m from the starting 0.05. The slack
    // covers the extra frame, about 0.3 m at 15 m/s.
    EXPECT_NEAR(Height(), 0.05f + 25.f, 0.6f) << "10 to 15 m/s over two seconds";
    flyer->PointerUp();
    EXPECT_EQ(Pose(), 0);
    EXPECT_EQ(level->playerState, PlayerState::Walk);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->useGravity());
    EXPECT_TRUE(anim->applyRootMotion);
    // A free fall from 25 m takes about 2.3 s, so three seconds are enough to land.
    Seconds(3.f);
    EXPECT_LT(Height(), 0.3f) << "back on the ground";
    flyer->PointerDown();
    Seconds(0.1f);
    EXPECT_FLOAT_EQ(flyer->upwardforce, 15.f) << "never reset";
}

TEST_F(FlyingControllerTest, HoverPoseFromSeventyFiveAndTheRiseEndsOverEighty) {
    hero->transform().SetPosition({0, 70, 0});
    level->playerState = PlayerState::Walk;
    flyer->PointerDown();
    Frames(1);
    EXPECT_EQ(Pose(), FlyingController::kFlyPose);
    ASSERT_TRUE([&] {
        // The loop is capped at 200 frames so that a hero who doesn't rise fails the assertion and
        // can't hang the test. Five metres at 10 m/s or more need about 25 frames.
        for (int i = 0; i < 200 && Height() < 75.f; ++i) Frames(1);
        return Height() >= 75.f;
    }());
    // One more frame gives the controller an update that begins at 75 or higher, since the loop
    // stops as soon as the height is reached.
    Frames(1);
    EXPECT_EQ(Pose(), FlyingController::kHoverPose);
    Seconds(3.f);
    const float top = Height();
    EXPECT_GT(top, FlyingController::kCeiling);
    // At the top speed of 15 m/s a 0.02 s frame rises 0.3 m, which fits inside the 0.4 allowed
    // here.
    EXPECT_LT(top, FlyingController::kCeiling + 0.4f) << "one frame's rise past the ceiling at most";
    Seconds(2.f);
    EXPECT_FLOAT_EQ(Height(), top) << "it hangs there";
}

TEST_F(FlyingControllerTest, APressAboveTheCeilingShowsTheHoverPoseAndHangs) {
    hero->transform().SetPosition({0, 90, 0});
    level->playerState = PlayerState::Walk;
    flyer->PointerDown();
    // No frame has run since the press, so PointerDown itself must choose the pose from the
    // height.
    EXPECT_EQ(Pose(), FlyingController::kHoverPose);
    Seconds(1.f);
    EXPECT_NEAR(Height(), 90.f, 1e-3f);
    EXPECT_FLOAT_EQ(flyer->upwardforce, FlyingController::kStartUpward) << "no rise, no growth";
}

TEST_F(FlyingControllerTest, TheNoFlyZoneFailsTheLevelUnlessItHasFailedAlready) {
    struct Case {
        LevelState state;
        bool fails;
    };
    for (const Case& c : {Case{LevelState::FlyingMission, true}, Case{LevelState::Default, true},
                          Case{LevelState::Failed, false}}) {
        SCOPED_TRACE(static_cast<int>(c.state));
        level->levelState = c.state;
        level->gameOverObj1->SetActive(false);
        // The box reaches from 25 to 35 in height. A rise from 20 at 10 m/s or more enters it
        // within half a second.
        GameObject* zone = Volume("LOC", {0, 30, 0}, {10, 10, 10});
        hero->transform().SetPosition({0, 20, 0});
        level->playerState = PlayerState::Walk;
        flyer->PointerDown();
        Seconds(1.5f);
        EXPECT_GT(Height(), 26.f) << "inside the zone";
        // In the Failed case the panel was hidden by hand above and must stay hidden, which shows
        // that the zone doesn't fail a level twice.
        EXPECT_EQ(level->gameOverObj1->activeSelf(), c.fails);
        EXPECT_EQ(level->levelState, c.state) << "the failure leaves the state";
        flyer->PointerUp();
        Destroy(zone);
        Seconds(2.f);
    }
}

TEST_F(FlyingControllerTest, AHurdleStopsTheFlightAndTwoSecondsAfterLeavingItMovesOn) {
    hero->transform().SetPosition({0, 40, 0});  // facing +Z
    level->playerState = PlayerState::Walk;
    flyer->PointerDown();
    // Starting at the cap keeps the rise at a steady 15 m/s, which the timing against the wall's
    // top relies on.
    flyer->upwardforce = 15;
    auto* input = hero->GetComponent<kit::ThirdPersonUserControl>();
    // A wall of hurdle ten metres ahead, its top 30 m up: two seconds' rise.
    Volume("Hurdles", {0, 50, 12}, {20, 40, 2});
    Input::SetAxisValue("VerticalJoystick", 1);
    Seconds(1.f);
    EXPECT_FALSE(input->shouldMove);
    EXPECT_EQ(input->flyingForwardSpeed, 0.f);
    const float stopped = hero->transform().position().z;
    // The wall's front face is at z = 11 (centre 12, depth 2). Unhindered, one second at 15 m/s
    // would carry the hero to about 15, so a z between 10 and 11.5 means the wall stopped him.
    EXPECT_GT(stopped, 10.f);
    EXPECT_LT(stopped, 11.5f) << "stopped inside its front";
    // Rising out of the top: the speed is back at once, the motion two seconds later.
    ASSERT_TRUE([&] {
        // The wait ends when the speed returns, not after a fixed time, because the exact frame of
        // leaving depends on the size of the hero's collider.
        for (int i = 0; i < 300 && !(input->flyingForwardSpeed > 0); ++i) Frames(1);
        return input->flyingForwardSpeed > 0;
    }());
    // The checks at 1.8 s and at 1.8 + 0.4 = 2.2 s bracket the two-second delay from either side.
    Seconds(1.8f);
    EXPECT_NEAR(hero->transform().position().z, stopped, 0.01f) << "still waiting";
    Seconds(0.4f);
    EXPECT_TRUE(input->shouldMove);
    Seconds(1.f);
    EXPECT_GT(hero->transform().position().z, stopped + 10.f) << "on again at 15 m/s";
}

}  // namespace
