// Ray, line and sphere casts, overlaps, layers and masks, mesh and capsule shapes.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/statics.h"
#include "engine/physics/layer_mask.h"
#include "support/physics_fixture.h"

using namespace sky;
using sky::test::PhysicsFixture;

namespace {

using QueryTest = PhysicsFixture;

TEST_F(QueryTest, RaycastReportsPointNormalDistanceAndOwners) {
    MakeGround();
    GameObject* car = Make("Car");
    car->transform().SetPosition({2, 1, 0});
    GameObject* roof = Make("Roof", &car->transform());
    roof->transform().SetLocalPosition({0, 0.5f, 0});
    roof->AddComponent<BoxCollider>()->SetSize({2, 1, 2});
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);

    RaycastHit hit;
    // The roof's top is at 1 + 0.5 + 0.5 = 2, so the ray travels 8 m. The distance is in metres,
    // not in lengths of the given direction, which would give 8 / 3.
    ASSERT_TRUE(Physics::Raycast({2, 10, 0}, {0, -3, 0}, hit));  // direction need not be unit
    EXPECT_NEAR(hit.point.y, 2.f, 1e-4f);
    EXPECT_NEAR(hit.distance, 8.f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.f, 1e-4f);
    EXPECT_EQ(hit.collider, roof->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_EQ(hit.transform, &car->transform()) << "the body's transform, not the child's";

    // The same hit object is used again, so the rigidbody of the earlier hit must be overwritten
    // with null. At x = -5 the ray clears the roof, which spans x 1 to 3.
    ASSERT_TRUE(Physics::Raycast({-5, 10, 0}, vec3::down, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Ground");
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.transform, &hit.collider->transform());

    EXPECT_FALSE(Physics::Raycast({-5, 10, 0}, vec3::down, 9.f)) << "the ground is 10 m away";
    // A zero direction gives no ray to follow and counts as a miss.
    EXPECT_FALSE(Physics::Raycast({-5, 10, 0}, vec3::zero));
    EXPECT_FALSE(Physics::Raycast({-5, 10, 0}, vec3::up));
}

// One mask and the name of the nearest box it should let the ray reach.
struct MaskCase {
    uint32_t mask;
    const char* expected;  // nullptr: nothing hit
};

TEST_F(QueryTest, LayerMasksFilterRaycastsAndOverlaps) {
    // Along +X from the origin: layer 2 ("Ignore Raycast") at 2 m, layer 8 at 4 m, layer 0 at 6 m.
    const std::pair<const char*, int> row[] = {{"L2", 2}, {"L8", 8}, {"L0", 0}};
    for (int i = 0; i < 3; ++i) {
        GameObject* g = MakeStaticBox(row[i].first, {2.f + 2.f * static_cast<float>(i), 0, 0}, {1, 1, 1});
        g->SetLayer(row[i].second);
    }
    Physics::SyncTransforms();  // the layers were set after the colliders entered the world
    // The ray must pass over boxes whose layer bit is not in the mask and go on to the next. The
    // default mask leaves out layer 2, so it reaches L8. Bits 0 and 8 together also give L8, as
    // that is nearer than L0. An empty mask, or one for a layer with no box on it, hits nothing.
    const MaskCase cases[] = {
        {Physics::kDefaultRaycastLayers, "L8"},
        {Physics::kAllLayers, "L2"},
        {1u << 0, "L0"},
        {(1u << 0) | (1u << 8), "L8"},
        {0, nullptr},
        {LayerMask::GetMask({"Water"}), nullptr},
    };
    for (const MaskCase& c : cases) {
        RaycastHit hit;
        const bool any = Physics::Raycast(vec3::zero, vec3::right, hit, 100.f, c.mask);
        if (!c.expected) {
            EXPECT_FALSE(any) << c.mask;
            continue;
        }
        ASSERT_TRUE(any) << c.mask;
        EXPECT_EQ(hit.collider->gameObject().name(), c.expected) << c.mask;
    }
    // The same masks on a sphere that touches all three.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        // The names are sorted so that the checks do not depend on the order in which the overlap
        // returns its colliders.
        for (Collider* c : cs) out.push_back(c->gameObject().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    // The sphere spans x 2 to 6 and so reaches into the outer boxes, whose near faces are at 2.5
    // and 5.5. L2 is found without passing a mask, so overlaps do not leave out layer 2 by default
    // as raycasts do.
    EXPECT_EQ(names(Physics::OverlapSphere({4, 0, 0}, 2.f)), (std::vector<std::string>{"L0", "L2", "L8"}));
    EXPECT_EQ(names(Physics::OverlapSphere({4, 0, 0}, 2.f, (1u << 2) | (1u << 0))),
              (std::vector<std::string>{"L0", "L2"}));
    EXPECT_TRUE(Physics::OverlapSphere({4, 0, 0}, 2.f, 1u << 5).empty());
    // The sphere ends at z = 2.5 and the boxes at z = 0.5, so there are 2 m between them.
    EXPECT_TRUE(Physics::OverlapSphere({4, 0, 3}, 0.5f).empty()) << "near but not touching";
}

TEST_F(QueryTest, LayerChangeAtRuntimeReachesQueries) {
    GameObject* wall = MakeStaticBox("Wall", {0, 0, 3}, {2, 2, 1});
    EXPECT_TRUE(Physics::Raycast(vec3::zero, vec3::forward));
    wall->SetLayer(2);
    // The step carries the new layer into the physics world. After it the default ray misses the
    // wall, while the ray over all layers shows that the collider itself is still there.
    Steps(1);
    EXPECT_FALSE(Physics::Raycast(vec3::zero, vec3::forward)) << "Ignore Raycast";
    EXPECT_TRUE(Physics::Raycast(vec3::zero, vec3::forward, Physics::kInfinity, Physics::kAllLayers));
}

TEST_F(QueryTest, TriggersFollowTheQueryFlagAndTheGlobalSetting) {
    MakeStaticBox("Zone", {0, 0, 3}, {2, 2, 1}, true);
    MakeStaticBox("Wall", {0, 0, 6}, {2, 2, 1});
    // Gives the name of the first collider hit, or an empty string on a miss. All layers are in
    // the mask, so only the trigger rule decides between the zone in front and the wall behind it.
    auto first = [](QueryTriggerInteraction q) {
        RaycastHit hit;
        return Physics::Raycast(vec3::zero, vec3::forward, hit, 100.f, Physics::kAllLayers, q)
                   ? hit.collider->gameObject().name()
                   : std::string();
    };
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "Zone");
    EXPECT_EQ(first(QueryTriggerInteraction::Ignore), "Wall");
    // The global setting counts only for queries that ask for UseGlobal. An explicit Collide still
    // finds the zone afterwards, and the overlap without a flag follows the global setting.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "Wall");
    EXPECT_EQ(first(QueryTriggerInteraction::Collide), "Zone");
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3}, 0.5f).size(), 0u);
    EXPECT_EQ(
        Physics::OverlapSphere({0, 0, 3}, 0.5f, Physics::kAllLayers, QueryTriggerInteraction::Collide).size(),
        1u);
}

