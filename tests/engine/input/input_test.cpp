/*
 * Feeds raw device events into the static Input state and checks what the getters report
 * afterwards. Key, mouse and touch events wait in a queue until Input::BeginFrame takes them up,
 * so the tests alternate feeding with frames and then read. The first fixture steps frames by hand
 * and resets the shared state on both sides of a test, because whatever one test leaves held would
 * reach the next. The tests at the end run a real engine instead and look at input from inside a
 * component's Update.
 */
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "support/engine_fixture.h"

using namespace sky;
using sky::test::EngineFixture;

namespace {

// A tenth of a second keeps the axis sums simple: a rate of 3 per second moves an axis by 0.3 a
// frame.
constexpr float kDt = 0.1f;

// Input on its own, advanced by hand.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Some tests provoke log messages on purpose. LogCapture still records them with the echo
        // off.
        SetLogEcho(false);
        Input::Reset();
    }
    void TearDown() override { Input::Reset(); }
    void Frame(float dt = kDt) { Input::BeginFrame(dt); }
};

TEST_F(InputTest, KeyPressIsDownForOneFrameAndHeldUntilReleased) {
    Input::FeedKey(KeyCode::Space, true);
    EXPECT_FALSE(Input::GetKey(KeyCode::Space)) << "events wait for the next frame";
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::anyKeyDown());
    // A second press with no release between them must not give a new down edge, or holding a key
    // would fire repeatedly.
    Input::FeedKey(KeyCode::Space, true);  // key repeat
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::anyKey());
    Input::FeedKey(KeyCode::Space, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputTest, TapWithinOneFrameIsPressThenReleaseNextFrame) {
    Input::FeedKey(KeyCode::Escape, true);
    // Both events are already waiting when the frame begins. The release is put off to the
    // following frame; applied together they would cancel out and the tap would be lost to code
    // that polls once a frame.
    Input::FeedKey(KeyCode::Escape, false);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
}

TEST_F(InputTest, ReleaseWithoutPressAndOutOfRangeKeysAreIgnored) {
    // W was not down, so its release makes no up edge. The two key values after it name no key and
    // must leave anyKey false.
    Input::FeedKey(KeyCode::W, false);
    Input::FeedKey(KeyCode::Count, true);
    Input::FeedKey(static_cast<KeyCode>(200), true);
    Frame();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::anyKey());
    EXPECT_FALSE(Input::GetKey(KeyCode::Count));
}

TEST_F(InputTest, HorizontalAxisRampsWithSensitivityAndFallsWithGravity) {
    Input::FeedKey(KeyCode::D, true);
    Frame();
    // One frame at 3 per second gives 0.3, while the raw value jumps straight to 1.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.f);
    Frame();
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.9f, 1e-5f);
    // The fourth step would reach 1.2 without the clamp.
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f) << "clamped at full";
    Input::FeedKey(KeyCode::D, false);
    Frame();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.f);
    // Gravity also works at 3 per second: 1 - 0.3 = 0.7.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.7f, 1e-5f);
    // 0.7 falls to 0.4, 0.1 and then 0. The two spare frames check that it rests at exactly 0 and
    // does not swing below.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
}

TEST_F(InputTest, ReversingSnapsThroughZero) {
    Input::FeedKey(KeyCode::RightArrow, true);
    // Four frames bring the axis to full right before the reversal.
    for (int i = 0; i < 4; ++i) Frame();
    Input::FeedKey(KeyCode::RightArrow, false);
    Input::FeedKey(KeyCode::LeftArrow, true);
    Frame();
    // The release and the opposite press land in the same frame.
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.f);
    // Without the snap the axis would still read 1 - 0.3 = 0.7 to the right. It starts again from
    // 0 and takes one step left.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f);
}

