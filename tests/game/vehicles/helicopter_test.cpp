// The helicopter's flight model: the three input modes, the throttle, lift, thrust and tilt, and the
// ground rule, on a real body in a headless physics world (one 0.02 s step per frame).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_factory.h"
#include "game/vehicles/helicopter_controller.h"
#include "kit/cameras/free_look_cam.h"
#include "kit/cameras/vehicle_camera.h"
#include "kit/character/joystick.h"
#include "kit/core/driving_input.h"
#include "kit/vehicles/rotor.h"
#include "kit/vehicles/vehicle_door.h"
#include "kit/vehicles/vehicle_templates.h"
#include "support/physics_fixture.h"
#include "support/stand_ins.h"

using namespace sky;

namespace {

// Flies HelicopterController on a plain 1000-unit-mass box, then boards the kit's helicopter
// through its door. Each frame the control mode moves the stick values in hMove, the climb and
// descend flags move the engine force, and the physics step turns both into lift, thrust and tilt.
// Tests set the flags or hMove directly, run a number of frames and read the body back. IsOnGround
// is static, so the first fixture resets it before every test.
class HelicopterTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        body = MakeBox("Helicopter", {0, 50, 0}, {2, 2, 6}, 1000);
        rb = body->GetComponent<Rigidbody>();
        // Without gravity the box hangs at 50 m, so tests of the controls and the tilt don't have
        // to balance a fall. The tests that need weight switch it on themselves.
        rb->SetUseGravity(false);
        // As while flown (GetInHeli sets it): the flight model poses pitch and roll, the solver yaws.
        rb->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
        main = Make("MainRotor", &body->transform())->AddComponent<kit::Rotor>();
        tail = Make("TailRotor", &body->transform())->AddComponent<kit::Rotor>();
        sound = body->AddComponent<AudioSource>();
        heli = body->AddComponent<HelicopterController>();
        heli->HelicopterModel = rb;
        heli->MainRotorController = main;
        heli->SubRotorController = tail;
        heli->HelicopterSound = sound;
        // The tilt cases below show that the two are used differently: gyroX is the sideways lean
        // that must be passed before anything happens, and gyroY is the step taken when the device
        // is tipped back.
        heli->gyroX = 0.3f;
        heli->gyroY = 0.05f;
        HelicopterController::IsOnGround = false;  // airborne unless a test says otherwise
    }
    // Hold a flag for `n` frames, then let go.
    void Hold(bool HelicopterController::*flag, int n) {
        heli->*flag = true;
        Frames(n);
        heli->*flag = false;
    }
    // Euler angles may come back as 340 for a tilt of 20 degrees the other way. DeltaAngle from 0
    // makes that -20, so the sign tells the direction.
    float Pitch() const { return DeltaAngle(0.f, EulerAngles(body->transform().rotation()).x); }
    float Roll() const { return DeltaAngle(0.f, EulerAngles(body->transform().rotation()).z); }

    GameObject* body = nullptr;
    Rigidbody* rb = nullptr;
    kit::Rotor *main = nullptr, *tail = nullptr;
    AudioSource* sound = nullptr;
    HelicopterController* heli = nullptr;
};

