// Route missions: the objective once per marker, the finish line's first crossing, and a boat that
// rocks at the line paying once.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/text.h"
#include "game/level/constant.h"
#include "game/missions/mission.h"
#include "game/missions/mission_complete_check_point.h"
#include "game/missions/mission_instance.h"
#include "kit/traffic/ai_vehicle.h"
#include "mission_fixture.h"

using namespace sky;
using sky::test::MissionFixture;

namespace {

// Builds a race marker, a finish line below it and a separate race controller, then passes
// colliders straight to OnTriggerEnter and reads the outcome from the level: objective, state,
// cash and end screens. The first racer across sets the static alreadyTriggered, which shuts out
// the others. Being static, the flag outlives a race and has to be cleared before the next one.
// Pay and end screens come later than the crossing, so the finish tests advance time before
// checking them.
class RouteMissionsTest : public MissionFixture {
protected:
    void SetUp() override {
        MissionFixture::SetUp();
        Engine::BuildScope build;
        GameObject* m = Make("ATVRace", &root->transform());
        m->AddComponent<BoxCollider>()->SetIsTrigger(true);
        Make("Icon", &m->transform())->AddComponent<SpriteRenderer>();
        mission = m->AddComponent<Mission>();
        // Mission numbers count from one while LevelObj counts from zero, so mission 8 shows
        // LevelObj[7].
        mission->missionNumber = 8;
        mission->player = Make("Player");
        GameObject* line = Make("FinishLine", &m->transform());
        line->AddComponent<BoxCollider>()->SetIsTrigger(true);
        finish = line->AddComponent<MissionCompleteCheckPoint>();
        raceController = Make("RaceController");
        // Switched off so that it does not run by itself; the object serves as the parent that
        // sets the opponent apart.
        raceController->AddComponent<MissionInstance>()->SetEnabled(false);
    }
    // A vehicle's chassis as the finish line meets it: a "Vehicle" part below a root with an AIVehicle
    // of `status`; the opponent rides under the race controller.
    Collider* Racer(kit::AIVehicle::Status status, bool opponent = false) {
        Engine::BuildScope build;
        // Opponent and traffic cars both have Status::Driving, so the parent is the only
        // difference between them: a root-level car is traffic, a car under the controller is a
        // racer.
        GameObject* v = Make("Vehicle", opponent ? &raceController->transform() : nullptr);
        // Disabled so the vehicle does not drive itself; the finish line needs just its status.
        v->AddComponent<kit::AIVehicle>()->SetEnabled(false);
        v->GetComponent<kit::AIVehicle>()->status = status;
        GameObject* body = Make("Body", &v->transform());
        body->SetTag("Vehicle");
        return body->AddComponent<BoxCollider>();
    }

    Mission* mission = nullptr;
    MissionCompleteCheckPoint* finish = nullptr;
    GameObject* raceController = nullptr;
};

TEST_F(RouteMissionsTest, TheObjectiveShowsOnceUntilTheRunEnds) {
    Frames(1);
    level->ObjectivePanel->SetActive(false);
    mission->OnTriggerEnter(*Arrival("Player"));
    EXPECT_FALSE(mission->canStartMission);
    EXPECT_EQ(level->CurrentActiveMission.Get(), mission);
    EXPECT_EQ(level->levelObjNo, 8);
    EXPECT_FALSE(mission->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(mission->gameObject().GetComponentInChildren<SpriteRenderer>()->enabled());
    // Copied now, because the next call replaces the level's story.
    const std::string first = level->story;
    // Leaves levelObjNo at 1 as a sentinel: if the objective were shown again, it would go back to
    // 8.
    level->SetObjectiveDescription(1);  // what a second showing would overwrite
    mission->OnTriggerEnter(*Arrival("Player"));
    EXPECT_EQ(level->levelObjNo, 1) << "not shown again";
    // Something else of the player's (a hand's volume, tagged "Punch") never shows it.
    mission->canStartMission = true;
    mission->OnTriggerEnter(*Arrival("Player", "Punch"));
    EXPECT_EQ(level->levelObjNo, 1);
    EXPECT_EQ(first, level->LevelObj[7]);
}

TEST_F(RouteMissionsTest, TheFirstRacerAcrossDecidesTheRace) {
    struct Case {
        const char* name;
        bool playerFirst;
        int cash;
        bool complete;
    };
    for (const Case& c : {Case{"player first", true, 1000, true}, Case{"opponent first", false, 0, false}}) {
        SCOPED_TRACE(c.name);
        // Both cases run in the same level, so cash, state, screens and flags left by the first
        // have to be put back. Spending the whole balance brings it to zero.
        Constant::ConsumeTotalCash(Constant::GetTotalCash());
        level->levelState = LevelState::Default;
        level->levelCompleteObj->SetActive(false);
        level->gameOverObj->SetActive(false);
        MissionCompleteCheckPoint::alreadyTriggered = false;  // as a race start does
        // Starts closed, so finding it true after the crossing proves that the finish line
        // reopened the marker.
        mission->canStartMission = false;
        // A traffic car on the line is nobody in the race.
        finish->OnTriggerEnter(*Racer(kit::AIVehicle::Status::Driving));
        EXPECT_FALSE(MissionCompleteCheckPoint::alreadyTriggered);
        Collider* player = Racer(kit::AIVehicle::Status::Player);
        Collider* opponent = Racer(kit::AIVehicle::Status::Driving, true);
        finish->OnTriggerEnter(c.playerFirst ? *player : *opponent);
        // Arrives before the delayed result is due. When the opponent was first, the player's
        // crossing here must neither pay the 1000 nor replace the game-over screen.
        finish->OnTriggerEnter(c.playerFirst ? *opponent : *player);  // a moment later
        EXPECT_TRUE(MissionCompleteCheckPoint::alreadyTriggered);
        EXPECT_TRUE(mission->canStartMission) << "the marker is usable again at once";
        Seconds(1.1f);
        EXPECT_EQ(Constant::GetTotalCash(), c.cash);
        EXPECT_EQ(level->levelCompleteObj->activeSelf(), c.complete);
        EXPECT_EQ(level->gameOverObj->activeSelf(), !c.complete);
        EXPECT_EQ(level->levelState, c.complete ? LevelState::Complete : LevelState::Default)
            << "a lost race leaves the state to the game-over screen";
    }
}

TEST_F(RouteMissionsTest, ABoatRockingAtTheFinishPaysOnce) {
    mission->missionType = MissionType::Boat;
    mission->boatMissionProperties.playerBoatPrefab = {"Boat", [](GameObject& b) { b.SetTag("Boat"); }};
    Frames(1);
    mission->StartBoatMission();
    ASSERT_TRUE(mission->running());
    Collider* hull = Arrival("Boat");
    // The same hull enters at 0, 0.5, 1 and 1.5 s, and the wait after the loop lets a late payment
    // arrive. Paying on each entry would give 4000 instead of 1000.
    for (int i = 0; i < 4; ++i) {
        finish->OnTriggerEnter(*hull);
        Seconds(0.5f);
    }
    Seconds(1.f);
    EXPECT_EQ(Constant::GetTotalCash(), 1000);
    EXPECT_EQ(level->levelState, LevelState::Complete);
    EXPECT_TRUE(mission->canStartMission);
}

}  // namespace
