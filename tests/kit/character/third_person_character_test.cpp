/*
 * Walks, runs, jumps, climbs and seats a physics-driven player by feeding keys, stick axes or a
 * shared input binding, then checks position, heading and the parameters reported to the animator.
 * Speeds are measured by letting the motion settle and comparing positions one second apart, so
 * the distance in metres is the speed. Obstacles are boxes whose faces are placed from their
 * centres and sizes, and the limits on position follow from those faces. Loops release their keys,
 * destroy the player and run some steps before the next case, so that no input or body carries
 * over.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "character_test_support.h"
#include "kit/core/driving_input.h"

using namespace sky;
using namespace sky::kit;
using sky::test::CharacterFixture;

namespace {

class ThirdPersonCharacterTest : public CharacterFixture {};

TEST_F(ThirdPersonCharacterTest, StandsStillOnTheGroundAndItsInputReadsZeroWithoutInput) {
    // Spawned 5 cm up, so it has to drop and settle and not merely stay where it was put.
    SpawnPlayer({0, 0.05f, 0});
    Steps(50);
    EXPECT_NEAR(pos().y, 0.f, 0.03f);
    EXPECT_NEAR(pos().x, 0.f, 1e-3f);
    EXPECT_NEAR(pos().z, 0.f, 1e-3f);
    EXPECT_TRUE(motor()->isGrounded());
    EXPECT_TRUE(anim()->GetBool("OnGround"));
    EXPECT_EQ(control()->horizontal, 0.f);
    EXPECT_EQ(control()->vertical, 0.f);
    // Exact comparison: standing still must report no movement at all.
    EXPECT_EQ(anim()->GetFloat("Forward"), 0.f);

    // Keys give input at once; after letting go it is exactly 0 again, not a small leftover.
    Hold(KeyCode::W);
    Hold(KeyCode::D);
    Steps(10);
    EXPECT_GT(control()->vertical, 0.f);
    EXPECT_GT(control()->horizontal, 0.f);
    Let(KeyCode::W);
    Let(KeyCode::D);
    Steps(30);
    // The input is exactly 0 after 30 steps (0.6 s), so any smoothing has to end and not fade for
    // ever.
    EXPECT_EQ(control()->horizontal, 0.f);
    EXPECT_EQ(control()->vertical, 0.f);
    // A stick resting a hair off centre is no input either.
    Input::SetAxisValue("HorizontalJoystick", 0.03f);
    // Too few steps for slow smoothing to matter: 0.03 has to be cut to 0 by a dead zone.
    Steps(2);
    EXPECT_EQ(control()->horizontal, 0.f);
}

TEST_F(ThirdPersonCharacterTest, WalksAwayFromTheCameraWhicheverWayItLooks) {
    for (float camYaw : {0.f, 90.f, 180.f, -135.f}) {
        SCOPED_TRACE(camYaw);
        AimCamera(camYaw);
        SpawnPlayer();
        Steps(5);
        Hold(KeyCode::W);
        // Covers the turn towards the new heading as well as the speeding up, which would
        // otherwise shorten the measured second.
        Seconds(1.5f);
        const Vector3 mid = pos();
        Seconds(1.f);
        const Vector3 end = pos();
        Let(KeyCode::W);
        // The camera looks a little down, so its forward vector is flattened before it is compared
        // with a walk over level ground.
        const Vector3 away = Flat(camera->transform().forward());
        const Vector3 walked = Flat(end - mid);
        EXPECT_GT(glm::dot(glm::normalize(walked), glm::normalize(away)), 0.995f);
        EXPECT_NEAR(glm::length(walked), motor()->walkSpeed, 0.15f) << "one second at walking speed";
        EXPECT_GT(glm::dot(Flat(player->transform().forward()), glm::normalize(away)), 0.99f)
            << "faces where it walks";
        EXPECT_NEAR(anim()->GetFloat("Forward"), 0.5f, 0.05f);
        Destroy(player);
        // Gives the released key time to fall back to 0 before the next heading is tried.
        Steps(30);
    }
}

TEST_F(ThirdPersonCharacterTest, RunsWithShiftOrAStickPushedFarAndWalksSlowerOnAHalfPushedStick) {
    struct Case {
        const char* what;
        bool shift;
        float stick;  // VerticalJoystick, 0 = use the W key
        float speed;
        float forward;
    };
    // "Forward" is 0.5 at the walking speed of 2 m/s and 1 at the running speed of 6. Half a stick
    // walks at half speed, 1 m/s, and so reports 0.25.
    const Case cases[] = {
        {"shift", true, 0.f, 6.f, 1.f},
        {"stick pushed far", false, 1.f, 6.f, 1.f},
        {"stick half way", false, 0.5f, 1.f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SpawnPlayer();
        Steps(5);
        if (c.shift) Hold(KeyCode::LeftShift);
        if (c.stick > 0)
            Input::SetAxisValue("VerticalJoystick", c.stick);
        else
            Hold(KeyCode::W);
        Seconds(1.f);
        const Vector3 a = pos();
        Seconds(1.f);
        EXPECT_NEAR(glm::length(Flat(pos() - a)), c.speed, 0.25f);
        EXPECT_GT(pos().z - a.z, 0.f);
        EXPECT_NEAR(anim()->GetFloat("Forward"), c.forward, 0.05f);
        // Only the cases faster than walking count as running.
        EXPECT_EQ(control()->running(), c.speed > 2.f);
        // Everything is released, whichever input the case used, so that the next one starts from
        // rest.
        Let(KeyCode::LeftShift);
        Let(KeyCode::W);
        Input::SetAxisValue("VerticalJoystick", 0);
        Destroy(player);
        Steps(30);
    }
}

TEST_F(ThirdPersonCharacterTest, TurnsTowardsTheDirectionOfTravelReportingTheTurn) {
    struct Case {
        KeyCode key;
        float yaw;  // where it ends up facing
        float turnSign;
    };
    for (const Case& c : {Case{KeyCode::D, 90.f, 1.f}, Case{KeyCode::A, -90.f, -1.f}}) {
        SCOPED_TRACE(c.yaw);
        SpawnPlayer();
        Steps(5);
        Hold(c.key);
        // Six steps are 0.12 s, while the turn is still going on; a second later it is finished
        // and "Turn" has to be back near 0.
        Steps(6);
        EXPECT_GT(anim()->GetFloat("Turn") * c.turnSign, 0.2f)
            << "turning to the " << (c.turnSign > 0 ? "right" : "left");
        Seconds(1.f);
        EXPECT_NEAR(Yaw(player->transform().forward()), c.yaw, 3.f);
        EXPECT_NEAR(anim()->GetFloat("Turn"), 0.f, 0.05f);
        // Turning is about the vertical only: it stays upright.
        EXPECT_GT(player->transform().up().y, 0.9999f);
        Let(c.key);
        Destroy(player);
        Steps(30);
    }
}

TEST_F(ThirdPersonCharacterTest, JumpsOffTheGroundAndLandsAgain) {
    SpawnPlayer();
    Steps(10);
    Input::FeedKey(KeyCode::Space, true);
    // Held for one step only. The rest of the test shows that this one press gives one jump.
    Steps(1);
    Input::FeedKey(KeyCode::Space, false);
    float top = 0;
    bool leftGround = false, landed = false;
    int airborneSteps = 0;
    // Gives the jump up to 100 steps, or 2 s, and stops at the first grounded step after take-off.
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        top = std::max(top, pos().y);
        const bool onGround = anim()->GetBool("OnGround");
        if (!onGround) leftGround = true, ++airborneSteps;
        // Being on the ground counts as landing only after it has been left, since the first steps
        // may still report contact.
        if (leftGround && onGround) {
            landed = true;
            break;
        }
    }
    EXPECT_TRUE(leftGround);
    EXPECT_TRUE(landed);
    EXPECT_GT(top, 0.7f);
    EXPECT_LT(top, 1.2f);
    // More than 20 steps is over 0.4 s in the air, which rules out a mere flicker of the ground
    // check.
    EXPECT_GT(airborneSteps, 20) << "a jump of about 0.6 s";
    Steps(5);
    EXPECT_NEAR(pos().y, 0.f, 0.03f);
    // One press, one jump: it stays down.
    Steps(50);
    EXPECT_TRUE(anim()->GetBool("OnGround"));
}

// The jump comes from a bound feed and not from a key. Reading it does not clear it; the character
// has to report that it has used the request, and that call resets the flag.
TEST_F(ThirdPersonCharacterTest, TakesTheSharedJumpRequestAndConsumesIt) {
    bool request = false;
    int consumed = 0;
    DrivingInputBinding binding;
    binding.read = [&] {
        DrivingInput in;
        in.jump = request;
        return in;
    };
    // Counting the calls shows whether one request is used more than once.
    binding.jumpConsumed = [&] {
        request = false;
        ++consumed;
    };
    DrivingInputFeed::Get().Bind(std::move(binding));
    SpawnPlayer();
    Steps(10);
    request = true;
    float top = 0;
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        top = std::max(top, pos().y);
    }
    // The flag is polled over 40 steps, yet it may be consumed only once.
    EXPECT_EQ(consumed, 1);
    EXPECT_FALSE(request);
    EXPECT_GT(top, 0.7f);
}

TEST_F(ThirdPersonCharacterTest, WalksUpStepsButNotOntoWalls) {
    struct Case {
        float height;
        bool onTop;
    };
    for (const Case& c : {Case{0.15f, true}, Case{0.3f, true}, Case{0.6f, false}}) {
        SCOPED_TRACE(c.height);
        // The centre is at half the height, so the box rests on the ground. It is 4 m deep around
        // z = 4, so its front face is at z = 2.
        GameObject* step = MakeStaticBox("Step", {0, c.height * 0.5f, 4.f}, {6, c.height, 4});
        SpawnPlayer();
        Steps(5);
        Hold(KeyCode::W);
        Seconds(3.f);
        Let(KeyCode::W);
        Steps(20);
        if (c.onTop) {
            EXPECT_NEAR(pos().y, c.height, 0.04f);
            // Half a metre past the front edge, so it stands on top and is not balanced on the
            // rim.
            EXPECT_GT(pos().z, 2.5f);
            EXPECT_TRUE(motor()->isGrounded());
        } else {
            EXPECT_NEAR(pos().y, 0.f, 0.04f);
            // The root has to stay at least 0.25 m short of the face at z = 2, that is before z =
            // 1.75.
            EXPECT_LT(pos().z, 2.f - 0.25f) << "stopped in front of the wall";
        }
        Destroy(player);
        Destroy(step);
        Steps(2);
    }
}

// S is the hardest case, since the character faces +Z and has to turn right round before it walks
// towards the camera.
TEST_F(ThirdPersonCharacterTest, StartsMovingWithinAFewFramesOfAKeyPress) {
    struct Case {
        KeyCode key;
        Vector3 way;  // camera-relative: the camera looks along +Z
    };
    for (const Case& c :
         {Case{KeyCode::W, {0, 0, 1}}, Case{KeyCode::A, {-1, 0, 0}}, Case{KeyCode::S, {0, 0, -1}}}) {
        SCOPED_TRACE(static_cast<int>(c.key));
        SpawnPlayer();
        Steps(20);
        const Vector3 start = pos();
        Hold(c.key);
        Steps(3);
        EXPECT_GT(glm::length(Flat(pos() - start)), 0.02f) << "moving by the third frame";
        Steps(16);
        const Vector3 a = pos();
        Steps(1);
        // The distance covered in one step, divided by its 0.02 s, is the speed at that moment,
        // taken along the wanted direction only.
        EXPECT_GT(glm::dot(pos() - a, c.way) / 0.02f, 0.9f * motor()->walkSpeed)
            << "walking that way by the twentieth, turning round included";
        Let(c.key);
        Destroy(player);
        Steps(2);
    }
}

TEST_F(ThirdPersonCharacterTest, StepsUpAKerbMetAtASlant) {
    // A pavement 0.15 m up whose kerb runs along X at z = 2; the player walks at it `yaw` degrees off
    // straight on, and must end up on it, not riding its edge.
    for (float yaw : {0.f, 45.f, 70.f}) {
        SCOPED_TRACE(yaw);
        // The box is 2 m high with its centre at 0.15 - 1, so its top is at 0.15 and the rest is
        // below ground. Being 40 m deep around z = 22, it starts at z = 2.
        GameObject* pavement = MakeStaticBox("Pavement", {0, 0.15f - 1.f, 22.f}, {80, 2, 40});
        AimCamera(yaw);
        SpawnPlayer({0, 0, 0}, yaw);
        Steps(5);
        Hold(KeyCode::W);
        // Walks until it is past the kerb and not for a fixed time, because progress along z
        // depends on the angle: at 70 degrees it is only 2 * cos 70 = 0.68 m/s. The limit of 400
        // steps (8 s) ends the loop if it gets stuck.
        for (int i = 0; i < 400 && pos().z < 3.f; ++i) Steps(1);
        Let(KeyCode::W);
        Steps(10);
        EXPECT_GT(pos().z, 2.5f) << "over the kerb";
        EXPECT_NEAR(pos().y, 0.15f, 0.03f) << "standing on the pavement";
        EXPECT_TRUE(motor()->isGrounded());
        Destroy(player);
        Destroy(pavement);
        Steps(2);
    }
}

TEST_F(ThirdPersonCharacterTest, SlidesAlongAWallMetAtAnAngleAndRoundsAPost) {
    struct Case {
        const char* what;
        float yaw;    // the way walked, degrees off straight at the obstacle
        float postX;  // a post's offset across the way walked; NaN for a wall
    };
    // NaN marks the wall cases because 0 is a real post offset. It never compares equal, even to
    // itself, so it is tested with isnan.
    const float wall = std::nanf("");
    const Case cases[] = {
        {"wall 20 degrees off", 20.f, wall},
        {"wall 45 degrees off", 45.f, wall},
        {"post straight ahead", 0.f, 0.f},
        {"post a little to the side", 0.f, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The wall is 1 m thick around z = 2.5, so its near face is at z = 2; the post's is at 2 -
        // 0.15 = 1.85.
        GameObject* obstacle = std::isnan(c.postX)
                                   ? MakeStaticBox("Wall", {0, 1.5f, 2.5f}, {80, 3, 1})
                                   : MakeStaticBox("Post", {c.postX, 3.f, 2.f}, {0.3f, 6, 0.3f});
        AimCamera(c.yaw);
        SpawnPlayer({0, 0, 0}, c.yaw);
        Steps(5);
        Hold(KeyCode::W);
        Seconds(2.f);  // against it by now
        const Vector3 a = pos();
        Seconds(1.f);
        const Vector3 b = pos();
        if (std::isnan(c.postX)) {
            EXPECT_LT(b.z, 1.75f) << "held by the wall";
            // Only the part of the walk that runs along the wall can remain: at 20 degrees 2 * sin
            // 20 = 0.68 m/s, of which 80 percent, about 0.55, is required.
            EXPECT_GT(b.x - a.x, 0.8f * motor()->walkSpeed * std::sin(glm::radians(c.yaw)))
                << "walking along it at nearly the speed along it";
        } else {
            Seconds(1.f);
            // The post is straight ahead or nearly so, so getting past it means moving sideways
            // without being steered.
            EXPECT_GT(pos().z, 3.f) << "past the post";
        }
        Let(KeyCode::W);
        Destroy(player);
        Destroy(obstacle);
        Steps(2);
    }
}

TEST_F(ThirdPersonCharacterTest, WalksDownAStepWithoutLeavingTheGround) {
    // The top is at 0.3 m and reaches from z = -6 to z = 0, so a player starting at z = -3 walks
    // off the edge halfway through the test.
    MakeStaticBox("Terrace", {0, 0.15f, -3.f}, {6, 0.3f, 6});
    SpawnPlayer({0, 0.3f, -3.f});
    Steps(20);
    ASSERT_NEAR(pos().y, 0.3f, 0.04f);
    Hold(KeyCode::W);
    bool everAirborne = false;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        // A single step off the ground is remembered, so the character has to follow the drop down
        // and not fall from the edge.
        everAirborne |= !anim()->GetBool("OnGround");
    }
    EXPECT_FALSE(everAirborne);
    EXPECT_NEAR(pos().y, 0.f, 0.04f);
    EXPECT_GT(pos().z, 1.f);
}

// A ramp of `degrees` rising along +Z from the ground at z = 1.
GameObject* MakeRamp(GameObject* go, float degrees) {
    const float a = glm::radians(degrees);
    const float half = 6.f;
    // Places the centre 6 m up the slope and lowers it by the half thickness, so that the top
    // surface starts about 5 cm below the ground near z = 1 and leaves no lip to catch on. At 30
    // degrees the centre is at about (0, 2.86, 6.2). The negative pitch raises the +Z end.
    go->transform().SetPositionAndRotation(
        {0, half * std::sin(a) - 0.1f * std::cos(a) - 0.05f, 1.f + half * std::cos(a)},
        Euler(-degrees, 0, 0));
    go->AddComponent<BoxCollider>()->SetSize({6, 0.2f, 2 * half});
    return go;
}

TEST_F(ThirdPersonCharacterTest, ClimbsGentleSlopesButNotSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (const Case& c : {Case{20.f, true}, Case{35.f, true}, Case{65.f, false}}) {
        SCOPED_TRACE(c.degrees);
        GameObject* ramp = MakeRamp(Make("Ramp"), c.degrees);
        SpawnPlayer();
        Steps(5);
        Hold(KeyCode::W);
        // Long enough to get well up a slope that can be climbed; at 65 degrees the same time may
        // gain less than 0.4 m.
        Seconds(3.f);
        Let(KeyCode::W);
        if (c.climbs)
            EXPECT_GT(pos().y, 1.2f);
        else
            EXPECT_LT(pos().y, 0.4f);
        Destroy(player);
        Destroy(ramp);
        Steps(2);
    }
}

TEST_F(ThirdPersonCharacterTest, StandsOnASlopeWithoutSliding) {
    MakeRamp(Make("Ramp"), 30.f);
    // Drop it onto the middle of the ramp.
    SpawnPlayer({0, 2.5f * std::tan(glm::radians(30.f)) + 0.3f, 3.5f});
    // It was dropped at z = 3.5, which is 2.5 m beyond the foot of the ramp, where the surface is
    // about 2.5 * tan 30 = 1.44 m high, plus 0.3 m to fall.
    Seconds(1.f);
    ASSERT_TRUE(motor()->isGrounded());
    // Taken after landing, so the fall does not count as sliding; the next two seconds may add 2
    // cm at most.
    const Vector3 settled = pos();
    Seconds(2.f);
    EXPECT_LT(Distance(pos(), settled), 0.02f);
}

TEST_F(ThirdPersonCharacterTest, SeatedItHoldsStillAndStandingUpGivesBackWhatSeatingTook) {
    SpawnPlayer();
    Steps(10);
    auto* capsule = player->GetComponent<CapsuleCollider>();
    auto* rightHand = player->transform().FindDeep("RightHand")->gameObject().GetComponent<Collider>();
    auto* leftFoot = player->transform().FindDeep("LeftFoot")->gameObject().GetComponent<Collider>();
    // One limb's volume is on and the other stays off, so that standing up can be checked for
    // both.
    leftFoot->SetEnabled(true);  // a kick was under way

    motor()->SetSeated(true);
    EXPECT_TRUE(motor()->isSeated());
    EXPECT_TRUE(motor()->body()->isKinematic());
    EXPECT_FALSE(capsule->enabled());
    EXPECT_FALSE(leftFoot->enabled());
    EXPECT_FALSE(control()->enabled());
    const Vector3 seat = pos();
    // Walking and jumping are both asked for while seated, and neither may move the body.
    Hold(KeyCode::W);
    Input::FeedKey(KeyCode::Space, true);
    Seconds(1.f);
    EXPECT_LT(Distance(pos(), seat), 1e-4f);
    EXPECT_TRUE(anim()->GetBool("Seated"));
    EXPECT_EQ(anim()->GetFloat("Forward"), 0.f);
    EXPECT_EQ(control()->vertical, 0.f) << "a disabled control reports no input";
    // Space is let go before standing up but W is not, so afterwards it walks off without any new
    // key press.
    Input::FeedKey(KeyCode::Space, false);

    motor()->SetSeated(false);
    EXPECT_FALSE(motor()->body()->isKinematic());
    EXPECT_TRUE(capsule->enabled());
    EXPECT_TRUE(leftFoot->enabled());
    // Seating has to remember which colliders it switched off. Enabling them all on standing up
    // would leave this hand's hit volume open with no punch being thrown.
    EXPECT_FALSE(rightHand->enabled()) << "only what seating switched off comes back";
    EXPECT_TRUE(control()->enabled());
    Seconds(1.5f);
    EXPECT_GT(pos().z - seat.z, 1.f) << "walks again";
    EXPECT_FALSE(anim()->GetBool("Seated"));
    Let(KeyCode::W);
}

TEST_F(ThirdPersonCharacterTest, AKinematicBodyIsTurnedButNotMoved) {
    SpawnPlayer();
    Steps(10);
    // The flying hero takes the body out of physics and moves it itself.
    motor()->body()->SetIsKinematic(true);
    motor()->body()->SetUseGravity(false);
    // Raised well clear of the ground, so any falling would show and the ground check has nothing
    // to find.
    player->transform().SetPosition({0, 5, 0});
    Hold(KeyCode::D);
    Seconds(1.f);
    // The heading still follows the input while the position, checked next, must not change, which
    // leaves whoever moves the body in sole charge of it.
    EXPECT_NEAR(Yaw(player->transform().forward()), 90.f, 3.f);
    EXPECT_LT(Distance(pos(), {0, 5, 0}), 1e-4f);
    EXPECT_FALSE(anim()->GetBool("OnGround"));
    Let(KeyCode::D);
}

}  // namespace
