// The shared driving input, the get-in/get-out lockout, the kit's input binding and the camera button.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/store/prefs.h"
#include "game/core/prefs_keys.h"
#include "game/level/level_manager.h"
#include "game/vehicles/game_control.h"
#include "kit/cameras/vehicle_camera.h"
#include "kit/core/driving_input.h"
#include "kit/traffic/traffic_manager.h"
#include "support/engine_fixture.h"

using namespace sky;
using sky::test::EngineFixture;

namespace {

// Checks the controller that turns button presses into shared driving values, and the kit that
// reads them. The button methods write static members of GameControl, and kit::DrivingInputFeed
// hands those on through a binding, so the values outlive the component and even its scene.
// Getting in and out share one lockout timer that runs on game time. The remaining tests cover
// which controller Instance and manager point to, the boat mission that is ended, and the cycling
// of camera views. Each test starts with one controller, held in `control`.
class GameControlTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        control = Make("GameControl")->AddComponent<GameControl>();
    }
    GameControl* control = nullptr;
};

TEST_F(GameControlTest, SecondGetInWithinLockoutIsIgnoredAndDoesNotRestartIt) {
    control->GetInVehicle();
    EXPECT_TRUE(GameControl::driving);
    Seconds(1.f);
    control->GetInVehicle();  // ignored: had it been taken, the lockout would run until t = 4 s
    Seconds(1.9f);
    control->GetOutVehicle();  // t = 2.9 s: still locked
    EXPECT_TRUE(GameControl::driving);
    Seconds(0.1f);
    control->GetOutVehicle();  // t = 3 s after the accepted get-in
    EXPECT_FALSE(GameControl::driving);
    // The accepted get-out loads the timer with the full lockout again, so a get-in straight after
    // it would be refused.
    EXPECT_FLOAT_EQ(control->drivingTimer, GameControl::kDrivingLockout);
}

TEST_F(GameControlTest, GetOutAlsoLocksTheNextGetIn) {
    control->GetInVehicle();
    Seconds(3.f);
    control->GetOutVehicle();
    ASSERT_FALSE(GameControl::driving);
    Seconds(2.f);
    // Two of the three locked seconds have passed, so this press is refused. The one made a second
    // later is exactly at the end of the lockout and is taken.
    control->GetInVehicle();
    EXPECT_FALSE(GameControl::driving);
    Seconds(1.f);
    control->GetInVehicle();
    EXPECT_TRUE(GameControl::driving);
}

TEST_F(GameControlTest, LockoutRunsOnGameTime) {
    control->GetInVehicle();
    Time::SetTimeScale(0);
    // Five seconds would outlast the three-second lockout if it ran on unscaled time. With the
    // scale at 0 the timer must not have moved.
    Seconds(5.f);
    control->GetOutVehicle();
    EXPECT_TRUE(GameControl::driving);
    Time::SetTimeScale(1);
    // The whole lockout is still left after the pause, so it takes three more seconds at normal
    // scale.
    Seconds(3.f);
    control->GetOutVehicle();
    EXPECT_FALSE(GameControl::driving);
}

TEST_F(GameControlTest, ButtonsSetTheSharedValues) {
    control->VehicleAccelForward(0.75f);
    control->VehicleAccelBack(0.25f);
    control->VehicleSteer(-0.5f);
    control->VehicleHandBrake(true);
    control->VehicleShift(true);
    control->Jumping();
    // The boat buttons write on/off flags of their own, accelForward and steerLeft, which are
    // separate from the analogue accelFwd and steerAmount set above.
    control->BoatAccelForward(true);
    control->BoatSteerLeft(true);
    EXPECT_FLOAT_EQ(GameControl::accelFwd, 0.75f);
    EXPECT_FLOAT_EQ(GameControl::accelBack, 0.25f);
    EXPECT_FLOAT_EQ(GameControl::steerAmount, -0.5f);
    EXPECT_TRUE(GameControl::brake);
    EXPECT_TRUE(GameControl::shift);
    EXPECT_TRUE(GameControl::jump);
    EXPECT_TRUE(GameControl::accelForward);
    EXPECT_FALSE(GameControl::accelBackward);
    EXPECT_TRUE(GameControl::steerLeft);
    EXPECT_FALSE(GameControl::steerRight);
    // Each button is released before its opposite is pressed, so this covers a change of direction
    // and says nothing of both being held together.
    control->BoatAccelForward(false);
    control->BoatAccelBack(true);
    control->BoatSteerLeft(false);
    control->BoatSteerRight(true);
    EXPECT_FALSE(GameControl::accelForward);
    EXPECT_TRUE(GameControl::accelBackward);
    EXPECT_FALSE(GameControl::steerLeft);
    EXPECT_TRUE(GameControl::steerRight);
}

