// The kit's reports into the level: kill counters, cash pick-ups, the player's mode, the vehicle at hand.
#include "game/level/kit_bindings.h"

#include <gtest/gtest.h>

#include "game/level/constant.h"
#include "kit/core/sound_switches.h"
#include "kit/pedestrians/pedestrian_events.h"
#include "level_fixture.h"

namespace sky::test {
namespace {

// An empty subclass local to this test, so the bindings can only reach it through PoliceShootBase.
class TestPoliceGun : public PoliceShootBase {};

// A live pedestrian: asks every frame, as the kit's pedestrians do.
class PedestrianProbe : public Behaviour {
public:
    // The warning timer tests add one of these so that the frame event keeps firing while their
    // seconds pass.
    void Update() override { kit::PedestrianEvents::Get().frame.Invoke(gameObject()); }
};

// The three level counters as one value, so that a single comparison also catches a counter that
// should have stayed still. The braces in the case tables follow this order: kills, civilians,
// rampage.
struct Counters {
    int kills, civilians, rampage;
    bool operator==(const Counters&) const = default;
};
// gtest prints a failed comparison through this operator, which it finds because it sits in the
// same namespace as Counters.
std::ostream& operator<<(std::ostream& o, const Counters& c) {
    return o << "{kills " << c.kills << ", civilians " << c.civilians << ", rampage " << c.rampage << "}";
}

class KitBindingsTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        Frames(1);  // the level start subscribes to the kit's events
    }
    Counters Read() const { return {level->killCounter, level->civilianCounter, level->rampage_Counter}; }
    void Zero() { level->killCounter = level->civilianCounter = level->rampage_Counter = 0; }
    // Makes a body with the same tag and place each time, so only the name tells a policeman from
    // a civilian. The position is off the origin so that cash dropped at a default position would
    // not match it.
    GameObject* Body(const std::string& name) {
        GameObject* b = Make(name);
        b->SetTag("Human");
        b->transform().SetPosition({3, 0, 4});
        return b;
    }
    // Counts by the name of the spawned clone. Tests with several cases compare with the count
    // taken just before the event, since Zero resets the counters but not the scene.
    int PickUps() const { return CountNamed("CashPickUp(Clone)"); }
};