TEST_F(HelicopterTest, ClimbAndDescendStepTheEngineForcePerFrameTwiceAsFastUnderTilt) {
    struct Case {
        int mode;
        float climb, descend;  // per frame
    };
    // Mode 0 and 7 read no input, but the throttle still runs.
    const Case cases[] = {
        {1, 0.1f, 0.12f}, {2, 0.1f, 0.12f}, {3, 0.2f, 0.24f}, {0, 0.1f, 0.12f}, {7, 0.1f, 0.12f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        heli->controlMode = c.mode;
        // The engine force carries over from one case to the next, so it is emptied first.
        heli->EngineForce(0);
        Hold(&HelicopterController::Move_up, 10);
        EXPECT_NEAR(heli->EngineForce(), 10 * c.climb, 1e-4f);
        Hold(&HelicopterController::Move_Down, 3);
        // In mode 1 ten climbing frames give 1.0 and three descending ones take 0.36, which leaves
        // 0.64. Mode 3 doubles both steps: 2.0 - 0.72 = 1.28.
        EXPECT_NEAR(heli->EngineForce(), 10 * c.climb - 3 * c.descend, 1e-4f);
        // Forty frames would take off at least 4.8, more than is left in any case, so the result
        // shows the floor at 0.
        Hold(&HelicopterController::Move_Down, 40);
        EXPECT_EQ(heli->EngineForce(), 0.f) << "never below 0";
    }
}

TEST_F(HelicopterTest, TheEngineForceSpinsTheRotorsAndBendsTheSoundWithinItsLimits) {
    struct Case {
        float force, pitch;
    };
    for (const Case& c : {Case{0, 0}, Case{10, 0.25f}, Case{40, 1.f}, Case{100, 1.2f}}) {
        // This overload does more than store the number: it sets both rotors and the sound at
        // once, so no frame is needed before the checks.
        heli->EngineForce(c.force);
        EXPECT_EQ(heli->_engineForce, c.force);
        EXPECT_FLOAT_EQ(main->rotorSpeed, c.force * 80);
        EXPECT_FLOAT_EQ(tail->rotorSpeed, c.force * 40);
        // The pitch is the force divided by 40, up to a limit of 1.2: 10 gives 0.25, while 100
        // would give 2.5 and is cut to 1.2.
        EXPECT_FLOAT_EQ(sound->pitch, c.pitch) << c.force;
    }
}

TEST_F(HelicopterTest, ButtonsMoveTheControlsAStepAFrameAndDriftBack) {
    heli->controlMode = 1;
    Hold(&HelicopterController::Forward_move, 10);
    // Ten frames at 0.02 each make 0.2, and ten frames without a button take it back to 0.
    EXPECT_NEAR(heli->hMove.y, 0.2f, 1e-4f);
    Frames(10);
    EXPECT_NEAR(heli->hMove.y, 0.f, 1e-4f) << "drifts back a step a frame";
    // Left wins when both turn buttons are held.
    heli->Right_move = true;
    Hold(&HelicopterController::Left_move, 5);
    heli->Right_move = false;
    EXPECT_NEAR(heli->hMove.x, -0.1f, 1e-4f);
    // Held long, a control stops at the end of its range.
    Hold(&HelicopterController::Backward_move, 80);
    EXPECT_EQ(heli->hMove.y, -1.f);
}

TEST_F(HelicopterTest, OnTheStreetForwardMovesOneStepAndTheHeldButtonIsDropped) {
    heli->controlMode = 1;
    HelicopterController::IsOnGround = true;
    heli->Forward_move = true;
    Frames(1);
    EXPECT_NEAR(heli->hMove.y, 0.02f, 1e-5f);
    EXPECT_FALSE(heli->Forward_move) << "the press is cancelled on the ground";
    // With the flag cleared by the controller, the next frame counts as released and the single
    // step of 0.02 drifts back to 0.
    Frames(1);
    EXPECT_NEAR(heli->hMove.y, 0.f, 1e-5f);
}

TEST_F(HelicopterTest, TiltStepsByTheDeviceAcceleration) {
    heli->controlMode = 3;
    struct Case {
        Vector3 g;
        Vector2 step;  // hMove after one frame from rest
    };
    // The y part sorts the forward and backward cases: -0.1 steps forward, -0.4 is the resting
    // position and -0.8 steps back. Sideways, 0.5 is beyond gyroX (0.3) and steps by 0.1, while
    // 0.2 is within it and does nothing.
    const Case cases[] = {
        {{0, -0.1f, -1}, {0, 0.2f}},       // tipped forward
        {{0, -0.8f, -0.6f}, {0, -0.05f}},  // tipped back: gyroY
        {{0, -0.4f, -0.9f}, {0, 0}},       // resting in the hands
        {{0.5f, -0.4f, -0.8f}, {0.1f, 0}}, {{-0.5f, -0.4f, -0.8f}, {-0.1f, 0}},
        {{0.2f, -0.4f, -0.9f}, {0, 0}},  // within gyroX
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.g.x << ", " << c.g.y);
        heli->hMove = {0, 0};
        // These carry state between frames as well, so they are cleared with hMove to let each
        // case start from rest.
        heli->tempX = heli->tempY = 0;
        Input::FeedAcceleration(c.g);
        Frames(1);
        EXPECT_NEAR(heli->hMove.x, c.step.x, 1e-5f);
        EXPECT_NEAR(heli->hMove.y, c.step.y, 1e-5f);
    }
}

