// The police gun: shot spacing, the magazine, misfires, reloads and the 2 hit points of every live shot;
// and timed destruction.
#include "game/characters/basic_launcher.h"

#include <gtest/gtest.h>

#include "characters_fixture.h"
#include "engine/audio/audio_source.h"
#include "game/characters/timed_destroy.h"
#include "kit/weapons/bullet_system.h"

namespace sky::test {
namespace {

class BasicLauncherTest : public CharactersFixture {
protected:
    void SetUp() override {
        CharactersFixture::SetUp();
        {
            // The inner block closes this scope before the frame below, so the gun wakes with its
            // ammunition, muzzle and sounds assigned and then starts.
            Engine::BuildScope build;
            GameObject* go = Make("Gun");
            go->transform().SetPosition({0, 1.5f, -10});
            gun = go->AddComponent<BasicLauncher>();
            gun->ammo = kit::Ammunition::Create({.fireSound = Clip("fire")});
            gun->_muzzleTransform = Make("Muzzle", &go->transform());
            gun->_missfireSound = Clip("missfire");
            gun->_reloadSound = Clip("reload");
            gun->_animator = go->AddComponent<Animator>();
        }
        Frames(1);
    }
    size_t Flying() const {
        // There may be no bullet system in the scene, and that counts as no bullets flying.
        const kit::BulletSystem* b = kit::BulletSystem::Find();
        return b ? b->liveCount() : 0;
    }
    BasicLauncher* gun = nullptr;
};

TEST_F(BasicLauncherTest, StartsLoadedWithASourceOfItsOwn) {
    EXPECT_EQ(gun->_ammoCount, 20);
    EXPECT_NE(gun->gameObject().GetComponent<AudioSource>(), nullptr);
    EXPECT_EQ(gun->_audioSource.Get(), gun->gameObject().GetComponent<AudioSource>());
}

TEST_F(BasicLauncherTest, APullSoonerThanTheShotDelayDoesNothingAtAll) {
    gun->Fire();
    EXPECT_EQ(gun->_ammoCount, 19);
    // Health drops within Fire itself, before any frame moves the bullet, so the damage does not
    // wait for a hit.
    EXPECT_FLOAT_EQ(damage->playerHealth, 98);
    EXPECT_EQ(Flying(), 1u);
    // Consuming the trigger clears it, so the check after the second pull can show that the early
    // pull did not set it again.
    EXPECT_TRUE(gun->_animator->ConsumeTrigger("Fire"));
    Seconds(0.05f);
    gun->Fire();
    EXPECT_EQ(gun->_ammoCount, 19);
    EXPECT_FLOAT_EQ(damage->playerHealth, 98);
    EXPECT_FALSE(gun->_animator->IsTriggerSet("Fire"));
    EXPECT_EQ(Played("missfire"), 0) << "not even a click";
}

TEST_F(BasicLauncherTest, WithoutAmmunitionEveryPullMisfiresAndHurtsNobody) {
    gun->ammo = nullptr;
    for (int i = 0; i < 3; ++i) {
        gun->Fire();
        // Longer than the shot delay, so each pull is judged on the missing ammunition and not
        // dropped as too early.
        Seconds(0.15f);
    }
    EXPECT_EQ(Played("missfire"), 3);
    EXPECT_EQ(gun->_ammoCount, 20);
    EXPECT_FLOAT_EQ(damage->playerHealth, 100);
}

// The muzzle matters just for the visible bullet; the round and the 2 hit points are spent without
// it.
TEST_F(BasicLauncherTest, WithoutAMuzzleARoundIsSpentAndStillHurts) {
    gun->_muzzleTransform = nullptr;
    gun->Fire();
    EXPECT_EQ(gun->_ammoCount, 19);
    EXPECT_FLOAT_EQ(damage->playerHealth, 98);
    EXPECT_EQ(Flying(), 0u) << "no visible bullet";
}

TEST_F(BasicLauncherTest, TheTwentyFirstPullMisfiresAndAReloadHoldsTheNextShotASecond) {
    for (int i = 0; i < 20; ++i) {
        gun->Fire();
        Seconds(0.12f);
    }
    EXPECT_EQ(gun->_ammoCount, 0);
    // Twenty shots at 2 points each take 40 from 100. The empty pull that follows clicks and costs
    // no health.
    EXPECT_FLOAT_EQ(damage->playerHealth, 60);
    gun->Fire();
    EXPECT_EQ(Played("missfire"), 1);
    EXPECT_FLOAT_EQ(damage->playerHealth, 60);

    Seconds(0.2f);
    gun->Reload();
    EXPECT_EQ(Played("reload"), 1);
    EXPECT_TRUE(gun->_animator->IsTriggerSet("Reload"));
    EXPECT_EQ(gun->_ammoCount, 20);
    // The reload fills the magazine at once but holds fire for a second: a pull at 0.9 s is
    // ignored, and one at 1.05 s fires, taking health from 60 to 58.
    Seconds(0.9f);
    gun->Fire();
    EXPECT_EQ(gun->_ammoCount, 20) << "still held";
    Seconds(0.15f);
    gun->Fire();
    EXPECT_EQ(gun->_ammoCount, 19);
    EXPECT_FLOAT_EQ(damage->playerHealth, 58);
}

TEST_F(BasicLauncherTest, TimedDestroyRemovesFiveSecondsAfterEachActivation) {
    // The Ref turns false once its object is destroyed, which is how the checks below see the
    // removal.
    Ref<GameObject> spent = Make("Casing");
    spent->AddComponent<TimedDestroy>();
    Seconds(3.f);
    spent->SetActive(false);
    // Three seconds on and four off add up to more than five, so the casing would be gone by now
    // if the wait ran while inactive. Switching it on starts a full five seconds again: present at
    // 4.9, gone at 5.1.
    Seconds(4.f);
    ASSERT_TRUE(spent) << "switched off, the wait stopped";
    spent->SetActive(true);
    Seconds(4.9f);
    EXPECT_TRUE(spent) << "a fresh wait";
    Seconds(0.2f);
    EXPECT_FALSE(spent);
}

}  // namespace
}  // namespace sky::test
