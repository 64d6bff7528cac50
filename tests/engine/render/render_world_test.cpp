/*
 * Builds small scenes, turns them into a render frame and checks what ended up in it: mesh
 * batches, instances, transparent draws, billboards, UI quads and statistics. A test places
 * objects, mostly before a camera at the origin looking along +z, calls Build, and reads batches
 * whose first and count index one shared instance list. Build refills a single frame held by the
 * fixture, so a reference kept from one call shows the contents of the next. Render settings and
 * the UI draw list are global state outside the fixture.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/null_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_world.h"
#include "engine/render/sprite_renderer.h"
#include "support/engine_fixture.h"

namespace sky {
namespace {

// SetUp leaves the camera where it is created, so test positions read as view distances: {0, 0,
// 40} is 40 m straight ahead and a negative z lies behind the camera.
class RenderWorldTest : public test::EngineFixture {
protected:
    // The far plane at 500 lies beyond the farthest mesh placed here (z 300), so the distance
    // tests measure the renderers' own limits and not the camera's.
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* cam = Make("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        camera->farClipPlane = 500;
    }
    // Passing the same mesh and material pointers to several calls is what lets their renderers
    // share a batch. The returned pointer is good only until the game object is destroyed.
    MeshRenderer* Place(const MeshPtr& mesh, const MaterialPtr& mat, const Vector3& pos) {
        GameObject* go = Make("Box");
        go->transform().SetPosition(pos);
        return go->AddComponent<MeshRenderer>(mesh, mat);
    }
    // Returns the member, not a copy: after a second Build, an earlier `const RenderFrame& f`
    // already refers to the new contents. Copy the frame if two builds must be compared.
    const RenderFrame& Build() {
        RenderWorld::Get().BuildFrame(frame, 1280, 720);
        return frame;
    }
    Camera* camera = nullptr;
    RenderFrame frame;
};

TEST_F(RenderWorldTest, InstancesGroupByMaterialAndMesh) {
    // Three meshes times two materials give six pairs, and 60 renderers spread evenly over them
    // give ten instances in each batch.
    const MeshPtr meshes[3] = {MeshBuilder::Box(), MeshBuilder::Sphere(), MeshBuilder::Cylinder()};
    const MaterialPtr mats[2] = {Material::Create({1, 0, 0, 1}), Material::Create({0, 1, 0, 1})};
    // Created interleaved, so grouping must come from sorting, not from creation order.
    std::vector<MeshRenderer*> rs;
    rs.reserve(60);
    // The mesh changes at every step and the material at every third, so the pattern repeats every
    // six: i = 0, 1, 2 use the first material, i = 3, 4, 5 the second. The z of 20 + i is
    // different for each renderer, which the lookup by position below depends on.
    for (int i = 0; i < 60; ++i)
        rs.push_back(
            Place(meshes[i % 3], mats[(i / 3) % 2], {static_cast<float>(i % 10) - 5.f, 0, 20.f + i}));
    const RenderFrame& f = Build();
    ASSERT_EQ(f.opaque.size(), 6u);
    EXPECT_EQ(f.instances.size(), 60u);
    EXPECT_EQ(f.stats.drawCalls, 6);
    // Running end of the previous batch. Comparing it with each batch's first proves that the
    // ranges have neither gaps nor overlaps.
    uint32_t next = 0;
    for (const MeshBatch& b : f.opaque) {
        EXPECT_EQ(b.count, 10u);
        EXPECT_EQ(b.first, next) << "batches cover the instance list in order";
        next += b.count;
        for (uint32_t i = b.first; i < b.first + b.count; ++i) {
            // The instance's matrix belongs to a renderer with this batch's mesh and material.
            const Vector3 p(f.instances[i].model[3]);
            // Column 3 of a glm matrix holds the translation, so the instance leads back to its
            // renderer by position alone. This works because no two renderers here share a
            // position.
            const auto it = std::find_if(rs.begin(), rs.end(),
                                         [&](MeshRenderer* r) { return r->transform().position() == p; });
            ASSERT_NE(it, rs.end());
            EXPECT_EQ((*it)->mesh.get(), b.mesh);
            EXPECT_EQ((*it)->material.get(), b.material);
        }
    }
    // Ten instances of each mesh for each of the two materials, hence the factors 10 and 2 around
    // the sum of the three meshes.
    EXPECT_EQ(f.stats.triangles,
              10 *
                  static_cast<int>(meshes[0]->triangleCount() + meshes[1]->triangleCount() +
                                   meshes[2]->triangleCount()) *
                  2);

    // Swapping a material at run time moves the renderer to another batch.
    rs[0]->material = Material::Create({0, 0, 1, 1});
    // The old pair keeps nine instances and the new material has one of its own, so six batches
    // become seven.
    EXPECT_EQ(Build().opaque.size(), 7u);
    // A disabled renderer draws nothing; a destroyed one leaves no trace.
    rs[1]->SetEnabled(false);
    // Destruction is deferred to the end of a frame, so one frame has to run before the counts are
    // read. Of 60 renderers one is disabled and one destroyed, leaving 58, and the registered
    // count leaves out the disabled one too.
    Destroy(rs[2]->gameObject());
    Frames(1);
    EXPECT_EQ(Build().instances.size(), 58u);
    EXPECT_EQ(RenderWorld::Get().meshRendererCount(), 58u);
}

TEST_F(RenderWorldTest, ACityOfBoxesDrawsInAFewCalls) {
    const MeshPtr box = MeshBuilder::Box();
    MaterialPtr mats[4];
    for (int m = 0; m < 4; ++m) mats[m] = Material::Create({0.2f * static_cast<float>(m), 0.5f, 0.5f, 1});
    camera->transform().SetPosition({0, 80, -60});
    camera->transform().LookAt({0, 0, 60});
    // Fills 40 rows of 50 boxes, 4 m apart: x runs from -100 to 96 and z from 0 to 156. The
    // materials alternate from box to box, so neighbours never share one and the batches have to
    // be gathered from all over the grid.
    for (int i = 0; i < 2000; ++i) {
        const int row = i / 50, col = i % 50;
        MeshRenderer* r = Place(box, mats[i % 4],
                                {static_cast<float>(col) * 4.f - 100.f, 0, static_cast<float>(row) * 4.f});
        r->color = {1, 1, 1 - 0.0004f * static_cast<float>(i), 1};  // per-instance colour keeps the batch
    }
    const RenderFrame& f = Build();
    EXPECT_EQ(f.opaque.size(), 4u);
    EXPECT_EQ(f.stats.visibleRenderers + f.stats.culledRenderers, 2000);
    // Without a lower bound on the visible boxes, the limit on draw calls would also hold for a
    // frame that culled nearly everything.
    EXPECT_GT(f.stats.visibleRenderers, 500);
    EXPECT_LE(f.stats.drawCalls, 4);
}

TEST_F(RenderWorldTest, FarRenderersDrawTheirCheaperMeshTogether) {
    // Both meshes share one material, so the two expected batches can only come from the choice of
    // mesh by distance.
    const MeshPtr fine = MeshBuilder::Sphere(1.f, 24, 16), coarse = MeshBuilder::Box({2, 2, 2});
    const MaterialPtr mat = Material::Create(Color::White());
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 6; ++i) {
        MeshRenderer* r = Place(fine, mat, {0, 0, 10.f + 20.f * static_cast<float>(i)});  // 10, 30, ... 110
        r->lodMesh = coarse;
        // The limit itself still counts as near: the sphere at exactly 50 m keeps the fine mesh,
        // and the switch happens beyond it.
        r->lodDistance = 50;
        rs.push_back(r);
    }
    const RenderFrame& f = Build();
    ASSERT_EQ(f.opaque.size(), 2u);
    EXPECT_EQ(f.opaque[0].mesh, fine.get());
    EXPECT_EQ(f.opaque[0].count, 3u) << "10, 30 and 50 m are near enough";
    EXPECT_EQ(f.opaque[1].mesh, coarse.get());
    EXPECT_EQ(f.opaque[1].count, 3u);
    EXPECT_EQ(f.stats.triangles, static_cast<int>(3 * fine->triangleCount() + 3 * coarse->triangleCount()));
    // Coming closer switches back to the full mesh.
    rs[5]->transform().SetPosition({0, 0, 20});
    // Moving the last sphere from 110 to 20 leaves 10, 20, 30 and 50 m within the limit, so the
    // fine batch grows from three to four.
    EXPECT_EQ(Build().opaque[0].count, 4u);
}

TEST_F(RenderWorldTest, OpaqueDrawsGoByQueueThenNearestFirst) {
    const MeshPtr box = MeshBuilder::Box();
    const MaterialPtr body = Material::Create({1, 0, 1, 1}), wheel = Material::Create({0, 0, 0, 1});
    // Roof is created before wall but expected after it, so creation order cannot produce the
    // right answer by accident.
    const MaterialPtr roof = Material::Create({0, 1, 0, 1}), wall = Material::Create({1, 0, 0, 1});
    const MaterialPtr ground = Material::Create({0, 0, 1, 1}), marking = Material::Create({1, 1, 1, 1});
    // Body and wheel are left out on purpose: without frontToBack they are ordered by material,
    // and they come ahead of the distance-sorted draws of the same queue.
    for (const MaterialPtr& m : {roof, wall, ground, marking}) m->frontToBack = true;
    ground->renderQueue = 1;
    marking->renderQueue = 2;
    // Created far to near, so the order must come from sorting.
    for (float z : {90.f, 50.f, 10.f}) Place(box, wall, {-2, 0, z});
    for (float z : {70.f, 30.f}) Place(box, roof, {2, 0, z});
    // Ground and marking are the nearest boxes of all, about 5.1 and 4.1 m away, so only their
    // queue numbers can put them last.
    Place(box, ground, {0, -1, 5});
    Place(box, marking, {0, -1, 4});
    // Parts that keep material order, whatever their distance: first in their queue.
    Place(box, body, {0, 0, 200});
    Place(box, wheel, {0, 0, 150});
    const RenderFrame& f = Build();
    ASSERT_EQ(f.opaque.size(), 6u);
    EXPECT_EQ(f.opaque[0].material, body.get());
    EXPECT_EQ(f.opaque[1].material, wheel.get()) << "nearer, but material order holds";
    // A whole batch is placed by its nearest instance. The walls at 50 and 90 m interleave with
    // the roofs at 30 and 70 m, yet they stay in one draw instead of being split up to keep strict
    // depth order.
    EXPECT_EQ(f.opaque[2].material, wall.get()) << "its nearest box is at 10 m";
    EXPECT_EQ(f.opaque[3].material, roof.get());
    EXPECT_EQ(f.opaque[4].material, ground.get()) << "a later queue draws later, however near";
    EXPECT_EQ(f.opaque[5].material, marking.get());
    // Inside a draw, the instances go nearest first too.
    std::vector<float> zs;
    for (uint32_t i = f.opaque[2].first; i < f.opaque[2].first + f.opaque[2].count; ++i)
        zs.push_back(f.instances[i].model[3].z);
    EXPECT_EQ(zs, (std::vector<float>{10, 50, 90}));
    uint32_t next = 0;
    for (const MeshBatch& b : f.opaque) {
        EXPECT_EQ(b.first, next) << "batches still cover the instance list in order";
        next += b.count;
    }
    // A copied material keeps its order.
    EXPECT_EQ(Material(*marking).renderQueue, 2);
    // Both sort settings have to survive the copy constructor; a copy that lost them would
    // silently be drawn at a different point in the frame.
    EXPECT_TRUE(Material(*marking).frontToBack);
}

TEST_F(RenderWorldTest, RenderersPastTheirCullDistanceAreNotDrawn) {
    const MeshPtr box = MeshBuilder::Box();
    const MaterialPtr mat = Material::Create(Color::White());
    // Straight ahead and off to the side: the distance is to the centre, not the depth along the view.
    struct Case {
        Vector3 position;
        // Zero means no limit, as the case at 300 m shows.
        float cullDistance;
        bool drawn;
    };
    // The sideways pair separates distance from depth: {30, 0, 30} is 42.4 m away and passes a
    // limit of 45, while {40, 0, 40} fails a limit of 50 although its depth is only 40.
    const Case cases[] = {
        {{0, 0, 40}, 50, true},    {{0, 0, 60}, 50, false},  {{0, 0, 300}, 0, true},
        {{30, 0, 30}, 45, true},   {{40, 0, 40}, 50, false},  // depth 40 but 56.6 m away
        {{0, 0, -60}, 100, false},                            // near enough, yet behind the camera
    };
    std::vector<MeshRenderer*> rs;
    for (const Case& c : cases) {
        rs.push_back(Place(box, mat, c.position));
        rs.back()->cullDistance = c.cullDistance;
    }
    const RenderFrame& f = Build();
    int drawn = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // isVisible reports the result of the latest Build, so it must be read after the frame is
        // made.
        EXPECT_EQ(rs[i]->isVisible(), cases[i].drawn) << "case " << i;
        drawn += cases[i].drawn ? 1 : 0;
    }
    EXPECT_EQ(f.instances.size(), static_cast<size_t>(drawn));
    EXPECT_EQ(f.stats.visibleRenderers, drawn);
    // Renderers past their cull distance and those outside the view land in the same counter:
    // three drawn, three culled.
    EXPECT_EQ(f.stats.culledRenderers, static_cast<int>(std::size(cases)) - drawn);
    // The camera coming closer brings the far one back.
    camera->transform().SetPosition({0, 0, 20});
    Build();
    EXPECT_TRUE(rs[1]->isVisible());
}

TEST_F(RenderWorldTest, RenderersOutsideTheViewAreCulled) {
    const MeshPtr box = MeshBuilder::Box();
    const MaterialPtr mat = Material::Create(Color::White());
    std::vector<MeshRenderer*> ahead, behind;
    for (int i = 0; i < 10; ++i) {
        ahead.push_back(Place(box, mat, {0, 0, 10.f + static_cast<float>(i) * 3}));
        behind.push_back(Place(box, mat, {0, 0, -10.f - static_cast<float>(i) * 3}));
    }
    const RenderFrame& f = Build();
    EXPECT_EQ(f.stats.visibleRenderers, 10);
    EXPECT_EQ(f.stats.culledRenderers, 10);
    EXPECT_EQ(f.instances.size(), 10u);
    for (auto* r : ahead) EXPECT_TRUE(r->isVisible());
    for (auto* r : behind) EXPECT_FALSE(r->isVisible());
    // Moving a renderer (or its parent) refreshes its cached bounds.
    behind[0]->transform().SetPosition({0, 0, 5});
    GameObject* parent = Make("Parent");
    // The parent is still at the origin when the box is attached, so the box stays at z -13;
    // moving the parent to 60 then carries it to 47 without its own transform being set.
    behind[1]->transform().SetParent(&parent->transform());
    parent->transform().SetPosition({0, 0, 60});
    Build();
    EXPECT_TRUE(behind[0]->isVisible());
    EXPECT_TRUE(behind[1]->isVisible());
    EXPECT_EQ(frame.stats.visibleRenderers, 12);
    // A big scale makes a far-off box reach into the view.
    behind[2]->transform().SetLocalScale({1, 1, 100});
    Build();
    EXPECT_TRUE(behind[2]->isVisible());
}

TEST_F(RenderWorldTest, TransparentRenderersDrawBackToFrontAfterOpaque) {
    const MeshPtr box = MeshBuilder::Box();
    const MaterialPtr glass = Material::Create({1, 1, 1, 0.5f});
    const MaterialPtr tinted = Material::Create({1, 0, 0, 0.5f});
    // Material::Create marks the material as transparent because of its alpha of 0.5; the rest of
    // the test depends on that.
    ASSERT_TRUE(glass->transparent);
    const MaterialPtr solid = Material::Create(Color::White());
    Place(box, glass, {0, 0, 10});
    Place(box, glass, {0, 0, 30});
    Place(box, solid, {0, 0, 15});
    Place(box, glass, {0, 0, 40});
    Place(box, tinted, {0, 0, 20});
    const RenderFrame& f = Build();
    // The solid box at 15 m stands between the glass ones in depth but goes into the other list,
    // so it does not break up the transparent draws.
    ASSERT_EQ(f.opaque.size(), 1u);
    // Far to near: glass 40 and 30 share one draw (instances keep their order), then tinted, then glass.
    ASSERT_EQ(f.transparent.size(), 3u);
    // Only neighbours in depth order may share a draw. The glass at 10 m cannot join the other
    // two, since the tinted box at 20 m has to be drawn between them.
    EXPECT_EQ(f.transparent[0].count, 2u);
    EXPECT_EQ(f.transparent[1].material, tinted.get());
    // Starts beyond every z in the scene so the first comparison passes; from then on each
    // instance must be strictly nearer than the one before, across batch borders too.
    float last = 1e9f;
    for (const MeshBatch& b : f.transparent)
        for (uint32_t i = b.first; i < b.first + b.count; ++i) {
            const float z = f.instances[i].model[3].z;
            EXPECT_LT(z, last);
            last = z;
        }
}

TEST_F(RenderWorldTest, SkyLightAndFogComeFromTheSettings) {
    EXPECT_EQ(Build().sky, nullptr);
    RenderSettings::skybox = Material::GradientSky({0, 0, 1, 1}, {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1});
    RenderSettings::fog = true;
    RenderSettings::fogDensity = 0.02f;
    GameObject* sun = Make("Sun");
    sun->transform().SetEulerAngles({50, 30, 0});
    Light* light = sun->AddComponent<Light>();
    light->color = {1, 0.5f, 0.25f, 1};
    light->intensity = 2;
    const RenderFrame& f = Build();
    EXPECT_EQ(f.sky, RenderSettings::skybox.get());
    EXPECT_EQ(f.stats.drawCalls, 1) << "the sky is one draw";
    EXPECT_TRUE(f.fog);
    EXPECT_FLOAT_EQ(f.fogDensity, 0.02f);
    const Vector3 d = sun->transform().forward();
    // Both vectors have length one, so a dot product of 1 means they point the same way. The frame
    // keeps the direction the light shines in, not the direction towards the light.
    EXPECT_NEAR(glm::dot(f.lightDirection, d), 1.f, 1e-5f);
    // The intensity is already multiplied into the colour: 0.5 * 2 = 1 for green and 0.25 * 2 =
    // 0.5 for blue.
    EXPECT_FLOAT_EQ(f.lightColor.g, 1.f);
    EXPECT_FLOAT_EQ(f.lightColor.b, 0.5f);
    // The skybox is still set here, so the missing sky is due to the camera's clear mode alone.
    camera->clearFlags = CameraClear::SolidColor;
    EXPECT_EQ(Build().sky, nullptr);
}

TEST_F(RenderWorldTest, SceneLoadPutsRenderSettingsBack) {
    const int idx = SceneManager::RegisterScene("FoggyTest", [] {
        RenderSettings::fog = true;
        RenderSettings::skybox = Material::GradientSky({0, 0, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1});
    });
    // This scene sets nothing, so the cleared fog and sky can only come from the load itself. The
    // reset also has to happen before a scene's own function runs, or the fog of the first scene
    // would be lost.
    const int plain = SceneManager::RegisterScene("PlainTest", [] {});
    ASSERT_TRUE(engine->LoadSceneNow(idx));
    EXPECT_TRUE(RenderSettings::fog);
    ASSERT_TRUE(engine->LoadSceneNow(plain));
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_EQ(RenderSettings::skybox, nullptr);
}

TEST_F(RenderWorldTest, BillboardsFaceTheCameraAndSortBackToFront) {
    // The camera is off to the side and tilted, so a quad simply aligned with the world axes would
    // fail the plane check below.
    camera->transform().SetPosition({3, 4, -10});
    camera->transform().LookAt({0, 0, 10});
    GameObject* near = Make("Near");
    near->transform().SetPosition({0, 0, 5});
    SpriteRenderer* s = near->AddComponent<SpriteRenderer>();
    s->size = {2, 1};
    s->texture = 5;
    GameObject* far = Make("Far");
    far->transform().SetPosition({0, 0, 40});
    far->AddComponent<SpriteRenderer>()->texture = 6;
    GameObject* hidden = Make("Behind");
    hidden->transform().SetPosition({0, 0, -50});
    hidden->AddComponent<SpriteRenderer>();

    const RenderFrame& f = Build();
    ASSERT_EQ(f.billboardVertices.size(), 8u) << "the sprite behind the camera is culled";
    ASSERT_EQ(f.billboardBatches.size(), 2u);
    EXPECT_EQ(f.billboardBatches[0].texture, 6u) << "far first";
    EXPECT_EQ(f.billboardBatches[1].texture, 5u);
    const Vector3 fwd = camera->transform().forward();
    const Vector3 eye = camera->transform().position();
    // Each sprite takes four vertices and the far one comes first, so the near sprite starts at
    // vertex 4.
    const QuadVertex* q = &f.billboardVertices[4];
    // The dot product with the forward vector is the depth along the view. All four corners must
    // have the depth of the sprite's centre.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(glm::dot(q[i].position - eye, fwd), glm::dot(Vector3(0, 0, 5) - eye, fwd), 1e-4f)
            << "a billboard lies in a plane facing the camera";
    // These two checks also fix the corner order: 0 to 1 runs along the height and 0 to 3 along
    // the width.
    EXPECT_NEAR(glm::length(q[3].position - q[0].position), 2.f, 1e-4f);  // width
    EXPECT_NEAR(glm::length(q[1].position - q[0].position), 1.f, 1e-4f);  // height
    s->SetEnabled(false);
    EXPECT_EQ(Build().billboardVertices.size(), 4u);
}

TEST_F(RenderWorldTest, ParticlesBecomeBillboards) {
    GameObject* fx = Make("Fountain");
    fx->transform().SetPosition({0, 0, 20});
    auto* ps = fx->AddComponent<ParticleSystem>();
    // With emission off, Emit is the sole source of particles, and no frame runs before the build,
    // so exactly 25 are alive: 100 vertices in one batch.
    ps->emissionRate = 0;
    ps->Emit(25);
    const RenderFrame& f = Build();
    EXPECT_EQ(f.billboardVertices.size(), 25u * 4);
    EXPECT_EQ(f.stats.billboards, 25);
    ASSERT_EQ(f.billboardBatches.size(), 1u);
    EXPECT_EQ(f.billboardBatches[0].texture, SoftDotTexture());
}

TEST_F(RenderWorldTest, UiQuadsBatchByTextureAndClipOnTheCpu) {
    UiDrawList& ui = UiDrawList::Frame();
    // The list is shared, so it is emptied before use and again at the end; quads left behind
    // would shift the vertex positions read below.
    ui.Clear();
    ui.Add({.min = {0, 0}, .max = {100, 100}, .texture = 3});
    ui.Add({.min = {100, 0}, .max = {200, 100}, .texture = 3});
    ui.Add({.min = {0, 100}, .max = {100, 200}, .texture = 4});
    // Clipped to its right half: the texture coordinates follow.
    ui.Add({.min = {0, 0},
            .max = {100, 50},
            .uvMin = {0, 0},
            .uvMax = {1, 1},
            .texture = 4,
            .clipMin = {50, -1e9f},
            .clipMax = {1e9f, 1e9f}});
    ui.Add({.min = {0, 0}, .max = {10, 10}, .texture = 3, .clipMin = {20, 20}, .clipMax = {30, 30}});  // gone
    ui.Add({.min = {0, 0}, .max = {10, 10}, .color = Color::Clear()});  // invisible
    ui.Add({.min = {1200, 700}, .max = {1400, 800}, .texture = 3});     // cut at the screen edge
    const RenderFrame& f = Build();
    // Seven quads go in and five come out, with textures 3, 3, 4, 4, 3. Only neighbours merge: the
    // last one does not join the first batch, as that would draw it before the quads of texture 4
    // that were added earlier.
    ASSERT_EQ(f.uiBatches.size(), 3u);
    EXPECT_EQ(f.uiBatches[0].quadCount, 2u);
    EXPECT_EQ(f.uiBatches[1].quadCount, 2u);
    EXPECT_EQ(f.uiBatches[2].quadCount, 1u);
    EXPECT_EQ(f.stats.uiQuads, 5);
    // Quad 3 starts at vertex 12. Cutting x from 0..100 down to 50..100 moves the left texture
    // edge to 0.5 and leaves the right one at 1.
    const QuadVertex* clipped = &f.uiVertices[size_t{3} * 4];
    EXPECT_FLOAT_EQ(clipped[0].position.x, 50);
    EXPECT_FLOAT_EQ(clipped[0].uv.x, 0.5f);
    EXPECT_FLOAT_EQ(clipped[2].uv.x, 1.f);
    // The two dropped quads emit no vertices, so the one at the screen edge follows as quad 4. Of
    // its 200 pixels in width 80 remain, which gives u = 80 / 200 = 0.4.
    const QuadVertex* edge = &f.uiVertices[size_t{4} * 4];
    EXPECT_FLOAT_EQ(edge[2].position.x, 1280);
    EXPECT_FLOAT_EQ(edge[2].position.y, 720);
    EXPECT_FLOAT_EQ(edge[2].uv.x, 0.4f);
    ui.Clear();
}

TEST_F(RenderWorldTest, UiFreeCornersAreDrawnAndClippedPerTriangle) {
    UiDrawList& ui = UiDrawList::Frame();
    ui.Clear();
    // A diamond (a square turned 45 degrees) around (100, 100); uv is an affine map of position.
    const UiCorners diamond{{Vector2{100, 50}, Vector2{150, 100}, Vector2{100, 150}, Vector2{50, 100}},
                            {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}};
    // Recomputes the texture coordinate from a position. For the corner (150, 100) it gives (50 +
    // 50) / 100 = 1 and (50 - 50) / 100 = 0, as listed above. Clipping must keep this map intact
    // at the new corners.
    auto uvOf = [](const Vector3& p) {
        return Vector2((p.x - 100 + p.y - 50) / 100, (p.y - 50 - p.x + 100) / 100);
    };
    ui.corners = {diamond, diamond};
    // The min and max are only the box around the shape; cornersIndex picks the real outline from
    // `corners`, which has to be filled to match.
    ui.Add({.min = {50, 50}, .max = {150, 150}, .texture = 2, .cornersIndex = 0});
    ui.Add({.min = {50, 50},
            .max = {150, 150},
            .texture = 2,
            .clipMin = {-1e9f, -1e9f},
            .clipMax = {100, 1e9f},
            .cornersIndex = 1});
    const RenderFrame& f = Build();
    ASSERT_EQ(f.uiBatches.size(), 1u) << "both share a texture";
    // A clipped shape may need more than one quad, so only a minimum is required here and the loop
    // below takes whatever follows the first quad.
    ASSERT_GE(f.uiVertices.size(), 8u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Vector2(f.uiVertices[i].position), diamond.position[i]);
    float area = 0;
    for (size_t v = 4; v < f.uiVertices.size(); v += 4) {
        const QuadVertex* q = &f.uiVertices[v];
        for (int i = 0; i < 4; ++i) {
            EXPECT_LE(q[i].position.x, 100.f + 1e-3f);
            EXPECT_NEAR(q[i].uv.x, uvOf(q[i].position).x, 1e-4f);
            EXPECT_NEAR(q[i].uv.y, uvOf(q[i].position).y, 1e-4f);
        }
        // The quad's two triangles (0, 1, 2) and (0, 2, 3).
        auto tri = [](const Vector3& a, const Vector3& b, const Vector3& c) {
            // Half the absolute cross product, so winding does not matter and a triangle with a
            // repeated corner counts as zero. Lost or doubled pieces would change the sum.
            return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
        };
        area += tri(q[0].position, q[1].position, q[2].position) +
                tri(q[0].position, q[2].position, q[3].position);
    }
    EXPECT_NEAR(area, 2500.f, 1e-2f) << "the left half of a diamond of area 5000";
    ui.Clear();
}

TEST_F(RenderWorldTest, NullRendererBuildsFramesAtTheScreenSize) {
    Place(MeshBuilder::Box(), Material::Create(Color::White()), {0, 0, 10});
    NullRenderer r;
    r.Render();
    r.Render();
    EXPECT_EQ(r.frameCount(), 2u);
    // Still 1 after two renders: the statistics describe the latest frame and do not add up.
    EXPECT_EQ(r.stats().drawCalls, 1);
    EXPECT_EQ(r.stats().visibleRenderers, 1);
    EXPECT_EQ(r.lastFrame().width, 1280);
    EXPECT_EQ(r.lastFrame().height, 720);
    camera->SetEnabled(false);
    // Without an enabled camera a frame is still produced, but it is flagged and draws nothing.
    r.Render();
    EXPECT_FALSE(r.lastFrame().hasCamera);
    EXPECT_EQ(r.stats().drawCalls, 0);
}

TEST_F(RenderWorldTest, MeshRendererBoundsFollowTheTransform) {
    MeshRenderer* r = Place(MeshBuilder::Box({2, 2, 2}), Material::Create(Color::White()), {10, 0, 0});
    EXPECT_EQ(r->bounds().center, Vector3(10, 0, 0));
    r->transform().SetEulerAngles({0, 45, 0});
    // A half size of 1 turned by 45 degrees reaches cos 45 + sin 45 = 1.414 along x, so the bounds
    // are the axis-aligned box around the turned one.
    EXPECT_NEAR(r->bounds().extents.x, std::sqrt(2.f), 1e-4f);
    r->transform().SetLocalScale({3, 1, 1});
    r->transform().SetEulerAngles({0, 0, 0});
    EXPECT_NEAR(r->bounds().extents.x, 3.f, 1e-4f);
}

}  // namespace
}  // namespace sky
