// The helicopter in the real city, flown through the player's own input: walk to it on the helipad,
// board, climb, fly some 300 m over the blocks, land on a junction and get out; with the desktop keys
// and with the on-screen buttons. And the control scheme chosen in the game's own pop-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "city_fixture.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"
#include "engine/ui/selectable.h"
#include "game/cameras/follow_target_camera.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/level/level_manager.h"
#include "game/vehicles/helicopter_controller.h"
#include "game/vehicles/vehicle_settings.h"
#include "kit/cameras/free_look_cam.h"
#include "kit/cameras/vehicle_camera.h"
#include "kit/character/joystick.h"
#include "kit/hud/in_game_ui.h"
#include "scenes/city/level_setup.h"
#include "support/case_name.h"
#include "support/pilots.h"
#include "support/ui_clicks.h"

namespace sky {
namespace {

class HeliE2ETest : public test::CityFixture {
protected:
    // The game's city with its level, quiet streets; `scheme` stored first unless empty.
    void LoadLevel(const char* scheme) {
        if (scheme) Prefs::SetString(prefs_keys::VehicleControl, scheme);
        city::CityOptions o = city::GameplayCityOptions();
        o.trafficCars = 0;
        o.pedestrians = 0;
        scene = &Load(o);
        Frames(2);
        setup = &city::LevelSetup::Current();
        heli = setup->heli.controller.Get();
        player = scene->player.Get();
        ASSERT_NE(heli, nullptr);
        ASSERT_NE(player, nullptr);
    }
    kit::InGameUI& Hud() { return *scene->hud; }
    Component& HudButton(kit::HudButton b) { return *Hud().button(b); }
    test::FrameStep Step() {
        return [this](int n) { Frames(n); };
    }
    void Tap(KeyCode key) {
        Input::FeedKey(key, true);
        Frames(1);
        Input::FeedKey(key, false);
        Frames(1);
    }
    // The point of the pad's left door on the ground, where the player stands to board.
    Vector3 DoorFoot() const {
        Vector3 d = heli->getOutPoint->transform().position();
        d.y = heli->transform().position().y;
        return d;
    }
    // A junction some 300 m west of the helipad, clear of buildings: where the flight ends.
    Vector3 LandingJunction() const {
        const Vector3 pad = heli->transform().position();
        float x = scene->layout.roadX.front(), z = scene->layout.roadZ.front();
        for (float rx : scene->layout.roadX)
            if (std::abs(rx - (pad.x - 300.f)) < std::abs(x - (pad.x - 300.f))) x = rx;
        for (float rz : scene->layout.roadZ)
            if (rz > pad.z && (z < pad.z || rz < z)) z = rz;  // the road north of the pad's block
        return {x, 0, z};
    }
    // The walk from a few metres off to the door, and the get-in (F, or the ENTER button).
    void WalkUpAndBoard(bool touch) {
        const Vector3 door = DoorFoot();
        player->transform().SetPosition(door + Vector3(6, 0.1f, -9));
        Frames(5);
        test::WalkingPilot walk(*player, test::Course::To(door),
                                {.input = touch ? test::WalkInput::Joystick : test::WalkInput::Keys},
                                {.timeout = 15.f, .arriveRadius = 0.6f});
        ASSERT_TRUE(walk.Run(Step()));
        Frames(3);
        ASSERT_TRUE(Hud().entryPromptShown()) << "the door is in reach";
        if (touch)
            ASSERT_TRUE(test::Click(HudButton(kit::HudButton::GetIn), Step()));
        else
            Tap(KeyCode::F);
        Frames(2);
    }

    city::CityScene* scene = nullptr;
    city::LevelSetup* setup = nullptr;
    HelicopterController* heli = nullptr;
    GameObject* player = nullptr;
};

struct FlightCase {
    const char* name;
    bool touch;
};

class HeliFlight : public HeliE2ETest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(HeliFlight, BoardClimbFlyThreeHundredMetresLandAndGetOut) {
    const bool touch = GetParam().touch;
    // On a phone the player has picked the buttons; the desktop starts on the default joystick scheme
    // and its keys pick the buttons by themselves.
    LoadLevel(touch ? "buttons" : nullptr);
    const Vector3 pad = heli->transform().position();
    WalkUpAndBoard(touch);
    ASSERT_TRUE(heli->isFlown()) << "boarded";
    EXPECT_FALSE(player->activeSelf());
    EXPECT_EQ(Hud().controlSet(), kit::ControlSet::Helicopter);
    auto* chase = scene->mainCamera->GetComponent<kit::VehicleCamera>();
    EXPECT_TRUE(chase->enabled());
    EXPECT_EQ(chase->target.Get(), &heli->gameObject());
    EXPECT_FALSE(scene->mainCamera->GetComponent<kit::FreeLookCam>()->enabled());

