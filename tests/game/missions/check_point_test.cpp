// Mission start points: who may arrive how, the hints, the charge, and what each mission start does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/missions/check_point.h"
#include "game/missions/marker_stand.h"
#include "kit/core/driving_input.h"
#include "kit/vehicles/vehicle_controller.h"
#include "kit/vehicles/vehicle_templates.h"
#include "mission_fixture.h"
#include "support/stand_ins.h"
#include "support/vehicle_builders.h"

using namespace sky;
using sky::test::MarkerRig;
using sky::test::MissionFixture;

namespace {

// Checks how a mission marker treats an arrival and what its mission start changes in the level.
// An arrival comes through the trigger volume or against the solid stand, and tags, player state
// and level state decide between acceptance, a hint panel and nothing. Acceptance sets
// playerTriggered; frames then fill the gauge in about a second, and a full gauge starts the
// mission. Most tests call the handlers directly with made-up colliders and use frames only for
// time, while the last ones drive real bodies into the marker. The results below name the possible
// answers for the two arrival tables.
enum class Result { Accepted, PickACar, LeftCar, LeftBike, CompleteSelected, Nothing };

// Gives the name that HintsShowing reports for the panel. Accepted and Nothing both yield null
// because neither shows one, and Expect tells those two apart by playerTriggered.
const char* PanelOf(Result r) {
    switch (r) {
        case Result::PickACar:
            return "PickACar";
        case Result::LeftCar:
            return "LeftCar";
        case Result::LeftBike:
            return "LeftBike";
        case Result::CompleteSelected:
            return "CompleteSelectedMission";
        default:
            return nullptr;
    }
}

// One row of an arrival table. The root tag and the collider's own tag are kept apart because the
// handlers do not look at the same one in each situation.
struct ArrivalCase {
    LevelState ls;
    PlayerState ps;
    const char* rootTag;
    const char* ownTag;  // "" puts the collider on the root
    Result expected;
    bool body = false;  // the root carries a rigid body, as a vehicle's does
};

// Labels a failing row. The states are scoped enums, so they need the cast and appear as their
// numbers.
std::string Describe(const ArrivalCase& c) {
    return std::to_string(static_cast<int>(c.ls)) + "/" + std::to_string(static_cast<int>(c.ps)) + " root " +
           c.rootTag + " own " + c.ownTag;
}

// Adds a check and a clean-up to the mission fixture, so that one marker can serve a whole table
// of arrivals.
class CheckPointTest : public MissionFixture {
protected:
    // An accepted arrival must also hand the marker's number to the level and show no hint. A
    // refused one must leave the marker untriggered and show exactly the expected panel, or none
    // at all.
    void Expect(const MarkerRig& m, const ArrivalCase& c) {
        if (c.expected == Result::Accepted) {
            EXPECT_TRUE(m.marker->playerTriggered);
            EXPECT_EQ(level->levelObjNo, m.marker->levelno);
            EXPECT_TRUE(HintsShowing().empty());
        } else {
            EXPECT_FALSE(m.marker->playerTriggered);
            const char* panel = PanelOf(c.expected);
            EXPECT_EQ(HintsShowing(), panel ? std::vector<std::string>{panel} : std::vector<std::string>{});
        }
    }
    // Clears what an earlier row left behind. Setting levelObjNo to 0 matters because an accepted
    // row would otherwise leave the right number in place for the next one.
    void Reset(const MarkerRig& m) {
        m.marker->playerTriggered = false;
        m.marker->Deactivator();
        level->levelObjNo = 0;
    }
};

TEST_F(CheckPointTest, TriggerArrivalsGoByRootTagAndPlayerState) {
    // While roaming, the root tag and the player state have to agree. "Biker" with BikeDrive is
    // accepted, "Driving" with CarDrive is told to pick a car, but "Driving" with BikeDrive gets
    // nothing. During a route or a rampage the agreeing pairs get the complete-selected hint
    // instead, and in the other level states nothing happens.
    const ArrivalCase cases[] = {
        {LevelState::Default, PlayerState::BikeDrive, "Biker", "Vehicle", Result::Accepted},
        {LevelState::Default, PlayerState::BikeDrive, "Biker", "", Result::Accepted},
        {LevelState::Default, PlayerState::CarDrive, "Driving", "Vehicle", Result::PickACar},
        {LevelState::Default, PlayerState::Walk, "Player", "", Result::PickACar},
        {LevelState::Default, PlayerState::BikeDrive, "Driving", "", Result::Nothing},
        {LevelState::Default, PlayerState::Walk, "Biker", "", Result::Nothing},
        {LevelState::Default, PlayerState::Fly, "Player", "", Result::Nothing},
        {LevelState::Default, PlayerState::BikeDrive, "Vehicle", "Biker", Result::Nothing},  // own tag only
        {LevelState::Start, PlayerState::Walk, "Player", "", Result::CompleteSelected},
        {LevelState::Start, PlayerState::BikeDrive, "Biker", "Vehicle", Result::CompleteSelected},
        {LevelState::RampageStart, PlayerState::CarDrive, "Driving", "Vehicle", Result::CompleteSelected},
        {LevelState::RampageStart, PlayerState::Walk, "Player", "", Result::CompleteSelected},
        {LevelState::Start, PlayerState::Walk, "Biker", "", Result::Nothing},
        {LevelState::Start, PlayerState::Fly, "Player", "", Result::Nothing},
        {LevelState::FlyingMission, PlayerState::Walk, "Player", "", Result::Nothing},
        {LevelState::Complete, PlayerState::BikeDrive, "Biker", "", Result::Nothing},
        {LevelState::Failed, PlayerState::BikeDrive, "Biker", "", Result::Nothing},
    };
    MarkerRig m = MakeMarker(1);
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        Reset(m);
        SetStates(c.ls, c.ps);
        // No frame runs between the rows, so an accepted arrival never charges the gauge and
        // cannot start a mission in the middle of the table.
        m.marker->OnTriggerEnter(*Arrival(c.rootTag, c.ownTag));
        Expect(m, c);
    }
}

