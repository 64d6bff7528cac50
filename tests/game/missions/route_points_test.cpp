// Route points, completion points, the objective panel's mini-map and the car-service task list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/ads/analytics_record.h"
#include "game/level/constant.h"
#include "game/missions/flying_mission_marker.h"
#include "game/missions/level.h"
#include "game/missions/objective_mission.h"
#include "kit/hud/in_game_ui.h"
#include "mission_fixture.h"

using namespace sky;
using sky::test::MarkerRig;
using sky::test::MissionFixture;

namespace {

// Passes hand-made colliders to route and completion points and checks which points show, the
// level state, cash and analytics. A bike route runs from the marker through a short delay to
// LevelState::Start; then each PointActivator hides its own point and shows the one its index
// names, until the completion point ends the mission. Level and player state are shared by all
// points, so tests set them before the entries that depend on them. FlightFinishTest reuses the
// fixture for a flying destination, and the last groups cover the objective panel and the task
// list.
class RoutePointsTest : public MissionFixture {
protected:
    // A bike route that has just started: the first point is showing.
    MarkerRig StartedBikeRoute(int length = 3) {
        MarkerRig m = MakeMarker(1, {0, 0, 0}, length);
        Frames(1);
        // Has to come before the entry, since the marker is taken here by a rider in the default
        // level state.
        SetStates(LevelState::Default, PlayerState::BikeDrive);
        m.marker->OnTriggerEnter(*Arrival("Biker"));
        // The route starts after a delay; 1.1 s is enough to get past it.
        Seconds(1.1f);
        EXPECT_EQ(level->levelState, LevelState::Start);
        return m;
    }
    // One flag per point in route order, so {false, true, false} means that only the second point
    // is showing.
    static std::vector<bool> Showing(const MarkerRig& m) {
        std::vector<bool> out;
        for (GameObject* p : m.routePoints) out.push_back(p->activeSelf());
        return out;
    }
    static PointActivator* Activator(const MarkerRig& m, int i) {
        return m.routePoints[static_cast<size_t>(i)]->GetComponent<PointActivator>();
    }
};

TEST_F(RoutePointsTest, RiderPassesThePointsInOrder) {
    MarkerRig m = StartedBikeRoute(4);
    Collider* bike = Arrival("Biker", "Vehicle");
    EXPECT_EQ(Showing(m), (std::vector<bool>{true, false, false, false}));
    Activator(m, 0)->OnTriggerEnter(*bike);
    EXPECT_EQ(Showing(m), (std::vector<bool>{false, true, false, false}));
    Activator(m, 1)->OnTriggerEnter(*bike);
    EXPECT_EQ(Showing(m), (std::vector<bool>{false, false, true, false}));
    Activator(m, 2)->OnTriggerEnter(*bike);
    EXPECT_EQ(Showing(m), (std::vector<bool>{false, false, false, true}));
}

TEST_F(RoutePointsTest, PointsSkipWhereTheirIndexSays) {
    MarkerRig m = StartedBikeRoute(4);
    // The index is zero-based: 2 shows the third point, and the second is passed over without ever
    // showing.
    Activator(m, 0)->point = 2;
    Activator(m, 0)->OnTriggerEnter(*Arrival("Biker"));
    EXPECT_EQ(Showing(m), (std::vector<bool>{false, false, true, false}));
}

TEST_F(RoutePointsTest, OnlyTheRiderOnARunningBikeRouteAdvancesIt) {
    struct Case {
        LevelState ls;
        PlayerState ps;
        const char* rootTag;
        const char* ownTag;
    };
    // Each row breaks at least one of three conditions: the level is in Start, the player is in
    // BikeDrive, and the toucher's root is tagged "Biker".
    const Case cases[] = {
        {LevelState::Start, PlayerState::Walk, "Player", ""},
        {LevelState::Start, PlayerState::CarDrive, "Driving", "Vehicle"},
        {LevelState::Default, PlayerState::BikeDrive, "Biker", "Vehicle"},
        {LevelState::RampageStart, PlayerState::BikeDrive, "Biker", ""},
        {LevelState::Start, PlayerState::BikeDrive, "Vehicle", "Biker"},  // the root decides
        {LevelState::Start, PlayerState::BikeDrive, "Driving", ""},
    };
    // One route serves all rows, because no row may advance it. A row that did would also make the
    // rows after it fail.
    MarkerRig m = StartedBikeRoute();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rootTag) + "/" + c.ownTag);
        SetStates(c.ls, c.ps);
        Activator(m, 0)->OnTriggerEnter(*Arrival(c.rootTag, c.ownTag));
        EXPECT_EQ(Showing(m), (std::vector<bool>{true, false, false}));
    }
}

