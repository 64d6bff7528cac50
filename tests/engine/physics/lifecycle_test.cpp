// Physics across object and engine lifetimes: layers filtering contacts, destruction, scene loads, shutdown.
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/physics/layer_mask.h"
#include "support/physics_fixture.h"

using namespace sky;
using sky::test::PhysicsFixture;

namespace {

using LifecycleTest = PhysicsFixture;

// The crate is the control. It stays on its default layer, so it must still land on the ground
// that the ghost drops through. In 80 steps of 0.02 s the ghost falls about 12 m, far beyond the
// -2 bound.
TEST_F(LifecycleTest, IgnoredLayersPassThroughEachOther) {
    GameObject* ground = MakeGround();
    ground->SetLayer(9);
    Physics::IgnoreLayerCollision(8, 9);
    // The pair was set as (8, 9) and is read as (9, 8), so the matrix has to be symmetric.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    GameObject* ghost = MakeBox("Ghost", {0, 2, 0}, {1, 1, 1});
    ghost->SetLayer(8);
    GameObject* crate = MakeBox("Crate", {3, 2, 0}, {1, 1, 1});
    // The probe goes on before the first step, so it hears the crate's landing. It counts events
    // by the name of the other object.
    auto* gp = Probe(ground);
    Steps(80);
    EXPECT_LT(ghost->transform().position().y, -2.f) << "layer 8 falls through layer 9";
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    EXPECT_EQ(gp->Count("CollisionEnter", "Ghost"), 0);
    EXPECT_EQ(gp->Count("CollisionEnter", "Crate"), 1);
}

// The crate has to be asleep before the matrix changes. A sleeping body gets no new contacts by
// itself, so a change that only altered the filter would leave it hanging in place.
TEST_F(LifecycleTest, MatrixChangeReachesBodiesAlreadyResting) {
    GameObject* ground = MakeGround();
    GameObject* crate = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    crate->SetLayer(8);
    auto* gp = Probe(ground);
    Steps(150);
    ASSERT_TRUE(crate->GetComponent<Rigidbody>()->IsSleeping());
    // The flag says whether the two layers collide, the reverse of what GetIgnoreLayerCollision
    // returns. Falling from 0.5 to -1 takes about 28 steps of the 30 run below, so the wake may
    // not come more than a step or two late.
    Physics::LayerCollision(8, 0, false);
    Steps(30);
    EXPECT_LT(crate->transform().position().y, -1.f) << "the pair was re-filtered and the sleeper woken";
    EXPECT_EQ(gp->Count("CollisionExit", "Crate"), 1);
    Physics::LayerCollision(8, 0, true);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(0, 8));
}

// A change re-filters only the layers it touches, from the smaller side: here the two crates, not the
// ground and the wall of statics beside it; every changed pair still sees the change both ways.
TEST_F(LifecycleTest, AMatrixChangeReachesEveryChangedPairAndLeavesTheOthersBe) {
    GameObject* ground = MakeGround();
    for (int i = 0; i < 20; ++i)
        MakeStaticBox("Wall", {-15.f + 1.5f * static_cast<float>(i), 1, 15}, {1, 2, 1});
    GameObject* crates[3] = {MakeBox("Crate8", {-3, 0.5f, 0}, {1, 1, 1}),
                             MakeBox("Crate9", {0, 0.5f, 0}, {1, 1, 1}),
                             MakeBox("Crate10", {3, 0.5f, 0}, {1, 1, 1})};
    // Each crate gets a layer of its own, 8, 9 and 10, so each can be cut off from the ground
    // separately.
    for (int i = 0; i < 3; ++i) crates[i]->SetLayer(8 + i);
    auto* gp = Probe(ground);
    Steps(150);
    // Two changes are made with no step between them, and both must take effect. The second must
    // not replace the first.
    Physics::LayerCollision(8, 0, false);
    Physics::LayerCollision(9, 0, false);
    Steps(30);
    EXPECT_LT(crates[0]->transform().position().y, -1.f);
    EXPECT_LT(crates[1]->transform().position().y, -1.f);
    EXPECT_NEAR(crates[2]->transform().position().y, 0.5f, 0.02f) << "an unchanged pair keeps its contact";
    EXPECT_EQ(gp->Count("CollisionExit", "Crate10"), 0);
    // And back: a crate dropped again lands on the ground.
    Physics::LayerCollision(9, 0, true);
    // The crate has been falling for 30 steps, and a teleport keeps a dynamic body's velocity. It
    // is therefore zeroed below, so that the crate drops from rest. The 1.5 m down to the ground
    // takes about 28 steps, and the rest of the 100 let it settle.
    crates[1]->transform().SetPosition({0, 2, 0});
    crates[1]->GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Steps(100);
    EXPECT_NEAR(crates[1]->transform().position().y, 0.5f, 0.05f);
    Physics::LayerCollision(8, 0, true);
}