TEST_F(CheckPointTest, CollisionArrivalsGoByTheBodysTagWhileRoamingAndRootTagDuringAMission) {
    // With a rigid body on the root, the root's tag is the one that counts: "Player" over an
    // "Untagged" part is accepted. Without a body the collider's own tag counts: "Untagged" over a
    // "Player" part is accepted, and the reverse gets nothing. During a mission that same
    // "Untagged" root with a "Player" part gets nothing, because there the root decides.
    const ArrivalCase cases[] = {
        {LevelState::Default, PlayerState::Walk, "Player", "", Result::Accepted},
        {LevelState::Default, PlayerState::BikeDrive, "Biker", "", Result::LeftBike},
        {LevelState::Default, PlayerState::CarDrive, "Driving", "", Result::LeftCar},
        // While roaming the colliding body's tag counts: a vehicle's chassis is a "Vehicle" part, its
        // body's root says who rides it.
        {LevelState::Default, PlayerState::CarDrive, "Driving", "Vehicle", Result::LeftCar, true},
        {LevelState::Default, PlayerState::BikeDrive, "Biker", "Vehicle", Result::LeftBike, true},
        {LevelState::Default, PlayerState::CarDrive, "Vehicle", "Driving", Result::Nothing, true},
        {LevelState::Default, PlayerState::Walk, "Player", "Untagged", Result::Accepted, true},
        {LevelState::Default, PlayerState::Walk, "Untagged", "Player", Result::Accepted},
        {LevelState::Default, PlayerState::Walk, "Player", "Untagged", Result::Nothing},
        {LevelState::Default, PlayerState::Fly, "Player", "", Result::Nothing},
        // During a mission the root counts.
        {LevelState::Start, PlayerState::Walk, "Player", "", Result::CompleteSelected},
        {LevelState::Start, PlayerState::CarDrive, "Driving", "Vehicle", Result::CompleteSelected},
        {LevelState::RampageStart, PlayerState::BikeDrive, "Biker", "Vehicle", Result::CompleteSelected},
        {LevelState::Start, PlayerState::Walk, "Untagged", "Player", Result::Nothing},
        {LevelState::Complete, PlayerState::Walk, "Player", "", Result::Nothing},
        {LevelState::FlyingMission, PlayerState::Walk, "Player", "", Result::Nothing},
    };
    // Here a walker is the one accepted, while riders and drivers are told to get off. That is the
    // reverse of the trigger table.
    MarkerRig m = MakeMarker(2);
    for (const ArrivalCase& c : cases) {
        SCOPED_TRACE(Describe(c));
        Reset(m);
        SetStates(c.ls, c.ps);
        m.marker->OnCollisionEnter(
            Touch(c.body ? BodyArrival(c.rootTag, c.ownTag) : Arrival(c.rootTag, c.ownTag)));
        Expect(m, c);
    }
}

