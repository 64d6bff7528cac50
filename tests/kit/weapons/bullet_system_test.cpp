#include "kit/weapons/bullet_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/physics/layer_mask.h"
#include "kit/weapons/weapon_events.h"
#include "kit/weapons/weapon_templates.h"
#include "support/case_name.h"
#include "support/physics_fixture.h"

namespace sky::test {
namespace {

using kit::AmmunitionDesc;
using kit::BulletHit;
using kit::BulletSystem;
using kit::WeaponEvents;

// What the hit event carried, copied out of the handler.
struct SeenHit {
    std::string object;
    Vector3 point, normal, velocity;
    const GameObject* shooter;
    const GameObject* bullet;
};

class BulletFixture : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        listener = Make("Listener");
        WeaponEvents::Get().bulletHit.Subscribe(*listener, [this](const BulletHit& h) {
            hits.push_back({h.hitObject().name(), h.point, h.normal, h.velocity, h.shooter, h.bullet});
            if (onHit) onHit(h);
        });
    }
    // A muzzle at `at` aiming along +Z.
    GameObject* Muzzle(const Vector3& at = {0, 1, 0}) {
        GameObject* m = Make("Muzzle");
        m->transform().SetPosition(at);
        return m;
    }

    GameObject* listener = nullptr;
    std::vector<SeenHit> hits;
    std::function<void(const BulletHit&)> onHit;
};

struct WallCase {
    const char* name;
    float frameTime;  // seconds
    float speed;      // m/s
};

class ThinWall : public BulletFixture, public ::testing::WithParamInterface<WallCase> {};

// A 2 cm wall 30 m away stops the bullet whether a frame moves it 130 m or 4 cm.
TEST_P(ThinWall, StopsTheBulletAtItsNearFace) {
    const WallCase& c = GetParam();
    frameTime = c.frameTime;
    MakeStaticBox("Wall", {0, 1, 30}, {4, 4, 0.02f});
    auto ammo = kit::Ammunition::Create(AmmunitionDesc{.speed = c.speed, .range = 1000, .lifetime = 10});
    GameObject* bullet = ammo->Spawn(Muzzle(), nullptr, 0, 0, 0, nullptr);
    ASSERT_TRUE(bullet);
    Seconds(60.f / c.speed);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object, "Wall");
    EXPECT_NEAR(hits[0].point.z, 29.99f, 1e-3f);
    EXPECT_NEAR(hits[0].normal.z, -1.f, 1e-4f);
    EXPECT_EQ(BulletSystem::Get().liveCount(), 0u);
    EXPECT_LT(bullet->transform().position().z, 30.f) << "the copy went through";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ThinWall,
                         ::testing::Values(WallCase{"ThreeFps", 1.f / 3.f, 400},
                                           WallCase{"SixtyFps", 1.f / 60.f, 400},
                                           WallCase{"FiveThousandFps", 1.f / 5000.f, 200}),
                         CaseName{});

// A hit pushes the body it meets, leaves the impact effect on the surface facing out, sounds at the point,
// and puts the copy away; the effect goes after its lifetime.
TEST_F(BulletFixture, HitPushesTheBodyLeavesTheImpactAndSounds) {
    GameObject* crate = MakeBox("Crate", {0, 1, 10}, {1, 1, 1}, 2.f);
    crate->GetComponent<Rigidbody>()->SetUseGravity(false);
    const kit::AmmunitionPtr ammo = kit::PistolAmmunition();
    GameObject* bullet = ammo->Spawn(Muzzle(), nullptr, 0, 0, 0, nullptr);
    Seconds(0.2f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object, "Crate");
    // 5 N*s into 2 kg.
    EXPECT_NEAR(crate->GetComponent<Rigidbody>()->velocity().z, ammo->desc().impactForce / 2.f, 0.3f);
    GameObject* impact = FindGameObject("Impact(Clone)");
    ASSERT_TRUE(impact);
    EXPECT_LT(Distance(impact->transform().position(), hits[0].point), 1e-3f);
    EXPECT_NEAR(impact->transform().up().z, -1.f, 1e-3f);
    const auto& started = AudioSystem::Get().startedClips();
    EXPECT_EQ(std::count(started.begin(), started.end(), "hit"), 1);
    EXPECT_FALSE(bullet->activeSelf());
    EXPECT_EQ(BulletSystem::Get().idleCount(), 1u);
    const Ref<GameObject> impactRef(impact);
    Seconds(ammo->desc().impactLifetime);
    EXPECT_FALSE(impactRef);
}

struct PassCase {
    const char* name;
    enum What { ShooterBody, ShooterPart, Trigger, MaskedLayer } what;
};

class PassesThrough : public BulletFixture, public ::testing::WithParamInterface<PassCase> {};

