// The helicopter's follow rig: the flight controls laid out by the stored scheme, the mode it gives the
// helicopter, its pointer handlers and the smoothed follow.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/store/prefs.h"
#include "game/cameras/follow_target_camera.h"
#include "game/core/prefs_keys.h"
#include "game/vehicles/helicopter_controller.h"
#include "support/engine_fixture.h"

using namespace sky;

namespace {

class FollowTargetCameraTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        frameTime = 0.02f;  // a physics step a frame
        heli = Make("Helicopter")->AddComponent<HelicopterController>();
        // Zero matches none of the modes 1, 2 and 3 that the schemes give, so a test can tell an
        // untouched helicopter from one that was set.
        heli->controlMode = 0;
        for (GameObject** b : {&fwd, &back, &left, &right, &stick}) *b = Make("Control");
    }
    // A rig over the controls, built the way a scene builds it (Start runs on the next frame).
    FollowTargetCamera* MakeRig() {
        Engine::BuildScope build;  // it wakes with its fields in place
        auto* rig = Make("Rig")->AddComponent<FollowTargetCamera>();
        rig->forward = fwd;
        rig->backward = back;
        rig->leftBtn = left;
        rig->rightBtn = right;
        rig->joystick = stick;
        return rig;
    }
    bool ButtonsShown() const {
        return fwd->activeSelf() && back->activeSelf() && left->activeSelf() && right->activeSelf();
    }
    // Not the plain opposite of ButtonsShown: with some buttons on and some off both return false,
    // so a half-applied layout fails either check.
    bool ButtonsHidden() const {
        return !fwd->activeSelf() && !back->activeSelf() && !left->activeSelf() && !right->activeSelf();
    }

    HelicopterController* heli = nullptr;
    GameObject *fwd = nullptr, *back = nullptr, *left = nullptr, *right = nullptr, *stick = nullptr;
};

// A missing key behaves like "joystick", giving mode 2. Matching is case-sensitive: "tilt" gives
// mode 3 with every control hidden, while "Tilt" is not recognised and falls to the buttons and
// mode 1.
TEST_F(FollowTargetCameraTest, TheStoredSchemeLaysTheControlsOutAndPicksTheMode) {
    struct Case {
        const char* stored;  // nullptr: no key at all
        int mode;
        bool buttons, joystick;
    };
    const Case cases[] = {{nullptr, 2, false, true}, {"joystick", 2, false, true},
                          {"tilt", 3, false, false}, {"buttons", 1, true, false},
                          {"Tilt", 1, true, false},  {"", 1, true, false}};
    // One rig serves all the cases. It needs its frame first, because Start is what finds the
    // helicopter that SetButtonsPosition gives the mode to.
    FollowTargetCamera* rig = MakeRig();
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(none)");
        // Each case writes or deletes the key, since the value left by the previous case would
        // otherwise still be read.
        if (c.stored)
            Prefs::SetString(prefs_keys::VehicleControl, c.stored);
        else
            Prefs::DeleteKey(prefs_keys::VehicleControl);
        rig->SetButtonsPosition();
        EXPECT_EQ(heli->controlMode, c.mode);
        EXPECT_TRUE(c.buttons ? ButtonsShown() : ButtonsHidden());
        EXPECT_EQ(stick->activeSelf(), c.joystick);
    }
}

TEST_F(FollowTargetCameraTest, TheFirstEnableLaysOutTheButtonsAndStartGivesTheHelicopterItsMode) {
    Prefs::SetString(prefs_keys::VehicleControl, "buttons");
    FollowTargetCamera* rig = MakeRig();
    // Enabling happens as MakeRig's build scope closes, before any frame. The layout depends on
    // the stored key alone, whereas the mode has to wait for Start to find the helicopter.
    EXPECT_TRUE(ButtonsShown()) << "laid out on enable";
    EXPECT_FALSE(stick->activeSelf());
    EXPECT_EQ(heli->controlMode, 0) << "no helicopter known before start";
    Frames(1);
    EXPECT_EQ(rig->helicontrol.Get(), heli);
    EXPECT_EQ(heli->controlMode, 1);
    EXPECT_EQ(FollowTargetCamera::instance.Get(), rig);
    FollowTargetCamera* second = MakeRig();
    Frames(1);
    EXPECT_EQ(FollowTargetCamera::instance.Get(), rig) << "a later rig leaves the instance";
    EXPECT_EQ(second->helicontrol.Get(), heli);
}