TEST_F(CheckPointTest, CarInDefaultGetsPickACarThroughTheTriggerAndLeftCarAgainstTheStand) {
    MarkerRig m = MakeMarker(1);
    SetStates(LevelState::Default, PlayerState::CarDrive);
    Collider* car = Arrival("Driving");
    m.marker->OnTriggerEnter(*car);
    m.marker->OnCollisionEnter(Touch(car));
    // The second hint joins the first instead of replacing it, so both panels are on at once.
    EXPECT_EQ(HintsShowing(), (std::vector<std::string>{"PickACar", "LeftCar"}));
    // The hide time is 3 s. The two waits end at 2.9 and 3.1 s, one on each side of it.
    Seconds(2.9f);
    EXPECT_EQ(HintsShowing().size(), 2u);
    Seconds(0.2f);
    EXPECT_TRUE(HintsShowing().empty());
    EXPECT_EQ(level->levelState, LevelState::Default);
}

TEST_F(CheckPointTest, EachHintRestartsTheHideTime) {
    // A car enters the volume (pick-a-car), then meets the stand half a second later (get off).
    MarkerRig m = MakeMarker(1);
    SetStates(LevelState::Default, PlayerState::CarDrive);
    Collider* car = Arrival("Driving");
    m.marker->OnTriggerEnter(*car);
    // The timeline is: first hint at 0, second at 0.5 s, first check at 3.3 s, last check at 3.6
    // s. At 3.3 s the first hint's own 3 s are over, so both panels can only still be on if the
    // second arrival restarted the timer. At 3.6 s the second hint has had its full time too.
    Seconds(0.5f);
    m.marker->OnCollisionEnter(Touch(car));
    Seconds(2.8f);
    EXPECT_EQ(HintsShowing(), (std::vector<std::string>{"PickACar", "LeftCar"}))
        << "the get-off hint is read for its full 3 s";
    Seconds(0.3f);
    EXPECT_TRUE(HintsShowing().empty());
}

TEST_F(CheckPointTest, DeactivatorHidesEveryHintPanel) {
    MarkerRig m = MakeMarker(1);
    // The panels are switched on by hand, so hiding them cannot depend on the marker having shown
    // them itself.
    for (auto* p : {&level->pickACar, &level->leftCar, &level->leftBike, &level->completeSelectedMission})
        (*p)->SetActive(true);
    m.marker->Deactivator();
    EXPECT_TRUE(HintsShowing().empty());
}

TEST_F(CheckPointTest, LevelStartClearsGaugeAndHidesPanelAndRoute) {
    MarkerRig m = MakeMarker(1);
    // The rig may come with the gauge, panel and route in any state; one frame has to bring them
    // to their resting state.
    Frames(1);
    EXPECT_EQ(m.gauge->fillAmount, 0.f);
    EXPECT_FALSE(m.objPanel->activeSelf());
    EXPECT_FALSE(m.route->activeSelf());
}