TEST_F(InputTest, RawAxisTable) {
    // Keys held together and the raw values they should give. In the last row Up and S cancel on
    // the vertical axis while D still counts on the horizontal.
    struct Case {
        std::vector<KeyCode> held;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {{KeyCode::A}, -1, 0},
        {{KeyCode::W}, 0, 1},
        {{KeyCode::DownArrow}, 0, -1},
        {{KeyCode::A, KeyCode::D}, 0, 0},           // opposite keys cancel
        {{KeyCode::A, KeyCode::LeftArrow}, -1, 0},  // two keys of one side do not add up
        {{KeyCode::D, KeyCode::UpArrow, KeyCode::S}, 1, 0},
    };
    for (const Case& c : cases) {
        // No releases are fed, so the keys of the previous case must be cleared here.
        Input::Reset();
        for (KeyCode k : c.held) Input::FeedKey(k, true);
        Frame();
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.horizontal);
        EXPECT_EQ(Input::GetAxisRaw("Vertical"), c.vertical);
    }
}

TEST_F(InputTest, JoystickAxesAreVirtualAndUnknownAxesLogOnce) {
    EXPECT_EQ(Input::GetAxis("HorizontalJoystick"), 0.f);
    // A set value can be read at once, without a frame in between.
    Input::SetAxisValue("HorizontalJoystick", -0.4f);
    Input::SetAxisValue("VerticalJoystick", 0.75f);
    EXPECT_FLOAT_EQ(Input::GetAxis("HorizontalJoystick"), -0.4f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("VerticalJoystick"), 0.75f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("VerticalJoystick"), 0.75f) << "a set value stays until set again";

    LogCapture log;
    // The refused value must not show up after the next frame either, hence the Frame() before the
    // check.
    Input::SetAxisValue("Horizontal", 1.f);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.f);
    // An unknown axis reads as 0. It is asked for twice so that the count below can prove the
    // message is logged once.
    EXPECT_EQ(Input::GetAxis("Jump"), 0.f);
    EXPECT_EQ(Input::GetAxis("Jump"), 0.f);
    EXPECT_TRUE(log.Contains("Input axis Horizontal is read from devices and cannot be set"));
    int jumpLines = 0;
    // The comparison yields 0 or 1, so the sum is the number of matching lines.
    for (const auto& l : log.Lines()) jumpLines += l == "Input axis Jump is not set up";
    EXPECT_EQ(jumpLines, 1);
}

TEST_F(InputTest, MouseMovementAndPointerAxes) {
    Input::FeedMouseMove({100, 200});
    Frame();
    EXPECT_EQ(Input::mousePosition(), Vector2(100, 200));
    EXPECT_EQ(Input::mouseDelta(), Vector2(0, 0)) << "the first report is a position, not a move";
    // Two reports within one frame add up: from (100, 200) by way of (110, 190) to (130, 180) is
    // (30, -20).
    Input::FeedMouseMove({110, 190});
    Input::FeedMouseMove({130, 180});
    Frame();
    EXPECT_EQ(Input::mouseDelta(), Vector2(30, -20));
    // The axes are a tenth of the pixel delta, so 30 gives 3. The vertical one is also flipped:
    // -20 in screen coordinates, where y grows downward, gives 2.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 2.f) << "moving up the screen is positive";
    Frame();
    EXPECT_EQ(Input::mouseDelta(), Vector2(0, 0));
}

