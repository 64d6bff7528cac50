// The policeman's chase and gunfire: speeds by distance, the shout, one shot a second, the removal, the
// texture variants.
#include "game/characters/police_shoot.h"

#include <gtest/gtest.h>

#include "characters_fixture.h"
#include "engine/nav/nav_mesh_agent.h"
#include "kit/character/character_outfit.h"
#include "kit/weapons/launcher.h"

namespace sky::test {
namespace {

// Stands in for the real launcher, so a shot only raises a count and no projectile can disturb the
// scene.
class CountingLauncher : public kit::Launcher {
public:
    void Fire() override { ++fired; }
    int fired = 0;
};

class PoliceShootTest : public CharactersFixture {
protected:
    void SetUp() override {
        CharactersFixture::SetUp();
        sound->heyYou = Clip("heyYou");
        sound->bulletHit_Sound = Clip("bulletHit_Sound");
        // The aim point is tagged and in place before a policeman is made, and it moves with the
        // player as his child.
        aim = Make("pTarget", &player->transform());
        aim->SetTag("pTarget");
        Frames(1);
    }
    // A policeman `distance` metres north of the player (wherever the level put him), his launcher a child.
    PoliceShoot* Policeman(float distance) {
        Engine::BuildScope build;
        GameObject* man = MakeCharacter("Police(Clone)");
        man->transform().SetPosition(player->transform().position() + Vector3{0, 0, distance});
        man->AddComponent<NavMeshAgent>();
        // Each call replaces gun, so the count belongs to the policeman made last. A test with two
        // of them cannot read the first one's shots here.
        gun = Make("Gun", &man->transform())->AddComponent<CountingLauncher>();
        return man->AddComponent<PoliceShoot>();
    }
    GameObject* aim = nullptr;
    CountingLauncher* gun = nullptr;
};

TEST_F(PoliceShootTest, SpeedAndStanceFollowTheDistance) {
    struct Case {
        float distance;
        float speed;  // the agent's, while it chases
        int police;
        bool stopped;
    };
    // The cases sit close around two limits. Just above 100 m he runs at 100, between there and
    // about 15 m at 5, and at 14 m he stops and takes stance 2. The -1 means that speed is not
    // checked.
    const Case cases[] = {{150, 100, 1, false},
                          {100.5f, 100, 1, false},
                          {99, 5, 1, false},
                          {16, 5, 1, false},
                          {14, -1, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        PoliceShoot* ps = Policeman(c.distance);
        Frames(1);
        EXPECT_NEAR(ps->dist, c.distance, 1e-3f);
        EXPECT_EQ(ps->anim->GetInteger("Police"), c.police);
        EXPECT_EQ(ps->agent->isStopped(), c.stopped);
        if (c.speed > 0) {
            EXPECT_FLOAT_EQ(ps->agent->speed, c.speed);
        }
        // Removed before the next case, so that two policemen never act in the same scene.
        Destroy(ps->gameObject());
        Frames(1);
    }
}

TEST_F(PoliceShootTest, WithinRangeHeShoutsOnceFacesThePlayerAndFiresOnceASecond) {
    PoliceShoot* ps = Policeman(10);
    // He starts turned along +x. The player is south of him, so facing -z afterwards proves that
    // he turned by himself.
    ps->transform().SetRotation(Euler(0, 90, 0));
    Frames(1);
    EXPECT_EQ(gun->fired, 0) << "the first shot comes a second in";
    EXPECT_LT(Distance(ps->transform().forward(), Vector3{0, 0, -1}), 1e-3f) << "turned to the player";
    // Shots fall at about 1, 2 and 3 s; the extra 0.05 s makes sure of the third and stays far
    // from a fourth. The shout is played once, the hit sound with each shot.
    Seconds(3.05f);
    EXPECT_EQ(gun->fired, 3);
    EXPECT_EQ(Played("heyYou"), 1);
    EXPECT_EQ(Played("bulletHit_Sound"), 3);
}

TEST_F(PoliceShootTest, WithoutASoundControllerHeStillFiresOnceASecond) {
    // The controller goes before the policeman is made, so he finds none at his start. His sC is
    // then empty, and the firing rhythm must not hang on it.
    Destroy(sound->gameObject());
    Frames(1);
    PoliceShoot* ps = Policeman(10);
    Frames(1);
    ASSERT_FALSE(ps->sC);
    Seconds(3.05f);
    EXPECT_EQ(gun->fired, 3);
}

TEST_F(PoliceShootTest, NothingMovesHimOnceDeadOrWhileTheLevelSaysSo) {
    struct Case {
        const char* what;
        bool died, levelDead;
    };
    for (const Case& c : {Case{"dead", true, false}, Case{"isDead", false, true}}) {
        SCOPED_TRACE(c.what);
        level->isDead = c.levelDead;
        PoliceShoot* ps = Policeman(10);
        ps->GetComponent<CivilianDamage>()->isDied = c.died;
        // At 10 m a living policeman would stop, take stance 2, shout and fire within this time.
        // Integer 0 and an agent not stopped show that his update is skipped altogether.
        Seconds(2.f);
        EXPECT_EQ(gun->fired, 0);
        EXPECT_EQ(ps->anim->GetInteger("Police"), 0);
        EXPECT_FALSE(ps->agent->isStopped());
        EXPECT_EQ(Played("heyYou"), 0);
        Destroy(ps->gameObject());
        // Put back for whatever policeman follows, since the flag belongs to the level and not to
        // him.
        level->isDead = false;
    }
}

TEST_F(PoliceShootTest, AfterTwoMinutesOnlyAFarPolicemanIsRemoved) {
    Ref<GameObject> near = &Policeman(40)->gameObject();
    Ref<GameObject> far = &Policeman(60)->gameObject();
    // 119 s falls just short of the two minutes and the next 1.5 s passes them, so the far one's
    // removal is pinned to that moment and not merely to distance.
    Seconds(119.f);
    EXPECT_TRUE(far);
    Seconds(1.5f);
    EXPECT_FALSE(far);
    EXPECT_TRUE(near);
}

TEST_F(PoliceShootTest, HeWearsAMatchingPairOfTextureVariants) {
    kit::CharacterOutfit* outfit = nullptr;
    {
        // The variants and the outfit are assigned after the component is added, so they have to
        // be in place before this scope closes.
        Engine::BuildScope build;
        GameObject* man = MakeCharacter("Police(Clone)");
        outfit = man->AddComponent<kit::CharacterOutfit>();
        auto* ps = man->AddComponent<PoliceShoot>();
        // The ids pair up by position: 11 with 21, 12 with 22, 13 with 23. Whichever is picked,
        // the legs must be the upper body plus 10, which fails if the two are drawn separately.
        ps->UpperBodyMaterial = {11, 12, 13};
        ps->LegMaterial = {21, 22, 23};
        ps->bodyMesh = outfit;
    }
    Frames(1);
    const TextureId upper = outfit->texture(kit::CharacterOutfit::kUpperBody);
    ASSERT_GE(upper, 11u);
    ASSERT_LE(upper, 13u);
    EXPECT_EQ(outfit->texture(kit::CharacterOutfit::kLegs), upper + 10);
}

}  // namespace
}  // namespace sky::test