TEST_F(CheckPointTest, BikeAtMissionOneStartsTheRouteUnderTheMissionSkyAfterAboutASecond) {
    MarkerRig m = MakeMarker(1);
    // A vehicle within the player's reach, present to show that a route start makes its body
    // kinematic.
    GameObject* bike = MakeVehicleAtHand();
    Frames(1);
    // Set to 1 so that the 0 expected after the start proves the count was cleared.
    level->civilianCounter = 1;
    SetStates(LevelState::Default, PlayerState::BikeDrive);
    m.marker->OnTriggerEnter(*Arrival("Biker", "Vehicle"));
    Seconds(0.9f);
    EXPECT_EQ(level->levelState, LevelState::Default);
    // The gauge rises by about one per second, so 0.9 s gives about 0.9 and the mission is not yet
    // on. The small tolerance allows for whole frames.
    EXPECT_NEAR(m.gauge->fillAmount, 0.9f, 0.03f);
    EXPECT_EQ(RenderSettings::skybox, normalSky);
    // Drops the calls recorded so far, so the count below covers only this mission start.
    sdk->calls.clear();
    Seconds(0.15f);
    EXPECT_EQ(level->levelState, LevelState::Start);
    EXPECT_EQ(RenderSettings::skybox, missionSky);
    EXPECT_TRUE(m.route->activeSelf());
    EXPECT_TRUE(m.routePoints[0]->activeSelf());
    EXPECT_FALSE(m.routePoints[1]->activeSelf());
    EXPECT_TRUE(m.objPanel->activeSelf());
    EXPECT_EQ(level->levelObjNo, 1);
    EXPECT_EQ(level->story, "Ride the route");
    // The stand is switched off so that it no longer blocks the way or takes arrivals, while the
    // trigger volume stays on.
    EXPECT_FALSE(m.solid->enabled());
    EXPECT_TRUE(m.volume->enabled());
    EXPECT_FALSE(m.icon->enabled());
    EXPECT_EQ(level->civilianCounter, 0);
    EXPECT_TRUE(bike->GetComponent<Rigidbody>()->isKinematic());
    // The flag and the gauge are cleared as part of the start. If they stayed set, the next frames
    // would charge the marker again.
    EXPECT_FALSE(m.marker->playerTriggered);
    EXPECT_EQ(m.gauge->fillAmount, 0.f);
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 1);
    // Started once: further frames start nothing more.
    Seconds(2.f);
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 1);
}

// Mission 1 changes the sky and mission 2 does not, although both are route missions with the same
// charge and the same first route point.
TEST_F(CheckPointTest, MissionTwoKeepsTheNormalSky) {
    MarkerRig m = MakeMarker(2);
    Frames(1);
    SetStates(LevelState::Default, PlayerState::BikeDrive);
    m.marker->OnTriggerEnter(*Arrival("Biker"));
    Seconds(1.1f);
    EXPECT_EQ(level->levelState, LevelState::Start);
    EXPECT_EQ(level->story, "Ride again");
    EXPECT_EQ(RenderSettings::skybox, normalSky);
    EXPECT_TRUE(m.routePoints[0]->activeSelf());
}

TEST_F(CheckPointTest, OnlyOneSkyInTheSceneLeavesItAsItIs) {
    // Mission 1 normally switches to the mission sky. With a single entry there is no second sky
    // to take, and the start must still go through.
    level->skyBoxMaterials = {normalSky};
    MarkerRig m = MakeMarker(1);
    Frames(1);
    SetStates(LevelState::Default, PlayerState::BikeDrive);
    m.marker->OnTriggerEnter(*Arrival("Biker"));
    Seconds(1.1f);
    EXPECT_EQ(level->levelState, LevelState::Start);
    EXPECT_EQ(RenderSettings::skybox, normalSky);
}

// On foot, a touch of the stand is enough for both kinds of mission. The marker's number alone
// decides whether a route or a rampage begins.
TEST_F(CheckPointTest, WalkerAgainstAnyMarkerChargesItAndStartsItsMission) {
    struct Case {
        int levelno;
        LevelState started;
    };
    for (const Case c :
         {Case{1, LevelState::Start}, Case{2, LevelState::Start}, Case{3, LevelState::RampageStart},
          Case{5, LevelState::RampageStart}, Case{6, LevelState::RampageStart}}) {
        SCOPED_TRACE(c.levelno);
        SetStates(LevelState::Default, PlayerState::Walk);
        // Each marker gets its own place, from x = 50 for number 1 to x = 300 for number 6,
        // because the markers of earlier rounds are still in the scene.
        MarkerRig m = MakeMarker(c.levelno, {50.f * static_cast<float>(c.levelno), 0, 0});
        Frames(1);
        m.marker->OnCollisionEnter(Touch(Arrival("Player")));
        Seconds(1.1f);
        EXPECT_EQ(level->levelState, c.started);
        EXPECT_EQ(level->levelObjNo, c.levelno);
        // Switching off the stand is common to routes and rampages, unlike the icon, which only a
        // route start hides.
        EXPECT_FALSE(m.solid->enabled());
        level->levelState = LevelState::Default;
    }
}

