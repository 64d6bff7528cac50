// The control-scheme chooser and the rickshaw's front wheel.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/store/prefs.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/vehicles/control_buttons_layout.h"
#include "game/vehicles/rikshaw_front_wheel.h"
#include "game/vehicles/vehicle_settings.h"
#include "support/engine_fixture.h"

using namespace sky;
using sky::test::EngineFixture;

namespace {

// Stands in for the follow camera: counts the layouts it was asked for and sees the stored scheme.
struct LayoutProbe : Behaviour, ControlButtonsLayout {
    int calls = 0;
    // Copied during the call, not afterwards, so it shows what was stored at the moment the layout
    // was requested.
    std::string schemeSeen;
    void SetButtonsPosition() override {
        ++calls;
        schemeSeen = Constant::GetVehicleControl();
    }
};

// The settings component sits on the pop-up and the chooser is its child, inactive at first.
// Opening the chooser and closing the pop-up can therefore be checked separately.
class VehicleSettingsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        popup = Make("ControlSettings");
        chooser = Make("Chooser", &popup->transform());
        chooser->SetActive(false);
        settings = popup->AddComponent<VehicleSettings>();
        settings->Switchcontrol = chooser;
    }
    GameObject* popup = nullptr;
    GameObject* chooser = nullptr;
    VehicleSettings* settings = nullptr;
};

// The match is exact. A capital letter, a trailing space, an empty string or an unknown word all
// fall back to joystick, and none of them is stored as given.
TEST_F(VehicleSettingsTest, OnlyTiltAndButtonsAreKeptAnythingElseIsJoystick) {
    struct Case {
        const char* val;
        const char* stored;
    };
    const Case cases[] = {
        {"tilt", "tilt"},         {"buttons", "buttons"}, {"joystick", "joystick"}, {"Tilt", "joystick"},
        {"buttons ", "joystick"}, {"", "joystick"},       {"wheel", "joystick"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.val);
        // A value that no case expects, so a choice that stored nothing would be noticed instead
        // of passing on the result of the round before.
        Prefs::SetString(prefs_keys::VehicleControl, "previous");
        // Each selection closes the pop-up, so it has to be opened again for the next round.
        popup->SetActive(true);
        settings->ControlSelection(c.val);
        EXPECT_EQ(Prefs::GetString(prefs_keys::VehicleControl), c.stored);
    }
}

// The two calls belong together: Switch_Control stops game time and ControlSelection sets it back
// to 1. A path that closed the pop-up without the second step would leave the game frozen.
TEST_F(VehicleSettingsTest, ChoosingPausesThenResumesAndClosesThePopUp) {
    settings->Switch_Control();
    EXPECT_TRUE(chooser->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.f);
    settings->ControlSelection("buttons");
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(VehicleSettingsTest, FollowCameraLaysOutTheButtonsForTheNewScheme) {
    // The probe is never handed to the settings, which must find it in the scene by themselves.
    auto* camera = Make("FollowCamera")->AddComponent<LayoutProbe>();
    settings->ControlSelection("tilt");
    EXPECT_EQ(camera->calls, 1);
    EXPECT_EQ(camera->schemeSeen, "tilt");  // the scheme is stored before the layout is asked for
}

// With no layout object in the scene the selection must still run to its end, both storing the
// scheme and closing the pop-up.
TEST_F(VehicleSettingsTest, WithoutAFollowCameraTheChoiceIsStillStored) {
    settings->ControlSelection("tilt");
    EXPECT_EQ(Constant::GetVehicleControl(), "tilt");
    EXPECT_FALSE(popup->activeSelf());
}

class RikshawFrontWheelTest : public EngineFixture {};

TEST_F(RikshawFrontWheelTest, VisibleWheelCopiesTheColliderOnPhysicsSteps) {
    GameObject* rikshaw = Make("Rikshaw");
    GameObject* collider = Make("WheelCollider", &rikshaw->transform());
    GameObject* visible = Make("FrontWheel", &rikshaw->transform());
    // An offset the collider does not have, so copying the position along with the turn would be
    // caught.
    visible->transform().SetLocalPosition({0, 0.3f, 1.2f});
    auto* wheel = visible->AddComponent<RikshawFrontWheel>();
    wheel->wheelCollider = collider;
    collider->transform().SetLocalEulerAngles({0, 25, 0});
    frameTime = 0.02f;  // one physics step per frame
    Frames(1);
    // Kept by value, because the collider is turned again below and the frozen wheel is then
    // compared with this older rotation.
    const Quaternion want = collider->transform().localRotation();
    const Quaternion got = visible->transform().localRotation();
    // The dot product of two equal unit quaternions is 1. A wheel left unturned would give
    // cos(12.5°), about 0.976, for the 25 degree turn, far outside the tolerance.
    EXPECT_NEAR(glm::dot(want, got), 1.f, 1e-6f);
    EXPECT_EQ(visible->transform().localPosition(), Vector3(0, 0.3f, 1.2f));  // only the turn is copied

    // Game time stopped: no physics steps, so the wheel stays where it was.
    collider->transform().SetLocalEulerAngles({0, -30, 0});
    Time::SetTimeScale(0);
    Frames(3);
    EXPECT_NEAR(glm::dot(want, visible->transform().localRotation()), 1.f, 1e-6f);
    Time::SetTimeScale(1);
    // With time running again, one frame holds one physics step, and that is enough for the wheel
    // to catch up with the turn to -30.
    Frames(1);
    EXPECT_NEAR(glm::dot(collider->transform().localRotation(), visible->transform().localRotation()), 1.f,
                1e-6f);
}

}  // namespace
