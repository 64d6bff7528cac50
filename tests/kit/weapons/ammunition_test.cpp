#include "kit/weapons/ammunition.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "kit/weapons/bullet_system.h"
#include "kit/weapons/launcher.h"
#include "kit/weapons/weapon_templates.h"
#include "support/case_name.h"
#include "support/physics_fixture.h"

namespace sky::test {
namespace {

using kit::AmmunitionDesc;
using kit::AmmunitionPtr;

int CountNamed(std::string_view name) {
    int n = 0;
    for (const auto& go : Engine::Get().objects()) n += go->name() == name && !go->isDestroying();
    return n;
}

int Started(std::string_view clip) {
    const auto& s = AudioSystem::Get().startedClips();
    return static_cast<int>(std::count(s.begin(), s.end(), clip));
}

class AmmunitionTest : public PhysicsFixture {
protected:
    // A gun 1.2 m above the ground: muzzle and ejector children of a holder, with an audio source.
    void SetUp() override {
        PhysicsFixture::SetUp();
        MakeGround();
        holder = Make("Holder");
        holder->transform().SetPosition({0, 1.2f, 0});
        muzzle = Make("Muzzle", &holder->transform());
        muzzle->transform().SetLocalPosition({0, 0, 0.3f});
        ejector = Make("Ejector", &holder->transform());
        source = holder->AddComponent<AudioSource>();
    }