// The counterpart of the mission 1 test: it prepares the same vehicle and count, but a rampage has
// to leave both as they are.
TEST_F(CheckPointTest, RampageKeepsIconCounterAndVehicleAndShowsNoRoute) {
    MarkerRig m = MakeMarker(3);
    GameObject* car = MakeVehicleAtHand();
    Frames(1);
    SetStates(LevelState::Default, PlayerState::Walk);
    level->civilianCounter = 1;
    m.marker->OnCollisionEnter(Touch(Arrival("Player")));
    sdk->calls.clear();
    Seconds(1.1f);
    EXPECT_EQ(level->levelState, LevelState::RampageStart);
    EXPECT_EQ(level->story, "Rampage!");
    EXPECT_EQ(RenderSettings::skybox, missionSky);
    EXPECT_TRUE(m.objPanel->activeSelf());
    EXPECT_FALSE(m.solid->enabled());
    EXPECT_TRUE(m.icon->enabled());
    // A route start would have set this to 0. The rampage keeps the count it found.
    EXPECT_EQ(level->civilianCounter, 1);
    EXPECT_FALSE(car->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(m.route->activeSelf());
    EXPECT_FALSE(m.routePoints[0]->activeSelf());
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 1);
}

TEST_F(CheckPointTest, RiderAtTheRampageMarkerChargesNothing) {
    MarkerRig m = MakeMarker(3);
    Frames(1);
    SetStates(LevelState::Default, PlayerState::BikeDrive);
    m.marker->OnTriggerEnter(*Arrival("Biker"));
    // The arrival itself is accepted, so the empty gauge below comes from the charging step and
    // not from a refused rider.
    ASSERT_TRUE(m.marker->playerTriggered);
    Seconds(2.f);
    EXPECT_EQ(m.gauge->fillAmount, 0.f);
    EXPECT_EQ(level->levelState, LevelState::Default);
    // Stepping off the bike on the marker lets it charge.
    level->playerState = PlayerState::Walk;
    // No new arrival is needed. playerTriggered is still set, so the gauge starts filling as soon
    // as the player state is Walk, and it needs the full second because nothing was charged
    // before.
    Seconds(1.1f);
    EXPECT_EQ(level->levelState, LevelState::RampageStart);
}

TEST_F(CheckPointTest, OtherMissionNumbersChargeNothing) {
    // The numbers that start a mission are 1, 2, 3, 5 and 6. Two seconds is twice the usual
    // charge, so a slow gauge would show up as well.
    for (int levelno : {4, 7}) {
        SCOPED_TRACE(levelno);
        MarkerRig m = MakeMarker(levelno, {50.f * static_cast<float>(levelno), 0, 0});
        Frames(1);
        SetStates(LevelState::Default, PlayerState::Walk);
        m.marker->OnCollisionEnter(Touch(Arrival("Player")));
        Seconds(2.f);
        EXPECT_EQ(m.gauge->fillAmount, 0.f);
        EXPECT_EQ(level->levelState, LevelState::Default);
    }
}

TEST_F(CheckPointTest, SteppingOffBeforeTheGaugeIsFullResetsIt) {
    MarkerRig m = MakeMarker(1);
    Frames(1);
    SetStates(LevelState::Default, PlayerState::Walk);
    Collider* player = Arrival("Player");
    m.marker->OnCollisionEnter(Touch(player));
    Seconds(0.6f);
    // Makes sure there is a charge to lose, otherwise the 0 after leaving would prove nothing.
    ASSERT_GT(m.gauge->fillAmount, 0.5f);
    m.marker->OnCollisionExit(Touch(player));
    EXPECT_FALSE(m.marker->playerTriggered);
    EXPECT_EQ(m.gauge->fillAmount, 0.f);
    // Without the cleared flag the marker would go on charging with nobody on it and start the
    // mission in this second.
    Seconds(1.f);
    EXPECT_EQ(level->levelState, LevelState::Default);
    // Coming back starts from empty.
    m.marker->OnCollisionEnter(Touch(player));
    // If the first 0.6 s had been kept, the sum would be 1.2 s and the mission would already be
    // running. From empty it needs the extra 0.5 s, which makes 1.1 s.
    Seconds(0.6f);
    EXPECT_EQ(level->levelState, LevelState::Default);
    Seconds(0.5f);
    EXPECT_EQ(level->levelState, LevelState::Start);
}