TEST_F(HelicopterTest, TheJoystickSteersOnlyWhileTheThumbMovesAndLettingGoKeepsTheControls) {
    Canvas* canvas = ui::CreateCanvas();
    // The stick is 200 across and sits in the middle of the canvas, so its radius is 100 and a
    // thumb 50 from the centre is half way out.
    kit::Joystick* stick = kit::CreateJoystick(&canvas->transform(), {0, 0}, 200, {0.5f, 0.5f});
    heli->joystick = stick;
    heli->controlMode = 2;
    Frames(1);
    const Vector2 centre{640, 360};
    auto finger = [&](TouchAction a, Vector2 p) {
        // Each touch event gets its own frame, so that the stick and the helicopter see down, move
        // and up one after another.
        Input::FeedTouch(1, a, p);
        Frames(1);
    };
    // Touch coordinates grow downwards, so a negative y pushes the stick up, which is forward.
    finger(TouchAction::Down, centre + Vector2(0, -50));  // half way up
    const float step = Time::deltaTime() * 0.5f * HelicopterController::kThumbUnits;
    EXPECT_NEAR(heli->hMove.y, step, 1e-4f);
    Frames(20);
    EXPECT_NEAR(heli->hMove.y, step, 1e-4f) << "a resting thumb adds nothing";
    finger(TouchAction::Move, centre + Vector2(0, -100));
    // The thumb is now fully out, which adds twice the first half-way step, so the total is three
    // steps. The twenty resting frames in between added nothing.
    EXPECT_NEAR(heli->hMove.y, step * 3, 1e-4f);
    finger(TouchAction::Up, centre);
    // The drift seen with the buttons would have moved the control back by up to 0.4 in these
    // twenty frames. In joystick mode it must stay where it was.
    Frames(20);
    EXPECT_NEAR(heli->hMove.y, step * 3, 1e-4f) << "released: the helicopter keeps its last controls";
}

TEST_F(HelicopterTest, LiftFallsToNothingAtTheEffectiveHeight) {
    struct Case {
        float height, factor;
    };
    // The factor is 1 - height / 100, kept between 0 and 1: 25 gives 0.75, 180 would be negative
    // and becomes 0, and -5 would exceed 1 and becomes 1.
    for (const Case& c :
         {Case{-5, 1}, Case{0, 1}, Case{25, 0.75f}, Case{50, 0.5f}, Case{100, 0}, Case{180, 0}})
        EXPECT_FLOAT_EQ(heli->LiftFactor(c.height), c.factor) << c.height;
    // At height 0 a plain division would be 0 / 0, which is the NaN this guards against.
    heli->EffectiveHeight = 0;  // a scene that forgot it gets no NaN
    for (float h : {-1.f, 0.f, 1.f}) EXPECT_FALSE(std::isnan(heli->LiftFactor(h))) << h;

    // On a real body: with gravity, 15 units of engine force lifts at 15 - g at height 0 and not at all
    // at the effective height.
    rb->SetUseGravity(true);
    heli->controlMode = 0;
    // In this loop `factor` holds the expected vertical acceleration, not a lift factor. At height
    // 0 it is 15 - 9.81 = 5.19 upwards, and from 100 up only gravity is left.
    for (const Case& c : {Case{0, 15.f - 9.81f}, Case{100, -9.81f}, Case{150, -9.81f}}) {
        SCOPED_TRACE(c.height);
        // The check above left the effective height at 0, so it has to be set again before the
        // body is flown.
        heli->EffectiveHeight = 100;
        body->transform().SetPositionAndRotation({0, c.height, 0}, kIdentity);
        // The speed gained in the previous case must go, or it would be counted into this one.
        rb->SetVelocity({0, 0, 0});
        heli->EngineForce(15);
        Frames(10);
        // Ten frames of 0.02 s are 0.2 s, so dividing the speed by 0.2 gives the mean
        // acceleration. The slack allows for the small loss of lift as the body climbs.
        EXPECT_NEAR(rb->velocity().y / 0.2f, c.factor, 0.35f);
    }
}