TEST_F(LifecycleTest, LayerChangeOfARestingBodyReachesBullet) {
    MakeGround();
    // The rule is set while nothing is on layer 7, so it changes nothing for the crate yet. Only
    // the later SetLayer can make it fall, which keeps this apart from the matrix tests above.
    Physics::IgnoreLayerCollision(0, 7);
    GameObject* crate = MakeBox("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Steps(150);
    ASSERT_NEAR(crate->transform().position().y, 0.5f, 0.02f);
    crate->SetLayer(7);
    Steps(30);
    EXPECT_LT(crate->transform().position().y, -1.f);
}

// A collider outlives its rigidbody: it stays in the world, belongs to no body and no longer
// falls.
TEST_F(LifecycleTest, DestroyedRigidbodyLeavesAStaticCollider) {
    GameObject* crate = MakeBox("Crate", {0, 5, 0}, {1, 1, 1});
    Steps(2);
    Destroy(crate->GetComponent<Rigidbody>());
    Steps(1);
    ASSERT_EQ(crate->GetComponent<Rigidbody>(), nullptr);
    auto* col = crate->GetComponent<Collider>();
    EXPECT_TRUE(col->isInWorld());
    EXPECT_EQ(col->attachedRigidbody(), nullptr);
    // The height is read only after the body is gone, because the crate was still falling during
    // the first steps.
    const float y = crate->transform().position().y;
    Steps(10);
    EXPECT_FLOAT_EQ(crate->transform().position().y, y);
    EXPECT_EQ(world().bodyCount(), 0u);
}

TEST_F(LifecycleTest, DestroyingABodyTreeMidContactIsClean) {
    MakeGround();
    GameObject* car = MakeBox("Car", {0, 0.5f, 0}, {2, 1, 4});
    for (int i = 0; i < 3; ++i) {
        GameObject* part = Make("Part", &car->transform());
        part->transform().SetLocalPosition({0, 1, static_cast<float>(i) - 1});
        part->AddComponent<SphereCollider>()->SetRadius(0.3f);
        GameObject* zone = Make("Zone", &car->transform());
        auto* z = zone->AddComponent<BoxCollider>();
        z->SetIsTrigger(true);
        z->SetSize({3, 3, 3});
    }
    GameObject* crate = MakeBox("Crate", {0, 2, 0}, {1, 1, 1});
    Steps(60);
    // The car's own box and the three spheres make four. The three trigger zones are not in this
    // list.
    EXPECT_EQ(car->GetComponent<Rigidbody>()->colliders().size(), 4u);
    Destroy(car);
    Steps(40);
    // The crate is the one body left, and its collider and the ground's are the two colliders. The
    // car must take its spheres and zones along with its own box.
    EXPECT_EQ(world().bodyCount(), 1u);
    EXPECT_EQ(world().colliderCount(), 2u);
    EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f) << "the crate fell onto the ground";
}

TEST_F(LifecycleTest, SceneLoadsRemoveTheOldWorldAndKeepSurvivors) {
    SceneManager::RegisterScene("PhysA", [] {
        GameObject* ground = CreateGameObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        for (int i = 0; i < 4; ++i) {
            GameObject* b = CreateGameObject("Crate");
            b->transform().SetPosition({static_cast<float>(i) * 2, 0.5f, 0});
            b->AddComponent<BoxCollider>();
            b->AddComponent<Rigidbody>();
        }
    });
    SceneManager::RegisterScene("PhysB", [] {
        GameObject* ground = CreateGameObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    });
    // This load happens at once, while the LoadScene further down is carried out by the next step.
    ASSERT_TRUE(engine->LoadSceneNow(SceneManager::GetSceneByName("PhysA").buildIndex));
    GameObject* keeper = MakeSphere("Keeper", {5, 3, 5}, 0.5f);
    // The keeper is marked before the second load, which removes the other objects of the first
    // scene.
    DontDestroyOnLoad(keeper);
    auto* kp = Probe(keeper);
    Steps(60);
    ASSERT_EQ(kp->Count("CollisionEnter", "Ground"), 1);
    // Four crates and the keeper. The ground has a collider but no rigidbody, so it does not count
    // as a body.
    EXPECT_EQ(world().bodyCount(), 5u);
    SceneManager::LoadScene("PhysB");
    Steps(1);
    EXPECT_EQ(world().bodyCount(), 1u);
    EXPECT_EQ(world().colliderCount(), 2u);
    Steps(30);
    EXPECT_EQ(kp->Count("CollisionExit"), 0) << "its old ground went away silently";
    // Both grounds have the same name, so the count adds up over the two scenes: one landing on
    // each.
    EXPECT_EQ(kp->Count("CollisionEnter", "Ground"), 2) << "it lands on the new ground";
    EXPECT_NEAR(keeper->transform().position().y, 0.5f, 0.03f);
}

