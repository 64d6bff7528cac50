/*
 * Drives CharacterBehaviour as the game would, through its public settings and its calls, and
 * reads the outcome back from the Animator's parameters. A test places a character with its
 * settings filled in, runs a frame so that it starts, then calls it or feeds it a key and lets
 * time pass. What is playing is read as one family: a bool such as "CanRun" that is on, and the
 * float ID that picks the variant within it. The parameterised tests cover the calm start and the
 * timed alert reactions; the others cover a missing Animator, the reset, calming in mid-reaction
 * and the test keys.
 */
#include "game/characters/character_behaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "support/case_name.h"
#include "support/engine_fixture.h"

namespace sky::test {
namespace {

using CB = CharacterBehaviour;

// The family that is on, by its bool, and its ID; "none" when no family is selected.
struct Selected {
    // Holds the flag's own name, such as "CanRun", so the expected values in the tables are
    // written the same way.
    std::string family;
    float id = 0;
};

// The two arrays are read in parallel: the flag at an index goes with the ID at the same index. A
// new family needs an entry in both, at the same place. The ID's name can't be formed from the
// flag's, since "CanDead" goes with "Death_ID".
constexpr const char* kFlags[] = {"CanStand", "CanWalk", "CanRun", "CanDead", "CanShoot"};
constexpr const char* kIdsOf[] = {"Stand_ID", "Walk_ID", "Run_ID", "Death_ID", "Shoot_ID"};

class CharacterBehaviourTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Twenty frames make a second. The alert test adds this value up to know how much time has
        // passed since the alert.
        frameTime = 0.05f;
    }

    // A placed character, configured by `setUp` before it starts.
    template <class F>
    CB* Place(F setUp, bool withAnimator = true) {
        // The settings are in place before the first frame, which is when the character starts and
        // picks its calm activity, so callers run Frames(1) before they look.
        GameObject* go = Make("Bystander");
        // The fixture keeps just the latest Animator: a second call with one replaces it, and a
        // call without one leaves the old value.
        if (withAnimator) anim = go->AddComponent<Animator>();
        CB* cb = go->AddComponent<CB>();
        setUp(*cb);
        return cb;
    }

    // Return the one family selected; a second one on fails the test.
    Selected Current() const {
        Selected s{"none", 0};
        int on = 0;
        // The loop goes on after a match so that a second family is counted too. With two on, the
        // later one in kFlags is returned and the expectation below fails, but the test carries
        // on.
        for (size_t i = 0; i < std::size(kFlags); ++i)
            if (anim->GetBool(kFlags[i])) {
                ++on;
                s = {kFlags[i], anim->GetFloat(kIdsOf[i])};
            }
        EXPECT_LE(on, 1) << "at most one family is on";
        return s;
    }

    Animator* anim = nullptr;
};

// ---- the calm activities at start ----

struct StartCase {
    const char* name;
    // Chooses which of the three variants below counts. The test passes all of them on, so a row
    // for Walking also shows that the standing and running settings are left alone.
    CB::InitialActivity activity;
    // A row that writes {} for a variant passes the enum's zero value, not the default given here.
    CB::standing stand = CB::standing::Talking_1;
    CB::walking walk = CB::walking::Walk;
    CB::running run = CB::running::RunNormal;
    const char* family;  // "none": nothing selected
    float id;
};

class CharacterBehaviourStartTest : public CharacterBehaviourTest,
                                    public ::testing::WithParamInterface<StartCase> {};

// The character gets no call at all: its first frame alone must select the activity. The expected
// IDs are those of the table and don't follow the numbers in the names: Talking_1 gives 8 and
// Talking_2 gives 7.
TEST_P(CharacterBehaviourStartTest, SelectsTheCalmVariantByItsNameInTheTable) {
    const StartCase& c = GetParam();
    Place([&](CB& cb) {
        cb.Initial_Activity = c.activity;
        cb.Stand = c.stand;
        cb.Walk = c.walk;
        cb.Run = c.run;
    });
    Frames(1);
    const Selected s = Current();
    EXPECT_EQ(s.family, c.family);
    EXPECT_EQ(s.id, c.id);
}