TEST_F(HelicopterTest, FullBackwardPitchesTheBodyBackWithoutThrustAndFullForwardPushes) {
    heli->controlMode = 0;  // the controls stay as set
    heli->hMove = {0, -1};
    // The tilt eases towards its target, so it gets 400 frames, or 8 s, to settle before the angle
    // is checked to a tenth of a degree.
    Frames(400);
    EXPECT_NEAR(Pitch(), -20.f, 0.1f);
    EXPECT_NEAR(Roll(), 0.f, 0.01f);
    // Gravity is off and no engine force was set, so the body stays at rest unless the backward
    // stick pushes it.
    EXPECT_NEAR(glm::length(rb->velocity()), 0.f, 1e-3f) << "no thrust backwards";

    heli->hMove = {0, 1};
    Frames(50);
    // The push is measured along the body's own forward axis, because the nose is swinging over
    // from its backward tilt during this second.
    EXPECT_GT(glm::dot(rb->velocity(), body->transform().forward()), 5.f);
    Frames(350);
    EXPECT_NEAR(Pitch(), 20.f, 0.1f);
}

TEST_F(HelicopterTest, RightInputRollsRightAndYawsRightKeepingTheYawThroughThePose) {
    heli->controlMode = 0;
    heli->hMove = {1, 0};
    Frames(300);
    EXPECT_LT(Roll(), -29.f) << "right side down";
    EXPECT_GT(rb->angularVelocity().y, 0.1f) << "turning right";
    // Ten more steps turn the pose by what the body's turning rate says: the tilt keeps the yaw.
    const float before = EulerAngles(body->transform().rotation()).y;
    const float rate = rb->angularVelocity().y * kRadToDeg;
    Frames(10);
    // DeltaAngle keeps the difference right across the full-circle wrap: from 355 to 5 degrees is
    // 10, not -350.
    const float turned = DeltaAngle(before, EulerAngles(body->transform().rotation()).y);
    // Ten steps last 0.2 s, so a rate of 20 degrees a second should turn the body by 4. The slack
    // is 5% of the rate, here 1 degree. If the tilt pose overwrote the yaw, the turn would be
    // missing.
    EXPECT_NEAR(turned, rate * 0.2f, std::abs(rate) * 0.05f);
    EXPECT_NEAR(Roll(), -30.f, 0.5f) << "and keeps the roll";
}

TEST_F(HelicopterTest, WhileDisabledItReadsNoInputAppliesNothingButHearsTheStreet) {
    GameObject* street = MakeStaticBox("Pad", {0, -0.5f, 0}, {30, 1, 30});
    street->SetTag("Street");
    heli->controlMode = 1;
    heli->SetEnabled(false);
    heli->EngineForce(30);
    heli->Move_up = true;
    heli->hMove = {0, 1};
    rb->SetUseGravity(true);
    body->transform().SetPosition({0, 3, 0});
    // The box is 2 high, so from y = 3 its underside falls 2 m, which takes about 0.64 s. Sixty
    // frames are 1.2 s and leave time to settle.
    Frames(60);
    // The climb flag is held and the stick is forward throughout, so an unchanged force and hMove
    // show that a disabled controller neither steps the throttle nor drifts the controls.
    EXPECT_EQ(heli->EngineForce(), 30.f);
    EXPECT_EQ(heli->hMove.y, 1.f);
    // The contact is noticed even while the controller is disabled, so the ground flag is right by
    // the time someone boards.
    EXPECT_TRUE(HelicopterController::IsOnGround) << "fell onto the street";
    // Resting on the pad, whose top is at 0, the box has its centre at y = 1. Any lift from the
    // force of 30 would have kept it higher.
    EXPECT_LT(body->transform().position().y, 1.1f);

    heli->SetEnabled(true);
    heli->Move_up = false;
    // The stored force of 30 is about three times gravity, so enabling the controller is enough to
    // lift it off without any new press.
    Frames(80);
    EXPECT_GT(body->transform().position().y, 3.f) << "lifts off";
    EXPECT_FALSE(HelicopterController::IsOnGround);
}