TEST_F(LifecycleTest, EngineShutsDownWithBodiesInContact) {
    MakeGround();
    for (int i = 0; i < 10; ++i) MakeBox("Crate", {0, 0.5f + 1.01f * static_cast<float>(i), 0}, {1, 1, 1});
    GameObject* zone = MakeStaticBox("Zone", {0, 2, 0}, {3, 3, 3}, true);
    Probe(zone);
    Steps(30);
    // The tower has ten contacts, nine between crates and one with the ground. The zone spans y
    // 0.5 to 3.5 and overlaps the lowest four crates, so a count above ten needs trigger pairs as
    // well.
    EXPECT_GT(world().touchingPairCount(), 10u);
    engine.reset();  // every object goes, then the world
    engine = std::make_unique<Engine>();
    EXPECT_EQ(PhysicsWorld::Find(), nullptr) << "a new engine starts without a world";
    MakeGround();
    GameObject* ball = MakeSphere("Ball", {0, 1, 0}, 0.5f);
    Steps(60);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
}

// Bullet is deterministic on one thread; our pair records and events must keep it so.
TEST_F(LifecycleTest, SameSceneSameRun) {
    auto run = [this] {
        engine.reset();  // one engine at a time
        engine = std::make_unique<Engine>();
        MakeGround();
        MakeStaticBox("Zone", {0, 1, 0}, {3, 2, 3}, true);
        std::vector<GameObject*> boxes;
        // The offsets repeat every three boxes in x and every two in z, so the stack is uneven and
        // its boxes disturb each other. Box 5, for example, starts at (0.6, 6.5, 0.2).
        for (int i = 0; i < 12; ++i)
            boxes.push_back(MakeBox("B" + std::to_string(i),
                                    {0.3f * static_cast<float>(i % 3), 1.f + 1.1f * static_cast<float>(i),
                                     0.2f * static_cast<float>(i % 2)},
                                    {1, 1, 1}));
        auto* probe = Probe(boxes[0]);
        Steps(120);
        std::vector<float> out;
        for (GameObject* b : boxes)
            for (float v :
                 {b->transform().position().x, b->transform().position().y, b->transform().rotation().w})
                out.push_back(v);
        // The event count goes last, after three floats for each of the 12 boxes, so it can be
        // read back with back().
        out.push_back(static_cast<float>(probe->events.size()));
        return out;
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    // The floats are compared exactly, since a tolerance would hide a small drift between the
    // runs. The check after it makes sure that the probe heard something, as two runs without
    // events would also agree.
    EXPECT_EQ(first, second);
    EXPECT_GT(first.back(), 0.f);
}

TEST_F(LifecycleTest, TemplateBuiltBodyAdoptsItsChildrenAtAwake) {
    Template car{"Car", [](GameObject& root) {
                     root.AddComponent<Rigidbody>()->SetMass(1200);
                     for (float z : {-1.5f, 1.5f}) {
                         GameObject* axle = CreateGameObject("Axle", &root.transform());
                         axle->transform().SetLocalPosition({0, 0.5f, z});
                         axle->AddComponent<BoxCollider>()->SetSize({2, 1, 1});
                     }
                 }};
    MakeGround();
    GameObject* c = Instantiate(car, {0, 3, 0}, kIdentity);
    auto* rb = c->GetComponent<Rigidbody>();
    // No step has run yet, so the colliders must already belong to the body when Instantiate
    // returns, although the rigidbody was added before the axles existed.
    EXPECT_EQ(rb->colliders().size(), 2u);
    EXPECT_FLOAT_EQ(rb->mass(), 1200.f);
    Steps(100);
    EXPECT_NEAR(c->transform().position().y, 0.f, 0.03f) << "the axles' bottoms rest on the ground";
}

}  // namespace
