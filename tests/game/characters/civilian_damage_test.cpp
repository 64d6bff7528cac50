// The health of pedestrians and policemen: blows, the stun of a limb's contact, death and its reports.
#include "game/characters/civilian_damage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "characters_fixture.h"
#include "engine/core/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/physics/collision.h"

namespace sky::test {
namespace {

class CivilianDamageTest : public CharactersFixture {
protected:
    void SetUp() override {
        CharactersFixture::SetUp();
        // Given a clip by this name so that Played can count the death sound.
        sound->death_Sound = Clip("death_Sound");
        Frames(1);  // the level starts and binds the kit's reports
    }
    // A limb of the player's, tagged as given.
    Collider* LimbTagged(const char* tag) {
        // The limb belongs to no body and needn't overlap anyone: the tests hand it to the
        // callbacks themselves, and what counts is its tag and whether it is still there and
        // switched on.
        GameObject* go = Make(std::string("Limb ") + tag);
        go->SetTag(tag);
        auto* c = go->AddComponent<SphereCollider>();
        c->SetIsTrigger(true);
        return c;
    }
    int PickUps() const { return CountNamed("CashPickUp(Clone)"); }
};

// Nine blows of 10 leave 10 of the 100 hit points and the tenth leaves exactly 0, which pins the
// limit: death comes at 0, not below it.
TEST_F(CivilianDamageTest, TheTenthBlowOfTenKills) {
    GameObject* man = MakeCharacter("Pedestrian");
    auto* cd = man->GetComponent<CivilianDamage>();
    auto* a = man->GetComponent<Animator>();
    for (int i = 1; i <= 9; ++i) {
        cd->Damage(10);
        ASSERT_FALSE(cd->isDied) << "blow " << i;
        // Takes the trigger away again, so each blow has to set it anew.
        EXPECT_TRUE(a->ConsumeTrigger("Hit"));
    }
    EXPECT_FLOAT_EQ(cd->civilianHealth, 10);
    cd->Damage(10);
    EXPECT_TRUE(cd->isDied) << "0 hit points is death";
    EXPECT_FLOAT_EQ(cd->civilianHealth, 0);
    // The death is passed on to the pedestrian control, and the level's kill count and the cash
    // follow from its report.
    EXPECT_TRUE(man->GetComponent<kit::PedestrianControl>()->isDead());
    EXPECT_EQ(level->killCounter, 1);
    EXPECT_EQ(PickUps(), 1);

    // Clears what the fatal blow may have left, so that the check below sees the extra blow alone.
    a->ResetTrigger("Hit");
    cd->Damage(10);  // a blow on the dead changes nothing, and counts nothing
    EXPECT_FLOAT_EQ(cd->civilianHealth, 0);
    EXPECT_FALSE(a->IsTriggerSet("Hit"));
    EXPECT_EQ(level->killCounter, 1);
}

// The man has the name of a spawned policeman and carries the shooting component. A single blow of
// 150, more than his health, must do everything a death does, and do it once.
TEST_F(CivilianDamageTest, AKilledPolicemanFallsStopsShootingAndCallsOnePoliceCar) {
    LogCapture log;
    GameObject* man = MakeCharacter("Police(Clone)", true, true);
    auto* cd = man->GetComponent<CivilianDamage>();
    auto* a = man->GetComponent<Animator>();
    // Any value but 0 would do: it shows that the reset took place. "Die" must be set after that
    // reset, or it would not be there to be found.
    a->SetInteger("Police", 2);
    cd->Damage(150);
    EXPECT_TRUE(cd->isDied);
    EXPECT_EQ(a->GetInteger("Police"), 0) << "the animator was reset";
    EXPECT_TRUE(a->IsTriggerSet("Die"));
    EXPECT_FALSE(man->GetComponent<PoliceShootBase>()->enabled());
    EXPECT_FALSE(cd->enabled());
    // The request for a car is seen through its log line, and exactly one is wanted, not just
    // some.
    EXPECT_EQ(std::count(log.Lines().begin(), log.Lines().end(), "SpawnPolicarCar"), 1);
    EXPECT_EQ(Played("death_Sound"), 1);
    EXPECT_EQ(level->killCounter, 1);
    EXPECT_EQ(PickUps(), 0) << "no cash at a spawned policeman";
}

// A kill always adds to killCounter, whatever the state. Default adds to the civilians as well and
// RampageStart to the rampage, while Start adds to neither.
TEST_F(CivilianDamageTest, ABeatenPedestrianCountsByLevelState) {
    struct Case {
        LevelState state;
        int civilians, rampage;
    };
    const Case cases[] = {
        {LevelState::Start, 0, 0}, {LevelState::Default, 1, 0}, {LevelState::RampageStart, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // The cases share one level, so without this the counts of one would carry over into the
        // next.
        level->killCounter = level->civilianCounter = level->rampage_Counter = 0;
        level->levelState = c.state;
        MakeCharacter("Pedestrian")->GetComponent<CivilianDamage>()->Damage(100);
        EXPECT_EQ(level->killCounter, 1);
        EXPECT_EQ(level->civilianCounter, c.civilians);
        EXPECT_EQ(level->rampage_Counter, c.rampage);
    }
}

// The health runs out and isDied is set as usual, but the level hears of deaths through the
// pedestrian control, so without one there is neither a kill nor cash.
TEST_F(CivilianDamageTest, WithoutThePedestrianControlADeathCountsNothing) {
    auto* cd = MakeCharacter("Statue", false)->GetComponent<CivilianDamage>();
    cd->Damage(100);
    EXPECT_TRUE(cd->isDied);
    EXPECT_EQ(level->killCounter, 0);
    EXPECT_EQ(PickUps(), 0);
}

// Enter stops the agent and sets "Civilian" to 1; exit starts a wait, and its end lets the agent
// go. The policeman the level holds as its latest recovers in 0.5 s and stays at 1 meanwhile,
// while others take 3 s and show 3.
TEST_F(CivilianDamageTest, ALimbStunsUntilSomeTimeAfterItLeaves) {
    struct Case {
        const char* what;
        const char* tag;
        bool latestPoliceman;
        float recover;     // seconds after the limb leaves
        int whileWaiting;  // "Civilian" between the limb leaving and the recovery
    };
    const Case cases[] = {
        {"a punched pedestrian", "Punch", false, 3.f, 3},
        {"the latest policeman kicked", "Kick", true, 0.5f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* man = MakeCharacter("Someone");
        // Has to be set before the contact, as it decides both the wait and the value shown during
        // it.
        if (c.latestPoliceman) level->police = man;
        auto* agent = man->AddComponent<NavMeshAgent>();
        // Differs from 1 on purpose, so that a speed put back to its old value would fail the
        // check at the end.
        agent->speed = 1.8f;
        auto* cd = man->GetComponent<CivilianDamage>();
        cd->agent = agent;
        auto* a = man->GetComponent<Animator>();
        Collider* limb = LimbTagged(c.tag);

        cd->OnTriggerEnter(*limb);
        EXPECT_EQ(a->GetInteger("Civilian"), 1);
        EXPECT_TRUE(agent->isStopped());
        EXPECT_EQ(agent->speed, 0);
        cd->OnTriggerExit(*limb);
        EXPECT_EQ(a->GetInteger("Civilian"), c.whileWaiting);
        // Looks on both sides of the recovery: for 3 s the agent is still stopped at 2.9 s and
        // free at 3.1 s, for 0.5 s at 0.4 s and 0.6 s.
        Seconds(c.recover - 0.1f);
        EXPECT_TRUE(agent->isStopped());
        Seconds(0.2f);
        EXPECT_FALSE(agent->isStopped());
        EXPECT_EQ(agent->speed, 1) << "speed 1 whatever it was";
        EXPECT_EQ(a->GetInteger("Civilian"), 0);
    }
}

// No OnTriggerExit is called here. The component has to watch the limb that touched it from frame
// to frame, and start the same 3 s recovery once that limb is off or gone.
TEST_F(CivilianDamageTest, ALimbSwitchedOffWhileTouchingCountsAsLeaving) {
    GameObject* man = MakeCharacter("Pedestrian");
    auto* a = man->GetComponent<Animator>();
    auto* cd = man->GetComponent<CivilianDamage>();
    Collider* limb = LimbTagged("Kick");
    cd->OnTriggerEnter(*limb);
    Frames(2);
    EXPECT_EQ(a->GetInteger("Civilian"), 1) << "stunned while it touches";
    limb->SetEnabled(false);  // the kick ended inside him: no exit comes
    Frames(1);
    EXPECT_EQ(a->GetInteger("Civilian"), 3);
    Seconds(3.1f);
    EXPECT_EQ(a->GetInteger("Civilian"), 0);
    // A removed limb as well.
    Collider* fist = LimbTagged("Punch");
    cd->OnTriggerEnter(*fist);
    // Two frames follow, to leave time for the object to be removed and for its absence to be
    // noticed.
    Destroy(fist->gameObject());
    Frames(2);
    EXPECT_EQ(a->GetInteger("Civilian"), 3);
}

// Only "Punch" and "Kick" stun, so each other tag is tried both as a trigger and as a solid
// contact.
TEST_F(CivilianDamageTest, OtherContactsNeitherStunNorRelease) {
    GameObject* man = MakeCharacter("Pedestrian");
    auto* agent = man->AddComponent<NavMeshAgent>();
    auto* cd = man->GetComponent<CivilianDamage>();
    cd->agent = agent;
    auto* a = man->GetComponent<Animator>();
    for (const char* tag : {"Vehicle", "Untagged", "Human"}) {
        SCOPED_TRACE(tag);
        Collider* other = LimbTagged(tag);
        cd->OnTriggerEnter(*other);
        EXPECT_FALSE(agent->isStopped());
        EXPECT_EQ(a->GetInteger("Civilian"), 0);
        Collision hit;
        hit.collider = other;
        cd->OnCollisionEnter(hit);
        EXPECT_FALSE(agent->isStopped());
    }
    // Stunned by a punch, a wall leaving does not start the recovery.
    cd->OnTriggerEnter(*LimbTagged("Punch"));
    Collision wall;
    wall.collider = LimbTagged("Wall");
    cd->OnCollisionExit(wall);
    // Longer than the 3 s recovery, which would be over by now had the wall's exit started it. The
    // punching limb stays switched on, so the stun must still hold.
    Seconds(3.5f);
    EXPECT_TRUE(agent->isStopped());
    EXPECT_EQ(a->GetInteger("Civilian"), 1);
}

}  // namespace
}  // namespace sky::test