using IA = CB::InitialActivity;
INSTANTIATE_TEST_SUITE_P(
    Activities, CharacterBehaviourStartTest,
    ::testing::Values(StartCase{"Talking1", IA::Standing, CB::standing::Talking_1, {}, {}, "CanStand", 8},
                      StartCase{"Talking2", IA::Standing, CB::standing::Talking_2, {}, {}, "CanStand", 7},
                      StartCase{"Listening", IA::Standing, CB::standing::Listening, {}, {}, "CanStand", 0},
                      StartCase{"Claping", IA::Standing, CB::standing::Claping, {}, {}, "CanStand", 6},
                      StartCase{"WalkPhone", IA::Walking, {}, CB::walking::WalkPhone, {}, "CanWalk", 3},
                      StartCase{"WalkWithGun", IA::Walking, {}, CB::walking::WalkWithGun, {}, "CanWalk", 2},
                      // "RunNormal" is missing from the table: the family goes off.
                      StartCase{"RunNormal", IA::Running, {}, {}, CB::running::RunNormal, "none", 0},
                      StartCase{"RunWithGun", IA::Running, {}, {}, CB::running::RunWithGun, "CanRun", 1},
                      StartCase{"Discussion", IA::Discussion, {}, {}, {}, "none", 0},
                      StartCase{"WalkDiscuss", IA::Walk_Discuss, {}, {}, {}, "none", 0}),
    CaseName());

// The Animator is looked for once, at the start. The calls that follow must neither crash without
// it nor find the one added afterwards.
TEST_F(CharacterBehaviourTest, WithoutAnAnimatorItLogsAndStaysInert) {
    LogCapture log;
    CB* cb = Place([](CB& c) { c.OnAlert_Activity = CB::OnAlertActivity::Run_Away; }, false);
    Frames(1);
    EXPECT_TRUE(log.Contains("Animation Not Found! ~Tovenhark"));
    // An animator added later is not taken up: nothing selects, then or later.
    anim = cb->gameObject().AddComponent<Animator>();
    cb->_Alerted();
    cb->_Running();
    cb->_BeEasy();
    // Asks whether the parameter exists, not whether it is true: GetBool could not tell a flag
    // written as false from one that was never written.
    EXPECT_FALSE(anim->HasParameter("CanRun"));
    EXPECT_FALSE(anim->HasParameter("CanStand"));
}

// Starts with Discussion because that selects no family, so the two flags that are on are the ones
// set by hand here. Standing comes before running in the order of the reset, so it is the one
// cleared, along with its ID, while running keeps 2. One family per reset is enough as long as no
// more than one is on, which Current checks elsewhere.
TEST_F(CharacterBehaviourTest, ResetAllClearsOnlyTheFirstFamilyOnAndAlwaysTheTriggerId) {
    CB* cb = Place([](CB& c) { c.Initial_Activity = IA::Discussion; });
    Frames(1);
    anim->SetBool("CanStand", true);
    anim->SetFloat("Stand_ID", 8);
    anim->SetBool("CanRun", true);
    anim->SetFloat("Run_ID", 2);
    anim->SetFloat("Trigger_ID", 1);
    cb->resetAll();
    EXPECT_FALSE(anim->GetBool("CanStand"));
    EXPECT_EQ(anim->GetFloat("Stand_ID"), 0.f);
    EXPECT_TRUE(anim->GetBool("CanRun")) << "later families are not looked at";
    EXPECT_EQ(anim->GetFloat("Run_ID"), 2.f);
    EXPECT_EQ(anim->GetFloat("Trigger_ID"), 0.f);
}

// ---- the alert reactions ----

