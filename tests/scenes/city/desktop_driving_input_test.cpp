// The keyboard stand-in for the driving controls: what the keys give, the get-in/out lockout, and that
// it never takes the shared input from the game's own controls.
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "kit/core/driving_input.h"
#include "kit/vehicles/vehicle_controller.h"
#include "kit/vehicles/vehicle_templates.h"
#include "scenes/city/desktop_driving_input.h"
#include "support/engine_fixture.h"

namespace sky {
namespace {

using city::DesktopDrivingInput;

// Feeds simulated key presses to the keyboard driving component, steps the engine frame by frame,
// and reads the result back through the shared driving feed. Each frame is 0.02 s, so the frame
// counts below are also times: 30 frames are 0.6 s. The feed holds one binding at a time, so the
// order in which a test binds and creates the component decides who answers. The later tests
// follow the F key through a request that lapses, its lockout, and a player seated without it.
class DesktopInputTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = 0.02f;
    }
    DesktopDrivingInput* MakeInput() { return Make("Input")->AddComponent<DesktopDrivingInput>(); }
    // Leaves the key down on return, so a caller that needs it up must feed the release itself.
    void Hold(KeyCode k, int frames = 1) {
        Input::FeedKey(k, true);
        Frames(frames);
    }
    // Runs a frame after each change, so the press and the release are each seen by an update.
    void Tap(KeyCode k) {
        Input::FeedKey(k, true);
        Frames(1);
        Input::FeedKey(k, false);
        Frames(1);
    }
};

TEST_F(DesktopInputTest, KeysGiveThrottleBrakeSteeringHandBrakeAndBoost) {
    DesktopDrivingInput* in = MakeInput();
    ASSERT_TRUE(in->isBound());
    struct Case {
        KeyCode key;
        // steerSign is the full-lock value expected: 1 to the right, -1 to the left, 0 for keys
        // that do not steer.
        float fwd, back, steerSign;
        bool brake, shift;
    };
    const Case cases[] = {
        {KeyCode::W, 1, 0, 0, false, false},         {KeyCode::UpArrow, 1, 0, 0, false, false},
        {KeyCode::S, 0, 1, 0, false, false},         {KeyCode::DownArrow, 0, 1, 0, false, false},
        {KeyCode::D, 0, 0, 1, false, false},         {KeyCode::LeftArrow, 0, 0, -1, false, false},
        {KeyCode::Space, 0, 0, 0, true, false},      {KeyCode::LeftShift, 0, 0, 0, false, true},
        {KeyCode::RightShift, 0, 0, 0, false, true},
    };
    // One component serves all the cases, so each key is released and given 30 frames to settle
    // before the next. Without that, the lock left by LeftArrow could still show in the Space
    // case, which expects 0.
    for (const Case& c : cases) {
        Hold(c.key, 30);
        const kit::DrivingInput d = kit::DrivingInputFeed::Get().Input();
        EXPECT_FLOAT_EQ(d.accelFwd, c.fwd) << static_cast<int>(c.key);
        EXPECT_FLOAT_EQ(d.accelBack, c.back) << static_cast<int>(c.key);
        EXPECT_FLOAT_EQ(d.steerAmount, c.steerSign)
            << static_cast<int>(c.key) << ": steering ramps to full lock";
        EXPECT_EQ(d.brake, c.brake);
        EXPECT_EQ(d.shift, c.shift);
        EXPECT_FALSE(d.jump) << "on foot the character reads Space itself";
        Input::FeedKey(c.key, false);
        Frames(30);
        EXPECT_EQ(
            kit::DrivingInputFeed::Get().Input().accelFwd + kit::DrivingInputFeed::Get().Input().accelBack,
            0.f);
    }
}

TEST_F(DesktopInputTest, LeavesTheInputToControlsThatBoundItFirst) {
    // Bound before the component exists. The keys in the table above give 0 or 1, so reading 0.3
    // proves that this binding answered.
    kit::DrivingInputFeed::Get().Bind({.read = [] { return kit::DrivingInput{.accelFwd = 0.3f}; }});
    DesktopDrivingInput* in = MakeInput();
    EXPECT_FALSE(in->isBound());
    // S stays down during the checks; if the keys were being read, accelBack would be 1 instead of
    // 0.
    Hold(KeyCode::S, 5);
    EXPECT_FLOAT_EQ(kit::DrivingInputFeed::Get().Input().accelFwd, 0.3f);
    EXPECT_FLOAT_EQ(kit::DrivingInputFeed::Get().Input().accelBack, 0.f);
    Destroy(in->gameObject());
    Frames(1);
    EXPECT_TRUE(kit::DrivingInputFeed::Get().IsBound()) << "destroying it leaves the other binding alone";
}

