// The buoyancy routines: a hull cut at the water line keeps its area and displaces what lies under the
// water, the pressure carries the weight of that water, drag works against the motion, and a real body
// floats at the depth its density gives.
#include <gtest/gtest.h>

#include "engine/render/mesh_builder.h"
#include "kit/water/buoyancy.h"
#include "support/case_name.h"
#include "support/physics_fixture.h"

using namespace sky;
using namespace sky::kit;

namespace {

float TotalArea(const std::vector<HullTriangle>& t) {
    float a = 0;
    for (const HullTriangle& x : t) a += x.area;
    return a;
}

struct SplitCase {
    const char* name;
    float waterY;    // flat water at this height
    Vector3 angles;  // the cube's pose
    float volume;    // m^3 under the water
};

class CubeSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CubeSplit, KeepsTheAreaAndDisplacesWhatLiesUnderTheWater) {
    const SplitCase& c = GetParam();
    const TriangleCache cache = BuildTriangleCache(*MeshBuilder::Box({1, 1, 1}));
    ASSERT_EQ(cache.triangleCount(), 12u);
    std::vector<Vector3> world;
    PoseTriangles(cache, {0, 0, 0}, Euler(c.angles), world);
    std::vector<HullTriangle> wet, dry;
    std::vector<float> depths;
    SplitTriangles(
        cache, world, [&](const Vector3&) { return c.waterY; }, wet, dry, depths);
    EXPECT_NEAR(TotalArea(wet) + TotalArea(dry), 6.f, 1e-4f);
    EXPECT_NEAR(SubmergedVolume(wet), c.volume, 1e-4f);
    for (const HullTriangle& t : wet) EXPECT_LE(t.center.y, c.waterY + 1e-5f);
    for (const HullTriangle& t : dry) EXPECT_GE(t.center.y, c.waterY - 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Buoyancy, CubeSplit,
                         ::testing::Values(SplitCase{"Dry", -0.6f, {0, 0, 0}, 0.f},
                                           SplitCase{"QuarterUnder", -0.25f, {0, 0, 0}, 0.25f},
                                           SplitCase{"HalfUnder", 0.f, {0, 0, 0}, 0.5f},
                                           SplitCase{"ThreeQuartersUnder", 0.25f, {0, 0, 0}, 0.75f},
                                           SplitCase{"Sunk", 0.7f, {0, 0, 0}, 1.f},
                                           // Rolled 45 degrees the cut runs through corners and faces.
                                           SplitCase{"RolledHalfUnder", 0.f, {0, 0, 45}, 0.5f},
                                           SplitCase{"TiltedHalfUnder", 0.f, {30, 20, 10}, 0.5f}),
                         test::CaseName());

TEST(Buoyancy, PressureCarriesTheWeightOfTheWaterPushedAside) {
    const TriangleCache cache = BuildTriangleCache(*MeshBuilder::Box({2, 1, 4}));
    std::vector<Vector3> world;
    PoseTriangles(cache, {5, -1.5f, 3}, kIdentity, world);
    std::vector<HullTriangle> wet, dry;
    std::vector<float> depths;
    SplitTriangles(
        cache, world, [](const Vector3&) { return -1.7f; }, wet, dry, depths);  // 0.3 m under
    const BuoyancySettings s;
    const HullForces at = ComputeBuoyancy(wet, dry, {5, -1.5f, 3}, vec3::zero, vec3::zero, s);
    EXPECT_NEAR(at.force.y, s.density * s.gravity * 2 * 4 * 0.3f, 1.f);
    EXPECT_NEAR(at.force.x, 0, 1e-2f);
    EXPECT_NEAR(glm::length(at.torque), 0, 1e-1f);  // level and centred: nothing turns it
}

TEST(Buoyancy, DragWorksAgainstTheMotion) {
    const TriangleCache cache = BuildTriangleCache(*MeshBuilder::Box({2, 1, 4}));
    std::vector<Vector3> world;
    PoseTriangles(cache, {0, 0, 0}, kIdentity, world);
    std::vector<HullTriangle> wet, dry;
    std::vector<float> depths;
    SplitTriangles(
        cache, world, [](const Vector3&) { return 0.f; }, wet, dry, depths);
    const HullForces still = ComputeBuoyancy(wet, dry, vec3::zero, vec3::zero, vec3::zero);
    for (Vector3 v : {Vector3{0, 0, 3}, Vector3{-2, 0, 0}, Vector3{0, -1, 0}, Vector3{1, 0.5f, -2}}) {
        const Vector3 drag = ComputeBuoyancy(wet, dry, vec3::zero, v, vec3::zero).force - still.force;
        EXPECT_LT(glm::dot(drag, v), 0.f) << v.x << ", " << v.y << ", " << v.z;
    }
    // A hull going sideways meets more water than one going ahead along its length.
    const float ahead =
        glm::length(ComputeBuoyancy(wet, dry, vec3::zero, {0, 0, 3}, vec3::zero).force - still.force);
    const float aside =
        glm::length(ComputeBuoyancy(wet, dry, vec3::zero, {3, 0, 0}, vec3::zero).force - still.force);
    EXPECT_GT(aside, ahead * 1.5f);
    // Turning on the spot is damped too.
    EXPECT_LT(ComputeBuoyancy(wet, dry, vec3::zero, vec3::zero, {0, 1, 0}).torque.y, 0.f);
}

TEST(Buoyancy, ABadMeshGivesAnEmptyCache) {
    const std::vector<Vector3> v{{0, 0, 0}, {1, 0, 0}};
    const std::vector<uint32_t> i{0, 1, 2};
    EXPECT_EQ(BuildTriangleCache(v, i).triangleCount(), 0u);
}

class FloatingBody : public test::PhysicsFixture {
protected:
    // Float a 1 m cube of `mass` kg on flat water at y = 0 for `steps` physics steps.
    GameObject* Float(float mass, int steps, bool kinematic = false) {
        GameObject* box = MakeBox("Box", {0, 0.8f, 0}, {1, 1, 1}, mass);
        auto* rb = box->GetComponent<Rigidbody>();
        rb->SetIsKinematic(kinematic);
        const TriangleCache cache = BuildTriangleCache(*MeshBuilder::Box({1, 1, 1}));
        std::vector<Vector3> world;
        std::vector<HullTriangle> wet, dry;
        std::vector<float> depths;
        for (int i = 0; i < steps; ++i) {
            PoseTriangles(cache, rb->position(), rb->rotation(), world);
            SplitTriangles(
                cache, world, [](const Vector3&) { return 0.f; }, wet, dry, depths);
            ApplyBuoyancy(*rb, wet, dry, rb->velocity());
            Steps(1);
        }
        return box;
    }
};

TEST_F(FloatingBody, SettlesAtTheDepthItsDensityGives) {
    // 400 kg in a cubic metre: 0.4 m under the water, its centre 0.1 m above the line.
    GameObject* box = Float(400, 600);
    EXPECT_NEAR(box->transform().position().y, 0.1f, 0.02f);
    EXPECT_LT(glm::length(box->GetComponent<Rigidbody>()->velocity()), 0.05f);
}

TEST_F(FloatingBody, AKinematicBodyIsLeftAlone) {
    GameObject* box = Float(400, 50, true);
    EXPECT_FLOAT_EQ(box->transform().position().y, 0.8f);
}

}  // namespace