TEST_F(CheckPointTest, ACarLeavingTheTriggerResetsAndMayDriveOn) {
    MarkerRig m = MakeMarker(2);
    Frames(1);
    GameObject* car = MakeVehicleAtHand();
    auto* drive = car->AddComponent<kit::CarController>();
    // The controller is off and the body kinematic, as for a car that is being held. Leaving the
    // trigger has to undo both.
    drive->SetEnabled(false);
    car->GetComponent<Rigidbody>()->SetIsKinematic(true);
    // Set by hand because a driver entering the volume is refused with the pick-a-car hint and
    // would never set the flag.
    m.marker->playerTriggered = true;
    Seconds(0.4f);
    m.marker->OnTriggerExit(*Arrival("Driving", "Vehicle"));
    EXPECT_FALSE(m.marker->playerTriggered);
    EXPECT_EQ(m.gauge->fillAmount, 0.f);
    EXPECT_TRUE(drive->enabled());
    EXPECT_FALSE(car->GetComponent<Rigidbody>()->isKinematic());
}

// The way of leaving has to match the way of moving: a walker counts at the stand and a car at the
// trigger. The bike and the walker leaving the trigger and the car leaving the stand are the
// crossed cases, and none of them may reset the marker.
TEST_F(CheckPointTest, OnlyTheWalkerLeavingTheStandOrACarLeavingTheTriggerResets) {
    MarkerRig m = MakeMarker(2);
    Frames(1);
    GameObject* bike = MakeVehicleAtHand();
    bike->GetComponent<Rigidbody>()->SetIsKinematic(true);
    SetStates(LevelState::Default, PlayerState::BikeDrive);
    m.marker->OnTriggerEnter(*Arrival("Biker"));
    Seconds(0.5f);
    m.marker->OnTriggerExit(*Arrival("Biker"));
    m.marker->OnTriggerExit(*Arrival("Player"));
    m.marker->OnCollisionExit(Touch(Arrival("Driving")));
    EXPECT_TRUE(m.marker->playerTriggered);
    // Releasing the vehicle belongs to the reset, so a body still kinematic shows that the whole
    // step was skipped.
    EXPECT_TRUE(bike->GetComponent<Rigidbody>()->isKinematic());
    // 0.5 s before the departures and 0.6 s after add up to 1.1 s. The mission starts only if the
    // charge went on without a break.
    Seconds(0.6f);
    EXPECT_EQ(level->levelState, LevelState::Start);
}

TEST_F(CheckPointTest, StartingRemovesPolicemenOnlyWhileThePoliceAreOut) {
    // Returns a Ref because the test has to ask later whether the object still exists, and a raw
    // pointer cannot answer that.
    auto makeHuman = [&](const std::string& name) {
        GameObject* h = Make(name);
        h->SetTag("Human");
        return Ref<GameObject>(h);
    };
    MarkerRig m = MakeMarker(1);
    Frames(1);
    Ref<GameObject> cop1 = makeHuman("Police(Clone)");
    Ref<GameObject> cop2 = makeHuman("Police(Clone)");
    Ref<GameObject> walker = makeHuman("Civilian");
    GameObject* notHuman = Make("Police(Clone)");  // a police prop, not a policeman on foot
    Ref<GameObject> prop(notHuman);

    // No policeman spawned yet: nothing is removed.
    SetStates(LevelState::Default, PlayerState::BikeDrive);
    m.marker->OnTriggerEnter(*Arrival("Biker"));
    Seconds(1.1f);
    ASSERT_EQ(level->levelState, LevelState::Start);
    // level->police is still empty, so the start leaves even objects that have a policeman's name
    // and tag.
    EXPECT_TRUE(cop1 && cop2);

    // A second marker is used because the first switched off its stand when its mission began.
    MarkerRig m2 = MakeMarker(2, {60, 0, 0});
    Frames(1);
    // Pointing at one policeman is enough to say that the police are out. The start then removes
    // both, not only the one referred to here.
    level->police = cop1.Get();
    // The first mission is still running, and during a mission an arrival would only get the
    // complete-selected hint.
    SetStates(LevelState::Default, PlayerState::BikeDrive);
    m2.marker->OnTriggerEnter(*Arrival("Biker"));
    Seconds(1.1f);
    ASSERT_EQ(level->levelState, LevelState::Start);
    EXPECT_FALSE(cop1);
    EXPECT_FALSE(cop2);
    // The walker has the tag but not the name, and the prop has the name but not the tag. Only
    // objects with both are removed.
    EXPECT_TRUE(walker);
    EXPECT_TRUE(prop);
}

