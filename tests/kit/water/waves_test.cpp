// The sea's height function: the fast sine, waves that travel at their speed, normals that match the
// heights, splash rings that run out and die away, and the drawn surface lifted to the same heights.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "kit/water/ocean.h"
#include "kit/water/ocean_surface.h"
#include "support/engine_fixture.h"

using namespace sky;
using namespace sky::kit;

namespace {

TEST(FastSinCos, MatchesTheLibraryOverLargeArguments) {
    // Wave phases grow with game time: an hour of a short chop is tens of thousands of radians.
    for (float x : {-7.f, -3.2f, -1.5f, 0.f, 0.4f, 1.6f, 3.14f, 3.15f, 5.f, 100.f, 2500.5f, -40000.25f}) {
        float s, c;
        FastSinCos(x, s, c);
        const double tolerance = 2e-6 + std::abs(x) * 1.2e-7;  // what float itself keeps of x
        EXPECT_NEAR(s, std::sin(static_cast<double>(x)), tolerance) << x;
        EXPECT_NEAR(c, std::cos(static_cast<double>(x)), tolerance) << x;
    }
}

TEST(WaveField, AWaveTravelsAlongItsDirectionAtTheDeepWaterSpeed) {
    WaveField f;
    f.level = -1.5f;
    f.SetWaves({{.direction = 90, .wavelength = 12, .amplitude = 0.3f}});  // towards +X
    const float speed = std::sqrt(9.81f * 12.f / (2.f * kPi));
    for (float x : {0.f, 2.f, 7.5f}) {
        EXPECT_NEAR(f.Height(x, 3, 1.f), f.Height(x + speed * 2.f, 3, 3.f), 1e-4f) << x;
        // Across its direction the wave is the same everywhere.
        EXPECT_NEAR(f.Height(x, 3, 1.f), f.Height(x, -40, 1.f), 1e-5f);
    }
    EXPECT_NEAR(f.Height(3, 0, 0), -1.5f + 0.3f, 1e-5f);  // a quarter wavelength in: the crest
    EXPECT_FLOAT_EQ(f.MaxAmplitude(), 0.3f);
}

TEST(WaveField, NormalsFollowTheSlopeOfTheHeights) {
    WaveField f;
    f.SetWaves(HarbourWaves());
    f.AddRing({1, 0, 2}, 1.f, 0.f);
    const float t = 0.8f, e = 1e-3f;
    for (Vector3 p :
         {Vector3{0, 0, 0}, Vector3{2.7f, 0, -1}, Vector3{1.f + 1.9f, 0, 2.f}, Vector3{-30, 0, 12}}) {
        const WaterSample s = f.Sample(p.x, p.z, t);
        EXPECT_NEAR(s.height, f.Height(p.x, p.z, t), 1e-5f);
        const float gx = (f.Height(p.x + e, p.z, t) - f.Height(p.x - e, p.z, t)) / (2 * e);
        const float gz = (f.Height(p.x, p.z + e, t) - f.Height(p.x, p.z - e, t)) / (2 * e);
        const Vector3 expected = Normalized(Vector3(-gx, 1, -gz));
        EXPECT_NEAR(glm::dot(s.normal, expected), 1.f, 2e-4f) << p.x << ", " << p.z;
    }
}

TEST(WaveField, ALatticeIsSampledAsItsPointsAre) {
    WaveField f;
    f.level = -1.5f;
    f.SetWaves(HarbourWaves());
    // Rings of every age round the lattice, one long gone, one not yet started, one at its middle.
    for (int i = 0; i < 9; ++i)
        f.AddRing({static_cast<float>(i) * 3.f - 8.f, 0, 4.f - i}, 0.7f, -1.f + 0.6f * i);
    f.AddRing({2, 0, 2}, 1.f, 9.f);
    const float t = 2.2f;
    // Uneven lines, with equal neighbours (where a grid is held onto the sea's edge) and far ones.
    const std::vector<float> xs = {-600, -12, -5.5f, -1, -1, 0, 0.75f, 2, 3.5f, 9, 9, 9, 140};
    const std::vector<float> zs = {-900, -4, -2.5f, 0, 1.5f, 2, 4.25f, 7, 7, 30};
    std::vector<WaterSample> grid;
    f.SampleGrid(xs, zs, t, grid);
    ASSERT_EQ(grid.size(), xs.size() * zs.size());
    int inRipples = 0;
    for (size_t j = 0; j < zs.size(); ++j)
        for (size_t i = 0; i < xs.size(); ++i) {
            const WaterSample g = grid[j * xs.size() + i], s = f.Sample(xs[i], zs[j], t);
            ASSERT_NEAR(g.height, s.height, 2e-6f) << xs[i] << ", " << zs[j];
            ASSERT_NEAR(glm::dot(g.normal, s.normal), 1.f, 1e-6f) << xs[i] << ", " << zs[j];
            ASSERT_NEAR(g.foam, s.foam, 1e-6f) << xs[i] << ", " << zs[j];
            inRipples += s.foam > 0 ? 1 : 0;
        }
    EXPECT_GT(inRipples, 5) << "the rings reach the lattice";
}

TEST(WaveField, ARingRunsOutwardsAndDiesAway) {
    WaveField f;  // a flat sea at 0: only the ring moves it
    f.AddRing({10, 0, 10}, 0.5f, 1.f);
    const RingLook& look = f.ringLook;
    const float t = 2.f, front = look.speed * (t - 1.f);
    EXPECT_NEAR(f.Height(10 + front, 10, t), look.height * 0.5f * (1.f - 1.f / look.lifetime), 1e-4f);
    EXPECT_GT(f.Sample(10, 10 + front, t).foam, 0.1f);
    // Inside and outside its ripples the sea is still.
    EXPECT_FLOAT_EQ(f.Height(10 + front + look.width * 1.05f, 10, t), 0.f);
    EXPECT_FLOAT_EQ(f.Height(10, 10, t), 0.f);
    // Its height falls to nothing over its lifetime, and then it is dropped.
    EXPECT_LT(f.RingHeight(f.rings()[0], 1.f + look.lifetime * 0.9f), f.RingHeight(f.rings()[0], t));
    EXPECT_FLOAT_EQ(f.RingHeight(f.rings()[0], 1.f + look.lifetime), 0.f);
    f.Expire(1.f + look.lifetime * 0.99f);
    EXPECT_EQ(f.rings().size(), 1u);
    f.Expire(1.f + look.lifetime);
    EXPECT_TRUE(f.rings().empty());
}

TEST(WaveField, RingsAreCappedAndStrengthIsClamped) {
    WaveField f;
    f.ringLook.maxRings = 3;
    for (int i = 0; i < 5; ++i) f.AddRing({static_cast<float>(i), 0, 0}, 2.f, static_cast<float>(i) * 0.1f);
    f.AddRing({0, 0, 0}, 0.f, 1.f);  // no strength: no ring
    ASSERT_EQ(f.rings().size(), 3u);
    EXPECT_FLOAT_EQ(f.rings().front().origin.x, 2.f);  // the oldest made room
    EXPECT_FLOAT_EQ(f.rings().back().strength, 1.f);
}

class OceanTest : public test::EngineFixture {
protected:
    // The harbour's sea and the main camera.
    void SetUp() override {
        EngineFixture::SetUp();
        ocean = Make("Ocean")->AddComponent<Ocean>();
        ocean->field.level = -1.5f;
        ocean->field.SetWaves(HarbourWaves());
        GameObject* cam = Make("MainCamera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
    }
    Ocean* ocean = nullptr;
    Camera* camera = nullptr;
};

TEST_F(OceanTest, TheDrawnSurfaceLiesOnThePhysicsHeights) {
    camera->transform().SetPosition({12.3f, 4, -20.6f});
    auto* surface = Make("Sea")->AddComponent<OceanSurface>();
    surface->area = {-500, -800, 500, -10};
    Frames(30);
    ocean->RegisterInteraction({14, 0, -24}, 1.f);
    Frames(20);

    const Mesh& m = *surface->mesh();
    ASSERT_FALSE(m.positions.empty());
    for (const Vector3& p : m.positions) {
        ASSERT_NEAR(p.y, ocean->GetWaterHeight(p), 1e-5f) << p.x << ", " << p.z;
        ASSERT_LE(p.z, -10.f);  // held inside the sea, off the land
        ASSERT_GE(p.x, -500.f);
    }
    // The grid is fine under the camera and reaches past the fog.
    EXPECT_NEAR(surface->LineOffset(1), surface->nearSpacing, 0.05f);
    EXPECT_NEAR(surface->LineOffset(surface->halfCells), surface->reach, 1e-2f);
    // And it moves with the sea.
    const Vector3 before = m.positions[m.positions.size() / 2];
    Frames(10);
    EXPECT_NE(m.positions[m.positions.size() / 2].y, before.y);
}

TEST_F(OceanTest, OnlyTheSeaInViewIsRedone) {
    Transform& eye = camera->transform();
    eye.SetPosition({3, 5, 4});
    eye.LookAt(Vector3(40, -1.5f, -60));  // from the shore, out over the sea to the south
    auto* surface = Make("Sea")->AddComponent<OceanSurface>();
    surface->area = {-2000, -2000, 2000, 0};
    ocean->RegisterInteraction({5, 0, -4}, 1.f);
    Frames(40);

    // What the camera sees is shaded as a whole rebuild shades it, the splash's foam among it: every
    // corner of every triangle with a corner in view.
    const Mesh& m = *surface->mesh();
    const Frustum view = camera->frustum();
    std::vector<bool> drawn(m.positions.size(), false);
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3)
        if (view.Contains(m.positions[m.indices[t]]) || view.Contains(m.positions[m.indices[t + 1]]) ||
            view.Contains(m.positions[m.indices[t + 2]]))
            for (size_t c = t; c < t + 3; ++c) drawn[m.indices[c]] = true;
    std::vector<Color> seen;
    std::vector<size_t> at;
    size_t inFoam = 0;
    for (size_t k = 0; k < m.positions.size(); ++k)
        if (drawn[k]) {
            seen.push_back(m.colors[k]);
            at.push_back(k);
            inFoam += ocean->GetWaterSample(m.positions[k]).foam > 0.3f ? 1 : 0;
        }
    ASSERT_GT(at.size(), 200u);
    EXPECT_GT(inFoam, 0u);
    surface->Rebuild(eye.position());
    for (size_t n = 0; n < at.size(); ++n)
        ASSERT_EQ(seen[n], m.colors[at[n]]) << m.positions[at[n]].x << ", " << m.positions[at[n]].z;

    // Turned inland, away from the sea: the mesh is left as it was drawn last.
    eye.LookAt(Vector3(-20, 5, 300));
    Frames(1);
    const uint32_t version = m.version();
    Frames(20);
    EXPECT_EQ(m.version(), version);
    // Moved far along the shore and turned back: the sea is lifted round the camera again.
    eye.SetPosition({800, 5, 20});
    eye.LookAt(Vector3(800, -1.5f, -100));
    Frames(1);
    EXPECT_NE(m.version(), version);
    size_t near = 0;
    for (const Vector3& p : m.positions) {
        ASSERT_NEAR(p.y, ocean->GetWaterHeight(p), 1e-5f) << p.x << ", " << p.z;
        near += Distance(Flat(p), Vector3(800, 0, 0)) < 30.f ? 1 : 0;
    }
    EXPECT_GT(near, 100u);
}

TEST_F(OceanTest, ASeaWithoutTimeStandsStill) {
    Frames(5);
    EXPECT_EQ(Ocean::Main(), ocean);
    Time::SetTimeScale(0);
    const float h = ocean->GetWaterHeight({3, 0, 4});
    Frames(10);
    EXPECT_FLOAT_EQ(ocean->GetWaterHeight({3, 0, 4}), h);
}

}  // namespace