struct Step {
    // Counted from the alert, not from the step before, so the steps of a case must be in rising
    // order.
    float at;  // seconds after _Alerted
    const char* family;
    float id;
    bool hit = false;  // the trigger "Trigger" is set by then
};
struct AlertCase {
    const char* name;
    // The steps follow from the delays set in the test, 2 s standing and 3 s running.
    // RunHittingDead looks around at 0, runs at 2, is hit at 2 + 3 = 5 and dies a second later, at
    // 6.
    CB::OnAlertActivity reaction;
    std::vector<Step> steps;
};

class CharacterBehaviourAlertTest : public CharacterBehaviourTest,
                                    public ::testing::WithParamInterface<AlertCase> {};

// One character plays the whole case, and each step is checked against the same running clock. The
// settings are chosen so that calm and alert poses have different IDs: a reaction that never began
// would still show Cheering, 10.
TEST_P(CharacterBehaviourAlertTest, PlaysTheReactionStepByStep) {
    const AlertCase& c = GetParam();
    CB* cb = Place([&](CB& b) {
        b.Initial_Activity = IA::Standing;
        b.Stand = CB::standing::Cheering;
        b.OnAlert_Activity = c.reaction;
        b.Run = CB::running::RunHandBack;
        b.Trigger = CB::hit::HitFront;
        b.Death = CB::death::DeadRight;
        b.OA_standDelay = 2;
        b.OA_runDelay = 3;
    });
    // Lets the calm pose be selected first, so that the alert has something to replace.
    Frames(1);
    cb->_Alerted();
    EXPECT_TRUE(cb->Alert);
    // Stays outside the loop over the steps, since their times all count from the alert.
    float now = 0;
    for (const Step& s : c.steps) {
        // Looked at just after the step is due; the step before was looked at just after its own time.
        while (now < s.at + 0.1f - 1e-4f) {
            // For a step at 0 this runs two frames, to 0.1 s; for one at 2 it goes on to 2.1 s.
            // The 1e-4 in the condition absorbs the rounding of the repeated additions, which
            // could otherwise cost one frame more.
            Frames(1);
            now += frameTime;
        }
        const Selected sel = Current();
        EXPECT_EQ(sel.family, s.family) << "at " << s.at << " s";
        EXPECT_EQ(sel.id, s.id) << "at " << s.at << " s";
        if (s.hit) {
            // The trigger is the proof of the hit, as an ID of 0 is also what a reset leaves
            // behind.
            EXPECT_TRUE(anim->IsTriggerSet("Trigger"));
            EXPECT_EQ(anim->GetFloat("Trigger_ID"), 0.f) << "HitFront is 0";
        }
    }
}

using OA = CB::OnAlertActivity;
// LookAround 1, HandsUp 2, KneelDown 3; RunHandBack 2; DeadRight 1; Cheering 10 is the calm pose.
INSTANTIATE_TEST_SUITE_P(
    Reactions, CharacterBehaviourAlertTest,
    ::testing::Values(
        AlertCase{"None", OA::None, {{0, "CanStand", 10}, {5, "CanStand", 10}}},
        AlertCase{"RunAway", OA::Run_Away, {{0, "CanRun", 2}}},
        AlertCase{
            "AlertRunAway", OA::Alert_Run_Away, {{0, "CanStand", 1}, {2, "CanRun", 2}, {6, "CanRun", 2}}},
        AlertCase{"Handsup", OA::Alert_Handsup, {{0, "CanStand", 1}, {2, "CanStand", 2}, {6, "CanStand", 2}}},
        AlertCase{"HandsupDown",
                  OA::Alert_Handsup_Down,
                  {{0, "CanStand", 1}, {2, "CanStand", 2}, {4, "CanStand", 3}}},
        AlertCase{"HandsUpDead",
                  OA::Alert_HandsUp_Dead,
                  {{0, "CanStand", 1}, {2, "CanStand", 2}, {4, "CanDead", 1}}},
        AlertCase{"RunHittingDead",
                  OA::Alert_Run_Hitting_Dead,
                  {{0, "CanStand", 1}, {2, "CanRun", 2}, {5, "CanRun", 2, true}, {6, "CanDead", 1}}},
        // The hiding pose crouches; then it starts over.
        AlertCase{"RunHideRun",
                  OA::Alert_Run_Hide_Run,
                  {{0, "CanStand", 1},
                   {2, "CanRun", 2},
                   {5, "CanStand", 3},
                   {7, "CanStand", 1},
                   {9, "CanRun", 2}}}),
    CaseName());

