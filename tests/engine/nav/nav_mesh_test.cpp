/*
 * These tests bake small scenes and query the result: paths, nearest points, raycasts, area costs,
 * slopes, tile seams, serialization and the handling of bad input. Geometry goes from a
 * NavGeometry through a NavMeshBuilder, mostly by way of Bake, into a NavMesh that answers the
 * queries. Expected positions follow from the scene sizes and an agent radius of 0.5 m, because
 * walkable ground ends a radius short of edges and walls. Tolerances of up to about 0.3 m leave
 * room for the voxel grid. The last test checks how transforms and winding carry over into the
 * geometry before baking.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/log.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"
#include "nav_scenes.h"
#include "support/engine_fixture.h"

using namespace sky;
using namespace sky::test;

namespace {

class NavMeshTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogEcho(false);
        mesh = Bake(PlaneWithIsland());
        // A fatal failure here makes gtest skip the test body, so the tests can use mesh without a
        // null check.
        ASSERT_NE(mesh, nullptr);
    }
    std::unique_ptr<NavMesh> mesh;
};

TEST_F(NavMeshTest, PathGoesAroundTheBox) {
    NavMeshPath path;
    ASSERT_TRUE(mesh->CalculatePath({-10, 0, 0}, {10, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    // Start and end make two corners, so a third means at least one bend.
    ASSERT_GE(path.corners.size(), 3u) << "a straight line would cross the box";
    EXPECT_NEAR(path.corners.front().x, -10, 0.01f);
    EXPECT_NEAR(path.corners.back().x, 10, 0.01f);
    // Corners alone could all be clear while a segment between them cuts the box, so whole
    // segments are sampled. The limit is half the agent radius.
    for (size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_GT(SegmentClearance(path.corners[i - 1], path.corners[i]), 0.25f) << "segment " << i;
    // Round a short end, a radius off the box: 2 * hypot(7.5, 6.5) + 5 with the corners cut a little.
    EXPECT_GT(path.Length(), 24.f);
    // The box side plus the radius lies at x = -2.5, 7.5 m from the start, and its end at z = 6.5.
    // That gives 2 * 9.92 + 5 = 24.85, between the two limits.
    EXPECT_LT(path.Length(), 25.5f);
}

TEST_F(NavMeshTest, SamplePositionSnapsOntoTheMesh) {
    struct Case {
        Vector3 point;
        float maxDistance;
        bool found;
        Vector3 expect;
    };
    // The plane ends at x = 20, so its eroded border is at 19.5. From x = 22 that is 2.5 m away:
    // inside a search of 5 m, outside one of 1 m.
    const Case cases[] = {
        {{5, 1.5f, 5}, 2.f, true, {5, 0, 5}},    // above the ground: straight down
        {{22, 0, 3}, 5.f, true, {19.5f, 0, 3}},  // off the edge: the eroded border, a radius in
        {{0, 2.3f, 0}, 1.f, true, {0, 2, 0}},    // over the box: its walkable top
        {{5, 30, 5}, 2.f, false, {}},            // far above
        {{22, 0, 3}, 1.f, false, {}},            // edge too far for the search
    };
    for (const Case& c : cases) {
        NavMeshHit hit;
        EXPECT_EQ(mesh->SamplePosition(c.point, c.maxDistance, hit), c.found)
            << c.point.x << "," << c.point.y;
        // The flag in the result must agree with the return value on a miss too.
        EXPECT_EQ(hit.hit, c.found);
        if (!c.found) continue;
        EXPECT_NEAR(hit.position.x, c.expect.x, 0.3f);
        EXPECT_NEAR(hit.position.y, c.expect.y, 0.02f) << "flat floors keep their height";
        EXPECT_NEAR(hit.position.z, c.expect.z, 0.3f);
        // The distance is measured in 3D from the query point, so height above the floor counts.
        EXPECT_NEAR(hit.distance, glm::distance(hit.position, c.point), 1e-4f);
        EXPECT_LE(hit.distance, c.maxDistance);
        EXPECT_EQ(hit.area, kNavAreaWalkable);
    }
}

TEST_F(NavMeshTest, SolidBoxLeavesNoFloorInside) {
    // The 2 m box leaves head room under its top only if its inside were hollow.
    NavMeshHit hit;
    // The roof is 1.9 m above this point and the ground outside starts 2.5 m away, both beyond the
    // 1.5 m reach. A hit could only be a floor inside the box.
    EXPECT_FALSE(mesh->SamplePosition({0, 0.1f, 0}, 1.5f, hit));
    NavGeometry tall;
    tall.AddQuad({0, 0, 0}, {40, 40});
    // The same check with the box turned and 8 m tall. Its sides are 3 m from the centre, so
    // ground outside stays out of the 2 m reach.
    tall.AddBox({0, 4, 0}, Euler(0, 30, 0), {6, 8, 6});
    auto m = Bake(tall);
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->SamplePosition({0, 0.2f, 0}, 2.f, hit)) << "found a floor at " << hit.position.y;
    EXPECT_TRUE(m->SamplePosition({0, 8.5f, 0}, 1.f, hit)) << "the roof is walkable";
}

TEST_F(NavMeshTest, UnreachableTargetGivesPartialPath) {
    NavMeshPath path;
    // The island starts at x = 30, 10 m beyond the plane. An unreachable target still returns
    // true; only the status tells it from a complete path, so callers have to look at both.
    ASSERT_TRUE(mesh->CalculatePath({-10, 0, 0}, {35, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
    // It ends on the plane's edge facing the island.
    EXPECT_NEAR(path.corners.back().x, 19.5f, 0.3f);
    EXPECT_LT(std::abs(path.corners.back().z), 5.f);

    // The roof of the box is walkable but 2 m up: partial too.
    ASSERT_TRUE(mesh->CalculatePath({-10, 0, 0}, {0, 2, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Partial);
    // The path must end on the ground beside the box, not on its roof at y = 2.
    EXPECT_LT(path.corners.back().y, 0.3f);
}

TEST_F(NavMeshTest, EndsOffTheMeshGiveNoPath) {
    NavMeshPath path;
    // A leftover corner, to show that a failed query empties the path instead of leaving old data
    // in it.
    path.corners.push_back({1, 2, 3});
    EXPECT_FALSE(mesh->CalculatePath({-10, 0, 0}, {100, 0, 100}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
    EXPECT_FALSE(mesh->CalculatePath({0, 50, 0}, {10, 0, 0}, path));
}

TEST_F(NavMeshTest, RaycastStopsAtTheObstacle) {
    NavMeshHit hit;
    // True means the ray was blocked. The wall is met at the box side less the radius, -2 - 0.5 =
    // -2.5, which is 7.5 m from the start.
    EXPECT_TRUE(mesh->Raycast({-10, 0, 0}, {10, 0, 0}, hit));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.x, -2.5f, 0.3f);
    EXPECT_NEAR(hit.distance, 7.5f, 0.3f);
    EXPECT_NEAR(hit.normal.x, -1.f, 0.05f) << "the wall faces the ray";

    // At z = 10 the ray clears the box, whose grown end is at 6.5. The result then holds the ray's
    // end as its position.
    EXPECT_FALSE(mesh->Raycast({-10, 0, 10}, {10, 0, 10}, hit)) << "past the box's end";
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.position.x, 10, 1e-3f);
}

TEST(NavMeshAreas, CostSteersPathsAroundExpensiveGround) {
    SetLogEcho(false);
    constexpr NavArea kMud = 5;
    NavGeometry g;
    g.AddQuad({0, 0, 0}, {40, 40});
    // Centred on z = -5 and 30 m long, the band covers z from -20 to 10 and x from -3 to 3, so the
    // way round is on the +Z side only.
    g.AddQuad({0, 0, -5}, {6, 30}, kMud);  // a band across the way, open past z = 10
    auto m = Bake(g);
    ASSERT_NE(m, nullptr);
    NavMeshHit hit;
    // Both quads cover this point at the same height; the mud area must be the one that shows.
    ASSERT_TRUE(m->SamplePosition({0, 0, 0}, 1, hit));
    EXPECT_EQ(hit.area, kMud);

    NavMeshPath path;
    ASSERT_TRUE(m->CalculatePath({-10, 0, 0}, {10, 0, 0}, path));
    EXPECT_NEAR(path.Length(), 20.f, 0.5f) << "at equal cost it walks straight through";

    // The cost changes on the baked mesh without a new bake. Straight through now costs 14 + 6 *
    // 10 = 74, while the way round past z = 10 is about 2 * 12.2 + 6 = 30.4.
    m->SetAreaCost(kMud, 10);
    EXPECT_FLOAT_EQ(m->GetAreaCost(kMud), 10);
    ASSERT_TRUE(m->CalculatePath({-10, 0, 0}, {10, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    EXPECT_GT(path.Length(), 25.f) << "it goes round the band";
    for (const Vector3& c : path.corners) {
        // Corners beside the band may have any z; those within its width must be past its open
        // end, with half a metre of slack.
        if (std::abs(c.x) < 3) {
            EXPECT_GT(c.z, 9.5f);
        }
    }
}

TEST(NavMeshSlopes, RampsWalkableUpToTheMaximumSlope) {
    SetLogEcho(false);
    struct Case {
        float degrees;
        bool reachable;
    };
    // Two slopes on each side of the limit. The exact limit is not pinned down; it lies somewhere
    // between 35 and 55 degrees.
    for (const Case c : {Case{20, true}, Case{35, true}, Case{55, false}, Case{70, false}}) {
        NavGeometry g;
        g.AddQuad({0, 0, 0}, {40, 40});
        g.AddBox({10, 1.5f, 0}, kIdentity, {8, 3, 8});  // a platform 3 m up
        // A ramp along +X from the ground to the platform's edge at x = 6.
        const float run = 3.f / std::tan(glm::radians(c.degrees));
        // The foot of the ramp moves with the slope: at 20 degrees run is 3 / 0.364 = 8.24, so it
        // starts at x = -2.24, while at 70 degrees it is only 1.09 m long.
        const int a = g.AddVertex({6 - run, 0, -2}), b = g.AddVertex({6 - run, 0, 2});
        const int d = g.AddVertex({6, 3, 2}), e = g.AddVertex({6, 3, -2});
        // This vertex order makes the normals point up. Reversed, the ramp would count as facing
        // down and not be walkable.
        g.AddTriangle(a, b, d);
        g.AddTriangle(a, d, e);
        auto m = Bake(g);
        ASSERT_NE(m, nullptr);
        NavMeshPath path;
        ASSERT_TRUE(m->CalculatePath({-10, 0, 0}, {10, 3, 0}, path)) << c.degrees;
        // The query succeeds for each slope, since a partial path to the foot exists; the status
        // carries the answer.
        EXPECT_EQ(path.status == NavMeshPathStatus::Complete, c.reachable) << c.degrees << " degrees";
    }
}

TEST(NavMeshTiles, PathsCrossTileSeams) {
    SetLogEcho(false);
    NavGeometry g;
    g.AddQuad({0, 0, 0}, {200, 200});
    NavMeshSettings s;
    s.tileSize = 64;  // 16 m tiles: a 13 x 13 grid
    auto m = Bake(g, s);
    ASSERT_NE(m, nullptr);
    // 200 / 16 = 12.5 rounds up to 13 tiles a side, 169 in all; the bound leaves some slack.
    EXPECT_GE(m->tileCount(), 150);
    NavMeshPath path;
    ASSERT_TRUE(m->CalculatePath({-90, 0, -90}, {90, 0, 85}, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::Complete);
    EXPECT_NEAR(path.Length(), std::hypot(180.f, 175.f), 0.5f) << "open ground: a straight line";
}

TEST(NavMeshTiles, TwoThreadsBuildTheSameMeshAsOne) {
    SetLogEcho(false);
    NavGeometry g = PlaneWithIsland();
    // Six boxes from x = -15 to 15, each turned 20 degrees further than the last, give the tiles
    // differing content, so swapped tiles would show in the bytes.
    for (int i = 0; i < 6; ++i)
        g.AddBox({-15.f + 6.f * static_cast<float>(i), 0.5f, 12}, Euler(0, 20.f * i, 0), {2, 1, 2});
    NavMeshSettings s;
    s.tileSize = 48;
    NavMeshBuilder one(s), two(s);
    one.threads = 1;
    two.threads = 2;
    auto a = one.Build(g), b = two.Build(g);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // With several tiles there is real work for two threads to share and finish in varying order.
    EXPECT_GT(a->tileCount(), 4);
    // Byte equality is stricter than equal counts: the order in which threads finish must not leak
    // into the output.
    EXPECT_EQ(a->Serialize(), b->Serialize());
}

TEST(NavMeshSerialize, RoundTripAnswersTheSameAndDamageIsRefused) {
    SetLogEcho(false);
    auto m = Bake(PlaneWithBox());
    ASSERT_NE(m, nullptr);
    const std::vector<uint8_t> bytes = m->Serialize();
    auto copy = NavMesh::Deserialize(bytes);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->polygonCount(), m->polygonCount());
    NavMeshPath p1, p2;
    ASSERT_TRUE(m->CalculatePath({-10, 0, 0}, {10, 0, 0}, p1));
    ASSERT_TRUE(copy->CalculatePath({-10, 0, 0}, {10, 0, 0}, p2));
    EXPECT_EQ(p1.corners, p2.corners);
    EXPECT_FLOAT_EQ(copy->info().agentRadius, 0.5f);

    // Flips a bit in the first byte, near the start, in the middle and in the last byte, so the
    // check has to cover the data through to its end.
    for (size_t at : {size_t{0}, size_t{20}, bytes.size() / 2, bytes.size() - 1}) {
        std::vector<uint8_t> bad = bytes;
        bad[at] ^= 0x40;
        EXPECT_EQ(NavMesh::Deserialize(bad), nullptr) << "flipped byte " << at;
    }
    EXPECT_EQ(NavMesh::Deserialize(std::span(bytes).first(bytes.size() / 3)), nullptr);
    EXPECT_EQ(NavMesh::Deserialize({}), nullptr);
}

TEST(NavMeshBuild, BadInputIsDroppedOrRefused) {
    LogCapture log;
    NavMeshBuilder b;
    EXPECT_EQ(b.Build(NavGeometry{}), nullptr);
    EXPECT_TRUE(log.ContainsPart("nothing to build"));

    NavGeometry g = PlaneWithBox();
    g.AddTriangle(0, 1, 99);  // no vertex 99
    // The index is valid here, so this triangle has to be rejected for its coordinates.
    const int v = g.AddVertex({NAN, 0, 0});
    g.AddTriangle(0, 1, v);
    auto m = b.Build(g);
    ASSERT_NE(m, nullptr);
    // AddTriangle accepted both bad triangles; Build drops and counts them, and the rest of the
    // scene still bakes.
    EXPECT_EQ(b.lastReport().droppedTriangles, 2);
    NavMeshPath path;
    EXPECT_TRUE(m->CalculatePath({-10, 0, 0}, {10, 0, 0}, path));

    NavGeometry steep;  // only walls
    const int a = steep.AddVertex({0, 0, 0}), c = steep.AddVertex({0, 5, 0}), d = steep.AddVertex({5, 5, 0});
    // The three points share z = 0, so the triangle stands upright and offers no ground, which
    // gives null just as empty input does.
    steep.AddTriangle(a, c, d);
    EXPECT_EQ(b.Build(steep), nullptr);
}

using NavGeometryTest = EngineFixture;

TEST_F(NavGeometryTest, BoxesAndMeshesArePlacedByTheirTransforms) {
    GameObject* parent = Make("Block");
    parent->transform().SetPosition({50, 0, 0});
    parent->transform().SetLocalScale({2, 1, 2});
    GameObject* child = Make("Kiosk", &parent->transform());
    child->transform().SetLocalPosition({1, 0, 0});
    child->transform().SetLocalEulerAngles({0, 90, 0});
    NavGeometry g;
    g.AddBox(child->transform(), {0, 0.5f, 0}, {1, 1, 3});
    ASSERT_EQ(g.boxes.size(), 1u);
    const NavBox& b = g.boxes[0];
    // The child's local x of 1 is doubled by the parent's scale: 50 + 2 = 52.
    EXPECT_NEAR(glm::distance(b.center, Vector3(52, 0.5f, 0)), 0, 1e-4f);
    // Half of {1, 1, 3} is {0.5, 0.5, 1.5}, and the parent doubles X and Z. Both have the same
    // scale, so the quarter turn neither mixes sizes nor skews the box.
    EXPECT_NEAR(glm::distance(b.halfExtents, Vector3(1, 0.5f, 3)), 0, 1e-4f) << "the parent's scale counts";
    EXPECT_NEAR(Angle(b.rotation, Euler(0, 90, 0)), 0, 0.01f);

    // A unit quad wound facing down: only walkable when its winding is flipped.
    const Vector3 quad[] = {{-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}};
    const int tris[] = {0, 1, 2, 0, 2, 3, 0, 2, 7};  // the last triangle points past the vertices
    const Matrix4 place =
        glm::translate(Matrix4(1), Vector3(100, 3, 0)) * glm::scale(Matrix4(1), Vector3(20, 1, 20));
    for (bool flip : {false, true}) {
        NavGeometry m;
        m.AddMesh(quad, tris, place, kNavAreaWalkable, flip);
        // AddMesh leaves out the triangle with index 7 at once, unlike AddTriangle, which leaves
        // that to Build.
        EXPECT_EQ(m.triangleCount(), 2);
        auto mesh = Bake(m);
        EXPECT_EQ(mesh != nullptr, flip);
        NavMeshHit hit;
        if (mesh) {
            // The placed quad covers x from 90 to 110 and z from -10 to 10 at y = 3, so this point
            // is half a metre above it.
            EXPECT_TRUE(mesh->SamplePosition({105, 3.5f, 5}, 1, hit));
            EXPECT_NEAR(hit.position.y, 3, 0.02f);
        }
    }
}

}  // namespace