    // Climb, fly, land.
    const Vector3 junction = LandingJunction();
    test::KeyboardFlying keys;
    test::TouchFlying fingers(HudButton(kit::HudButton::HeliUp), HudButton(kit::HudButton::HeliDown),
                              HudButton(kit::HudButton::HeliForward), HudButton(kit::HudButton::HeliBack),
                              HudButton(kit::HudButton::HeliLeft), HudButton(kit::HudButton::HeliRight));
    test::FlightControls& controls = touch ? static_cast<test::FlightControls&>(fingers) : keys;
    test::HeliPilot pilot(heli->gameObject(), {junction}, controls, {.cruiseHeight = 40.f});
    float highest = 0;
    ASSERT_TRUE(pilot.Run(
        [&](int n) {
            Frames(n);
            highest = std::max(highest, heli->transform().position().y - pad.y);
        },
        [&, last = Vector3(0)]() mutable {
            // Down, the engine run down, and still.
            const Vector3 now = heli->transform().position();
            const bool still = Distance(now, last) < 0.004f;
            last = now;
            return pilot.landing() && HelicopterController::IsOnGround && heli->EngineForce() == 0.f && still;
        }));
    EXPECT_EQ(Constant::GetVehicleControl(), "buttons") << "the keys flew the buttons scheme";
    EXPECT_GT(highest, 30.f) << "it climbed over the blocks";
    // The controls let go, it rocks level on its skids.
    Frames(150);
    const Vector3 rest = heli->transform().position();
    EXPECT_GT(Distance(Flat(rest), Flat(pad)), 290.f);
    EXPECT_LT(Distance(Flat(rest), Flat(junction)), 8.f) << "down on the junction";
    EXPECT_LT(rest.y - junction.y, 0.1f) << "on the road, not on a kerb or a pole";

    // Out: F or the EXIT button.
    if (touch)
        ASSERT_TRUE(test::Click(HudButton(kit::HudButton::HeliGetOut), Step()));
    else
        Tap(KeyCode::F);
    Frames(3);
    EXPECT_FALSE(heli->isFlown());
    EXPECT_TRUE(player->activeSelf());
    EXPECT_EQ(Hud().controlSet(), kit::ControlSet::OnFoot);
    EXPECT_FALSE(chase->enabled());
    EXPECT_TRUE(scene->mainCamera->GetComponent<kit::FreeLookCam>()->enabled());
    const Vector3 at = player->transform().position();
    EXPECT_LT(Distance(Flat(at), Flat(rest)), 4.f) << "beside the helicopter";
    EXPECT_NEAR(at.y, rest.y, 0.5f) << "on the ground";
    EXPECT_EQ(LevelManager::_levelManager->levelState, LevelState::Default) << "no mission was ended";
    Frames(100);  // down flat on its skids
    const Vector3 parked = heli->transform().position();
    Frames(100);
    EXPECT_LT(Distance(heli->transform().position(), parked), 0.01f) << "left alone, it stays where it is";
}

INSTANTIATE_TEST_SUITE_P(HeliE2E, HeliFlight,
                         ::testing::Values(FlightCase{"keys", false}, FlightCase{"buttons", true}),
                         test::CaseName{});

TEST_F(HeliE2ETest, TheControlsPopUpChoosesTheSchemeAndTiltFliesByTheDesktopArrows) {
    LoadLevel(nullptr);
    WalkUpAndBoard(false);
    ASSERT_TRUE(heli->isFlown());
    EXPECT_EQ(heli->controlMode, 2) << "the joystick scheme by default";
    EXPECT_TRUE(setup->heli.joystick->gameObject().activeInHierarchy());
    EXPECT_FALSE(HudButton(kit::HudButton::HeliForward).gameObject().activeInHierarchy());

    ASSERT_TRUE(test::Click(*setup->heli.controlsButton->GetComponent<Button>(), Step()));
    GameObject* popup = &setup->heli.chooser->gameObject();
    ASSERT_TRUE(popup->activeInHierarchy());
    EXPECT_EQ(Time::timeScale(), 0.f) << "the game waits while the player chooses";
    Transform* tilt = popup->transform().FindDeep("TiltScheme");
    ASSERT_NE(tilt, nullptr);
    ASSERT_TRUE(test::Click(*tilt->gameObject().GetComponent<Button>(), Step()));
    EXPECT_FALSE(popup->activeInHierarchy());
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(Constant::GetVehicleControl(), "tilt");
    EXPECT_EQ(heli->controlMode, 3);
    EXPECT_FALSE(setup->heli.joystick->gameObject().activeInHierarchy());
    EXPECT_TRUE(HudButton(kit::HudButton::HeliUp).gameObject().activeInHierarchy()) << "climb always shows";

    // Up into the air on Space, then the Up arrow tips the phone forward: the helicopter flies off.
    Input::FeedKey(KeyCode::Space, true);
    Seconds(2.5f);
    Input::FeedKey(KeyCode::Space, false);
    Seconds(2.f);
    const Vector3 start = heli->transform().position();
    Input::FeedKey(KeyCode::UpArrow, true);
    Seconds(3.f);
    Input::FeedKey(KeyCode::UpArrow, false);
    EXPECT_GT(heli->hMove.y, 0.9f);
    const Vector3 moved = heli->transform().position() - start;
    EXPECT_GT(glm::dot(Flat(moved), Flat(heli->transform().forward())), 20.f);
    EXPECT_EQ(Constant::GetVehicleControl(), "tilt") << "the arrows tilt; they do not pick the buttons";
}

}  // namespace
}  // namespace sky