TEST_F(InputTest, ScrollIsPerFrame) {
    Input::FeedScroll({0, 1});
    Input::FeedScroll({0, 2});
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
    // The wheel axis is scaled by a tenth as well: 1 + 2 = 3 notches read as 0.3.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse ScrollWheel"), 0.3f);
    Frame();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

TEST_F(InputTest, MouseActsAsTouchZeroWithoutATouchScreen) {
    Input::FeedMouseMove({50, 60});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0) << "hovering is no touch";
    Input::FeedMouseButton(0, true);
    // The move comes after the press in the same frame. Began keeps the press position, and the 5
    // pixels show up as Moved one frame later.
    Input::FeedMouseMove({55, 60});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(50, 60)) << "where the button went down";
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 0));
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    // Here the move comes before the release, so the Ended touch carries both: (40, 70) less the
    // last position (55, 60) is (-15, 10).
    Input::FeedMouseMove({40, 70});
    Input::FeedMouseButton(0, false);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(40, 70));
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(-15, 10));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SecondaryButtonIsNoTouch) {
    // Button 1 works as a mouse button but makes no touch; the emulation above goes by button 0.
    // Button 7 was not fed and reads as up.
    Input::FeedMouseButton(1, true);
    Frame();
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST_F(InputTest, RealTouchesReplaceTheMouseTouch) {
    Input::FeedTouch(9001, TouchAction::Down, {10, 10});
    // The platform's synthesised mouse for the same finger.
    Input::FeedMouseMove({10, 10});
    Input::FeedMouseButton(0, true);
    Frame();
    EXPECT_TRUE(Input::touchSupported());
    // One touch and not two: once a real finger is reported, the mouse must stop posing as a
    // touch, or one finger would count double.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_TRUE(Input::GetMouseButton(0)) << "the finger still drives the mouse";
}

TEST_F(InputTest, FingersGetSmallestFreeIdsAndOwnPhases) {
    // The platform's ids can be arbitrary numbers; the game sees small ones, handed out from 0.
    Input::FeedTouch(501, TouchAction::Down, {100, 100});
    Input::FeedTouch(777, TouchAction::Down, {900, 400});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    Input::FeedTouch(501, TouchAction::Up, {100, 100});
    Input::FeedTouch(777, TouchAction::Move, {910, 380});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, Vector2(10, -20));

    // Finger id 0 is free again once its Ended frame has passed.
    Input::FeedTouch(42, TouchAction::Down, {300, 300});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // The list closes up when a touch ends, so finger 777 moves from index 1 to index 0 but keeps
    // fingerId 1. Code that follows a finger must go by fingerId, not by index.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

    // A cancelled touch ends with its own phase, so it can be told from a lifted finger.
    Input::FeedTouch(777, TouchAction::Cancel, {910, 380});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
}

TEST_F(InputTest, QuickTouchShowsBeganThenEnded) {
    Input::FeedTouch(1, TouchAction::Down, {10, 10});
    // The move and the lift wait behind the Began frame. The Ended frame then reports the whole
    // way at once: 30 - 10 = 20.
    Input::FeedTouch(1, TouchAction::Move, {30, 10});
    Input::FeedTouch(1, TouchAction::Up, {30, 10});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 10));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, SecondQuickTapCountsTwo) {
    // The two presses land three frames, or 0.3 s, apart and on the same spot, which is close
    // enough to count as a double tap.
    for (int tap = 1; tap <= 2; ++tap) {
        Input::FeedTouch(3, TouchAction::Down, {200, 200});
        Frame();
        EXPECT_EQ(Input::GetTouch(0).tapCount, tap);
        Input::FeedTouch(3, TouchAction::Up, {200, 200});
        Frame();
        Frame();
    }
    // One long frame lets the tap window run out, so the next press starts again at 1.
    Frame(1.f);  // too late for a third
    Input::FeedTouch(3, TouchAction::Down, {200, 200});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).tapCount, 1);
}

TEST_F(InputTest, GetTouchOutOfRangeLogsAndReturnsEnded) {
    LogCapture log;
    // There are no touches at all here. A caller with a stale index gets a finished touch with an
    // id no finger has, and not some live finger's data.
    const Touch& t = Input::GetTouch(3);
    EXPECT_EQ(t.phase, TouchPhase::Ended);
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_TRUE(log.ContainsPart("out of range"));
}

TEST_F(InputTest, LosingFocusReleasesEverything) {
    Input::FeedKey(KeyCode::W, true);
    Input::FeedMouseButton(1, true);
    Input::FeedTouch(8, TouchAction::Down, {5, 5});
    // Three frames bring the vertical axis to about 0.9, so the drop to 0 below is plain to see.
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_GT(Input::GetAxis("Vertical"), 0.5f);
    // The paused flag changes at once, while the releases come out with the next frame.
    Input::FeedFocus(false);
    EXPECT_TRUE(Input::paused());
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    // Gravity alone would leave about 0.6 after one frame; losing focus clears the axis outright.
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.f);
    ASSERT_EQ(Input::touchCount(), 1);
    // Canceled and not Ended, so that game code does not take the lost focus for a finished tap.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    Input::FeedFocus(true);
    EXPECT_FALSE(Input::paused());
}