TEST_F(RoutePointsTest, BoatsAndHelicoptersAlwaysAdvanceAndEveryEntryIsLogged) {
    for (const char* tag : {"Boat", "Heli"}) {
        for (LevelState ls : {LevelState::Default, LevelState::Complete, LevelState::Start}) {
            SCOPED_TRACE(std::string(tag) + " " + std::to_string(static_cast<int>(ls)));
            MarkerRig m = MakeMarker(2, {0, 0, 0}, 2);
            // No route was started through the marker, so the first point is switched on by hand.
            m.routePoints[0]->SetActive(true);
            SetStates(ls, PlayerState::Walk);
            LogCapture log;
            // The tag is on the collider's own object under an untagged root, the reverse of the
            // bike case, where the root decides.
            Activator(m, 0)->OnTriggerEnter(*Arrival("Untagged", tag));
            EXPECT_TRUE(log.Contains(std::string("col.gameObject.tag : ") + tag));
            EXPECT_EQ(Showing(m), (std::vector<bool>{false, true}));
            // Removes this pass's marker and points before the next pass builds new ones.
            Destroy(m.go);
            Frames(1);
        }
    }
}

TEST_F(RoutePointsTest, PointIndexOutsideTheSetOnlyHidesThePoint) {
    MarkerRig m = StartedBikeRoute();
    // A route of three has indices 0 to 2. With 7, the point still hides itself but there is no
    // next one to show, so the route is left with nothing visible.
    Activator(m, 0)->point = 7;
    Activator(m, 0)->OnTriggerEnter(*Arrival("Biker"));
    EXPECT_EQ(Showing(m), (std::vector<bool>{false, false, false}));
}

TEST_F(RoutePointsTest, BikeCompletesAtOnceWithOneThousandCash) {
    // A balance that is not zero shows that the reward is added to it: 250 + 1000 = 1250.
    Prefs::SetInt("TotalCash", 250);
    MarkerRig m = StartedBikeRoute(2);
    GameObject* bike = MakeVehicleAtHand();
    // With two points, the first one's successor is already the completion point.
    Activator(m, 0)->OnTriggerEnter(*Arrival("Biker"));
    ASSERT_TRUE(m.routePoints[1]->activeSelf());
    Frames(1);  // the completion point starts
    // Dropped here so that the interstitial count below covers the completion alone.
    sdk->calls.clear();
    AnalyticsRecord::Clear();
    LogCapture log;
    m.finish->OnTriggerEnter(*Arrival("Biker", "Vehicle"));
    EXPECT_EQ(level->levelState, LevelState::Complete);
    EXPECT_TRUE(level->levelCompleteObj->activeSelf());
    EXPECT_EQ(Constant::GetTotalCash(), 1250);
    EXPECT_TRUE(log.Contains("Level Complete"));
    EXPECT_TRUE(m.solid->enabled());  // the marker can be taken again
    EXPECT_TRUE(m.icon->enabled());
    EXPECT_TRUE(m.icon->gameObject().activeSelf());
    EXPECT_FALSE(m.route->activeSelf());
    EXPECT_FALSE(m.routePoints[1]->activeSelf());
    // Completion also halts the bike, by taking its body out of the physics simulation's control.
    EXPECT_TRUE(bike->GetComponent<Rigidbody>()->isKinematic());
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 1);
    // No delay and no mission event on the bike path.
    Seconds(3.f);
    EXPECT_EQ(Constant::GetTotalCash(), 1250);
    EXPECT_EQ(AnalyticsRecord::Count("GameCompleteMission1"), 0);
}

TEST_F(RoutePointsTest, CompletionPointIgnoresAnythingButTheBikeOnABikeRoute) {
    MarkerRig m = StartedBikeRoute(2);
    // Shown by hand, which skips the first point and leaves the route running.
    m.routePoints[1]->SetActive(true);
    for (const char* tag : {"Player", "Boat", "Driving"}) {
        m.finish->OnTriggerEnter(*Arrival(tag));
        // Outlasts the two-second delay used for walkers and boats; a wrongly accepted arrival
        // would have completed the level before the checks.
        Seconds(2.5f);
    }
    EXPECT_EQ(level->levelState, LevelState::Start);
    EXPECT_EQ(Constant::GetTotalCash(), 0);
}