TEST_F(QueryTest, LinecastStopsAtItsEnd) {
    MakeStaticBox("Wall", {0, 0, 5}, {2, 2, 1});
    RaycastHit hit;
    // The wall's front face is at z = 4.5, so a line ending at 4 stops half a metre short. The
    // longer line reports its distance from the start, 4.5, and a normal that points back towards
    // it.
    EXPECT_FALSE(Physics::Linecast(vec3::zero, {0, 0, 4}));
    ASSERT_TRUE(Physics::Linecast(vec3::zero, {0, 0, 6}, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.f, 1e-4f);
}

TEST_F(QueryTest, RaycastAllReturnsEachColliderOnceNearestFirst) {
    // The far wall is made first, so results in order of creation would fail the nearest-first
    // check.
    MakeStaticBox("Far", {0, 0, 9}, {2, 2, 1});
    MakeStaticBox("Near", {0, 0, 3}, {2, 2, 1});
    // A closed mesh box: the ray passes two of its faces but it counts once.
    GameObject* meshObj = Make("Mesh");
    // The mesh reaches 1 m each way from its centre at z = 6, so the ray enters it at z = 5.
    meshObj->transform().SetPosition({0, 0, 6});
    const std::vector<Vector3> v = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                    {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    const std::vector<uint32_t> idx = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                       3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
    meshObj->AddComponent<MeshCollider>()->SetTriangles(v, idx);
    const auto hits = Physics::RaycastAll(vec3::zero, vec3::forward);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject().name(), "Near");
    EXPECT_EQ(hits[1].collider->gameObject().name(), "Mesh");
    EXPECT_EQ(hits[2].collider->gameObject().name(), "Far");
    EXPECT_NEAR(hits[1].distance, 5.f, 1e-4f);
    // The ray goes through the middle of a face, right on the diagonal its two triangles share.
    // Either of them may be reported, so only a valid index is asked for.
    EXPECT_GE(hits[1].triangleIndex, 0);
    EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
        return a.distance < b.distance;
    }));
}

