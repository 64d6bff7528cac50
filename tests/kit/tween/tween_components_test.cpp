/*
 * Exercises the tween components that scenes place on objects: scale, position and rotation tweens
 * driven by enabling them or by play calls. A component is built disabled with its fields set,
 * then started; frames are stepped with Seconds and the transform is compared with the value due
 * at that time. Enabling and playing are tied together: a play call enables the component, and
 * reaching an end disables it and runs onFinished. Progress is kept between calls, so a change of
 * direction continues from where the object stands.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "kit/tween/tween_components.h"
#include "support/engine_fixture.h"

using namespace sky;
using namespace sky::kit;
using sky::test::EngineFixture;

namespace {

class TweenComponentTest : public EngineFixture {
protected:
    // Add a tween component the way a scene does: fields set before it wakes, disabled at start.
    template <class T>
    T* AddDisabled(GameObject* go, float duration) {
        Engine::BuildScope build;
        T* tw = go->AddComponent<T>();
        tw->duration = duration;
        // Switched off while the scope is still open, so the tween does not start playing by
        // itself when the object wakes.
        tw->SetEnabled(false);
        return tw;
    }
};

TEST_F(TweenComponentTest, EnablingPlaysOnceThenItSwitchesItselfOffAndTellsItsListeners) {
    GameObject* go = Make("splash");
    auto* scaler = AddDisabled<ScaleTween>(go, 1.f);
    // `from` keeps its default; the 1.5 expected at half time follows from a start of 1 and an end
    // of 2.
    scaler->to = {2, 2, 2};
    int finished = 0;
    scaler->onFinished.push_back([&] { ++finished; });
    Seconds(0.5f);
    EXPECT_EQ(go->transform().localScale(), Vector3(1, 1, 1));  // disabled: nothing happens
    scaler->SetEnabled(true);
    Seconds(0.5f);
    EXPECT_NEAR(go->transform().localScale().x, 1.5f, 0.02f);
    EXPECT_TRUE(scaler->isPlaying());
    Seconds(0.5f);
    // Compared exactly: the last step must land on `to` itself, not on a sum of frame times that
    // comes close.
    EXPECT_EQ(go->transform().localScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(scaler->enabled());
    EXPECT_EQ(finished, 1);
}

TEST_F(TweenComponentTest, PlayForwardAndReverseOpenAndCloseAGate) {
    GameObject* gate = Make("Gate_1");
    auto* tw = AddDisabled<PositionTween>(gate, 1.f);
    tw->from = {0, 0, 0};
    tw->to = {0, 5, 0};
    int finished = 0;
    tw->onFinished.push_back([&] { ++finished; });
    // No SetEnabled call is needed, although the component was built disabled.
    tw->PlayForward();
    Seconds(1.f);
    EXPECT_EQ(gate->transform().localPosition(), Vector3(0, 5, 0));
    EXPECT_FALSE(tw->enabled());
    tw->PlayReverse();
    EXPECT_TRUE(tw->enabled());
    // A quarter of the way back from 5: 5 * 0.75 = 3.75.
    Seconds(0.25f);
    EXPECT_NEAR(gate->transform().localPosition().y, 3.75f, 0.02f);
    // Turned round half-way: it goes back up from where it stands.
    tw->PlayForward();
    // Just the quarter already undone has to be played again, so 0.25 s is enough to reach the
    // top; a restart from the bottom would be at 1.25.
    Seconds(0.25f);
    EXPECT_EQ(gate->transform().localPosition(), Vector3(0, 5, 0));
    tw->PlayReverse();
    Seconds(1.f);
    EXPECT_EQ(gate->transform().localPosition(), Vector3(0, 0, 0));
    // Three arrivals: up, up again after the turn, and down. The reverse run that was broken off
    // does not count.
    EXPECT_EQ(finished, 3);
    // Playing towards the end it already sits at changes nothing and finishes at once.
    tw->PlayReverse();
    Frames(1);
    EXPECT_EQ(gate->transform().localPosition(), Vector3(0, 0, 0));
    EXPECT_FALSE(tw->enabled());
}

TEST_F(TweenComponentTest, ResetToBeginningJumpsBackAndWaitsTheDelayAgain) {
    GameObject* panel = Make("store");
    auto* tw = AddDisabled<PositionTween>(panel, 0.5f);
    tw->from = {-400, 0, 0};
    tw->to = {0, 0, 0};
    tw->delay = 0.25f;
    tw->PlayForward();
    Seconds(0.25f);
    // The panel is still where it was made, not at -400: the delay passes without `from` being
    // applied.
    EXPECT_EQ(panel->transform().localPosition(), Vector3(0, 0, 0));  // still in its delay
    Seconds(0.5f);
    EXPECT_EQ(panel->transform().localPosition(), Vector3(0, 0, 0));
    tw->ResetToBeginning();
    // Takes effect at once, with no frame run in between, though the finished tween had come to
    // rest at its end.
    EXPECT_EQ(panel->transform().localPosition(), Vector3(-400, 0, 0));
    tw->PlayForward();
    Seconds(0.25f);
    EXPECT_EQ(panel->transform().localPosition(), Vector3(-400, 0, 0));
    Seconds(0.25f);
    // 0.25 s after the delay is half of the 0.5 s duration, so half of the 400 units are left.
    EXPECT_NEAR(panel->transform().localPosition().x, -200.f, 2.f);
    Seconds(0.25f);
    EXPECT_EQ(panel->transform().localPosition(), Vector3(0, 0, 0));
}

TEST_F(TweenComponentTest, ALoopingSpinPausesWhenDisabled) {
    GameObject* wheel = Make("wheel");
    auto* tw = AddDisabled<RotationTween>(wheel, 1.f);
    tw->to = {360, 0, 0};
    tw->style = LoopType::Loop;
    tw->SetEnabled(true);
    // Two whole turns and a quarter, which leaves the wheel at 90 degrees.
    Seconds(2.25f);
    // Measures the angle between orientations, so it does not matter how many whole turns came
    // before.
    EXPECT_NEAR(Angle(wheel->transform().localRotation(), AngleAxis(90, vec3::right)), 0.f, 0.5f);
    EXPECT_TRUE(tw->enabled());
    tw->SetEnabled(false);
    const Quaternion held = wheel->transform().localRotation();
    Seconds(0.5f);
    EXPECT_EQ(wheel->transform().localRotation(), held);
}

TEST_F(TweenComponentTest, PingPongAndShortArcRotation) {
    GameObject* arm = Make("barrier");
    auto* tw = AddDisabled<RotationTween>(arm, 1.f);
    tw->from = {0, 0, 0};
    tw->to = {0, 0, 90};
    tw->quaternionLerp = true;
    tw->style = LoopType::PingPong;
    tw->SetEnabled(true);
    // Up to 90 degrees in the first second, then half of the way back: 45. After 2 s the arm is at
    // its start again.
    Seconds(1.5f);
    EXPECT_NEAR(Angle(arm->transform().localRotation(), Euler(0, 0, 45)), 0.f, 0.5f);
    Seconds(0.5f);
    EXPECT_LT(Angle(arm->transform().localRotation(), kIdentity), 0.5f);
}

TEST_F(TweenComponentTest, WithoutPlayOnEnableItWaitsForAPlayCall) {
    GameObject* go = Make();
    ScaleTween* tw;
    {
        Engine::BuildScope build;
        tw = go->AddComponent<ScaleTween>();
        // The component stays enabled here, so this flag is all that keeps it from starting.
        tw->playOnEnable = false;
        tw->to = {3, 3, 3};
    }
    Seconds(1.f);
    EXPECT_EQ(go->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(tw->isPlaying());
    tw->PlayForward();
    Seconds(1.f);
    EXPECT_EQ(go->transform().localScale(), Vector3(3, 3, 3));
}

TEST_F(TweenComponentTest, TimeScaleZeroHoldsItUnlessItIgnoresTheTimeScale) {
    GameObject* a = Make("a");
    GameObject* b = Make("b");
    auto* ta = AddDisabled<ScaleTween>(a, 1.f);
    auto* tb = AddDisabled<ScaleTween>(b, 1.f);
    ta->to = tb->to = {2, 2, 2};
    tb->ignoreTimeScale = true;
    Time::SetTimeScale(0);
    ta->SetEnabled(true);
    tb->SetEnabled(true);
    // Seconds steps unscaled time, so frames go on at time scale 0 and the tween that ignores the
    // scale plays to its end.
    Seconds(1.f);
    EXPECT_EQ(a->transform().localScale(), Vector3(1, 1, 1));
    EXPECT_EQ(b->transform().localScale(), Vector3(2, 2, 2));
}

TEST_F(TweenComponentTest, SampleAppliesTheEasedValueNow) {
    GameObject* go = Make();
    auto* tw = AddDisabled<PositionTween>(go, 1.f);
    tw->to = {10, 0, 0};
    tw->ease = Ease::InQuad;
    // Works on a disabled component without a frame: InQuad turns 0.5 into 0.25, and 0.25 * 10 =
    // 2.5.
    tw->Sample(0.5f);
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, 2.5f);
    GameObject* parent = Make("parent");
    parent->transform().SetLocalPosition({100, 0, 0});
    // With false the child keeps its local numbers instead of its place in the world, so local 10
    // under a parent at 100 gives 110.
    go->transform().SetParent(&parent->transform(), false);
    tw->Sample(1.f);
    EXPECT_EQ(go->transform().position(), Vector3(110, 0, 0));
    // Now `to` is a place in the world, and the parent's 100 no longer adds to it.
    tw->worldSpace = true;
    tw->Sample(1.f);
    EXPECT_EQ(go->transform().position(), Vector3(10, 0, 0));
}

}  // namespace
