// The player's blows: a hit volume's contact with a pedestrian or policeman deals its damage, pushes and
// sounds; anything else is left alone.
#include "game/characters/fight_damage_manager.h"

#include <gtest/gtest.h>

#include "characters_fixture.h"
#include "engine/physics/rigidbody.h"

namespace sky::test {
namespace {

class FightDamageManagerTest : public CharactersFixture {
protected:
    // The named clip fills the slot that a landed blow plays from, and Played later counts it by
    // that name. The frame at the end lets the fixture's components start before a fist or a body
    // is made.
    void SetUp() override {
        CharactersFixture::SetUp();
        sound->punchHit_Sound = Clip("punchHit_Sound");
        Frames(1);
    }
    // A hand of the player's: an open trigger with its blow.
    FightDamageManager* Fist(float dmg) {
        Engine::BuildScope build;
        // The hand hangs on the player's transform, so its position follows the player until a
        // test places it in world space.
        GameObject* go = Make("RightHand", &player->transform());
        go->SetTag("Punch");
        auto* c = go->AddComponent<SphereCollider>();
        c->SetIsTrigger(true);
        c->SetRadius(0.15f);
        auto* f = go->AddComponent<FightDamageManager>();
        f->dmgAmount = dmg;
        return f;
    }
    // A body of `tag` at `at`: a capsule on a dynamic body without gravity, with CivilianDamage.
    GameObject* Body(const char* tag, const Vector3& at = {0, 0, 5}) {
        // The scope covers the whole build, so tag, place, capsule and mass are set before it
        // closes. Height 1.8 with the centre at 0.9 puts the capsule's foot at the object's
        // origin.
        Engine::BuildScope build;
        GameObject* go = MakeCharacter(tag);
        go->SetTag(tag);
        go->transform().SetPosition(at);
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.3f);
        capsule->SetHeight(1.8f);
        capsule->SetCenter({0, 0.9f, 0});
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(70);
        // With gravity off and no ground under the body, a velocity read later comes from the blow
        // alone.
        rb->SetUseGravity(false);
        return go;
    }
    static float Health(GameObject* go) { return go->GetComponent<CivilianDamage>()->civilianHealth; }
};

TEST_F(FightDamageManagerTest, ABlowOnAHumanDamagesPushesAlongWorldZAndSounds) {
    FightDamageManager* fist = Fist(25);
    GameObject* man = Body("Human");
    Frames(1);
    // Strike is called directly, so the fist needs no real contact: the body stands at z = 5, away
    // from the hand.
    fist->Strike(*man->GetComponent<CapsuleCollider>());
    EXPECT_FLOAT_EQ(Health(man), 75);
    EXPECT_EQ(Played("punchHit_Sound"), 1);
    // Health and sound change within the call, but the push shows in the velocity only after a
    // physics step.
    Frames(1);
    const Vector3 v = man->GetComponent<Rigidbody>()->velocity();
    EXPECT_NEAR(v.z, FightDamageManager::kPush / 70.f, 0.05f) << "100 N*s on 70 kg";
    EXPECT_NEAR(v.x, 0, 1e-3f);
}

TEST_F(FightDamageManagerTest, WithoutASoundControllerTheBlowStillLands) {
    FightDamageManager* fist = Fist(40);
    GameObject* man = Body("Human");
    Frames(1);
    // Cleared after a frame has run, so whatever start-up stored there is gone when the blow
    // lands.
    fist->sC = nullptr;
    fist->Strike(*man->GetComponent<CapsuleCollider>());
    Frames(1);
    EXPECT_FLOAT_EQ(Health(man), 60);
    // The full push gives about 1.43 m/s (100 / 70), so 1 leaves room and still tells it from no
    // push.
    EXPECT_GT(man->GetComponent<Rigidbody>()->velocity().z, 1.f);
    EXPECT_EQ(Played("punchHit_Sound"), 0);
}

TEST_F(FightDamageManagerTest, OtherTagsAreLeftAlone) {
    FightDamageManager* fist = Fist(40);
    for (const char* tag : {"Vehicle", "Player", "Untagged"}) {
        SCOPED_TRACE(tag);
        // The body carries CivilianDamage and a Rigidbody like a human's, so unchanged health and
        // speed come from the tag and not from a lacking component.
        GameObject* thing = Body(tag);
        Frames(1);
        fist->Strike(*thing->GetComponent<CapsuleCollider>());
        Frames(1);
        EXPECT_FLOAT_EQ(Health(thing), 100);
        EXPECT_NEAR(thing->GetComponent<Rigidbody>()->velocity().z, 0, 1e-3f);
        // The next body is built at the same default place, so this one has to go first or the two
        // capsules would overlap and push each other.
        Destroy(thing);
    }
    EXPECT_EQ(Played("punchHit_Sound"), 0);
}

TEST_F(FightDamageManagerTest, AnOpenVolumeMovedIntoABodyLandsOneBlowAClosedOneNone) {
    FightDamageManager* fist = Fist(30);
    auto* volume = fist->GetComponent<SphereCollider>();
    GameObject* man = Body("Human", {0, 0, 3});
    // Closed before the move; an open volume would strike during the three frames that follow.
    volume->SetEnabled(false);
    fist->transform().SetPosition({0, 1.2f, 3});  // inside his chest, closed
    Frames(3);
    EXPECT_FLOAT_EQ(Health(man), 100);
    // Neither object moves here: enabling the volume while it already overlaps has to count as a
    // new contact. One blow leaves 100 - 30 = 70, while a blow in each of the three frames would
    // leave 10.
    volume->SetEnabled(true);  // the punch opens it
    Frames(3);
    EXPECT_FLOAT_EQ(Health(man), 70) << "one blow for as long as it stays";
}

}  // namespace
}  // namespace sky::test