TEST_F(FollowTargetCameraTest, EachPointerHandlerPressesAndReleasesItsFlag) {
    FollowTargetCamera* rig = MakeRig();
    Frames(1);
    using F = FollowTargetCamera;
    using H = HelicopterController;
    // Each row pairs a press and a release handler with the helicopter flag they drive, as member
    // pointers, so one loop covers the six pairs.
    struct Case {
        void (F::*down)();
        void (F::*up)();
        bool H::*flag;
    };
    const Case cases[] = {{&F::speedup_pointerdown, &F::speedup_pointerup, &H::Move_up},
                          {&F::speeddown_pointerdown, &F::speeddown_pointerup, &H::Move_Down},
                          {&F::Forward_move_pointerdown, &F::Forward_move_pointerdoUp, &H::Forward_move},
                          {&F::Backward_move_pointerdown, &F::Backward_move_pointerdoUp, &H::Backward_move},
                          {&F::Right_move_pointerdown, &F::Right_move_pointerdoUp, &H::Right_move},
                          {&F::Left_move_pointerdown, &F::Left_move_pointerdoUp, &H::Left_move}};
    for (const Case& c : cases) {
        (rig->*c.down)();
        // Counting over the whole table catches a handler that also sets a neighbour's flag. The
        // count can be 1 in each pass because the handler's partner releases the flag before the
        // next row.
        int pressed = 0;
        for (const Case& o : cases) pressed += heli->*o.flag ? 1 : 0;
        EXPECT_TRUE(heli->*c.flag);
        EXPECT_EQ(pressed, 1) << "one flag each";
        (rig->*c.up)();
        EXPECT_FALSE(heli->*c.flag);
    }
    rig->helicontrol = nullptr;
    rig->speedup_pointerdown();  // no helicopter: nothing to press, and no crash
}

TEST_F(FollowTargetCameraTest, TheRigClosesATenthOfTheGapAStepAndOnlyTurnsAboutTheVertical) {
    GameObject* target = Make("Target");
    // The pitch of -30 and roll of 15 are there to be ignored; the yaw of 90 is the part the rig
    // should follow.
    target->transform().SetPositionAndRotation({10, 4, 0}, Euler(-30, 90, 15));
    FollowTargetCamera* rig = MakeRig();
    rig->Target = target;
    Frames(1);
    // One step covers a tenth of what remains: from the origin towards (10, 4, 0) that is 1 and
    // 0.4, and a tenth of the 90 degree turn is 9.
    EXPECT_NEAR(rig->transform().position().x, 1.f, 1e-3f);
    EXPECT_NEAR(rig->transform().position().y, 0.4f, 1e-3f);
    EXPECT_NEAR(Angle(rig->transform().rotation(), kIdentity), 9.f, 0.05f);
    // The gap shrinks by a factor of 0.9 a step, so after some 200 steps less than a millionth of
    // it is left, well inside the tolerance.
    Frames(200);
    EXPECT_LT(Distance(rig->transform().position(), {10, 4, 0}), 1e-3f);
    const Vector3 angles = EulerAngles(rig->transform().rotation());
    // DeltaAngle compares round the circle, so an angle read back as 359.99 still counts as close
    // to 0.
    EXPECT_NEAR(DeltaAngle(angles.y, 90.f), 0.f, 0.01f);
    EXPECT_NEAR(DeltaAngle(angles.x, 0.f), 0.f, 0.01f) << "never pitches";
    EXPECT_NEAR(DeltaAngle(angles.z, 0.f), 0.f, 0.01f) << "never rolls";
}

TEST_F(FollowTargetCameraTest, ATargetPointingStraightUpOrDownHeadsWorldForward) {
    // At a pitch of 90 or -90 the forward vector has no horizontal part to normalise, so the
    // heading falls back to world forward, whatever yaw or roll came with it.
    for (const Quaternion& q : {Euler(90, 0, 0), Euler(-90, 0, 0), Euler(90, 135, 0), Euler(-90, -60, 20)}) {
        const Vector3 h = FollowTargetCamera::HeadingOf(q);
        EXPECT_FALSE(std::isnan(h.x) || std::isnan(h.z));
        EXPECT_LT(Distance(h, vec3::forward), 1e-4f);
    }
    // An ordinary pitch is flattened away and the result brought back to unit length: without
    // that, the horizontal part would be cos 20, about 0.94, and miss the tolerance.
    EXPECT_LT(Distance(FollowTargetCamera::HeadingOf(Euler(20, 90, 0)), vec3::right), 1e-4f);
}

}  // namespace