// A character thinking when calm, calmed with `activity` 1 s into its hands-up-and-kneel reaction.
class CharacterBehaviourCalmTest : public CharacterBehaviourTest {
protected:
    // The activity serves twice: as the calm state at the start and as the one _BeEasy goes back
    // to. That is what decides whether the reaction is cut short.
    CB* CalmedMidReaction(IA activity) {
        CB* cb = Place([&](CB& b) {
            b.Initial_Activity = activity;
            b.Stand = CB::standing::Thinking;
            b.OnAlert_Activity = OA::Alert_Handsup_Down;
            b.OA_standDelay = 2;
        });
        Frames(1);
        cb->_Alerted();
        // Half of the 2 s standing delay: the character is still looking around, with hands up and
        // kneeling yet to come.
        Seconds(1);
        cb->_BeEasy();
        return cb;
    }
};

// Discussion selects nothing, so calming clears the flags but leaves the routine waiting. Hands up
// comes at 2 s after the alert, looked at at 1 + 1.1 = 2.1 s, and kneeling at 4 s, looked at at
// 4.1 s.
TEST_F(CharacterBehaviourCalmTest, BeEasyWithADiscussionLetsTheReactionPlayOn) {
    CB* cb = CalmedMidReaction(IA::Discussion);
    EXPECT_FALSE(cb->Alert);
    EXPECT_EQ(Current().family, "none");
    Seconds(1.1f);
    EXPECT_EQ(Current().id, 2.f) << "hands up still came";
    Seconds(2);
    EXPECT_EQ(Current().id, 3.f);
}

// Looks 1 + 4 = 5 s after the alert, when both later steps would have come. The routine count
// shows that the reaction was ended and isn't merely waiting.
TEST_F(CharacterBehaviourCalmTest, BeEasyWithASelectingActivityCutsTheReactionShort) {
    CB* cb = CalmedMidReaction(IA::Standing);
    Seconds(4);
    EXPECT_EQ(Current().family, "CanStand");
    EXPECT_EQ(Current().id, 9.f) << "thinking, not kneeling";
    EXPECT_EQ(cb->RoutineCount(), 0u);
}

TEST_F(CharacterBehaviourTest, TheTestKeysAlertAndCalmUnlessSwitchedOff) {
    CB* keyed = Place([](CB& b) { b.OnAlert_Activity = OA::Run_Away, b.Run = CB::running::RunCarryBox; });
    // Kept aside because the next Place puts the second character's Animator in anim.
    Animator* keyedAnim = anim;
    CB* quiet = Place([](CB& b) {
        b.OnAlert_Activity = OA::Run_Away;
        b.Run = CB::running::RunCarryBox;
        b.keyboardTestKeys = false;
    });
    Frames(1);
    // The key has to be down while a frame runs, as the characters look at it during the frame; it
    // is let go afterwards so that it doesn't count in the next one.
    Input::FeedKey(KeyCode::A, true);
    Frames(1);
    Input::FeedKey(KeyCode::A, false);
    EXPECT_TRUE(keyed->Alert);
    EXPECT_TRUE(keyedAnim->GetBool("CanRun"));
    EXPECT_FALSE(quiet->Alert);
    Input::FeedKey(KeyCode::N, true);
    Frames(1);
    Input::FeedKey(KeyCode::N, false);
    EXPECT_FALSE(keyed->Alert);
    // No calm activity was set, so this is the default one, which stands.
    EXPECT_TRUE(keyedAnim->GetBool("CanStand"));
}

}  // namespace
}  // namespace sky::test