// The kit's helicopter on a street, flown through its doors and the shared driving input, with the
// main camera's on-foot and chase cameras.
class HelicopterBoardingTest : public test::PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        // The binding reads `drive` at each call, so a test boards or leaves by changing
        // drive.driving. No GameControl takes part.
        kit::DrivingInputFeed::Get().Bind({.read = [this] { return drive; }});
        MakeStaticBox("Street", {0, -0.5f, 0}, {200, 1, 200})->SetTag("Street");
        Engine::BuildScope build;
        heli = Instantiate(kit::HelicopterTemplate(), {0, 0, 0}, kIdentity);
        control = heli->AddComponent<HelicopterController>();
        control->HelicopterModel = heli->GetComponent<Rigidbody>();
        // The door's trigger object doubles as the get-out point, so the player comes out where he
        // got in.
        control->getOutPoint = &heli->transform().Find("HandleTrigger")->gameObject();
        control->SetEnabled(false);
        // A door passes its player on to the vehicle it is given, so each door has to be linked to
        // this controller before it can board anyone.
        for (kit::VehicleDoor* d : heli->GetComponentsInChildren<kit::VehicleDoor>()) d->vehicle = control;
        GameObject* cam = Make("MainCamera");
        foot = cam->AddComponent<kit::FreeLookCam>();
        chase = cam->AddComponent<kit::VehicleCamera>();
        chase->SetEnabled(false);
        // Eight metres to the side keeps the player out of the door's trigger until a test moves
        // him there.
        player = test::MakePlayer({.position = {-8, 0, 0}});
        foot->target = player;
    }
    kit::DrivingInput drive;
    GameObject* heli = nullptr;
    HelicopterController* control = nullptr;
    kit::FreeLookCam* foot = nullptr;
    kit::VehicleCamera* chase = nullptr;
    GameObject* player = nullptr;
};

TEST_F(HelicopterBoardingTest, TheDoorBoardsItAndLettingGoOfDrivingGetsThePlayerOutOnTheGround) {
    Frames(2);
    // Boarding replaces these with the helicopter's own values, so they are noted first to check
    // that getting out restores them.
    const float ownHeight = chase->height, ownDistance = chase->distance;
    player->transform().SetPosition({-1.8f, 0, 0.6f});  // in the left door
    Frames(2);
    EXPECT_FALSE(control->isFlown()) << "not without asking";
    // Boarding needs both the player in the door and the driving flag. He was already standing
    // there, so the flag alone completes it.
    drive.driving = true;
    Frames(2);
    ASSERT_TRUE(control->isFlown());
    EXPECT_EQ(control->driver(), player);
    EXPECT_FALSE(player->activeSelf()) << "the player rides out of sight";
    EXPECT_TRUE(control->enabled());
    EXPECT_TRUE(chase->enabled());
    EXPECT_FALSE(foot->enabled());
    EXPECT_EQ(chase->target.Get(), heli);
    EXPECT_EQ(chase->height, HelicopterController::kChaseHeight);
    EXPECT_EQ(chase->distance, HelicopterController::kChaseDistance);
    EXPECT_FALSE(control->GetIn(*player)) << "one pilot at a time";

    // Up and away, then out in the air: the player lands on the street under the door.
    control->EngineForce(14);
    Frames(150);
    const float height = heli->transform().position().y;
    EXPECT_GT(height, 5.f);
    // Clearing the flag in mid-air is enough to get out, and the controller has one frame to
    // notice it.
    drive.driving = false;
    Frames(1);
    EXPECT_FALSE(control->isFlown());
    EXPECT_FALSE(control->enabled());
    EXPECT_TRUE(player->activeSelf());
    EXPECT_NEAR(player->transform().position().y, 0.f, 0.05f) << "on the ground, not " << height << " m up";
    const Vector3 door = control->getOutPoint->transform().position();
    // Flat leaves the height out, so the player is compared with the door's position on the ground
    // while the helicopter itself is still high above.
    EXPECT_LT(Distance(Flat(player->transform().position()), Flat(door)), 0.05f);
    EXPECT_FALSE(chase->enabled());
    EXPECT_TRUE(foot->enabled());
    EXPECT_EQ(chase->target.Get(), nullptr);
    EXPECT_EQ(chase->height, ownHeight) << "the chase camera's own view is given back";
    EXPECT_EQ(chase->distance, ownDistance);
    EXPECT_EQ(control->EngineForce(), 14.f) << "kept for the next flight";
}

}  // namespace