TEST_F(QueryTest, MeshColliderIsGroundForBodies) {
    GameObject* ground = Make("Terrain");
    const std::vector<Vector3> v = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
    const std::vector<uint32_t> idx = {0, 2, 1, 0, 3, 2, 7, 8, 9};  // the last triangle is out of range
    // The capture has to exist before SetTriangles, which is where the message is logged.
    LogCapture log;
    auto* mesh = ground->AddComponent<MeshCollider>();
    mesh->SetTriangles(v, idx);
    EXPECT_TRUE(log.ContainsPart("dropped 1 triangle"));
    // Only the bad triangle is dropped. The two good ones before it stay and form the whole floor.
    EXPECT_EQ(mesh->sharedMesh()->triangleCount(), 2u);
    GameObject* ball = MakeSphere("Ball", {3, 2, 3}, 0.5f);
    Steps(100);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-3, 5, -3}, vec3::down, hit));
    EXPECT_EQ(hit.collider, mesh);
    // The point (-3, -3) lies on the diagonal between the two triangles, so both answers are
    // right.
    EXPECT_TRUE(hit.triangleIndex == 0 || hit.triangleIndex == 1);
    // A scaled mesh grows with its transform.
    ground->transform().SetLocalScale({2, 1, 2});
    Steps(1);
    // The mesh reaches 10 m from its centre and 20 m at double scale, so a ray at 15 hits only if
    // the scale arrived with the step.
    EXPECT_TRUE(Physics::Raycast({15, 5, 15}, vec3::down));
}

// A mesh collider does not join the body of its parent. It enters the world as a static collider
// of its own and logs a message about it.
TEST_F(QueryTest, MeshColliderUnderABodyStaysStatic) {
    GameObject* root = Make("Root");
    root->AddComponent<Rigidbody>();
    GameObject* child = Make("Deck", &root->transform());
    const std::vector<Vector3> v = {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}};
    const std::vector<uint32_t> idx = {0, 2, 1};
    LogCapture log;
    auto* mesh = child->AddComponent<MeshCollider>();
    mesh->SetTriangles(v, idx);
    EXPECT_EQ(mesh->attachedRigidbody(), nullptr);
    EXPECT_TRUE(log.ContainsPart("mesh collider stays static"));
    EXPECT_TRUE(mesh->isInWorld());
}

TEST_F(QueryTest, CapsuleLiesAlongItsDirection) {
    GameObject* g = Make("Log");
    auto* cap = g->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    // The height includes the round caps. With radius 0.5 the straight part reaches 1.5 m each way
    // and the caps go on to 2 m, so a ray at 1.6 hits a cap when the capsule lies along that axis
    // and misses by 1.1 m when it does not.
    cap->SetHeight(4);
    cap->SetDirection(CapsuleCollider::kX);
    EXPECT_TRUE(Physics::Raycast({1.6f, 5, 0}, vec3::down));
    EXPECT_FALSE(Physics::Raycast({0, 5, 1.6f}, vec3::down));
    // There is no step or sync between this change and the rays after it, so the new shape must be
    // in the world at once.
    cap->SetDirection(CapsuleCollider::kZ);
    EXPECT_FALSE(Physics::Raycast({1.6f, 5, 0}, vec3::down));
    EXPECT_TRUE(Physics::Raycast({0, 5, 1.6f}, vec3::down));
    const Bounds b = cap->bounds();
    EXPECT_NEAR(b.size().z, 4.f, 1e-3f);
    EXPECT_NEAR(b.size().x, 1.f, 1e-3f);
}

