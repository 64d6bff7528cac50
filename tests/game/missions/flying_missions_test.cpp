// The flying-mission markers: which flight each starts, and the hints for every other arrival.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/missions/flying_mission_script.h"
#include "mission_fixture.h"

using namespace sky;
using sky::test::MissionFixture;

namespace {

// Adds flight markers 7 and 8 to the mission level, each with its own icon, sparkles, route and
// destination, so a test can tell whose flight began.
class FlyingMissionsTest : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        for (int n : {7, 8}) {
            Engine::BuildScope build;
            GameObject* m = Make("FlyingMission" + std::to_string(n), &root->transform());
            m->AddComponent<BoxCollider>()->SetIsTrigger(true);
            auto* script = m->AddComponent<FlyingMissionScript>();
            script->levelNo = n;
            script->objPanel = Panel("Objective" + std::to_string(n));
            script->sprite = Make("Icon", &m->transform());
            script->particle = Make("Sparkles", &m->transform());
            script->levelPoint = Make("FlightRoute", &m->transform());
            // The destination starts switched off, so finding it active later means the flight
            // turned it on.
            GameObject* dest = Make("Destination", &m->transform());
            dest->SetActive(false);
            (n == 7 ? level->flyingPoint1 : level->flyingPoint2) = dest;
            markers.push_back(script);
        }
        Frames(1);
    }
    // Takes the mission number, not an index: 7 gives slot 0 and 8 gives slot 1, the order SetUp
    // pushed them. Other numbers read outside the vector.
    FlyingMissionScript& Marker(int n) { return *markers[static_cast<size_t>(n - 7)]; }

    std::vector<FlyingMissionScript*> markers;
};

TEST_F(FlyingMissionsTest, WalkingIntoAMarkerStartsItsOwnFlight) {
    for (int n : {7, 8}) {
        SCOPED_TRACE(n);
        SetStates(LevelState::Default, PlayerState::Walk);
        // Starts above zero so that the zero expected below proves the start of the flight reset
        // it.
        level->civilianCounter = 1;
        FlyingMissionScript& m = Marker(n);
        m.OnTriggerEnter(*Arrival("Player"));
        EXPECT_EQ(level->levelState, LevelState::FlyingMission);
        EXPECT_EQ(level->levelObjNo, n);
        // LevelObj counts from zero, so mission 7 reads entry 6, "Fly 7".
        EXPECT_EQ(level->story, level->LevelObj[static_cast<size_t>(n - 1)]);
        EXPECT_EQ(level->flyingPoint1->activeSelf(), n == 7);
        EXPECT_EQ(level->flyingPoint2->activeSelf(), n == 8);
        EXPECT_FALSE(m.playerTriggered);
        EXPECT_FALSE(m.markerCollider()->enabled());
        EXPECT_FALSE(m.sprite->activeSelf());
        EXPECT_FALSE(m.particle->activeSelf());
        EXPECT_TRUE(m.objPanel->activeSelf());
        EXPECT_EQ(level->civilianCounter, 0);
        EXPECT_FALSE(m.levelPoint->activeSelf()) << "hidden at the start, never shown here";
        EXPECT_TRUE(HintsShowing().empty());
        // The level re-opens it as it would after a failed flight.
        m.Reopen();
        EXPECT_TRUE(m.markerCollider()->enabled());
        EXPECT_TRUE(m.sprite->activeSelf());
        // Both destinations go off before the next pass. Left on from flight 7, flyingPoint1 would
        // fail the check that it shows only when n is 7.
        level->flyingPoint1->SetActive(false);
        level->flyingPoint2->SetActive(false);
    }
}

TEST_F(FlyingMissionsTest, EveryOtherArrivalShowsItsHintForThreeSecondsAndStartsNothing) {
    struct Case {
        LevelState ls;
        PlayerState ps;
        const char* rootTag;
        std::vector<std::string> hints;
    };
    // The same car draws LeftCar in Default but CompleteSelectedMission in Start, and flying draws
    // the latter even in Default. In the last two rows the player is walking while something else
    // arrives, which shows no hint.
    const std::vector<Case> cases = {
        {LevelState::Default, PlayerState::CarDrive, "Driving", {"LeftCar"}},
        {LevelState::Default, PlayerState::BikeDrive, "Biker", {"LeftBike"}},
        {LevelState::Default, PlayerState::Fly, "Player", {"CompleteSelectedMission"}},
        {LevelState::FlyingMission, PlayerState::Walk, "Player", {"CompleteSelectedMission"}},
        {LevelState::Start, PlayerState::CarDrive, "Driving", {"CompleteSelectedMission"}},
        {LevelState::RampageStart, PlayerState::BikeDrive, "Biker", {"CompleteSelectedMission"}},
        {LevelState::Default, PlayerState::Walk, "Biker", {}},
        {LevelState::Default, PlayerState::Walk, "Vehicle", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rootTag) + " in state " + std::to_string(static_cast<int>(c.ls)));
        SetStates(c.ls, c.ps);
        // The collider sits on a child tagged "Vehicle" in every row, so the arrivals differ only
        // in the root's tag.
        Marker(8).OnTriggerEnter(*Arrival(c.rootTag, "Vehicle"));
        EXPECT_EQ(HintsShowing(), c.hints);
        EXPECT_EQ(level->levelState, c.ls);
        EXPECT_FALSE(level->flyingPoint2->activeSelf());
        EXPECT_TRUE(Marker(8).markerCollider()->enabled());
        Seconds(2.9f);
        EXPECT_EQ(HintsShowing(), c.hints);
        // 2.9 plus 0.2 seconds steps just past the three-second limit. It also clears the panel
        // before the next row, whose list would otherwise include it.
        Seconds(0.2f);
        EXPECT_TRUE(HintsShowing().empty());
    }
}

}  // namespace
