/*
 * Checks how a spawner keeps a set number of pedestrians on the pavements round a player: the
 * first fill, replacing the dead, moving those left behind and animating those in view. Each test
 * places the player, and a camera where sight matters, before the spawner, then runs frames and
 * reads count() and pedestrians(). Pointers gathered before and after a change tell a newly made
 * person from one who was moved.
 */
#include <set>

#include "engine/nav/nav_mesh_agent.h"
#include "engine/render/camera.h"
#include "kit/character/character_rig.h"
#include "kit/pedestrians/pedestrian_spawner.h"
#include "pedestrian_fixture.h"
#include "support/stand_ins.h"

namespace sky::test {
namespace {

using kit::PedestrianControl;
using kit::PedestrianSpawner;

class PedestrianSpawnerTest : public PedestrianFixture {
protected:
    // People appear 10 to 60 m from the player and count as left behind past 70 m, so someone
    // placed at the outer edge can stray 10 m before that happens.
    PedestrianSpawner* MakeSpawner(GameObject* player, int count) {
        auto* s = Make("Pedestrians")->AddComponent<PedestrianSpawner>();
        s->player = player;
        s->pavements = pavements;
        s->maxPedestrians = count;
        s->minSpawnDistance = 10;
        s->maxSpawnDistance = 60;
        s->despawnDistance = 70;
        return s;
    }
    static GameObject* MakePlayerAt(const Vector3& at) {
        return MakePlayer({.position = at, .body = StandInBody::None});
    }
    // Yaw 0 looks along +Z, which the tests call north. The spawner is not handed this camera; the
    // tag is what marks it as the main one.
    Camera* MakeCamera(const Vector3& at, float yaw) {
        GameObject* c = Make("Camera");
        c->SetTag("MainCamera");
        c->transform().SetPosition(at);
        c->transform().SetEulerAngles({0, yaw, 0});
        return c->AddComponent<Camera>();
    }
    // Height is left out, so distances are measured flat along the ground.
    float Ground(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
};

TEST_F(PedestrianSpawnerTest, FillsThePavementsAroundThePlayerAtOnce) {
    GameObject* player = MakePlayerAt({0, 0, 0});
    PedestrianSpawner* s = MakeSpawner(player, 30);
    Frames(1);
    EXPECT_EQ(s->count(), 30);
    for (const Ref<PedestrianControl>& p : s->pedestrians()) {
        const Vector3 at = p->transform().position();
        EXPECT_TRUE(pavements->Contains(at)) << at.x << "," << at.z;
        // The bounds are the 10 to 60 m ring with a metre of slack at either end.
        const float d = Ground(at, player->transform().position());
        EXPECT_GE(d, 9.f);
        EXPECT_LE(d, 61.f);
        EXPECT_TRUE(p->CompareTag("Human"));
        // Compares shared pointers, so it must be the very same map and not an equal copy.
        EXPECT_EQ(p->pavements, pavements);
    }
    Frames(300);
    EXPECT_EQ(s->count(), 30);
}

TEST_F(PedestrianSpawnerTest, ReplacesTheDeadOutOfSight) {
    GameObject* player = MakePlayerAt({0, 0, 0});
    Camera* cam = MakeCamera({0, 2, 0}, 0);  // looking north
    PedestrianSpawner* s = MakeSpawner(player, 20);
    Frames(1);
    ASSERT_EQ(s->count(), 20);
    // These pointers are compared and not followed, so it does not matter if the dead are gone by
    // then.
    std::set<const PedestrianControl*> first;
    for (const Ref<PedestrianControl>& p : s->pedestrians()) first.insert(p.Get());
    int killed = 0;
    for (const Ref<PedestrianControl>& p : s->pedestrians())
        if (killed < 6) {
            p->PedestrianDeath();
            ++killed;
        }
    Frames(10);
    EXPECT_EQ(s->count(), 20);
    int fresh = 0;
    for (const Ref<PedestrianControl>& p : s->pedestrians()) {
        EXPECT_FALSE(p->isDead());
        // Survivors may well stand in view; the rule about appearing out of sight concerns the
        // newcomers.
        if (first.count(p.Get())) continue;
        ++fresh;
        EXPECT_FALSE(cam->IsVisible(Bounds(p->transform().position() + Vector3(0, 1, 0), {1, 2, 1})));
    }
    EXPECT_EQ(fresh, 6);
}

TEST_F(PedestrianSpawnerTest, PeopleLeftBehindAreMovedNearThePlayer) {
    GameObject* player = MakePlayerAt({-70, 0, -70});
    PedestrianSpawner* s = MakeSpawner(player, 15);
    Frames(1);
    ASSERT_EQ(s->count(), 15);
    std::set<const PedestrianControl*> before;
    for (const Ref<PedestrianControl>& p : s->pedestrians()) before.insert(p.Get());
    // The jump is about 198 m, so even someone 60 m out on the near side is left some 138 m away,
    // well past the 70 m limit.
    player->transform().SetPosition({70, 0, 70});
    Frames(60);
    std::set<const PedestrianControl*> after;
    for (const Ref<PedestrianControl>& p : s->pedestrians()) {
        after.insert(p.Get());
        EXPECT_LE(Ground(p->transform().position(), player->transform().position()), 70.f);
    }
    EXPECT_EQ(after, before) << "the same people, moved";
    Frames(200);
    int walking = 0;
    for (const Ref<PedestrianControl>& p : s->pedestrians()) walking += p->isWalking() ? 1 : 0;
    EXPECT_GE(walking, 5) << "moved people walk on";
}

TEST_F(PedestrianSpawnerTest, OnlyPedestriansInSightAreAnimated) {
    GameObject* player = MakePlayerAt({0, 0, 0});
    Camera* cam = MakeCamera({0, 2, 0}, 0);  // looking north
    PedestrianSpawner* s = MakeSpawner(player, 30);
    // Shorter than the 60 m spawn range, so a person can be inside the view and still too far off
    // to be animated.
    s->rigCullDistance = 40;
    Frames(2);
    int animated = 0, still = 0;
    for (const Ref<PedestrianControl>& p : s->pedestrians()) {
        const Vector3 at = p->transform().position();
        const bool seen = cam->IsVisible(Bounds(at + Vector3(0, 1, 0), {1.5f, 2, 1.5f})) &&
                          glm::distance(at, cam->transform().position()) <= 40.f;
        EXPECT_EQ(p->GetComponent<kit::CharacterRig>()->enabled(), seen) << at.x << "," << at.z;
        // Unseen, it dodges the others more coarsely, and cheaply.
        EXPECT_EQ(p->GetComponent<NavMeshAgent>()->obstacleAvoidance,
                  seen ? ObstacleAvoidance::Medium : ObstacleAvoidance::Low);
        (seen ? animated : still)++;
    }
    // Both groups must occur, or the loop above would have tested one outcome alone.
    EXPECT_GT(animated, 0);
    EXPECT_GT(still, 0);
    // One out of sight dies: its fall is played all the same.
    for (const Ref<PedestrianControl>& p : s->pedestrians()) {
        if (p->GetComponent<kit::CharacterRig>()->enabled()) continue;
        kit::CharacterRig* rig = p->GetComponent<kit::CharacterRig>();
        p->PedestrianDeath();
        Frames(30);
        EXPECT_TRUE(rig->enabled());
        EXPECT_TRUE(rig->isDead());
        // One death is enough, and leaving here avoids going on through the list after frames have
        // run inside the loop.
        break;
    }
}

}  // namespace
}  // namespace sky::test