TEST_F(GameControlTest, KitReadsTheStaticsAndClearsTheJumpItTook) {
    control->VehicleAccelForward(1.f);
    control->VehicleSteer(0.3f);
    control->VehicleHandBrake(true);
    control->GetInVehicle();
    control->Jumping();
    // The returned struct is a snapshot of the statics at this call. The checks after a change
    // therefore ask the feed again and don't look at `in`.
    kit::DrivingInput in = kit::DrivingInputFeed::Get().Input();
    EXPECT_FLOAT_EQ(in.accelFwd, 1.f);
    EXPECT_FLOAT_EQ(in.steerAmount, 0.3f);
    EXPECT_TRUE(in.brake);
    EXPECT_FALSE(in.shift);
    EXPECT_TRUE(in.driving);
    EXPECT_TRUE(in.jump);
    ASSERT_TRUE(kit::DrivingInputFeed::Get().IsBound());
    // Consuming goes through the binding and clears GameControl's own flag. If it cleared only a
    // copy, the next Input() would report the same press again.
    kit::DrivingInputFeed::Get().ConsumeJump();
    EXPECT_FALSE(GameControl::jump);
    EXPECT_FALSE(kit::DrivingInputFeed::Get().Input().jump);
    // A later change is seen at once: the binding reads the values, it holds no copy.
    control->VehicleAccelForward(0.f);
    EXPECT_FLOAT_EQ(kit::DrivingInputFeed::Get().Input().accelFwd, 0.f);
}

TEST_F(GameControlTest, InstanceIsTheFirstAndManagerTheLastCreated) {
    auto* second = Make("GameControl2")->AddComponent<GameControl>();
    // Instance is kept by whichever controller took it first, while manager is overwritten by each
    // new one.
    EXPECT_EQ(GameControl::Instance.Get(), control);
    EXPECT_EQ(GameControl::manager.Get(), second);
    // A destroyed first controller leaves Instance empty for the next one to take.
    Destroy(control->gameObject());
    // The frame lets the destruction take effect before the third controller is created and looks
    // at Instance.
    Frames(1);
    auto* third = Make("GameControl3")->AddComponent<GameControl>();
    // The second controller is still alive, yet the third fills the gap: an existing controller
    // doesn't move up when Instance becomes empty.
    EXPECT_EQ(GameControl::Instance.Get(), third);
    EXPECT_EQ(GameControl::manager.Get(), third);
}

TEST_F(GameControlTest, SelectedPlayerComesFromOwned) {
    EXPECT_EQ(control->selectedplayer, 1);  // nothing stored
    Prefs::SetInt(prefs_keys::Owned, 3);
    // A new controller is needed to see the stored 3, because the first one had already been
    // created when the preference was written.
    auto* other = Make("GameControl2")->AddComponent<GameControl>();
    EXPECT_EQ(other->selectedplayer, 3);
}