// Children of one body keep their own layers in queries. A filter that looked only at the body
// would treat both parts alike.
TEST_F(QueryTest, CompoundChildrenAnswerWithTheirOwnLayers) {
    GameObject* car = Make("Car");
    car->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* nearPart = Make("Near", &car->transform());
    nearPart->transform().SetLocalPosition({0, 0, 2});
    nearPart->SetLayer(9);
    nearPart->AddComponent<BoxCollider>();
    GameObject* farPart = Make("Far", &car->transform());
    farPart->transform().SetLocalPosition({0, 0, 5});
    farPart->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(vec3::zero, vec3::forward, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Near");
    ASSERT_TRUE(Physics::Raycast(vec3::zero, vec3::forward, hit, 100.f, 1u << 0));
    EXPECT_EQ(hit.collider->gameObject().name(), "Far") << "the ray passes the child on layer 9";
    // The sphere spans z 1.5 to 5.5 and reaches both parts. They belong to one body but are
    // reported as two colliders, and the mask below picks out one of them.
    const auto parts = Physics::OverlapSphere({0, 0, 3.5f}, 2.f);
    EXPECT_EQ(parts.size(), 2u) << "each child collider is reported";
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 3.5f}, 2.f, 1u << 9).size(), 1u);
}

TEST_F(QueryTest, OverlapNonAllocRespectsItsBufferAndCheckSphereAnswers) {
    for (int i = 0; i < 5; ++i)
        MakeStaticBox("B" + std::to_string(i), {static_cast<float>(i) * 0.5f, 0, 0}, {0.4f, 0.4f, 0.4f});
    std::array<Collider*, 3> buf{};
    // The result is the number of entries written, not the number of overlaps. Five boxes touch
    // the sphere, but the buffer holds three.
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({1, 0, 0}, 5.f, buf), 3);
    EXPECT_NE(buf[0], buf[1]);
    EXPECT_NE(buf[1], buf[2]);
    EXPECT_EQ(Physics::OverlapSphere({1, 0, 0}, 5.f).size(), 5u);
    // The first box ends at y = 0.2 and this sphere reaches down to 0.15, so they overlap by 5 cm.
    // The next sphere reaches down only to 1.15.
    EXPECT_TRUE(Physics::CheckSphere({0, 0.5f, 0}, 0.35f));
    EXPECT_FALSE(Physics::CheckSphere({0, 1.5f, 0}, 0.35f));
}