TEST_F(InputTest, ArrowKeysTiltTheDesktopStandIn) {
    Frame();
    const Vector3 rest = Input::acceleration();
    // The rest pose leans: with y at -0.4 and a length of 1, about 0.92 is left for the other two
    // axes.
    EXPECT_NEAR(rest.y, -0.4f, 1e-5f);
    EXPECT_NEAR(glm::length(rest), 1.f, 0.01f);
    Input::FeedKey(KeyCode::UpArrow, true);
    Input::FeedKey(KeyCode::LeftArrow, true);
    Frame();
    // Up takes y from -0.4 to 0, and Left puts x at -0.5.
    EXPECT_NEAR(Input::acceleration().y, 0.f, 1e-5f);
    EXPECT_NEAR(Input::acceleration().x, -0.5f, 1e-5f);
    Input::FeedKey(KeyCode::UpArrow, false);
    Input::FeedKey(KeyCode::DownArrow, true);
    Frame();
    EXPECT_LT(Input::acceleration().y, -0.6f);

    // Down and Left are still held when the sensor reports, yet the reading must come through
    // unmixed.
    Input::FeedAcceleration({0.3f, -0.1f, -0.95f});
    Frame();
    EXPECT_TRUE(Input::accelerometerPresent());
    EXPECT_EQ(Input::acceleration(), Vector3(0.3f, -0.1f, -0.95f)) << "a real sensor overrides the keys";
}

// ---- through the engine ----

struct KeyReader : Behaviour {
    // The frame numbers in which Update saw the key go down and be held, which show when input was
    // sampled.
    std::vector<int> downFrames, heldFrames;
    float axis = 0;
    void Update() override {
        if (Input::GetKeyDown(KeyCode::Space)) downFrames.push_back(static_cast<int>(Time::frameCount()));
        if (Input::GetKey(KeyCode::Space)) heldFrames.push_back(static_cast<int>(Time::frameCount()));
        axis = Input::GetAxis("Vertical");
    }
};

using InputEngineTest = EngineFixture;

TEST_F(InputEngineTest, EngineFrameSamplesInputBeforeUpdate) {
    auto* r = Make()->AddComponent<KeyReader>();
    Frames(2);
    Input::FeedKey(KeyCode::Space, true);
    Frames(2);
    Input::FeedKey(KeyCode::Space, false);
    Frames(2);
    // The press is fed after frames 1 and 2, so Update sees it in frame 3. The release, fed after
    // frame 4, is already in force in frame 5.
    EXPECT_EQ(r->downFrames, (std::vector<int>{3}));
    EXPECT_EQ(r->heldFrames, (std::vector<int>{3, 4}));
}

TEST_F(InputEngineTest, AxisRampsOnRealTimeWhenGameTimeStops) {
    auto* r = Make()->AddComponent<KeyReader>();
    Time::SetTimeScale(0);
    Input::FeedKey(KeyCode::W, true);
    Frames(6);
    // Six frames at 3 per second of real time. Scaled by the stopped game clock, the axis would
    // still be 0.
    EXPECT_NEAR(r->axis, 6 * 3.f * frameTime, 1e-4f);
}

TEST_F(InputEngineTest, NewEngineStartsWithCleanInput) {
    Input::FeedKey(KeyCode::Tab, true);
    Frames(1);
    ASSERT_TRUE(Input::GetKey(KeyCode::Tab));
    // The old engine must be gone before the new one is built. Assigning straight over it would
    // construct the new one first and tear the old one down afterwards.
    engine.reset();
    engine = std::make_unique<Engine>();
    EXPECT_FALSE(Input::GetKey(KeyCode::Tab));
    // Had Tab stayed held from the old engine, this would pass for a key repeat and give no down
    // edge.
    Input::FeedKey(KeyCode::Tab, true);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Tab)) << "the new engine samples input too";
}

}  // namespace