TEST_F(CheckPointTest, AFailedRouteReopensItsOwnMarkerWithItsIconAndTakesItsRouteDown) {
    // Two markers stand ready so that a failure of mission 2 can be seen to reopen its own marker,
    // with the first one left open as it was.
    MarkerRig first = MakeMarker(1);
    MarkerRig second = MakeMarker(2, {60, 0, 0});
    Frames(1);
    SetStates(LevelState::Default, PlayerState::BikeDrive);
    second.marker->OnTriggerEnter(*Arrival("Biker"));
    Seconds(1.1f);
    ASSERT_EQ(level->levelState, LevelState::Start);
    // Confirms that the start really closed the marker, so that the checks after the failure show
    // a change.
    ASSERT_FALSE(second.solid->enabled());
    ASSERT_FALSE(second.icon->enabled());
    level->LevelFailed();
    EXPECT_TRUE(second.solid->enabled());
    EXPECT_TRUE(second.icon->enabled());
    EXPECT_FALSE(second.routePoints[0]->activeSelf());
    EXPECT_FALSE(second.route->activeSelf());
    EXPECT_TRUE(first.solid->enabled());
    EXPECT_TRUE(first.icon->enabled());
    EXPECT_TRUE(level->gameOverObj->activeSelf());

    // And mission 2 starts again from its own marker.
    level->GameOverOKButton();
    // The states are not set again here. An arrival is accepted only while roaming, so this also
    // shows that the OK button brought the level back from the failure.
    second.marker->OnTriggerEnter(*Arrival("Biker"));
    Seconds(1.1f);
    EXPECT_EQ(level->levelState, LevelState::Start);
    EXPECT_EQ(level->levelObjNo, 2);
    EXPECT_TRUE(second.routePoints[0]->activeSelf());
}

// Here the vehicles are real: each one is boarded, driven by the input feed and stopped by the
// stand, so the tags and bodies are those the kit produces and not the ones the tables assume.
TEST_F(CheckPointTest, KitVehiclesDrivenAgainstTheStandShowTheirLeaveHint) {
    struct Case {
        const char* what;
        Template vehicle;
        int levelno;
        PlayerState state;
        const char* tag;
        const char* hint;
    };
    // The bike at the rampage marker, where a rider charges nothing and has to be told to get off.
    const Case cases[] = {
        {"car", kit::CarTemplate(kit::CarKind::Sedan), 1, PlayerState::CarDrive, "Driving", "LeftCar"},
        {"bike", kit::MotorbikeTemplate(), 5, PlayerState::BikeDrive, "Biker", "LeftBike"},
    };
    MakeGround(400);
    // Full throttle with no steering. The feed reads this object by reference, so it is declared
    // outside the loop and serves both vehicles.
    kit::DrivingInput drive{.accelFwd = 1, .driving = true};
    kit::DrivingInputFeed::Get().Bind({.read = [&drive] { return drive; }});
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // x grows before it is used, so the markers stand at 60 and 120 and the vehicles start 14
        // units before them, at 46 and 106, turned towards +X.
        MarkerRig m = MakeMarker(c.levelno, {x += 60.f, 0, 0});
        m.solid->SetSize({2, 2, 2});  // tall enough for a chassis to meet
        GameObject* v = test::SpawnOnGround(c.vehicle, {x - 14.f, 0, 0}, 90);
        Steps(25);  // settles on its wheels
        GameObject* rider = test::MakePlayer({.position = v->transform().position() + Vector3(0, 0, -3)});
        // Boarding is what gives the vehicle its "Driving" or "Biker" tag. The check that follows
        // guards the premise of the whole case.
        ASSERT_TRUE(v->GetComponent<kit::VehicleController>()->GetIn(*rider));
        ASSERT_EQ(v->tag(), c.tag);
        SetStates(LevelState::Default, c.state);
        bool hinted = false;
        // Stops at the first matching hint and gives up after 300 physics steps, so a vehicle that
        // never arrives fails the test instead of hanging it.
        for (int i = 0; i < 300 && !hinted; ++i) {
            Steps(1);
            // Looks for the expected hint among all those showing, because a car may already have
            // been given the pick-a-car panel by the volume.
            for (const std::string& h : HintsShowing()) hinted |= h == c.hint;
        }
        EXPECT_TRUE(hinted);
        // Neither vehicle may start a mission: the driver is not accepted at marker 1, and a rider
        // charges nothing at marker 5.
        EXPECT_EQ(level->levelState, LevelState::Default);
        m.marker->Deactivator();
    }
}