TEST_F(QueryTest, SphereCastFindsWhatARayMisses) {
    MakeStaticBox("Post", {0, 0, 5}, {0.2f, 4, 0.2f});
    const Vector3 origin{0.5f, 0, 0};
    EXPECT_FALSE(Physics::Raycast(origin, vec3::forward));
    RaycastHit hit;
    // The ray passes 0.4 m beside the post, which is less than the sphere's radius. The sphere
    // touches the post's edge when its centre is sqrt(0.25 - 0.16) = 0.3 m before the front face
    // at 4.9. The distance is the path of the centre, so about 4.6.
    ASSERT_TRUE(Physics::SphereCast(origin, 0.5f, vec3::forward, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Post");
    EXPECT_GT(hit.distance, 4.f);
    EXPECT_LT(hit.distance, 4.9f);
    // After 3 m the front of the sphere is at 3.5, still short of the post.
    EXPECT_FALSE(Physics::SphereCast(origin, 0.5f, vec3::forward, hit, 3.f));
    EXPECT_FALSE(Physics::SphereCast({0, 0, 5}, 0.5f, vec3::back, hit, 3.f))
        << "starting inside is not a hit";
}

TEST_F(QueryTest, QueriesSeeMovedTransformsAfterASyncOrAStep) {
    GameObject* wall = MakeStaticBox("Wall", {0, 0, 3}, {2, 2, 1});
    wall->transform().SetPosition({10, 0, 3});
    // Automatic syncing is off by default, so the query still answers from the wall's old place.
    // Once it is turned on further down, a query picks up a move by itself.
    EXPECT_TRUE(Physics::Raycast(vec3::zero, vec3::forward)) << "not synced yet";
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast(vec3::zero, vec3::forward));
    Physics::SetAutoSyncTransforms(true);
    wall->transform().SetPosition({0, 0, 3});
    EXPECT_TRUE(Physics::Raycast(vec3::zero, vec3::forward));
}

// The world hears of moves from the transforms themselves. A change below a transform nobody read since
// the last one is not reported again, so the move that counts is the last, wherever it was made.
TEST_F(QueryTest, CollidersMovedSeveralTimesThroughTheirParentsBeforeAStepEndWhereTheyWereLeft) {
    GameObject* rig = Make("Rig");
    GameObject* wall = Make("Wall", &rig->transform());
    wall->transform().SetLocalPosition({0, 0, 3});
    wall->AddComponent<BoxCollider>()->SetSize({2, 2, 1});
    GameObject* cart = Make("Cart", &rig->transform());
    cart->transform().SetLocalPosition({0, 0, -3});
    cart->AddComponent<BoxCollider>();
    // The wall is a static collider and the cart a kinematic body, so both ways of following a
    // moved parent are covered.
    cart->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Steps(1);
    ASSERT_TRUE(Physics::Raycast(vec3::zero, vec3::forward));
    // Nothing reads a transform between these moves. A world that kept the position from the first
    // report would leave the wall at x = 10 instead of 30.
    rig->transform().SetPosition({10, 0, 0});
    rig->transform().SetPosition({20, 0, 0});
    rig->transform().SetPosition({30, 0, 0});
    Steps(1);
    EXPECT_FALSE(Physics::Raycast(vec3::zero, vec3::forward));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({30, 0, 0}, vec3::forward, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
    ASSERT_TRUE(Physics::Raycast({30, 0, 0}, vec3::back, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Cart");
    // A layer change after moves nobody read is still heard.
    rig->transform().SetPosition({40, 0, 0});
    // The move and the layer change are both waiting when the step comes. The default ray must
    // miss because of the layer, and the ray over all layers must find the wall at x = 40, which
    // shows that neither change hid the other.
    wall->SetLayer(2);
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({40, 0, 0}, vec3::forward)) << "Ignore Raycast";
    EXPECT_TRUE(Physics::Raycast({40, 0, 0}, vec3::forward, Physics::kInfinity, Physics::kAllLayers));
}

TEST_F(QueryTest, BoundsAreTheWorldBoxOfTheShape) {
    GameObject* g = MakeStaticBox("Box", {1, 2, 3}, {2, 2, 2});
    g->transform().SetRotation(Euler(0, 45, 0));
    Physics::SyncTransforms();
    const Bounds b = g->GetComponent<Collider>()->bounds();
    EXPECT_NEAR(b.center.x, 1.f, 1e-4f);
    EXPECT_NEAR(b.center.z, 3.f, 1e-4f);
    // The box is aligned to the world axes, so turning a cube of half size 1 by 45 degrees about Y
    // widens it to cos 45 + sin 45 = 1.414 in x. Its height does not change.
    EXPECT_NEAR(b.extents.x, std::sqrt(2.f), 1e-3f);
    EXPECT_NEAR(b.extents.y, 1.f, 1e-3f);
    // A disabled collider reports bounds of zero size rather than its last ones.
    g->GetComponent<Collider>()->SetEnabled(false);
    EXPECT_EQ(g->GetComponent<Collider>()->bounds().size(), vec3::zero);
}

TEST_F(QueryTest, LayerNamesHaveTheirDefaults) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("TransparentFX"), 1);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Water"), 4);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    EXPECT_EQ(LayerMask::NameToLayer("Vehicle"), -1);
    // A layer without a name and a number beyond the 32 layers both give an empty name, while an
    // unknown name gives -1.
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    LayerMask::SetLayerName(8, "Vehicle");
    EXPECT_EQ(LayerMask::NameToLayer("Vehicle"), 8);
    // The unknown name adds no bit, so the mask is 256 + 16 = 272.
    EXPECT_EQ(LayerMask::GetMask({"Vehicle", "Water", "Nope"}), (1u << 8) | (1u << 4));
    ResetProcessState();
    EXPECT_EQ(LayerMask::NameToLayer("Vehicle"), -1) << "process state resets between tests";
}

}  // namespace
