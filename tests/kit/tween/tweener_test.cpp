/*
 * Tests the tween engine itself: Tween factory calls create a record in Tweener and return a
 * handle, and the frame loop then advances the record, writes the target and runs callbacks. Most
 * tests move one object along x and compare X() with the value due after a number of frames. They
 * cover timing, delays, direction, loops, time scale, and what becomes of a tween when its target
 * dies or a callback changes the set of tweens. A handle may outlive its record: IsActive then
 * turns false and calls on it do nothing.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "kit/tween/tween.h"
#include "support/engine_fixture.h"

using namespace sky;
using namespace sky::kit;
using sky::test::EngineFixture;

namespace {

class TweenerTest : public EngineFixture {
protected:
    GameObject* go = nullptr;
    Transform* t = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        go = Make("target");
        t = &go->transform();
    }
    // Most tests run from 0 to 10, so a tenth of this is the eased progress.
    float X() const { return t->localPosition().x; }
};

TEST_F(TweenerTest, ReachesItsTargetExactlyAtItsDurationAndEnds) {
    int completed = 0;
    Tween tw = Tween::LocalPosition(*t, {10, 4, -2}, 1.f).OnComplete([&] { ++completed; });
    Frames(30);
    EXPECT_NEAR(X(), 5.f, 0.01f);
    // One frame short of the end: 59 / 60 of the way is about 9.83, and the callback must not have
    // run.
    Frames(29);
    EXPECT_LT(X(), 10.f);
    EXPECT_EQ(completed, 0);
    Frames(1);  // 60 frames of 1/60 s
    EXPECT_EQ(t->localPosition(), Vector3(10, 4, -2));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(tw.IsActive());
    // The record is released on arrival, not just stopped.
    EXPECT_EQ(Tweener::Get().ActiveCount(), 0u);
    Frames(10);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenerTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
    Tween::LocalPosition(*t, {10, 0, 0}, 1.f).SetDelay(0.5f);
    Frames(15);
    EXPECT_EQ(X(), 0.f);
    t->SetLocalPosition({2, 0, 0});  // moved during the delay: the tween starts from here
    Frames(15);
    EXPECT_NEAR(X(), 2.f, 1e-4f);
    // Half-way from the new start: 2 + (10 - 2) / 2 = 6. A start value read when the tween was
    // created would give 5.
    Seconds(0.5f);
    EXPECT_NEAR(X(), 6.f, 0.01f);
    Seconds(0.5f);
    EXPECT_EQ(X(), 10.f);
}

TEST_F(TweenerTest, FixedStartValueWins) {
    t->SetLocalPosition({7, 0, 0});
    Tween::LocalPosition(*t, {10, 0, 0}, 1.f).SetFrom(Vector3(0, 0, 0));
    Frames(1);
    // One step from 0 is about 0.17; starting at the object's own 7 would give 7.05.
    EXPECT_NEAR(X(), 10.f / 60.f, 1e-4f);
}

TEST_F(TweenerTest, PlaysBackwardToItsStartWhenKept) {
    int completed = 0;
    // Without auto-kill the record outlives its arrival, which is what lets it be played backward
    // afterwards.
    Tween tw = Tween::LocalPosition(*t, {10, 0, 0}, 1.f).SetAutoKill(false).OnComplete([&] { ++completed; });
    Seconds(1.f);
    ASSERT_EQ(X(), 10.f);
    EXPECT_TRUE(tw.IsActive());
    EXPECT_FALSE(tw.IsPlaying());
    tw.PlayBackward();
    EXPECT_TRUE(tw.IsBackward());
    Seconds(0.25f);
    EXPECT_NEAR(X(), 7.5f, 0.01f);
    Seconds(0.75f);
    EXPECT_EQ(X(), 0.f);
    // OnComplete runs on arrival at either end: once at 10 and once back at 0.
    EXPECT_EQ(completed, 2);
    // Backward from half-way forward turns round where it stands.
    tw.PlayForward();
    Seconds(0.5f);
    tw.PlayBackward();
    Frames(1);
    // One frame back from 5 is about 4.83. Had it started from the far end, it would be near 9.83.
    EXPECT_LT(X(), 5.f);
    EXPECT_GT(X(), 4.5f);
    tw.Kill();
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenerTest, RestartJumpsBackAndWaitsTheDelayAgain) {
    Tween tw = Tween::LocalPosition(*t, {10, 0, 0}, 1.f).SetDelay(0.25f);
    // 0.25 s of delay and half of the duration.
    Seconds(0.75f);
    EXPECT_NEAR(X(), 5.f, 0.01f);
    tw.Restart();
    // Written by the call itself, before another frame is run.
    EXPECT_EQ(X(), 0.f);
    Seconds(0.25f);
    EXPECT_EQ(X(), 0.f);
    Seconds(1.f);
    EXPECT_EQ(X(), 10.f);
    EXPECT_FALSE(tw.IsActive());
}

TEST_F(TweenerTest, RewindParksAtTheStart) {
    Tween tw = Tween::LocalPosition(*t, {10, 0, 0}, 1.f);
    Seconds(0.5f);
    tw.Rewind();
    EXPECT_EQ(X(), 0.f);
    // Twice the duration passes without movement: Rewind also pauses, and the tween stays alive
    // until Play is called.
    Seconds(2.f);
    EXPECT_EQ(X(), 0.f);
    EXPECT_TRUE(tw.IsActive());
    tw.Play();
    Seconds(1.f);
    EXPECT_EQ(X(), 10.f);
}

TEST_F(TweenerTest, CompleteJumpsToTheEndAndKillLeavesTheValue) {
    int completed = 0;
    Tween a = Tween::LocalPosition(*t, {10, 0, 0}, 1.f).OnComplete([&] { ++completed; });
    // Writes the end value, runs the callback and releases the record, all without a frame.
    a.Complete();
    EXPECT_EQ(X(), 10.f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(a.IsActive());

    Tween b = Tween::LocalPosition(*t, {0, 0, 0}, 1.f).OnComplete([&] { ++completed; });
    Seconds(0.5f);
    b.Kill();
    Seconds(1.f);
    // Stopped half-way from 10 to 0. Unlike Complete, Kill neither moves the target nor runs the
    // callback, so the count stays at 1.
    EXPECT_NEAR(X(), 5.f, 0.01f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenerTest, TargetDestroyedMidTweenDropsItQuietly) {
    int completed = 0, values = 0;
    Tween pos = Tween::LocalPosition(*t, {10, 0, 0}, 1.f).OnComplete([&] { ++completed; });
    Tween::Scale(*t, {2, 2, 2}, 1.f).SetLoops(LoopType::PingPong);
    auto* owner = Make("owner")->AddComponent<Behaviour>();
    // A float tween has no target to write to, so the owner decides how long it lives.
    Tween f = Tween::Float(owner, 0, 1, 1.f, [&](float) { ++values; });
    Seconds(0.5f);
    const int seen = values;
    Destroy(go);
    Destroy(owner);
    Frames(1);  // destruction happens at the end of this frame
    EXPECT_FALSE(pos.IsActive());
    EXPECT_FALSE(f.IsActive());
    Seconds(1.f);
    EXPECT_EQ(completed, 0);
    // The owner still exists during the frame in which it is marked, so one more value may be
    // delivered.
    EXPECT_LE(values, seen + 1);
    // Includes the looping scale tween, for which no handle was kept.
    EXPECT_EQ(Tweener::Get().ActiveCount(), 0u);
    // Calls on the dead handles are harmless.
    pos.PlayBackward().Restart().SetDelay(1);
    pos.Complete();
    EXPECT_EQ(completed, 0);
}

TEST_F(TweenerTest, TimeScaleZeroFreezesGameTimeButNotRealTime) {
    GameObject* other = Make("other");
    Tween game = Tween::LocalPosition(*t, {10, 0, 0}, 1.f);
    Tween real = Tween::LocalPosition(other->transform(), {10, 0, 0}, 1.f).SetIgnoreTimeScale();
    Seconds(0.5f);
    Time::SetTimeScale(0);
    // Frames go on while game time stands still: the real-time tween covers its second half, the
    // other waits at 5.
    Seconds(0.5f);
    EXPECT_NEAR(X(), 5.f, 0.01f);
    EXPECT_EQ(other->transform().localPosition().x, 10.f);
    EXPECT_FALSE(real.IsActive());
    EXPECT_TRUE(game.IsActive());
    Time::SetTimeScale(1);
    Seconds(0.5f);
    EXPECT_EQ(X(), 10.f);
}

TEST_F(TweenerTest, GameTimeFollowsTheTimeScale) {
    Tween::LocalPosition(*t, {10, 0, 0}, 1.f);
    // One second of frames at half speed is 0.5 s of game time, half of the tween.
    Time::SetTimeScale(0.5f);
    Seconds(1.f);
    EXPECT_NEAR(X(), 5.f, 0.01f);
}

TEST_F(TweenerTest, LoopsAndPingPongCountCycles) {
    struct Case {
        LoopType loop;
        int cycles;
        float at, expected;
        bool active;
    };
    // Whole cycles are taken off first. PingPong at 5.25 s has done five, so the sixth runs
    // backward and is a quarter through: 7.5. Loop at 3.25 s is a quarter into its fourth: 2.5. A
    // count of -1 has no end, a finished Loop rests at 10, a PingPong of two at 0, and Once
    // ignores its count of 5.
    const Case cases[] = {
        {LoopType::Loop, 2, 1.5f, 5.f, true},        {LoopType::Loop, 2, 2.f, 10.f, false},
        {LoopType::PingPong, 2, 1.25f, 7.5f, true},  {LoopType::PingPong, 2, 2.f, 0.f, false},
        {LoopType::PingPong, -1, 5.25f, 7.5f, true}, {LoopType::Loop, -1, 3.25f, 2.5f, true},
        {LoopType::Once, 5, 2.f, 10.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.loop) << " x" << c.cycles << " at " << c.at);
        // The tween reads its start from the object, so the end position of the case before must
        // be cleared.
        t->SetLocalPosition({0, 0, 0});
        Tween tw = Tween::LocalPosition(*t, {10, 0, 0}, 1.f).SetLoops(c.loop, c.cycles);
        Seconds(c.at);
        EXPECT_NEAR(X(), c.expected, 0.01f);
        EXPECT_EQ(tw.IsActive(), c.active);
        // The endless cases would otherwise go on writing the same object during the next case.
        tw.Kill();
    }
}

// Starts a tween from inside Update on its first frame.
struct Starter : Behaviour {
    Tween tween;
    void Update() override {
        // The id stays set after the tween has finished, so it is started just once.
        if (!tween.id()) tween = Tween::LocalPosition(transform(), {10, 0, 0}, 1.f);
    }
};

TEST_F(TweenerTest, ATweenStartedDuringAFrameTakesItsFirstStepNextFrame) {
    auto* s = go->AddComponent<Starter>();
    Frames(1);  // created here
    EXPECT_EQ(X(), 0.f);
    // Sixty frames have run by now but only 59 steps, as the frame that created the tween did not
    // advance it.
    Frames(59);
    EXPECT_LT(X(), 10.f);
    Frames(1);
    EXPECT_EQ(X(), 10.f);
    EXPECT_FALSE(s->tween.IsActive());
}

TEST_F(TweenerTest, RotationsTakeTheShortArcOrSpinByEulerAngles) {
    const Quaternion target = AngleAxis(90, vec3::up);
    Tween::LocalRotation(*t, target, 1.f);
    Seconds(0.5f);
    EXPECT_NEAR(Angle(t->localRotation(), AngleAxis(45, vec3::up)), 0.f, 0.5f);
    Seconds(0.5f);
    EXPECT_LT(Angle(t->localRotation(), target), 1e-3f);

    GameObject* wheel = Make("wheel");
    // Interpolates the angles as numbers, so half-way is 180 degrees. As orientations 0 and 360
    // are the same, and the short arc between them would not move at all.
    Tween::LocalEulerAngles(wheel->transform(), {0, 360, 0}, 1.f);
    Seconds(0.5f);
    EXPECT_NEAR(Angle(wheel->transform().localRotation(), AngleAxis(180, vec3::up)), 0.f, 0.5f);

    // The parent is already turned by 90 degrees, so the child's local rotation has to end up
    // cancelling that to reach a world rotation of none.
    GameObject* world = Make("world", t);  // child of the turned object
    Tween::Rotation(world->transform(), kIdentity, 0.5f);
    Seconds(0.5f);
    EXPECT_NEAR(Angle(world->transform().rotation(), kIdentity), 0.f, 0.05f);
}

TEST_F(TweenerTest, WorldPositionAndScale) {
    t->SetLocalPosition({100, 0, 0});
    GameObject* child = Make("child", t);
    // Scaled after the child was made. The child ends at local -50, because 100 + 2 * -50 = 0.
    t->SetLocalScale({2, 2, 2});
    GameObject* other = Make("other");
    Tween::Position(child->transform(), {0, 0, 0}, 1.f);
    Tween::Scale(other->transform(), {3, 3, 3}, 1.f).SetEase(Ease::InQuad);
    Seconds(0.5f);
    EXPECT_NEAR(child->transform().position().x, 50.f, 0.1f);
    // InQuad gives 0.25 at half time: 1 + 0.25 * 2 = 1.5.
    EXPECT_NEAR(other->transform().localScale().x, 1.5f, 0.01f);
    Seconds(0.5f);
    EXPECT_EQ(child->transform().position(), Vector3(0, 0, 0));
    EXPECT_EQ(child->transform().localPosition(), Vector3(-50, 0, 0));
    EXPECT_EQ(other->transform().localScale(), Vector3(3, 3, 3));
}

TEST_F(TweenerTest, OutBackPassesTheTargetAndSettlesOnIt) {
    Tween::LocalPosition(*t, {10, 0, 0}, 1.f).SetEase(Ease::OutBack);
    float peak = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        peak = std::max(peak, X());
    }
    // The curve peaks near 1.1, so about 11; the lower bound allows for frames on either side of
    // the peak.
    EXPECT_GT(peak, 10.5f);
    EXPECT_EQ(X(), 10.f);
}

TEST_F(TweenerTest, CallbacksMayChainKillAndCreateTweens) {
    int done = 0;
    Tween::LocalPosition(*t, {10, 0, 0}, 0.5f).OnComplete([&] {
        ++done;
        // Chain the next leg; many new tweens grow the record table inside the callback.
        Tween::LocalPosition(*t, {0, 0, 0}, 0.5f).OnComplete([&] { ++done; });
        // Tweener is still in the middle of finishing the first leg here, so it must not hold on
        // to a reference into a table that may move as it grows.
        for (int i = 0; i < 100; ++i) Tween::Scale(Make("x")->transform(), {2, 2, 2}, 0.1f);
    });
    // Declared before it is assigned, since the callback captures it by reference and uses it in
    // later frames.
    Tween self;
    self = Tween::Float(nullptr, 0, 1, 1.f, [&](float v) {
        if (v > 0.5f) self.Kill();  // kills itself from its own callback
    });
    Seconds(0.5f);
    EXPECT_EQ(X(), 10.f);
    EXPECT_EQ(done, 1);
    // Time for the second leg, which was created in the frame that ended the first and takes its
    // first step in the one after.
    Seconds(0.5f);
    EXPECT_EQ(X(), 0.f);
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(Tweener::Get().ActiveCount(), 0u);
}

TEST_F(TweenerTest, AValueCallbackThatReplacesItsTweenOnTheLastStepLeavesTheNewOneAlone) {
    int completed = 0;
    Tween first, second;
    first = Tween::Float(nullptr, 0, 1, 0.5f, [&](float v) {
                // Earlier steps do nothing; the swap happens on the step that delivers 1, just
                // before the tween would be completed.
                if (v < 1.f) return;
                first.Kill();  // frees the slot, which the next tween takes
                second = Tween::LocalPosition(*t, {10, 0, 0}, 0.5f);
            }).OnComplete([&] { ++completed; });
    Seconds(0.5f);
    EXPECT_FALSE(first.IsActive());
    // The index is reused, yet the old handle reads as inactive, so a handle must be matched by
    // more than its index.
    EXPECT_EQ(second.id().index, first.id().index);
    EXPECT_TRUE(second.IsPlaying());
    // After the value callback returns, the slot belongs to another tween. Finishing it regardless
    // would run a completion for the killed tween or end the new one before it has moved.
    EXPECT_EQ(completed, 0);
    Seconds(0.5f);
    EXPECT_EQ(X(), 10.f);
}

TEST_F(TweenerTest, FloatTweenDeliversValuesAndKillTweensOfStopsOnlyThatOwner) {
    float a = -1, b = -1;
    auto* ownerA = Make("a")->AddComponent<Behaviour>();
    auto* ownerB = Make("b")->AddComponent<Behaviour>();
    Tween::Float(ownerA, 2, 4, 1.f, [&](float v) { a = v; });
    Tween::Float(ownerB, 2, 4, 1.f, [&](float v) { b = v; });
    Seconds(0.5f);
    EXPECT_NEAR(a, 3.f, 0.01f);
    // Returns how many tweens were stopped. The value of the first owner then stays at 3, half-way
    // from 2 to 4, while the second runs on to 4.
    EXPECT_EQ(Tweener::Get().KillTweensOf(ownerA), 1);
    Seconds(0.5f);
    EXPECT_NEAR(a, 3.f, 0.01f);
    EXPECT_EQ(b, 4.f);
}

TEST_F(TweenerTest, ZeroDurationLandsOnTheFirstStep) {
    // With no duration there is no cycle to repeat, so even a looping tween writes its target once
    // and ends.
    Tween::LocalPosition(*t, {3, 0, 0}, 0.f).SetLoops(LoopType::Loop);
    Frames(1);
    EXPECT_EQ(X(), 3.f);
    EXPECT_EQ(Tweener::Get().ActiveCount(), 0u);
}

}  // namespace