TEST_F(CheckPointTest, TheStandsVehicleReachCountsOnlyVehiclePartsWhileTheStandIsOn) {
    struct Case {
        const char* what;
        PlayerState ps;
        const char* rootTag;
        const char* ownTag;
        bool standOn;
        std::vector<std::string> hints;
        bool accepted = false;
    };
    // The reach passes on only parts tagged "Vehicle". A walker touching the stand itself would be
    // accepted, yet the same walker inside the reach sets nothing off.
    const Case cases[] = {
        {"car", PlayerState::CarDrive, "Driving", "Vehicle", true, {"LeftCar"}},
        {"bike", PlayerState::BikeDrive, "Biker", "Vehicle", true, {"LeftBike"}},
        {"used marker", PlayerState::CarDrive, "Driving", "Vehicle", false, {}},
        // On foot only the stand itself counts: walking through its vehicle reach charges nothing.
        {"walker", PlayerState::Walk, "Player", "Player", true, {}},
    };
    MarkerRig m = MakeMarker(5);
    // The reach is a child of the marker with a link back to it, so a touch on it can be answered
    // by the marker's own hints.
    auto* reach = Make("VehicleStand", &m.go->transform())->AddComponent<MarkerStand>();
    reach->point = m.marker;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetStates(LevelState::Default, c.ps);
        // A marker whose mission has begun has its stand switched off. The reach has to follow
        // that, or a used marker would still tell drivers to get off.
        m.solid->SetEnabled(c.standOn);
        reach->OnTriggerEnter(*BodyArrival(c.rootTag, c.ownTag));
        EXPECT_EQ(HintsShowing(), c.hints);
        EXPECT_EQ(m.marker->playerTriggered, c.accepted);
        // Hides the panel of this row, since the next row compares the complete list of hints.
        Reset(m);
    }
}

// Repeats the accepted ride with a physics contact instead of a direct call. The collider sits on
// a child tagged "Vehicle", so acceptance depends on finding the "Biker" tag on the root.
TEST_F(CheckPointTest, RiderThroughRealPhysicsStartsTheRoute) {
    MakeGround();
    MarkerRig m = MakeMarker(1, {0, 0.15f, 0});
    SetStates(LevelState::Default, PlayerState::BikeDrive);
    GameObject* bike = Make("PlayerBike");
    bike->SetTag("Biker");
    bike->transform().SetPosition({-10, 0.6f, 0});
    GameObject* chassis = Make("Chassis", &bike->transform());
    chassis->SetTag("Vehicle");
    chassis->AddComponent<BoxCollider>()->SetSize({0.5f, 1.f, 1.8f});
    auto* body = bike->AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    // The body moves 0.25 units per step from x = -10, so 40 steps cover the 10 units to the
    // marker's centre. The loop ends as soon as the volume has noticed the bike.
    for (int i = 0; i < 40 && !m.marker->playerTriggered; ++i) {
        body->MovePosition(bike->transform().position() + Vector3(0.25f, 0, 0));
        Steps(1);
    }
    ASSERT_TRUE(m.marker->playerTriggered);
    Seconds(1.1f);
    EXPECT_EQ(level->levelState, LevelState::Start);
    EXPECT_TRUE(m.routePoints[0]->activeSelf());
}

}  // namespace