    GameObject* holder = nullptr;
    GameObject* muzzle = nullptr;
    GameObject* ejector = nullptr;
    AudioSource* source = nullptr;
};

// The bullet starts at the muzzle, its rotation the muzzle's turned about the world x axis by at most the
// spread; over many shots the angles cover the spread on both sides.
TEST_F(AmmunitionTest, SpreadTurnsTheBulletAboutTheWorldXAxisWithinTheSpread) {
    holder->transform().SetRotation(Euler(10, 40, 5));
    const AmmunitionPtr ammo = kit::Ammunition::Create({});
    const Quaternion aim = muzzle->transform().rotation();
    float lo = 0, hi = 0;
    for (int i = 0; i < 300; ++i) {
        GameObject* b = ammo->Spawn(muzzle, nullptr, 0, 0, 2.f, nullptr);
        ASSERT_TRUE(b);
        EXPECT_LT(Distance(b->transform().position(), muzzle->transform().position()), 1e-4f);
        // A turn about world x keeps every axis's x and turns its (y, z) by the same angle.
        const Quaternion q = b->transform().rotation();
        for (const Vector3& axis : {vec3::forward, vec3::up, vec3::right})
            EXPECT_NEAR((q * axis).x, (aim * axis).x, 1e-4f) << "not about world x";
        const Vector3 was = aim * vec3::forward, now = q * vec3::forward;
        const float angle =
            glm::degrees(std::atan2(was.y * now.z - was.z * now.y, was.y * now.y + was.z * now.z));
        EXPECT_LE(std::fabs(angle), 2.f + 1e-3f);
        lo = std::min(lo, angle);
        hi = std::max(hi, angle);
    }
    EXPECT_LT(lo, -1.8f);
    EXPECT_GT(hi, 1.8f);
    GameObject* straight = ammo->Spawn(muzzle, nullptr, 0, 0, 0, nullptr);
    EXPECT_LT(Angle(straight->transform().rotation(), aim), 1e-2f);
}

struct PiecesCase {
    const char* name;
    bool muzzle, ejector, source;
    bool art;  // the ammunition defines casing, flash and fire sound
    int bullets, casings, flashes, sounds;
};

class Pieces : public AmmunitionTest, public ::testing::WithParamInterface<PiecesCase> {};

// Each piece of a shot needs its own part: a missing ejector, source or template skips only that piece.
TEST_P(Pieces, MissingPartsSkipOnlyTheirPiece) {
    const PiecesCase& c = GetParam();
    const AmmunitionPtr ammo = c.art ? kit::PistolAmmunition() : kit::Ammunition::Create({});
    GameObject* bullet = ammo->Spawn(c.muzzle ? muzzle : nullptr, c.ejector ? ejector : nullptr, 100, 100, 2,
                                     c.source ? source : nullptr);
    EXPECT_EQ(bullet != nullptr, c.bullets == 1);
    EXPECT_EQ(CountNamed("Casing(Clone)"), c.casings);
    EXPECT_EQ(CountNamed("MuzzleFlash(Clone)"), c.flashes);
    EXPECT_EQ(source->oneShotCount(), c.sounds);
    Frames(2);
    EXPECT_EQ(Started("gunshot"), c.sounds);
}

INSTANTIATE_TEST_SUITE_P(Spawn, Pieces,
                         ::testing::Values(PiecesCase{"Everything", true, true, true, true, 1, 1, 1, 1},
                                           PiecesCase{"NoEjector", true, false, true, true, 1, 0, 1, 1},
                                           PiecesCase{"NoAudioSource", true, true, false, true, 1, 1, 1, 0},
                                           PiecesCase{"BareAmmunition", true, true, true, false, 1, 0, 0, 0},
                                           PiecesCase{"NoMuzzle", false, true, true, true, 0, 0, 0, 0}),
                         CaseName{});

// The flash rides on the muzzle and goes after its lifetime; the casing flies out to the ejector's right,
// comes to rest on the ground and goes after its own.
TEST_F(AmmunitionTest, CasingAndFlashAreRemovedAfterTheirLifetimes) {
    holder->transform().SetRotation(Euler(0, 90, 0));  // the ejector's right is world -Z
    const AmmunitionPtr ammo = kit::PistolAmmunition();
    const kit::AmmunitionDesc& d = ammo->desc();
    ammo->Spawn(muzzle, ejector, 100, 100, 0, source);
    GameObject* flash = FindGameObject("MuzzleFlash(Clone)");
    GameObject* casing = FindGameObject("Casing(Clone)");
    ASSERT_TRUE(flash && casing);
    EXPECT_EQ(flash->transform().parent(), &muzzle->transform());
    const Ref<GameObject> flashRef(flash), casingRef(casing);
    Frames(1);
    EXPECT_LT(casing->GetComponent<Rigidbody>()->velocity().z, -0.5f);
    Seconds(d.flashLifetime + 0.02f);
    EXPECT_FALSE(flashRef);
    ASSERT_TRUE(casingRef);
    Seconds(d.casingLifetime - 0.5f);
    ASSERT_TRUE(casingRef);
    EXPECT_NEAR(casing->transform().position().y, 0.f, 0.05f) << "resting on the ground";
    EXPECT_LT(casing->transform().position().z, -0.3f);
    Seconds(0.6f);
    EXPECT_FALSE(casingRef);
}

// A launcher that counts its start hook.
struct ProbeLauncher : kit::Launcher {
    int started = 0;
    void OnStart() override { ++started; }
};

// The base launcher fires one bullet from its own object through its ammunition, sounding through its
// own audio source; it runs the start hook once; without ammunition a pull does nothing.
TEST_F(AmmunitionTest, BaseLauncherFiresFromItsObjectAndRunsTheStartHookOnce) {
    auto* gun = muzzle->AddComponent<ProbeLauncher>();
    auto* gunSource = muzzle->AddComponent<AudioSource>();
    gun->Fire();
    EXPECT_EQ(kit::BulletSystem::Get().liveCount(), 0u);
    gun->ammo = kit::PistolAmmunition();
    gun->Fire();
    EXPECT_EQ(kit::BulletSystem::Get().liveCount(), 1u);
    EXPECT_EQ(gunSource->oneShotCount(), 1);
    EXPECT_EQ(CountNamed("Casing(Clone)"), 0);
    Frames(3);
    EXPECT_EQ(gun->started, 1);
}

}  // namespace
}  // namespace sky::test
