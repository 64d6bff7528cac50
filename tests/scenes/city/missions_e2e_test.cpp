// The vehicle missions and the flights end to end in the real city, played through the player's own
// input with the support pilots: walking into the marker, the objective's OK, the race's countdown and
// the drive to the finish (won and lost), the flight to a rooftop and the flight into the no-fly zone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "game/level/constant.h"
#include "game/missions/check_point.h"
#include "game/missions/flying_mission_script.h"
#include "game/missions/level_complete_point.h"
#include "game/missions/mission.h"
#include "game/missions/mission_complete_check_point.h"
#include "game/missions/mission_instance.h"
#include "game/ui/result_screens.h"
#include "game/vehicles/flying_controller.h"
#include "game/vehicles/helicopter_controller.h"
#include "kit/traffic/ai_vehicle.h"
#include "kit/traffic/road_node.h"
#include "kit/vehicles/vehicle_controller.h"
#include "level_e2e_fixture.h"
#include "scenes/city/mission_setup.h"
#include "support/case_name.h"

namespace sky {
namespace {

using city::FlightRig;
using city::RaceRig;

// Shared steps for the mission tests. The accessors read the rigs through setup, so each test
// calls LoadLevel before using them. WalkInto triggers a marker, StartRace carries a race up to
// the opponent's departure, and RaceOver tells when either result is up.
class MissionsE2ETest : public LevelE2ETest {
protected:
    const RaceRig& Race() const { return setup->missions.atv; }
    // Takes the level number, not an index: level 7 is entry 0 and level 8 is entry 1. Nothing
    // checks the range, and a number below 7 would wrap to a huge index through size_t.
    const FlightRig& Flight(int levelNo) const {
        return setup->missions.flights[static_cast<size_t>(levelNo - 7)];
    }