// A flying-mission marker: the completion point switches its collider back on.
struct FlyingMarkerProbe : FlyingMissionMarker {
    Ref<BoxCollider> box;
    BoxCollider* markerCollider() const override { return box.Get(); }
    // The same number as levelObjNo in SetUp and as the event GameCompleteMission7.
    int missionNumber() const override { return 7; }
    void Reopen() override {}
    // No route belongs to this marker, so completion has to work with a null set.
    LevelPointsBase* routeSet() const override { return nullptr; }
};

class FlightFinishTest : public RoutePointsTest {
protected:
    void SetUp() override {
        RoutePointsTest::SetUp();
        // The destination is placed below the marker because the completion point finds its flying
        // marker among its parents.
        GameObject* marker = Make("FlyingMarker7", &root->transform());
        flying = marker->AddComponent<FlyingMarkerProbe>();
        flying->box = marker->AddComponent<BoxCollider>();
        // Starts off, so that finding it on later proves the completion did it.
        flying->box->SetEnabled(false);
        GameObject* point = Make("Destination", &marker->transform());
        point->AddComponent<BoxCollider>()->SetIsTrigger(true);
        finish = point->AddComponent<LevelCompletePoint>();
        icon = Make("FlyIcon");
        // Both the renderer and its object start off, and completion has to switch on each of
        // them.
        icon->AddComponent<SpriteRenderer>()->SetEnabled(false);
        icon->SetActive(false);
        effect = Panel("FlyEffect");
        confetti = Panel("Confetti");
        finish->sprite = icon;
        finish->particle = effect;
        finish->levelCompletePartcale = confetti;
        level->levelObjNo = 7;
        Frames(1);
    }
    FlyingMarkerProbe* flying = nullptr;
    LevelCompletePoint* finish = nullptr;
    GameObject *icon = nullptr, *effect = nullptr, *confetti = nullptr;
};

TEST_F(FlightFinishTest, WalkingArrivalCompletesTwoSecondsLater) {
    SetStates(LevelState::FlyingMission, PlayerState::Walk);
    AnalyticsRecord::Clear();
    finish->OnTriggerEnter(*Arrival("Player"));
    EXPECT_TRUE(confetti->activeSelf());
    // 1.9 s and then 0.2 s more bracket the two-second delay. Up to then only the confetti has
    // reacted; state and cash are untouched.
    Seconds(1.9f);
    EXPECT_EQ(level->levelState, LevelState::FlyingMission);
    EXPECT_EQ(Constant::GetTotalCash(), 0);
    // Cleared just before the deadline, so the single interstitial counted below belongs to the
    // completion and not to the arrival.
    sdk->calls.clear();
    Seconds(0.2f);
    EXPECT_EQ(level->levelState, LevelState::Complete);
    EXPECT_TRUE(level->levelCompleteObj->activeSelf());
    EXPECT_EQ(Constant::GetTotalCash(), 1000);
    EXPECT_TRUE(flying->box->enabled());
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_TRUE(icon->GetComponent<SpriteRenderer>()->enabled());
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_FALSE(confetti->activeSelf());
    EXPECT_FALSE(finish->gameObject().activeSelf());
    EXPECT_EQ(AnalyticsRecord::Count("GameCompleteMission7"), 1);
    EXPECT_EQ(sdk->Count("ShowInterstitial"), 1);
}

TEST_F(FlightFinishTest, ArrivingWhileFlyingDoesNothing) {
    SetStates(LevelState::FlyingMission, PlayerState::Fly);
    finish->OnTriggerEnter(*Arrival("Player"));
    // Well past the two-second delay, so this shows that the arrival was refused and not merely
    // postponed.
    Seconds(3.f);
    EXPECT_EQ(level->levelState, LevelState::FlyingMission);
    EXPECT_FALSE(confetti->activeSelf());
    EXPECT_EQ(Constant::GetTotalCash(), 0);
    // Released over the point, the walking player who drops in completes it.
    level->playerState = PlayerState::Walk;
    finish->OnTriggerEnter(*Arrival("Player"));
    Seconds(2.1f);
    EXPECT_EQ(level->levelState, LevelState::Complete);
}

TEST_F(FlightFinishTest, WalkingInOutsideAFlyingMissionDoesNothing) {
    // The player state is right for an arrival on foot, which leaves the level state as the reason
    // for refusing it.
    SetStates(LevelState::Default, PlayerState::Walk);
    finish->OnTriggerEnter(*Arrival("Player"));
    Seconds(3.f);
    EXPECT_EQ(level->levelState, LevelState::Default);
    EXPECT_EQ(Constant::GetTotalCash(), 0);
}