TEST_F(GameControlTest, StaticsOutliveASceneLoad) {
    SceneManager::RegisterScene("DrivingA", [] { CreateGameObject("A")->AddComponent<GameControl>(); });
    SceneManager::RegisterScene("DrivingB", [] { CreateGameObject("B"); });
    SceneManager::LoadScene("DrivingA");
    Frames(1);
    GameControl* a = FindObjectOfType<GameControl>();
    ASSERT_NE(a, nullptr);
    a->VehicleAccelForward(0.6f);
    a->GetInVehicle();
    a->VehicleHandBrake(true);
    SceneManager::LoadScene("DrivingB");
    // The frames let the scene change finish, so that the old scene's controller is gone before
    // the statics are examined.
    Frames(2);
    EXPECT_EQ(FindObjectOfType<GameControl>(), nullptr);
    EXPECT_FLOAT_EQ(GameControl::accelFwd, 0.6f);
    EXPECT_TRUE(GameControl::driving);
    EXPECT_TRUE(GameControl::brake);
    // Unlike the plain values, manager refers to a component, so it reads as empty once that
    // component has died with its scene.
    EXPECT_FALSE(GameControl::manager);
    // The kit still reads them: the binding lasts as long as the engine.
    EXPECT_TRUE(kit::DrivingInputFeed::Get().Input().driving);
}

// A route mission that only counts the boat exits it was asked for.
struct BoatMissionProbe : RouteMission {
    int ended = 0;
    // The starts do nothing, so `ended` is the only trace a call leaves on the probe.
    void StartATVMission() override {}
    void StartBoatMission() override {}
    void StartHeliMission() override {}
    void EndBoatMission() override { ++ended; }
};

TEST_F(GameControlTest, GetOutBoatEndsTheCurrentMissionsBoatRide) {
    auto* level = Make("Level")->AddComponent<LevelManager>();
    auto* shown = Make("BoatMission")->AddComponent<BoatMissionProbe>();
    auto* other = Make("OtherMission")->AddComponent<BoatMissionProbe>();
    // The controller isn't handed the level or the mission; it has to reach them itself. The
    // second mission exists to show that only the current one is told, not every mission in the
    // scene.
    level->CurrentActiveMission = shown;
    control->GetOutBoat();
    EXPECT_EQ(shown->ended, 1);
    EXPECT_EQ(other->ended, 0);
    // The mission whose objective was shown last is the one ended.
    level->CurrentActiveMission = other;
    control->GetOutBoat();
    EXPECT_EQ(other->ended, 1);
    EXPECT_EQ(shown->ended, 1);
}

// Adds a chase camera with a chosen number of extra views to the controller fixture. The views are
// default-made, since the tests look only at how many there are and at the index in Switch.
class CameraSwitchTest : public GameControlTest {
protected:
    kit::VehicleCamera* MakeCamera(int views) {
        auto* cam = Make("ChaseCamera")->AddComponent<kit::VehicleCamera>();
        cam->switchViews.resize(static_cast<size_t>(views));
        return cam;
    }
};

TEST_F(CameraSwitchTest, TwoViewsCycleZeroOneTwoZero) {
    kit::VehicleCamera* cam = MakeCamera(2);
    control->vehicleCamera = cam;
    std::vector<int> seen{cam->Switch};
    for (int i = 0; i < 4; ++i) {
        control->CameraSwitch();
        seen.push_back(cam->Switch);
    }
    // Index 0 is the chase view and the extra views follow it, so two views give three stops. The
    // list is the starting index and four presses: 0, 1, 2, then the wrap to 0, then 1.
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST_F(CameraSwitchTest, NoViewsStaysOnTheChase) {
    kit::VehicleCamera* cam = MakeCamera(0);
    control->vehicleCamera = cam;
    control->CameraSwitch();
    // With no extra views the step past 0 wraps at once, so the index can't point beyond the empty
    // list.
    EXPECT_EQ(cam->Switch, 0);
}

TEST_F(CameraSwitchTest, CameraComesFromTheTrafficManagerAtStart) {
    kit::VehicleCamera* cam = MakeCamera(2);
    auto* tm = Make("Traffic")->AddComponent<kit::TrafficManager>();
    tm->maxCars = 0;
    // The traffic manager holds the camera's game object, so the controller has to take the
    // VehicleCamera component from it.
    tm->chaseCamera = &cam->gameObject();
    auto* late = Make("GameControl2")->AddComponent<GameControl>();
    // The controller is created after the traffic manager is filled in and then gets a frame to
    // start up, which is when it looks for the camera.
    Frames(1);
    EXPECT_EQ(late->vehicleCamera.Get(), cam);
    late->CameraSwitch();
    EXPECT_EQ(cam->Switch, 1);
}

}  // namespace
