// The player's health: the police gun's damage, the flinch, death by level state, the limb hit volumes.
#include "game/characters/player_damage.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "characters_fixture.h"

namespace sky::test {
namespace {

class PlayerDamageTest : public CharactersFixture {
protected:
    void SetUp() override {
        CharactersFixture::SetUp();
        // One frame lets the components start, so tests change the player's state only after
        // start-up has set it.
        Frames(1);
    }
    // The player as the kit leaves it: on the ground, standing or walking.
    void Stand(bool onGround, float h = 0, float v = 0) {
        anim->SetBool("OnGround", onGround);
        input->horizontal = h;
        input->vertical = v;
    }
};

TEST_F(PlayerDamageTest, AShotFlinchesOnlyAPlayerStandingStillOnTheGround) {
    struct Case {
        const char* what;
        bool onGround;
        float h, v;
        bool flinch;
    };
    const Case cases[] = {
        {"standing", true, 0, 0, true},
        {"walking", true, 0, 0.6f, false},
        {"sidestepping", true, -0.3f, 0, false},
        {"in the air", false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Health and trigger are reset for each case, so 98 always means one shot of 2, and a
        // flinch from the case before cannot pass for this one's.
        damage->playerHealth = 100;
        anim->ResetTrigger("Hit");
        Stand(c.onGround, c.h, c.v);
        damage->Damage(PlayerDamage::kShotDamage);
        // The shot costs its 2 points in each case; only the flinch depends on ground and
        // movement.
        EXPECT_FLOAT_EQ(damage->playerHealth, 98);
        EXPECT_EQ(anim->IsTriggerSet("Hit"), c.flinch);
    }
}

TEST_F(PlayerDamageTest, HitPointsReachingZeroKillOnlyInThePlayingStates) {
    struct Case {
        LevelState state;
        bool dies;
    };
    const Case cases[] = {
        {LevelState::Default, true},        {LevelState::Start, true},
        {LevelState::RampageStart, true},   {LevelState::TargetMissionStart, false},
        {LevelState::FlyingMission, false}, {LevelState::Complete, false},
        {LevelState::Failed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // A death sets the level to Failed, shows the killed panel, marks the player as died and
        // sets the animator's integer to 2. These four are put back before each case, or a later
        // one would start out dead.
        level->levelState = c.state;
        level->playerKilledObj->SetActive(false);
        damage->isDied = false;
        anim->SetInteger("Player", 0);
        // With 4 points the first hit of 2 leaves 2 and the second reaches exactly 0, so the
        // boundary itself is tested, not just values below it.
        damage->playerHealth = 4;
        damage->Damage(2);
        EXPECT_FALSE(damage->isDied) << "2 left";
        damage->Damage(2);
        EXPECT_EQ(damage->isDied, c.dies) << "exactly 0";
        if (c.dies) {
            EXPECT_FLOAT_EQ(damage->playerHealth, 0);
            EXPECT_EQ(level->levelState, LevelState::Failed);
            EXPECT_EQ(anim->GetInteger("Player"), 2);
            EXPECT_TRUE(level->playerKilledObj->activeSelf());
            // Once the player is marked as died further damage is ignored, so health stays at 0.
            damage->Damage(2);
            EXPECT_FLOAT_EQ(damage->playerHealth, 0) << "no damage taken while died";
        } else {
            // In a state where the player cannot die nothing stops the count at 0: a third hit
            // takes 0 to -2, and the level keeps its state.
            damage->Damage(2);
            EXPECT_FLOAT_EQ(damage->playerHealth, -2) << "it goes below 0";
            EXPECT_EQ(level->levelState, c.state);
            EXPECT_FALSE(level->playerKilledObj->activeSelf());
        }
    }
}

TEST_F(PlayerDamageTest, DeathRemovesTheSpawnedPolicemenOnlyOnceThePoliceWereCalled) {
    const auto make = [this](const char* name, const char* tag) {
        GameObject* go = Make(name);
        go->SetTag(tag);
        // Returned as a Ref, so a test can see the object vanish after it is destroyed.
        return Ref<GameObject>(go);
    };
    damage->playerHealth = 2;
    // Name and tag both fit the removal, so this one survives the first death only because
    // level->police is still unset.
    Ref<GameObject> early = make("Police(Clone)", "Human");
    damage->Damage(2);
    Frames(1);
    EXPECT_TRUE(early) << "no police called: nothing is removed";

    // The game-over button brings the player back, which the assertion below confirms; a second
    // death in the same test needs that.
    level->PlayerGameOverOkButton();
    Frames(1);
    ASSERT_FALSE(damage->isDied);
    std::vector<Ref<GameObject>> police{make("Police(Clone)", "Human"), make("Police(Clone)", "Human")};
    // Only one of the policemen is stored here, yet the second death removes both and the early
    // one too. The reference merely tells that police were called; who goes is decided by name and
    // tag.
    level->police = police[0];
    // One counterexample for each half of the match: the pedestrian has the tag but not the name,
    // the next object the name but not the tag.
    Ref<GameObject> pedestrian = make("Pedestrian", "Human");
    Ref<GameObject> notHuman = make("Police(Clone)", "Untagged");
    damage->playerHealth = 2;
    damage->Damage(2);
    Frames(1);
    EXPECT_FALSE(early);
    for (const auto& p : police) EXPECT_FALSE(p);
    EXPECT_TRUE(pedestrian);
    EXPECT_TRUE(notHuman);
}

TEST_F(PlayerDamageTest, LimbTogglesSwitchOnlyTheChosenCharactersVolume) {
    struct Toggle {
        const char* on;
        const char* off;
        // Gives the volume for a character index, so one loop can walk through five separate
        // arrays.
        std::function<Collider*(int)> volume;
    };
    const std::vector<Toggle> toggles = {
        {"RightHandPunchEnable", "RightHandPunchDisable",
         [this](int i) { return damage->rightHandCollider[i].Get(); }},
        {"LeftHandPunchEnable", "LeftHandPunchDisable",
         [this](int i) { return damage->leftHandCollider[i].Get(); }},
        {"RightFootKickEnable", "RightFootKickDisable",
         [this](int i) { return damage->rightFootCollider[i].Get(); }},
        {"LeftFootKickEnable", "LeftFootKickDisable",
         [this](int i) { return damage->leftFootCollider[i].Get(); }},
        {"SwordEnable", "SwordDisable", [this](int i) { return damage->swordCollider[i].Get(); }},
    };
    // Every volume starts closed, so one found open later was opened by the event under test.
    for (const Toggle& t : toggles)
        for (int i = 0; i < kCharacters; ++i) t.volume(i)->SetEnabled(false);
    // selectedplayer counts from 1 and the arrays from 0, so 2 means index 1.
    control->selectedplayer = 2;
    for (const Toggle& t : toggles) {
        SCOPED_TRACE(t.on);
        t.volume(0)->SetEnabled(false);
        t.volume(1)->SetEnabled(false);
        ASSERT_TRUE(damage->HandleAnimationEvent(t.on));
        EXPECT_FALSE(t.volume(0)->enabled());
        EXPECT_TRUE(t.volume(1)->enabled());
        for (const Toggle& other : toggles) {
            if (&other == &t) continue;
            EXPECT_FALSE(other.volume(1)->enabled()) << "touched by " << t.on << ": " << other.on;
        }
        // The first character's volume is opened by hand before the off event; were it left
        // closed, an event that closed both would go unnoticed.
        t.volume(0)->SetEnabled(true);
        ASSERT_TRUE(damage->HandleAnimationEvent(t.off));
        EXPECT_TRUE(t.volume(0)->enabled());
        EXPECT_FALSE(t.volume(1)->enabled());
    }
    // A name without a handler gives false, and that is how a caller can tell it was not taken.
    EXPECT_FALSE(damage->HandleAnimationEvent("PlayerPunchEnable"));

    control->selectedplayer = 3;  // more characters than the scene gave volumes for: nothing switches
    damage->RightHandPunchEnable();
    EXPECT_FALSE(damage->rightHandCollider[1]->enabled());
}

TEST_F(PlayerDamageTest, DisableColliderLeavesTheSword) {
    for (int i = 0; i < kCharacters; ++i) {
        SCOPED_TRACE(i);
        control->selectedplayer = i + 1;
        // All five volumes are opened, so the four that end closed were closed by DisableCollider,
        // and the sword left open shows that it is spared.
        for (auto* v :
             std::vector<Collider*>{damage->rightHandCollider[i].Get(), damage->leftHandCollider[i].Get(),
                                    damage->rightFootCollider[i].Get(), damage->leftFootCollider[i].Get(),
                                    damage->swordCollider[i].Get()})
            v->SetEnabled(true);
        damage->DisableCollider();
        EXPECT_FALSE(damage->rightHandCollider[i]->enabled());
        EXPECT_FALSE(damage->leftHandCollider[i]->enabled());
        EXPECT_FALSE(damage->rightFootCollider[i]->enabled());
        EXPECT_FALSE(damage->leftFootCollider[i]->enabled());
        EXPECT_TRUE(damage->swordCollider[i]->enabled());
    }
}

TEST_F(PlayerDamageTest, ArrowShowsOnlyWhileDrivingACarInARunningMission) {
    damage->arrow = Make("Arrow");
    // Start is called by hand because set-up has already run a frame, and the arrow was handed
    // over only after that.
    damage->Start();
    EXPECT_FALSE(damage->arrow->activeSelf());
    struct Case {
        LevelState state;
        PlayerState mode;
        bool shown;
    };
    // The expected values go back and forth, so the arrow has to follow the state in both
    // directions each frame. The second row fails on the vehicle, the third on the level state,
    // the last on the player being on foot.
    const Case cases[] = {{LevelState::Start, PlayerState::CarDrive, true},
                          {LevelState::Start, PlayerState::BikeDrive, false},
                          {LevelState::Default, PlayerState::CarDrive, false},
                          {LevelState::Start, PlayerState::CarDrive, true},
                          {LevelState::RampageStart, PlayerState::Walk, false}};
    for (const Case& c : cases) {
        level->levelState = c.state;
        level->playerState = c.mode;
        Frames(1);
        EXPECT_EQ(damage->arrow->activeSelf(), c.shown) << static_cast<int>(c.state);
    }
}

TEST_F(PlayerDamageTest, TheHudShowsTheHitPointsFromTheStart) {
    EXPECT_EQ(level->healthTxt->text, "100");
    damage->Damage(2.5f);
    // The text is checked after a frame. A whole number shows without decimals, and 100 - 2.5
    // keeps its one.
    Frames(1);
    EXPECT_EQ(level->healthTxt->text, "97.5");
}

}  // namespace
}  // namespace sky::test