    // Walk into `marker` from a few metres beside it until `started` holds.
    void WalkInto(GameObject& marker, const std::function<bool()>& started,
                  test::WalkInput input = test::WalkInput::Joystick) {
        // A copy, taken before the walk: the pilot heads for where the marker stood at the start,
        // even if the mission moves or hides it.
        const Vector3 at = marker.transform().position();
        // The player is put here directly, wherever the last step left them, so a test can call
        // this again from anywhere in the city. The start lies 6 m off along z, so the marker is
        // entered by walking and not by appearing inside it.
        player->transform().SetPosition(at + Vector3(0, 0.05f, -6.f));
        Frames(10);
        test::WalkingPilot pilot(*player, test::Course::To(at), {.input = input},
                                 {.timeout = 10.f, .arriveRadius = 0.3f});
        // A fatal failure here leaves this helper but not the calling test, which carries on to
        // its next line. The message with the marker's name is therefore the one to read first
        // when later checks fail too.
        ASSERT_TRUE(pilot.Run([this](int n) { Frames(n); }, started))
            << "walking into " << marker.name() << " started nothing";
    }
    // Hold the brake on the given controls for `seconds`.
    void Wait(test::DrivingControls& controls, float seconds) {
        controls.Hold({.brake = true});
        Seconds(seconds);
        controls.Release();
    }
    Mission& RaceMission() const { return *Race().mission; }
    // Null while the mission holds no quad, so callers check the result before using it. The race
    // test asks for it after StartRace.
    kit::VehicleController* PlayersQuad() const {
        GameObject* q = RaceMission().atvMissionProperties.playerATV.Get();
        return q ? q->GetComponent<kit::VehicleController>() : nullptr;
    }
    // Walk into the race's marker, confirm the objective and sit through the start; record when each
    // count showed and when the opponent was let go.
    struct Start {
        std::vector<std::pair<std::string, float>> counts;  // text and game time it appeared
        // Negative means not gone yet. Game time doesn't go below zero, so the first real time
        // replaces the marker value and is then kept.
        float opponentGo = -1;
        // Stays null until a mission instance reports an opponent.
        GameObject* opponent = nullptr;
    };
    // Returns as soon as the opponent's driver component is enabled, or after 12 s with whatever
    // was recorded by then. The condition given to RunUntil does the recording as well, sampling
    // the count text and the opponent each time it is asked.
    Start StartRace() {
        Start s;
        WalkInto(Race().mission->gameObject(), [&] { return Hud().objectivePanel->activeSelf(); });
        ConfirmObjective(RaceMission().missionNumber);
        Text* count = Hud().racingStartTime.Get();
        // Starts from the text already on the label, so whatever stood there before the countdown
        // isn't recorded as a count.
        std::string last = count->text;
        const bool going = RunUntil(
            [&] {
                // The assignment inside the call records the new text and remembers it in one go.
                // With the label going "3", "3", "2", two entries result, each with the time its
                // text was first seen.
                if (count->text != last) s.counts.emplace_back(last = count->text, Time::time());
                // Looked up afresh on each poll, because the instance and its opponent may not
                // exist yet when polling begins.
                MissionInstance* instance = FindObjectOfType<MissionInstance>();
                if (instance && instance->opponent()) {
                    s.opponent = instance->opponent();
                    // The check for a negative time keeps the first moment the driver is seen
                    // enabled.
                    if (s.opponentGo < 0 && s.opponent->GetComponent<kit::AIVehicle>()->enabled())
                        s.opponentGo = Time::time();
                }
                return s.opponentGo >= 0;
            },
            12.f);
        // This has to be EXPECT: GoogleTest's ASSERT macros return without a value and so don't
        // compile in a function that returns a Start. The race test checks the counts and the
        // opponent itself before relying on them.
        EXPECT_TRUE(going) << "the opponent never set off";
        return s;
    }
    // True for a win and a loss alike, so a caller that waits on it must still look at which panel
    // is up.
    bool RaceOver() const {
        return level->levelCompleteObj->activeSelf() || level->gameOverObj->activeSelf();
    }
};

TEST_F(MissionsE2ETest, TheMissionsStandInTheCity) {
    LevelSetup& s = LoadLevel();
    const RaceRig& race = s.missions.atv;
    ASSERT_TRUE(race.mission);
    EXPECT_EQ(race.mission->missionNumber, 9);
    EXPECT_EQ(race.mission->missionType, MissionType::ATV_Quad);
    EXPECT_GE(race.gates.size(), 9u);
    EXPECT_FALSE(race.course->activeSelf()) << "the course shows only while a race runs";
    ASSERT_EQ(s.missions.flights.size(), 2u);
    EXPECT_TRUE(s.missions.noFlyZone);
    // Every marker stands apart from the others, so no two volumes overlap.
    std::vector<GameObject*> markers{&race.mission->gameObject()};
    for (const city::StartPointRig& p : s.startPoints) markers.push_back(&p.point->gameObject());
    for (const FlightRig& f : s.missions.flights) markers.push_back(&f.marker->gameObject());
    // The inner loop starts at i + 1, so each pair is measured once and no marker is compared with
    // itself. Four markers would give six pairs.
    for (size_t i = 0; i < markers.size(); ++i)
        for (size_t j = i + 1; j < markers.size(); ++j)
            EXPECT_GT(Distance(markers[i]->transform().position(), markers[j]->transform().position()), 20.f)
                << markers[i]->name() << " and " << markers[j]->name();
    for (const FlightRig& f : s.missions.flights) {
        SCOPED_TRACE("flight " + std::to_string(f.marker->levelNo));
        EXPECT_GT(f.roof.y, 20.f) << "the destination is on a rooftop";
        EXPECT_LT(f.roof.y, FlyingController::kCeiling - 10.f) << "and below the flying ceiling";
        EXPECT_FALSE(f.destination->gameObject().activeSelf());
        // Being a child of the marker, the destination can show only while the marker object
        // itself is active. A flight may therefore switch off the marker's collider, but not the
        // whole object.
        EXPECT_TRUE(f.destination->transform().IsChildOf(f.marker->transform()));
    }
    // The level refers to the same destination objects as the rigs: point 1 belongs to flight 7
    // and point 2 to flight 8. Swapped references would pass the checks above and fail here.
    EXPECT_EQ(level->flyingPoint1.Get(), &Flight(7).destination->gameObject());
    EXPECT_EQ(level->flyingPoint2.Get(), &Flight(8).destination->gameObject());
}

// A flight to the rooftop on the touch controls, and one into the no-fly zone on the keys.
TEST_F(MissionsE2ETest, FlightSevenOnTouchLandsOnItsRooftopAndPays) {
    LoadLevel();
    const FlightRig& flight = Flight(7);
    // Rewards are checked as a difference from this balance, so the test doesn't depend on how
    // much cash the player starts with.
    const int cash = Constant::GetTotalCash();
    WalkInto(flight.marker->gameObject(), [&] { return level->levelState == LevelState::FlyingMission; });
    EXPECT_EQ(level->levelObjNo, 7);
    EXPECT_TRUE(flight.destination->gameObject().activeSelf());
    // The collider is off during the flight and is checked to be on again after the landing.
    EXPECT_FALSE(flight.marker->markerCollider()->enabled());
    ConfirmObjective(7);

    test::TouchAttack fly(*Hud().button(kit::HudButton::Fly));
    test::FlyingPilot pilot(*player, test::Course::To(flight.roof), fly, {}, {.timeout = 60});
    std::vector<int> poses;
    Animator* anim = player->GetComponent<Animator>();
    ASSERT_TRUE(pilot.Run(
        [&](int n) {
            Frames(n);
            // Keeps changes of pose, not samples: 10, 10, 11, 11, 0 becomes 10, 11, 0. A pose that
            // comes and goes within one step of n frames isn't seen.
            if (poses.empty() || poses.back() != anim->GetInteger("Player"))
                poses.push_back(anim->GetInteger("Player"));
        },
        [&] { return level->levelCompleteObj->activeSelf(); }));
    // The whole sequence must match, so slipping back from 11 to 10 for a moment would add entries
    // and fail the test even if the landing is good.
    EXPECT_EQ(poses, (std::vector<int>{10, 11, 0})) << "flying, hovering near the ceiling, landed";
    EXPECT_EQ(level->playerState, PlayerState::Walk);
    EXPECT_NEAR(player->transform().position().y, flight.roof.y, 1.f) << "standing on the roof";
    EXPECT_EQ(level->levelState, LevelState::Complete);
    EXPECT_EQ(Constant::GetTotalCash(), cash + 1000);
    EXPECT_TRUE(flight.marker->markerCollider()->enabled()) << "the flight can be flown again";
    EXPECT_FALSE(flight.destination->gameObject().activeSelf());
    // The state stays Complete until this button is pressed, which is why it is checked on both
    // sides of the click.
    Click(ScreenButton("LevelCompletePanel", "OkButton"));
    EXPECT_EQ(level->levelState, LevelState::Default);
}

TEST_F(MissionsE2ETest, FlightEightOnTheKeysFailsInTheNoFlyZoneAndCanBeFlownAgain) {
    LoadLevel();
    const FlightRig& flight = Flight(8);
    WalkInto(flight.marker->gameObject(), [&] { return level->levelState == LevelState::FlyingMission; });
    ConfirmObjective(8);
    EXPECT_TRUE(flight.destination->gameObject().activeSelf());

    test::KeyAttack fly(KeyCode::E);
    test::FlyingPilot pilot(*player, test::Course::To(flight.roof), fly,
                            {.steer = {.input = test::WalkInput::Keys}}, {.timeout = 60});
    // The pilot steers for the roof as in a normal flight, but the run succeeds when the failure
    // panel appears. Reaching the roof unharmed would not satisfy it.
    ASSERT_TRUE(pilot.Run([this](int n) { Frames(n); }, [&] { return level->gameOverObj1->activeSelf(); }))
        << "the straight way to the roof crosses the zone";
    EXPECT_EQ(level->levelState, LevelState::FlyingMission)
        << "the failure leaves the state to its OK button";
    const Vector3 zone = setup->missions.noFlyZone->transform().position();
    EXPECT_LT(Distance(Flat(player->transform().position()), Flat(zone)), 60.f);

    Click(ScreenButton("GameOverPanel1", "OkButton"));
    EXPECT_EQ(level->levelState, LevelState::Default);
    EXPECT_FALSE(level->gameOverObj1->activeSelf());
    EXPECT_TRUE(flight.marker->markerCollider()->enabled()) << "the marker takes the flight again";
    EXPECT_FALSE(flight.destination->gameObject().activeSelf()) << "its destination went with the failure";

    // Down again, and off for a second try.
    fly.Hold(false);
    // The fly key is up by now, and these seconds let the player come down. The walk back to the
    // marker needs the Walk state checked next.
    Seconds(6.f);
    EXPECT_EQ(level->playerState, PlayerState::Walk);
    WalkInto(flight.marker->gameObject(), [&] { return level->levelState == LevelState::FlyingMission; });
    EXPECT_TRUE(flight.destination->gameObject().activeSelf());
}

// The boat route on the on-screen boat buttons, and the helicopter route on the keys: each pays 1000
// once and gives its marker back.
TEST_F(MissionsE2ETest, BoatRouteOnTheBoatButtonsThroughEveryCheckpoint) {
    LoadLevel();
    // A long route outlasts the achievement pop-up of free roaming; it is not what this test is about.
    level->achievementTimer = 1e6f;
    const city::CraftRouteRig& route = setup->missions.boat;
    ASSERT_TRUE(route.mission);
    const int cash = Constant::GetTotalCash();
    WalkInto(route.mission->gameObject(), [&] { return Hud().objectivePanel->activeSelf(); });
    ConfirmObjective(route.mission->missionNumber);
    // Read after the objective is confirmed, when the player is expected to be aboard.
    GameObject* boat = route.mission->boatMissionProperties.playerBoat.Get();
    ASSERT_NE(boat, nullptr);
    // Boarding shows in the hierarchy: the player's topmost object is now one tagged "Boat". After
    // getting out the same check finds "Player" again.
    EXPECT_EQ(player->transform().root().gameObject().tag(), "Boat") << "aboard";
    EXPECT_EQ(Hud().controlSet(), kit::ControlSet::Boat);
    EXPECT_TRUE(route.points.front()->activeSelf());

    using kit::HudButton;
    test::TouchDriving buttons(*Hud().button(HudButton::BoatForward), *Hud().button(HudButton::BoatBack),
                               *Hud().button(HudButton::BoatLeft), *Hud().button(HudButton::BoatRight));
    // The course gets the checkpoint objects rather than fixed positions, since which of them is
    // active changes along the route.
    std::vector<Ref<GameObject>> points(route.points.begin(), route.points.end());
    test::BoatPilot pilot(*boat, test::Course::FirstActive(points), buttons, {},
                          {.timeout = 240.f, .arriveRadius = 5.f, .stuckAfter = 4.f});
    ASSERT_TRUE(
        pilot.Run([this](int n) { Frames(n); }, [&] { return level->levelCompleteObj->activeSelf(); }));
    EXPECT_EQ(Constant::GetTotalCash(), cash + 1000);
    EXPECT_TRUE(route.mission->canStartMission) << "the marker takes the route again";
    Seconds(3.f);  // rocking at the line pays nothing more
    // The same total as before the wait: a finish that triggered again while the boat drifts over
    // it would show up as 2000.
    EXPECT_EQ(Constant::GetTotalCash(), cash + 1000);
    Click(ScreenButton("LevelCompletePanel", "OkButton"));

    // The result panel is closed first, then the player gets out through the HUD's own button.
    ASSERT_TRUE(test::Click(*Hud().button(HudButton::BoatGetOut), [this](int n) { Frames(n); }));
    Frames(3);
    EXPECT_EQ(player->transform().root().gameObject().tag(), "Player") << "ashore";
    EXPECT_LT(Distance(player->transform().position(),
                       route.mission->boatMissionProperties.getOutPosition->transform().position()),
              1.5f);
    EXPECT_TRUE(route.mission->GetComponent<BoxCollider>()->enabled());
}

TEST_F(MissionsE2ETest, HelicopterRouteOnTheKeysThroughEveryRingThenLandAndGetOut) {
    LoadLevel();
    // A long route outlasts the achievement pop-up of free roaming; it is not what this test is about.
    level->achievementTimer = 1e6f;
    const city::CraftRouteRig& route = setup->missions.heli;
    ASSERT_TRUE(route.mission);
    HelicopterController* heli = route.mission->helicopterMissionProperties.playerHeli.Get();
    ASSERT_NE(heli, nullptr);
    // Noted before takeoff, because it is the landing spot at the end of the course and the
    // helicopter's position changes once it flies.
    const Vector3 pad = heli->transform().position();
    const int cash = Constant::GetTotalCash();
    // A desktop player: walks on the keys and confirms with Return, so the keys fly the buttons scheme.
    WalkInto(
        route.mission->gameObject(), [&] { return Hud().objectivePanel->activeSelf(); },
        test::WalkInput::Keys);
    // Return is tapped only once the OK button is showing, so the key press has something to
    // confirm.
    ASSERT_TRUE(RunUntil([&] { return level->okbutton->activeSelf(); }, 10.f));
    Tap(KeyCode::Return);
    ASSERT_TRUE(heli->isFlown());
    EXPECT_EQ(Hud().controlSet(), kit::ControlSet::Helicopter);

    // Through the rings at their height, then down on the pad again.
    std::vector<Vector3> course;
    // Only the ground position of each ring goes into the course; the height comes from the
    // pilot's cruise height below.
    for (const Ref<GameObject>& p : route.points) course.push_back(Flat(p->transform().position()));
    course.push_back(pad);
    test::KeyboardFlying keys;
    // The first ring's height serves for the whole route, so the rings need to hang at about the
    // same level. One placed much higher or lower would be flown past.
    const float ring = route.points.front()->transform().position().y;
    test::HeliPilot pilot(heli->gameObject(), course, keys, {.cruiseHeight = ring});
    bool paid = false;
    // The run ends on the ground, not at the reward. Standing on the pad before takeoff also
    // counts as being on the ground, so the pilot must be in its landing phase too, and the engine
    // force must have dropped to exactly zero.
    ASSERT_TRUE(pilot.Run(
        [&](int n) {
            Frames(n);
            // Remembers that the panel was up at some step, since the run goes on from the last
            // ring to the landing.
            paid |= level->levelCompleteObj->activeSelf();
        },
        [&] { return pilot.landing() && HelicopterController::IsOnGround && heli->EngineForce() == 0.f; }));
    EXPECT_TRUE(paid) << "the last ring completed the route in the air";
    EXPECT_EQ(Constant::GetTotalCash(), cash + 1000);
    Click(ScreenButton("LevelCompletePanel", "OkButton"));
    Frames(100);
    Tap(KeyCode::F);
    Frames(3);
    EXPECT_FALSE(heli->isFlown());
    EXPECT_EQ(Constant::GetTotalCash(), cash + 1000) << "getting out after the finish pays nothing more";
    EXPECT_TRUE(route.mission->canStartMission);
    EXPECT_TRUE(route.mission->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(level->gameOverObj->activeSelf());
}

// The race won on the HUD's pedals and lost on the keys by a player who waits.
struct RaceCase {
    // Tells the two runs apart in the test names, where GoogleTest accepts letters, digits and
    // underscores and needs each name to be unique.
    const char* name;
    // Chooses the pedals or the keyboard as the controls for the race.
    bool touch;
    float speed;  // m/s the pilot keeps below; 0: it waits at the start
    // Selects which set of results is checked. It isn't worked out from the speed, so a new case
    // must set both to match.
    bool won;
};

class AtvRace : public MissionsE2ETest, public ::testing::WithParamInterface<RaceCase> {};

// One body serves both outcomes: the start and the return of the marker are checked the same way,
// and only the driving and the result screen differ.
TEST_P(AtvRace, FromTheMarkerToTheFinish) {
    const RaceCase& c = GetParam();
    LoadLevel();
    const int cash = Constant::GetTotalCash();
    Start start = StartRace();

    // "3", "2", "1", "GO" a second apart; the opponent goes half a second after "GO".
    ASSERT_EQ(start.counts.size(), 4u);
    const char* texts[] = {"3", "2", "1", "GO"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(start.counts[i].first, texts[i]);
        // The first count has no predecessor to measure from. For the rest, "3" at 5.00 s and "2"
        // at 6.02 s pass, while "2" at 6.05 s is outside the tolerance.
        if (i > 0) {
            EXPECT_NEAR(start.counts[i].second - start.counts[i - 1].second, 1.f, 0.03f);
        }
    }
    // Measured from the moment "GO" appears: if that is at 8.0 s, the opponent must leave between
    // 8.45 and 8.55 s.
    EXPECT_NEAR(start.opponentGo - start.counts[3].second, 1.5f, 0.05f) << "GO shows for 1 s, then 0.5 s";
    kit::VehicleController* quad = PlayersQuad();
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(level->playerState, PlayerState::CarDrive) << "the player sits on the ATV";
    EXPECT_EQ(player->transform().root().gameObject().tag(), "Driving");
    // A kinematic body ignores forces, so the quad must have been released by now for the controls
    // to drive it.
    EXPECT_FALSE(quad->body()->isKinematic());
    ASSERT_NE(start.opponent, nullptr);
    EXPECT_LT(Distance(start.opponent->transform().position(), quad->transform().position()), 8.f)
        << "the opponent starts beside the player";
    EXPECT_TRUE(Race().course->activeSelf());

    test::KeyboardDriving keys;
    test::TouchDriving pedals = Pedals();
    // The cast gives both arms of the conditional a common type. Without it the two sibling
    // classes have none, and the expression wouldn't compile.
    test::DrivingControls& controls = c.touch ? static_cast<test::DrivingControls&>(pedals) : keys;
    if (c.speed > 0) {
        std::vector<Ref<GameObject>> gates(Race().gates.begin(), Race().gates.end());
        test::VehiclePilot pilot = test::AtvPilot(quad->gameObject(), test::Course::FirstActive(gates),
                                                  controls, c.speed, {.timeout = 90});
        // A lost race ends this run as well, so an overtaken pilot passes here and fails in the
        // checks on the winning screen.
        ASSERT_TRUE(pilot.Run([this](int n) { Frames(n); }, [&] { return RaceOver(); }));
    } else {
        // The brake stays held for the whole wait, and the race is decided by the opponent
        // reaching the finish.
        controls.Hold({.brake = true});
        ASSERT_TRUE(RunUntil([&] { return RaceOver(); }, 90.f)) << "the opponent never finished";
        controls.Release();
    }
    EXPECT_TRUE(MissionCompleteCheckPoint::alreadyTriggered);
    Seconds(1.f);
    Mission& mission = RaceMission();
    EXPECT_TRUE(mission.canStartMission) << "the marker takes the race again";
    EXPECT_TRUE(mission.GetComponent<BoxCollider>()->enabled());
    if (c.won) {
        EXPECT_EQ(level->levelState, LevelState::Complete);
        EXPECT_TRUE(level->levelCompleteObj->activeSelf());
        EXPECT_EQ(Constant::GetTotalCash(), cash + 1000);
        Click(ScreenButton("LevelCompletePanel", "OkButton"));
    } else {
        EXPECT_TRUE(level->gameOverObj->activeSelf());
        EXPECT_EQ(level->gameOverObj->GetComponent<GameOverUI>()->failedText->text, Mission::kATVFailedText);
        // Losing costs nothing: the balance is exactly what it was before the race.
        EXPECT_EQ(Constant::GetTotalCash(), cash);
        Click(ScreenButton("GameOverPanel", "OkButton"));
    }
    EXPECT_EQ(level->levelState, LevelState::Default);
    // The course isn't expected to vanish with the result screen. It is checked after these ten
    // seconds, once the OK button has returned the level to its default state.
    Seconds(10.f);
    EXPECT_FALSE(Race().course->activeSelf()) << "the course goes once the race is over";
}

// The winning case drives at up to 14 m/s on touch; the losing one has speed 0, which sends it
// down the waiting branch with the brake on the keys.
INSTANTIATE_TEST_SUITE_P(Races, AtvRace,
                         ::testing::Values(RaceCase{"WonOnThePedals", true, 14.f, true},
                                           RaceCase{"LostOnTheKeysWaitingAtTheStart", false, 0.f, false}),
                         test::CaseName{});

}  // namespace
}  // namespace sky