TEST_F(FlightFinishTest, BoatCompletesOnceHoweverOftenItReenters) {
    // The boat completes from the default level state, where a walking player is ignored.
    SetStates(LevelState::Default, PlayerState::Walk);
    Collider* boat = Arrival("Boat");
    finish->OnTriggerEnter(*boat);
    Seconds(0.5f);
    finish->OnTriggerEnter(*boat);  // bobbing in and out of the trigger
    Seconds(1.f);
    finish->OnTriggerEnter(*boat);
    // Entries came at 0, 0.5 and 1.5 s, so a timer started by the last would end at 3.5 s. The
    // check at 4.5 s would see 3000 if each entry paid.
    Seconds(3.f);
    EXPECT_EQ(level->levelState, LevelState::Complete);
    EXPECT_EQ(Constant::GetTotalCash(), 1000);
}

TEST_F(FlightFinishTest, WithoutAFlyingMarkerAboveNothingIsReenabled) {
    // Detached, the point has no marker above it. The mission still completes, but the marker's
    // collider stays off.
    finish->transform().SetParent(nullptr);
    SetStates(LevelState::FlyingMission, PlayerState::Walk);
    finish->OnTriggerEnter(*Arrival("Player"));
    Seconds(2.1f);
    EXPECT_EQ(level->levelState, LevelState::Complete);
    EXPECT_FALSE(flying->box->enabled());
}

class ObjectiveMissionTest : public MissionFixture {};

TEST_F(ObjectiveMissionTest, PanelHidesTheMiniMapWhileOpen) {
    kit::InGameUI* ui = kit::BuildInGameUI();
    ASSERT_NE(ui, nullptr);
    Frames(1);
    ASSERT_TRUE(ui->miniMapShown());
    GameObject* panel = Make("ObjectivePanel");
    // Switched off before the component is added, so the mini-map reacts to the panel opening and
    // not to the component's creation.
    panel->SetActive(false);
    panel->AddComponent<ObjectiveMission>();
    panel->SetActive(true);
    EXPECT_FALSE(ui->miniMapShown());
    panel->SetActive(false);
    EXPECT_TRUE(ui->miniMapShown());
}

class LevelTaskListTest : public MissionFixture {};

TEST_F(LevelTaskListTest, TasksShowOneAtATimeUpToTheLast) {
    GameObject* go = Make("CarServiceLevel");
    auto* tasks = go->AddComponent<Level>();
    std::vector<GameObject*> list;
    for (int i = 0; i < 4; ++i) {
        list.push_back(Make("Task" + std::to_string(i)));
        tasks->TaskList.push_back(list.back());
    }
    // Works as the last index, not as a count: entries 0, 1 and 2 can show.
    tasks->TotalNoTask = 2;  // the fourth entry is never reached
    auto showing = [&] {
        std::vector<bool> out;
        for (GameObject* t : list) out.push_back(t->activeSelf());
        return out;
    };
    tasks->AssignNextTask();
    EXPECT_EQ(tasks->localActiveTaskNo, 0);
    EXPECT_EQ(showing(), (std::vector<bool>{true, false, false, false}));
    tasks->AssignNextTask();
    tasks->AssignNextTask();
    EXPECT_EQ(showing(), (std::vector<bool>{false, false, true, false}));
    // The number still moves on to 3, while the display stays at entry 2. localActiveTaskNo can
    // therefore differ from the task on screen.
    tasks->AssignNextTask();  // past TotalNoTask: the last one stays
    EXPECT_EQ(tasks->localActiveTaskNo, 3);
    EXPECT_EQ(showing(), (std::vector<bool>{false, false, true, false}));
    tasks->DisableAllTask();
    EXPECT_EQ(showing(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(LevelTaskListTest, ShortListStopsAtItsEnd) {
    GameObject* go = Make("CarServiceLevel");
    auto* tasks = go->AddComponent<Level>();
    GameObject* only = Make("Task0");
    tasks->TaskList.push_back(only);
    // Index 1 is within TotalNoTask but beyond the one-entry list, so here the list's size sets
    // the limit, and the current task is not hidden without a successor.
    tasks->TotalNoTask = 5;
    tasks->AssignNextTask();
    tasks->AssignNextTask();  // no entry 1: nothing changes
    EXPECT_TRUE(only->activeSelf());
}

}  // namespace