TEST_F(DesktopInputTest, GivesWayForGoodToControlsThatBindLater) {
    DesktopDrivingInput* in = MakeInput();
    ASSERT_TRUE(in->isBound());
    // Takes over the feed while the component holds it. W is then held, so an accelFwd of 0 shows
    // that the keys no longer count.
    kit::DrivingInputFeed::Get().Bind({.read = [] { return kit::DrivingInput{.steerAmount = -0.5f}; }});
    Hold(KeyCode::W, 5);
    EXPECT_FALSE(in->isBound());
    EXPECT_FLOAT_EQ(kit::DrivingInputFeed::Get().Input().steerAmount, -0.5f);
    EXPECT_FLOAT_EQ(kit::DrivingInputFeed::Get().Input().accelFwd, 0.f);
    // Unbinding the newcomer does not hand the input back.
    kit::DrivingInputFeed::Get().Unbind();
    // Gives the component five updates in which it could bind again, now that the feed is free.
    Frames(5);
    EXPECT_FALSE(in->isBound());
    EXPECT_FALSE(kit::DrivingInputFeed::Get().IsBound());
}

TEST_F(DesktopInputTest, DestroyedItUnbindsItsOwnBinding) {
    DesktopDrivingInput* in = MakeInput();
    // Nothing else has bound here, so the binding that must vanish is the component's own.
    ASSERT_TRUE(kit::DrivingInputFeed::Get().IsBound());
    Destroy(in->gameObject());
    Frames(1);
    EXPECT_FALSE(kit::DrivingInputFeed::Get().IsBound());
}

TEST_F(DesktopInputTest, PressingFAwayFromAnyVehicleLapsesAndLocksOutTheNextPress) {
    GameObject* player = Make("Player");
    player->SetTag("Player");
    DesktopDrivingInput* in = MakeInput();
    Input::FeedKey(KeyCode::F, true);
    Frames(1);
    EXPECT_TRUE(kit::DrivingInputFeed::Get().Input().driving) << "the request is up";
    Input::FeedKey(KeyCode::F, false);
    // Waits 0.1 s, or five frames, past the timeout. The lockout counts from the lapse, so some of
    // it must still be left.
    Seconds(in->requestTimeout + 0.1f);
    EXPECT_FALSE(kit::DrivingInputFeed::Get().Input().driving) << "no door: the request lapsed";
    EXPECT_GT(in->lockoutLeft(), 0.f);
    Tap(KeyCode::F);
    EXPECT_FALSE(kit::DrivingInputFeed::Get().Input().driving) << "inside the lockout";
    // Waits a whole lockout although part has already run, so it has surely ended, and the time
    // left must stop at exactly 0.
    Seconds(in->lockout);
    EXPECT_EQ(in->lockoutLeft(), 0.f);
    Input::FeedKey(KeyCode::F, true);
    Frames(1);
    EXPECT_TRUE(kit::DrivingInputFeed::Get().Input().driving);
}

TEST_F(DesktopInputTest, APlayerSeatedByTheGameStaysSeatedUntilFIsPressed) {
    GameObject* ground = Make("Ground");
    // The box is 1 m high and centred at -0.5, which puts its top at height 0. The car starts 0.05
    // above it and has 25 frames, half a second, to settle.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
    GameObject* car = Instantiate(kit::CarTemplate(kit::CarKind::Sedan), {0, 0.05f, 0}, kIdentity);
    GameObject* player = Make("Player");
    player->SetTag("Player");
    MakeInput();
    Frames(25);
    auto* vc = car->GetComponent<kit::VehicleController>();
    // Seats the player by a direct call, with no F press behind it. The input must take up the
    // driving state from the seat, or it would ask for the player to get out.
    ASSERT_TRUE(vc->GetIn(*player));
    Seconds(1.f);
    EXPECT_EQ(vc->driver(), player) << "no F yet: the input keeps the player in";
    EXPECT_TRUE(kit::DrivingInputFeed::Get().Input().driving);
    // With the player seated, the same key now ends the driving state instead of requesting it.
    Tap(KeyCode::F);
    Frames(5);
    EXPECT_EQ(vc->driver(), nullptr);
    EXPECT_EQ(player->tag(), "Player");
    EXPECT_FALSE(kit::DrivingInputFeed::Get().Input().driving);
}

}  // namespace
}  // namespace sky