// What lies between the muzzle and a wall 20 m ahead: the shooter's own body and parts, a trigger, a
// layer the ammunition does not hit. The bullet flies on to the wall every time.
TEST_P(PassesThrough, ToTheWallBehind) {
    MakeStaticBox("Wall", {0, 1, 20}, {4, 4, 0.5f});
    GameObject* shooter = Make("Shooter");
    GameObject* muzzle = Make("Muzzle", &shooter->transform());
    muzzle->transform().SetPosition({0, 1, 0});
    uint32_t mask = Physics::kDefaultRaycastLayers;
    switch (GetParam().what) {
        case PassCase::ShooterBody: {
            auto* body = shooter->AddComponent<CapsuleCollider>();
            body->SetCenter({0, 1, 0});
            body->SetHeight(3);
            shooter->AddComponent<Rigidbody>()->SetIsKinematic(true);
            break;
        }
        case PassCase::ShooterPart: {
            GameObject* arm = Make("Arm", &shooter->transform());
            arm->transform().SetPosition({0, 1, 1});
            arm->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 1.5f});
            break;
        }
        case PassCase::Trigger:
            MakeStaticBox("Zone", {0, 1, 10}, {3, 3, 3}, true);
            break;
        case PassCase::MaskedLayer:
            MakeStaticBox("Glass", {0, 1, 10}, {3, 3, 0.1f})->SetLayer(5);
            mask &= ~(1u << 5);
            break;
    }
    auto ammo = kit::Ammunition::Create(AmmunitionDesc{.hitLayers = mask});
    GameObject* bullet = ammo->Spawn(muzzle, nullptr, 0, 0, 0, nullptr);
    Seconds(0.3f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object, "Wall");
    EXPECT_EQ(hits[0].shooter, shooter);
    EXPECT_EQ(hits[0].bullet, bullet);
    EXPECT_LT(Distance(hits[0].velocity, {0, 0, ammo->desc().speed}), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Flight, PassesThrough,
                         ::testing::Values(PassCase{"ShooterBody", PassCase::ShooterBody},
                                           PassCase{"ShooterPart", PassCase::ShooterPart},
                                           PassCase{"Trigger", PassCase::Trigger},
                                           PassCase{"MaskedLayer", PassCase::MaskedLayer}),
                         CaseName{});

struct SpentCase {
    const char* name;
    float range, lifetime;
    float endZ;  // where the copy stops, m
};

class Spent : public BulletFixture, public ::testing::WithParamInterface<SpentCase> {};

// Past its range or its lifetime a bullet ends where it got to, hits nothing, and its copy waits for reuse.
TEST_P(Spent, EndsWithoutAHitAndWaitsForReuse) {
    const SpentCase& c = GetParam();
    MakeStaticBox("FarWall", {0, 1, 60}, {4, 4, 1});
    auto ammo =
        kit::Ammunition::Create(AmmunitionDesc{.speed = 100, .range = c.range, .lifetime = c.lifetime});
    GameObject* bullet = ammo->Spawn(Muzzle({0, 1, 0}), nullptr, 0, 0, 0, nullptr);
    Seconds(1.f);
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(BulletSystem::Get().liveCount(), 0u);
    EXPECT_FALSE(bullet->activeSelf());
    EXPECT_EQ(BulletSystem::Get().idleCount(), 1u);
    EXPECT_NEAR(bullet->transform().position().z, c.endZ, 2.01f);
}

INSTANTIATE_TEST_SUITE_P(Flight, Spent,
                         ::testing::Values(SpentCase{"Range", 20, 10, 20},
                                           SpentCase{"Lifetime", 1000, 0.3f, 30}),
                         CaseName{});

// With gravity a level shot from 1.25 m at 20 m/s falls to the ground about 10 m ahead.
TEST_F(BulletFixture, GravityDropsTheBulletOntoTheGround) {
    MakeGround(100);
    auto ammo = kit::Ammunition::Create(AmmunitionDesc{.speed = 20, .useGravity = true});
    ammo->Spawn(Muzzle({0, 1.25f, 0}), nullptr, 0, 0, 0, nullptr);
    Seconds(1.f);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object, "Ground");
    EXPECT_NEAR(hits[0].point.z, 20.f * std::sqrt(2.f * 1.25f / 9.81f), 0.3f);
    EXPECT_NEAR(hits[0].normal.y, 1.f, 1e-4f);
}

// Spent copies serve the next shots of their own ammunition only; many shots build few copies.
TEST_F(BulletFixture, SpentCopiesServeLaterShotsOfTheSameAmmunition) {
    MakeStaticBox("Wall", {0, 1, 5}, {4, 4, 0.5f});
    GameObject* muzzle = Muzzle();
    auto ammo = kit::Ammunition::Create(AmmunitionDesc{.name = "Round"});
    auto other = kit::Ammunition::Create(AmmunitionDesc{.name = "Shell"});
    GameObject* first = ammo->Spawn(muzzle, nullptr, 0, 0, 0, nullptr);
    Frames(5);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NE(other->Spawn(muzzle, nullptr, 0, 0, 0, nullptr), first);
    GameObject* again = ammo->Spawn(muzzle, nullptr, 0, 0, 0, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_LT(Distance(again->transform().position(), muzzle->transform().position()), 1e-4f);
    for (int i = 0; i < 60; ++i) {
        ammo->Spawn(muzzle, nullptr, 0, 0, 0, nullptr);
        Frames(1);
    }
    Frames(5);
    EXPECT_EQ(hits.size(), 63u);
    int copies = 0;
    for (const auto& go : engine->objects()) copies += go->name() == "Round";
    EXPECT_LE(copies, 4);
}

// A handler may destroy what was hit and the bullet itself and fire again: the destroyed copy is never
// handed out again and the new shot flies and hits.
TEST_F(BulletFixture, HandlerMayDestroyTheBulletAndTheTargetAndFireAgain) {
    MakeStaticBox("Wall", {0, 1, 20}, {4, 4, 0.5f});
    MakeStaticBox("Target", {0, 1, 5}, {1, 1, 0.5f});
    GameObject* muzzle = Muzzle();
    auto ammo = kit::Ammunition::Create({});
    GameObject* first = ammo->Spawn(muzzle, nullptr, 0, 0, 0, nullptr);
    GameObject* second = nullptr;
    onHit = [&](const BulletHit& h) {
        if (second) return;
        Destroy(h.hitObject());
        Destroy(h.bullet);
        second = ammo->Spawn(muzzle, nullptr, 0, 0, 0, nullptr);
    };
    Seconds(0.5f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].object, "Target");
    EXPECT_EQ(hits[1].object, "Wall");
    EXPECT_NE(second, first);
    EXPECT_FALSE(FindGameObject("Target"));
}

}  // namespace
}  // namespace sky::test
