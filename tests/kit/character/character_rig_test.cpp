/*
 * Drives one character at a time through animator triggers, integers, bools and keyboard input,
 * and reads the outcome back as animation events, joint positions and the rig's blend values.
 * Poses are judged by where hands, head, hips and thighs end up in metres and degrees, so a change
 * to the figure's proportions can move these results as surely as a change to the rig. The event
 * tests spawn first, then subscribe, then trigger a move, because the listener attaches to the
 * current player's rig. Where a resting pose is the baseline, some steps run before it is
 * measured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "character_test_support.h"

using namespace sky;
using namespace sky::kit;
using sky::test::CharacterFixture;

namespace {

// Both helpers go through `player`, so a test has to spawn or assign one before using them.
class CharacterRigTest : public CharacterFixture {
protected:
    // Record the rig's animation events, and the animator's "Player" value as each arrives.
    void Listen() {
        // The event arrives as a view, so its text is copied into an owned string that stays valid
        // after the callback returns.
        rig()->AddEventListener([this](std::string_view e) { events.emplace_back(e); });
    }
    // Looks the joint up afresh on each call, so it follows `player` when a test swaps in another
    // character. The name has to exist in the model, since the result is dereferenced at once.
    Vector3 Joint(const char* name) const { return player->transform().FindDeep(name)->position(); }
    std::vector<std::string> events;
};

TEST_F(CharacterRigTest, APunchSendsItsEventsInOrderWhileTheArmStrikes) {
    SpawnPlayer();
    Listen();
    Steps(10);
    // Taken after ten steps of standing, so that reach is measured from the settled pose and not
    // from the moment of spawning.
    const Vector3 restingHand = Joint("RightHand");
    anim()->SetTrigger("PunchCombo");
    // One step has to be enough to consume the trigger, name the action and send the first event.
    Steps(1);
    EXPECT_FALSE(anim()->IsTriggerSet("PunchCombo")) << "consumed";
    EXPECT_EQ(rig()->actionName(), "PunchRight");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "PlayerPunchEnable");
    EXPECT_EQ(anim()->GetInteger("Player"), 1) << "the user control hears the event";
    // Keeps the furthest point over twelve steps, because the fist goes out and comes back and a
    // single sample could miss the strike.
    float reach = 0;
    for (int i = 0; i < 12; ++i) {
        Steps(1);
        reach = std::max(reach, Joint("RightHand").z - restingHand.z);
    }
    EXPECT_GT(reach, 0.35f) << "the fist goes out in front";
    Steps(20);
    // The whole list is compared, so an extra, missing or swapped event fails. The character's own
    // pair of events has to enclose the hand's pair.
    const std::vector<std::string> want = {"PlayerPunchEnable", "RightHandPunchEnable",
                                           "RightHandPunchDisable", "PlayerPunchDisable"};
    EXPECT_EQ(events, want);
    // The closing event takes the value from 1 back to 0, and the empty action name means no move
    // is playing any more.
    EXPECT_EQ(anim()->GetInteger("Player"), 0);
    EXPECT_EQ(rig()->actionName(), "");
}

// Entries in `attacks` pair a condition with a trigger name, and the first entry whose condition
// holds wins. The kick's condition is true throughout, so it gets its turn only once the punch
// button is let go.
TEST_F(CharacterRigTest, AHeldAttackButtonChainsBlowsWithAlternatingHands) {
    SpawnPlayer();
    Listen();
    bool held = true;
    // The condition reads `held` by reference, so clearing the variable later releases the button
    // without touching the list.
    control()->attacks.push_back({[&] { return held; }, "PunchCombo"});
    control()->attacks.push_back({[] { return true; }, "KickComobo"});  // second in line: never chosen
    Seconds(1.3f);
    held = false;
    // Marks where the recording stood at release: events before this index must be free of kicks,
    // later ones may contain them.
    const size_t whileHeld = events.size();
    Seconds(1.f);
    std::vector<std::string> opens;
    // `open` counts hand volumes opened minus closed. Right opens (1), right closes (0), left
    // opens (1) peaks at 1; a left hand opening before the right had closed would peak at 2.
    int open = 0, maxOpen = 0;
    for (size_t i = 0; i < events.size(); ++i) {
        const std::string& e = events[i];
        // Matches the left and the right hand alike, but not "PlayerPunchEnable", which lacks the
        // word "Hand".
        if (e.find("HandPunchEnable") != std::string::npos)
            opens.push_back(e), maxOpen = std::max(maxOpen, ++open);
        if (e.find("HandPunchDisable") != std::string::npos) --open;
        if (i < whileHeld) {
            EXPECT_EQ(e.find("Kick"), std::string::npos) << e;
        }
    }
    // Has to be fatal, because the next lines index the first three entries.
    ASSERT_GE(opens.size(), 3u);
    EXPECT_EQ(opens[0], "RightHandPunchEnable");
    EXPECT_EQ(opens[1], "LeftHandPunchEnable");
    EXPECT_EQ(opens[2], "RightHandPunchEnable");
    EXPECT_EQ(open, 0) << "every hit volume opened was closed";
    EXPECT_EQ(maxOpen, 1) << "one fist at a time";
    // Only the kick is held now (it comes second): it plays after the punches stop.
    EXPECT_NE(std::find(events.begin(), events.end(), "RightFootKickEnable"), events.end());
}

// Death arrives in the middle of a kick, the one moment when a hit volume is open and no later
// part of the move will be played to close it.
TEST_F(CharacterRigTest, DyingCutsAMoveShortClosesItsHitVolumeAndARebindStandsItUp) {
    SpawnPlayer();
    Listen();
    Steps(5);
    anim()->SetTrigger("KickComobo");
    Seconds(0.2f);
    // These two checks prove the timing: after 0.2 s the foot's volume is open and not yet closed.
    // If the kick's timing changed, the test would stop here and not pass for the wrong reason.
    ASSERT_NE(std::find(events.begin(), events.end(), "RightFootKickEnable"), events.end());
    ASSERT_EQ(std::find(events.begin(), events.end(), "RightFootKickDisable"), events.end());
    anim()->SetTrigger("Die");
    Steps(1);
    // The character's closing event is the last one, so the foot's closing event, checked next,
    // must have come before it, as in a move that runs its full course.
    EXPECT_EQ(events.back(), "PlayerKickDisable");
    EXPECT_NE(std::find(events.begin(), events.end(), "RightFootKickDisable"), events.end());
    EXPECT_TRUE(rig()->isDead());
    // Attacks do nothing on the ground.
    const size_t before = events.size();
    // The trigger is still set on the dead character; what counts is that a full second passes
    // without a single new event.
    anim()->SetTrigger("PunchCombo");
    Seconds(1.f);
    EXPECT_EQ(events.size(), before);
    EXPECT_LT(Joint("Head").y, 0.5f) << "lying down";
    EXPECT_GT(Joint("Head").y, 0.05f) << "on the ground, not in it";
    // Rebinding alone has to clear the death; no trigger or parameter is set to help it.
    anim()->Rebind();
    Seconds(1.f);
    EXPECT_FALSE(rig()->isDead());
    EXPECT_GT(Joint("Head").y, 1.5f);
}

// Here death comes from a value that stays set, not from a trigger that is consumed. The body
// therefore lies down while the integer is 2 and gets up when it returns to 0, with no rebind.
TEST_F(CharacterRigTest, ThePlayerDeathValueHoldsItDownUntilItIsCleared) {
    SpawnPlayer();
    Steps(5);
    anim()->SetInteger("Player", 2);
    Seconds(1.f);
    EXPECT_TRUE(rig()->isDead());
    EXPECT_LT(Joint("Head").y, 0.5f);
    anim()->SetInteger("Player", 0);  // revived
    Seconds(1.f);
    EXPECT_FALSE(rig()->isDead());
    EXPECT_GT(Joint("Head").y, 1.5f);
}

// The largest swing of a thigh over a second, in degrees.
float ThighSwing(GameObject* who, const std::function<void()>& frame) {
    Transform* thigh = who->transform().FindDeep("LeftThigh");
    // Both limits start far outside the possible range, so the first frame sets them.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 50; ++i) {
        // The caller's function has to advance the simulation by one step; fifty of them at 0.02 s
        // make the second.
        frame();
        // Turns the thigh's rotation into the direction it points. Straight down, (0, -1, 0),
        // gives 0 degrees and straight ahead, (0, 0, 1), gives 90. World axes are used, so the
        // character has to face along Z.
        const Vector3 d = thigh->rotation() * vec3::down;
        const float a = glm::degrees(std::atan2(d.z, -d.y));
        lo = std::min(lo, a), hi = std::max(hi, a);
    }
    return hi - lo;
}

TEST_F(CharacterRigTest, LegsSwingWithTheGaitReadOrMeasured) {
    GameObject* man = Instantiate(CharacterTemplate(CharacterLook::Pedestrian(0)), {0, 0, 0}, kIdentity);
    // With the movement component off, nothing but the test writes "Forward", and the rig's answer
    // to each value can be seen alone.
    man->GetComponent<ThirdPersonCharacter>()->SetEnabled(false);
    auto* a = man->GetComponent<Animator>();
    struct Case {
        float forward;
        float minSwing, maxSwing;
    };
    // The values stand for idle, walking and running. Idle may still sway by up to 6 degrees, and
    // the walking and running ranges overlap between 70 and 80.
    for (const Case& c : {Case{0.f, 0.f, 6.f}, Case{0.5f, 35.f, 80.f}, Case{1.f, 70.f, 140.f}}) {
        SCOPED_TRACE(c.forward);
        a->SetFloat("Forward", c.forward);
        // Lets the legs settle into the new gait, so the swing of the previous case is not
        // measured.
        Seconds(1.f);
        const float swing = ThighSwing(man, [&] { Steps(1); });
        EXPECT_GE(swing, c.minSwing);
        EXPECT_LE(swing, c.maxSwing);
    }

    // Nobody reports "Forward": moved along by its agent at walking pace, it walks.
    GameObject* walker = Instantiate(CharacterTemplate(CharacterLook::Pedestrian(1)), {3, 0, 0}, kIdentity);
    walker->GetComponent<ThirdPersonCharacter>()->SetEnabled(false);
    // A kinematic body is not moved by gravity or contacts, so the translation below is its only
    // motion.
    walker->GetComponent<Rigidbody>()->SetIsKinematic(true);
    auto stroll = [&] {
        // 2 m/s for a step of 0.02 s is 0.04 m.
        walker->transform().Translate({0, 0, 2.f * 0.02f}, Space::World);
        Steps(1);
    };
    for (int i = 0; i < 50; ++i) stroll();
    // With no value reported, the rig has to work out from the movement itself the same 0.5 that
    // "Forward" carries at walking speed.
    EXPECT_NEAR(walker->GetComponent<CharacterRig>()->gait(), 0.5f, 0.06f);
    EXPECT_GT(ThighSwing(walker, stroll), 35.f);
}

// Each case writes parameters, waits a second and tests the joints with a predicate. The same
// predicate must fail for the plain standing pose first, otherwise passing it afterwards would
// prove nothing.
TEST_F(CharacterRigTest, StancesFollowTheParametersTheGameWrites) {
    struct Case {
        const char* what;
        std::function<void(Animator&, ThirdPersonCharacter&)> set;
        // Gets world positions of a character standing at the origin and facing +Z, so y is the
        // height above the ground and z the distance in front.
        std::function<bool(const Vector3& lHand, const Vector3& rHand, const Vector3& head,
                           const Vector3& hips)>
            pose;
    };
    const Case cases[] = {
        {"stunned: hands to the head",
         [](Animator& a, ThirdPersonCharacter&) { a.SetInteger("Civilian", 1); },
         [](auto& l, auto& r, auto&, auto&) { return l.y > 1.45f && r.y > 1.45f; }},
        {"recovering: bent over", [](Animator& a, ThirdPersonCharacter&) { a.SetInteger("Civilian", 3); },
         [](auto&, auto&, auto& head, auto&) { return head.y < 1.45f && head.z > 0.2f; }},
        {"hands up",
         [](Animator& a, ThirdPersonCharacter&) { a.SetBool("CanStand", true), a.SetFloat("Stand_ID", 2); },
         [](auto& l, auto& r, auto&, auto&) { return l.y > 1.6f && r.y > 1.6f; }},
        {"kneeling",
         [](Animator& a, ThirdPersonCharacter&) { a.SetBool("CanStand", true), a.SetFloat("Stand_ID", 3); },
         [](auto&, auto&, auto&, auto& hips) { return hips.y < 0.6f; }},
        {"kneeling with the hands on the head",
         [](Animator& a, ThirdPersonCharacter&) { a.SetBool("CanStand", true), a.SetFloat("Stand_ID", 4); },
         [](auto& l, auto& r, auto&, auto& hips) { return hips.y < 0.6f && l.y > 1.f && r.y > 1.f; }},
        {"listening: arms folded",
         [](Animator& a, ThirdPersonCharacter&) { a.SetBool("CanStand", true), a.SetFloat("Stand_ID", 0); },
         [](auto& l, auto& r, auto&, auto&) {
             // Folded arms put both hands at chest height and less than 0.25 m apart sideways,
             // which hanging or raised arms do not.
             return l.y > 1.1f && r.y > 1.1f && l.y < 1.4f && r.y < 1.4f && std::abs(l.x - r.x) < 0.25f;
         }},
        {"thinking: a hand at the chin",
         [](Animator& a, ThirdPersonCharacter&) { a.SetBool("CanStand", true), a.SetFloat("Stand_ID", 9); },
         [](auto& l, auto& r, auto&, auto&) { return r.y > 1.4f && l.y < 1.35f; }},
        {"guard holding a gun",
         [](Animator& a, ThirdPersonCharacter&) { a.SetBool("CanStand", true), a.SetFloat("Stand_ID", 5); },
         [](auto&, auto& r, auto&, auto&) { return r.z > 0.4f && r.y > 1.3f; }},
        {"policeman aiming", [](Animator& a, ThirdPersonCharacter&) { a.SetInteger("Police", 2); },
         [](auto&, auto& r, auto&, auto&) { return r.z > 0.4f && r.y > 1.3f; }},
        {"seated", [](Animator&, ThirdPersonCharacter& m) { m.SetSeated(true); },
         [](auto&, auto&, auto&, auto& hips) { return hips.y < 0.6f; }},
        {"flying", [](Animator& a, ThirdPersonCharacter&) { a.SetInteger("Player", 10); },
         [](auto&, auto&, auto& head, auto&) { return head.z > 0.4f && head.y < 1.4f; }},
        {"dead pose", [](Animator& a, ThirdPersonCharacter&) { a.SetBool("CanDead", true); },
         [](auto&, auto&, auto& head, auto&) { return head.y < 0.5f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stored in `player` because Joint, anim and motor all read it. A new character for each
        // case keeps parameters set by one from reaching the next.
        player = Instantiate(CharacterTemplate(CharacterLook::Policeman()), {0, 0, 0}, kIdentity);
        Steps(10);
        const bool standingFails =
            c.pose(Joint("LeftHand"), Joint("RightHand"), Joint("Head"), Joint("Hips"));
        EXPECT_FALSE(standingFails) << "standing does not already look like it";
        c.set(*anim(), *motor());
        Seconds(1.f);
        EXPECT_TRUE(c.pose(Joint("LeftHand"), Joint("RightHand"), Joint("Head"), Joint("Hips")));
        Destroy(player);
        Steps(1);
    }
}

TEST_F(CharacterRigTest, AHitMakesItFlinchBriefly) {
    SpawnPlayer();
    Steps(10);
    anim()->SetTrigger("Hit");
    // Eight steps are 0.16 s, early enough to catch the flinch while it is strong.
    Steps(8);
    EXPECT_FALSE(anim()->IsTriggerSet("Hit"));
    EXPECT_GT(rig()->flinchBlend(), 0.5f);
    Seconds(0.5f);
    // Compared exactly: the blend has to arrive at 0 and not merely approach it.
    EXPECT_EQ(rig()->flinchBlend(), 0.f);
}

TEST_F(CharacterRigTest, JumpingShowsTheAirPose) {
    SpawnPlayer();
    Steps(10);
    // The key is down for a single step, so this is one press and not a held button.
    Input::FeedKey(KeyCode::Space, true);
    Steps(1);
    Input::FeedKey(KeyCode::Space, false);
    // The peak over 30 steps (0.6 s) is kept, as the blend rises after take-off and falls again on
    // landing.
    float most = 0;
    for (int i = 0; i < 30; ++i) {
        Steps(1);
        most = std::max(most, rig()->airBlend());
    }
    EXPECT_GT(most, 0.8f);
    Seconds(1.5f);
    EXPECT_LT(rig()->airBlend(), 0.05f);
}

TEST_F(CharacterRigTest, TheModelGlidesBetweenPhysicsStepsAtSixtyFramesASecond) {
    // Frames now run at 60 Hz against physics at 50 Hz, so in a second ten of the sixty frames
    // pass without a physics step.
    frameTime = 1.f / 60.f;
    SpawnPlayer();
    Seconds(0.5f);
    Hold(KeyCode::W);
    Seconds(1.5f);
    // The child that is drawn is compared with the root that physics moves.
    Transform* model = player->transform().Find("Model");
    float lastModel = model->position().z, lastRoot = pos().z;
    float modelMin = 1e9f, modelMax = 0, rootMin = 1e9f, rootMax = 0;
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        // How far each of the two moved in this one frame; the smallest and largest values show
        // how even the motion is.
        const float dm = model->position().z - lastModel, dr = pos().z - lastRoot;
        lastModel = model->position().z, lastRoot = pos().z;
        modelMin = std::min(modelMin, dm), modelMax = std::max(modelMax, dm);
        rootMin = std::min(rootMin, dr), rootMax = std::max(rootMax, dr);
    }
    // Walking at 2 m/s is 0.033 m a frame. The root moves 0.04 m on a physics step and nothing on
    // a frame without one, while the model has to stay between about 0.023 and 0.043 m every
    // frame.
    const float perFrame = 2.f / 60.f;
    EXPECT_LT(rootMin, perFrame * 0.2f) << "the body itself moves in 50 Hz steps: some frames not at all";
    EXPECT_GT(modelMin, perFrame * 0.7f);
    EXPECT_LT(modelMax, perFrame * 1.3f);
    // One physics step at this speed is 0.04 m, so 0.05 m allows a lag of one step and no more.
    EXPECT_LT(std::abs(model->position().z - pos().z), 0.05f) << "never more than a step behind";
    Let(KeyCode::W);
}

}  // namespace
