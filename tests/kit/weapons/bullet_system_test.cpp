#include "kit/weapons/bullet_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/weapons/launcher.h"
#include "kit/weapons/weapon_events.h"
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
    Vector3 point, normal;
};

class BulletFixture : public PhysicsFixture {
protected:
    void SetUp() override {
        PhysicsFixture::SetUp();
        listener = Make("Listener");
        WeaponEvents::Get().bulletHit.Subscribe(*listener, [this](const BulletHit& h) {
            hits.push_back({h.hitObject().name(), h.point, h.normal});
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

}  // namespace
}  // namespace sky::test