// Each state adds a kill. The civilian counter moves only in Default and the rampage counter only
// in RampageStart, and cash drops in all five states.
TEST_F(KitBindingsTest, PedestrianDeathCountsByLevelState) {
    struct Case {
        LevelState state;
        Counters delta;
    };
    const Case cases[] = {
        {LevelState::Default, {1, 1, 0}},      {LevelState::Start, {1, 0, 0}},
        {LevelState::RampageStart, {1, 0, 1}}, {LevelState::FlyingMission, {1, 0, 0}},
        {LevelState::Complete, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        Zero();
        level->levelState = c.state;
        const int before = PickUps();
        kit::PedestrianEvents::Get().died.Invoke(*Body("Civilian"));
        EXPECT_EQ(Read(), c.delta);
        EXPECT_EQ(PickUps(), before + 1);
    }
}

TEST_F(KitBindingsTest, SpawnedPolicemanLeavesNoCash) {
    GameObject* cop = Body("Police(Clone)");
    kit::PedestrianEvents::Get().died.Invoke(*cop);
    EXPECT_EQ(PickUps(), 0);
    EXPECT_EQ(level->killCounter, 1);
    EXPECT_EQ(level->civilianCounter, 1) << "a policeman counts as a kill like any other";

    GameObject* civ = Body("Civilian");
    kit::PedestrianEvents::Get().died.Invoke(*civ);
    // The assertion has to stop the test when no pick-up exists, because the next line
    // dereferences the one it finds.
    ASSERT_EQ(PickUps(), 1);
    EXPECT_EQ(FindGameObject("CashPickUp(Clone)")->transform().position(), civ->transform().position());
}

// Unlike a plain death, a run-over in Start also raises the civilian counter. The warning needs
// both Start and CarDrive: the bike route shares the state and roaming shares the mode, and
// neither lights it.
TEST_F(KitBindingsTest, RunOverCountsInDefaultAndStartAndWarnsOnlyInACarMission) {
    struct Case {
        const char* what;
        LevelState state;
        PlayerState mode;
        Counters delta;
        bool warning;
    };
    const Case cases[] = {
        {"roaming", LevelState::Default, PlayerState::CarDrive, {1, 1, 0}, false},
        {"route on a bike", LevelState::Start, PlayerState::BikeDrive, {1, 1, 0}, false},
        {"car mission", LevelState::Start, PlayerState::CarDrive, {1, 1, 0}, true},
        {"rampage", LevelState::RampageStart, PlayerState::CarDrive, {1, 0, 1}, false},
        {"result screen", LevelState::Failed, PlayerState::CarDrive, {1, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the counters makes each reading a delta, and keeps the civilian count from
        // building up over the rows towards the three that fail a car mission.
        Zero();
        // The car mission row lights the warning and the rampage row after it expects it dark, so
        // it is put out before each event.
        level->CivilianKillImage->SetActive(false);
        level->levelState = c.state;
        level->playerState = c.mode;
        const int before = PickUps();
        kit::PedestrianEvents::Get().runOver.Invoke(*Body("Civilian"));
        EXPECT_EQ(Read(), c.delta);
        EXPECT_EQ(Active(level->CivilianKillImage), c.warning);
        EXPECT_EQ(PickUps(), before + 1);
    }
}

// The gun is switched off rather than removed, so the pointer to it can still be read after the
// event.
TEST_F(KitBindingsTest, RunOverPolicemanStopsShootingAndLeavesNoCash) {
    GameObject* cop = Body("Police(Clone)");
    auto* gun = cop->AddComponent<TestPoliceGun>();
    kit::PedestrianEvents::Get().runOver.Invoke(*cop);
    EXPECT_FALSE(gun->enabled());
    EXPECT_EQ(PickUps(), 0);
    EXPECT_EQ(level->killCounter, 1);
}

TEST_F(KitBindingsTest, CivilianKillWarningGoesDarkAboutThreeSecondsLater) {
    Make("Walker")->AddComponent<PedestrianProbe>();
    level->levelState = LevelState::Start;
    level->playerState = PlayerState::CarDrive;
    kit::PedestrianEvents::Get().runOver.Invoke(*Body("Civilian"));
    ASSERT_TRUE(Active(level->CivilianKillImage));
    // The two waits bracket the limit: still lit at 2.9 s, dark by 3.1 s.
    Seconds(2.9f);
    EXPECT_TRUE(Active(level->CivilianKillImage));
    Seconds(0.2f);
    EXPECT_FALSE(Active(level->CivilianKillImage));
}

TEST_F(KitBindingsTest, EachRunOverRestartsTheWarningsThreeSeconds) {
    Make("Walker")->AddComponent<PedestrianProbe>();
    level->levelState = LevelState::Start;
    level->playerState = PlayerState::CarDrive;
    kit::PedestrianEvents::Get().runOver.Invoke(*Body("Civilian"));
    Seconds(2.5f);
    kit::PedestrianEvents::Get().runOver.Invoke(*Body("Civilian"));
    // This ends 5.4 s after the first run-over but 2.9 s after the second. Timed from the first,
    // the warning would have gone out at 3 s; timed from the second, it goes during the next 0.2
    // s.
    Seconds(2.9f);
    EXPECT_TRUE(Active(level->CivilianKillImage)) << "the second run-over is shown its full 3 s";
    Seconds(0.2f);
    EXPECT_FALSE(Active(level->CivilianKillImage));
}

// The third civilian moves the level from Start to Failed and the civilian counter back to 0,
// while the kill counter keeps all three.
TEST_F(KitBindingsTest, ThirdRunOverInACarMissionFailsIt) {
    level->levelState = LevelState::Start;
    level->playerState = PlayerState::CarDrive;
    for (int i = 0; i < 3; ++i) {
        kit::PedestrianEvents::Get().runOver.Invoke(*Body("Civilian"));
        Frames(1);
    }
    EXPECT_EQ(level->levelState, LevelState::Failed);
    EXPECT_EQ(level->civilianCounter, 0);
    EXPECT_EQ(level->killCounter, 3);
}

// A driver thrown out arrives as a kit event and a knocked-off rider as a direct call, yet both
// must count like a pedestrian's death in the same state. Neither leaves cash.
TEST_F(KitBindingsTest, RidersAndThrownOutDriversCountAsKills) {
    struct Case {
        LevelState state;
        Counters delta;
    };
    const Case cases[] = {
        {LevelState::Default, {1, 1, 0}},
        {LevelState::Start, {1, 0, 0}},
        {LevelState::RampageStart, {1, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        level->levelState = c.state;
        Zero();
        kit::VehicleEvents::Get().aiDriverThrownOut.Invoke(*Body("Driver"));
        EXPECT_EQ(Read(), c.delta);
        // Without this second reset the rider's count would be added to the driver's and read as
        // double.
        Zero();
        KitBindings::RiderKnockedOff();
        EXPECT_EQ(Read(), c.delta);
    }
    EXPECT_EQ(PickUps(), 0);
}

TEST_F(KitBindingsTest, PlayerModeAndVehicleAtHandReachTheLevelAfterEarlierListeners) {
    // A listener subscribed before (the cameras) keeps hearing every change, once, however often we bind.
    int heard = 0;
    // If binding replaced the listener list instead of adding to it, this count would stay at 0.
    // Three mode changes must give exactly 3.
    kit::VehicleEvents::Get().playerModeChanged.Subscribe([&heard](kit::PlayerMode) { ++heard; });
    KitBindings::BindKitHooks();
    KitBindings::BindKitHooks();
    struct Case {
        kit::PlayerMode mode;
        PlayerState state;
    };
    for (const Case c : {Case{kit::PlayerMode::CarDrive, PlayerState::CarDrive},
                         Case{kit::PlayerMode::BikeDrive, PlayerState::BikeDrive},
                         Case{kit::PlayerMode::Walk, PlayerState::Walk}}) {
        kit::VehicleEvents::Get().playerModeChanged.Invoke(c.mode);
        EXPECT_EQ(level->playerState, c.state);
    }
    EXPECT_EQ(heard, 3);

    GameObject* car = MakeVehicle();
    kit::VehicleEvents::Get().vehicleAtHand.Invoke(*car);
    EXPECT_EQ(level->tempVehicle.Get(), car);

    // The mode changes say nothing about duplicate subscriptions, since setting the same state
    // twice looks the same as once. A counter does: a death heard three times would read 3.
    Zero();
    kit::PedestrianEvents::Get().died.Invoke(*Body("Civilian"));
    EXPECT_EQ(level->killCounter, 1) << "bound three times, counted once";
}

// Sound and music are given opposite values and then swapped, so crossed wiring would show. A
// stored 1 means off, and the switches must agree with no frame run in between.
TEST_F(KitBindingsTest, SwitchesFollowTheSettings) {
    Constant::setSound(1);
    Constant::setMusic(0);
    EXPECT_FALSE(kit::SoundSwitches::Get().SoundOn());
    EXPECT_TRUE(kit::SoundSwitches::Get().MusicOn());
    Constant::setSound(0);
    Constant::setMusic(1);
    EXPECT_TRUE(kit::SoundSwitches::Get().SoundOn());
    EXPECT_FALSE(kit::SoundSwitches::Get().MusicOn());
}

// Both controllers are alive when the death is reported. Only the later one may count it; counting
// in both would double the kill.
TEST_F(KitBindingsTest, ReportsGoToTheControllerEnabledLast) {
    auto* second = Make("Level2")->AddComponent<LevelManager>();
    Frames(1);
    kit::PedestrianEvents::Get().died.Invoke(*Body("Civilian"));
    EXPECT_EQ(second->killCounter, 1);
    EXPECT_EQ(level->killCounter, 0);
}

TEST_F(KitBindingsTest, WithoutAControllerADeathStillLeavesCash) {
    Destroy(root);
    // The frame lets the destruction take effect, after which the static controller reference
    // tests false. The fixture's level pointer must not be used from here on.
    Frames(1);
    ASSERT_FALSE(LevelManager::_levelManager);
    kit::PedestrianEvents::Get().died.Invoke(*Body("Civilian"));
    kit::PedestrianEvents::Get().runOver.Invoke(*Body("Civilian"));
    kit::PedestrianEvents::Get().frame.Invoke(*Body("Civilian"));
    kit::VehicleEvents::Get().playerModeChanged.Invoke(kit::PlayerMode::CarDrive);
    // The death and the run-over each leave one pick-up. The frame and mode reports leave none and
    // must simply pass with no controller to receive them.
    EXPECT_EQ(PickUps(), 2);
}

}  // namespace
}  // namespace sky::test
