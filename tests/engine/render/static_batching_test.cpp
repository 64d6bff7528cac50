/*
 * Merges groups of renderers with StaticBatching::Combine and checks that the picture stays the
 * same while far fewer instances are drawn. Helper functions repeat the vertex stage on the CPU
 * and turn a frame into a multiset of rounded world-space triangles, which is compared before and
 * after merging. Merged sources are disabled and their triangles belong to a batch renderer per
 * material and cell; the later tests change, hide or destroy sources and expect them to leave it.
 * As in the fixture's Build, one frame is reused, so earlier results must be copied to be
 * compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <tuple>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_world.h"
#include "engine/render/static_batching.h"
#include "support/engine_fixture.h"

namespace sky {
namespace {

// One vertex as the lit shader sees it after the vertex stage: world position, lit normal, texture
// coordinate (before the material's repeats) and colour (vertex colour times the instance tint).
struct DrawnVertex {
    Vector3 position, normal;
    Vector2 uv;
    Color color;
};
using Key = std::array<long, 12>;

// Rounds to steps of 0.002, for normals, texture coordinates and colours as well as positions.
// Small float errors mostly vanish, but two values on either side of a rounding border still
// differ: 1.0009 gives 500 and 1.0011 gives 501.
long Q(float v) { return std::lround(v * 500.f); }  // 2 mm, well under any real difference

// Whole numbers in a std::array compare element by element, which gives the ordering that the
// multiset needs.
Key KeyOf(const DrawnVertex& v) {
    return {Q(v.position.x), Q(v.position.y), Q(v.position.z), Q(v.normal.x), Q(v.normal.y), Q(v.normal.z),
            Q(v.uv.x),       Q(v.uv.y),       Q(v.color.r),    Q(v.color.g),  Q(v.color.b),  Q(v.color.a)};
}

// What drawing `mesh` as an instance of `r` puts on the screen, vertex by vertex, mirroring the
// shader: normals through the inverse transpose, world-tiled coordinates scaled by the face size.
std::vector<DrawnVertex> Drawn(const MeshRenderer& r, const Mesh& mesh) {
    const Matrix4& m = r.transform().localToWorldMatrix();
    // Rotation and scale without the translation. Each column is one local axis in world space,
    // and its length is the scale along that axis.
    const glm::mat3 rs(m);
    // Squared scale per axis, kept above zero so that an axis flattened to nothing does not cause
    // a division by zero below.
    const Vector3 s2 = glm::max(
        Vector3(glm::dot(rs[0], rs[0]), glm::dot(rs[1], rs[1]), glm::dot(rs[2], rs[2])), Vector3(1e-8f));
    const Vector3 s = glm::sqrt(s2);
    std::vector<DrawnVertex> out;
    // Follows the index list instead of the vertex list, so every three entries in the result form
    // one triangle. Positions, normals, texture coordinates and colours must all be present for
    // each index.
    for (uint32_t i : mesh.indices) {
        DrawnVertex v;
        v.position = Vector3(m * Vector4(mesh.positions[i], 1.f));
        // Dividing by the squared scale and then applying the matrix, which scales once more,
        // leaves a division by the scale. With a scale of 2, a component is divided by 4 and
        // doubled, giving one half, as the inverse transpose would. This holds for rotation and
        // scale, not for shear.
        v.normal = Normalized(rs * (mesh.normals[i] / s2));
        v.uv = mesh.uvs[i];
        if (r.material->worldScaleUV) {
            const Vector3 an = glm::abs(mesh.normals[i]);
            // The dominant axis of the unscaled normal tells which two scales span the face. With
            // a scale of (3, 1, 2), a face looking along x multiplies its coordinates by (2, 1),
            // and one looking along y by (3, 2).
            v.uv *= an.x > 0.5f ? Vector2(s.z, s.y) : (an.y > 0.5f ? Vector2(s.x, s.z) : Vector2(s.x, s.y));
        }
        const Color& c = mesh.colors[i];
        // The tint is multiplied in per vertex, so a source with a tint and a batch with the same
        // product stored in its vertices give equal keys.
        v.color = {c.r * r.color.r, c.g * r.color.g, c.b * r.color.b, c.a * r.color.a};
        out.push_back(v);
    }
    return out;
}

// Triangles as sorted keys, so two lists compare whatever order the triangles come in.
std::multiset<std::array<Key, 3>> Triangles(const std::vector<DrawnVertex>& vs) {
    // A multiset keeps duplicates, so a triangle drawn twice is noticed. The three corners stay in
    // their order, so a triangle with flipped winding counts as a different one.
    std::multiset<std::array<Key, 3>> out;
    for (size_t i = 0; i + 2 < vs.size(); i += 3)
        out.insert({KeyOf(vs[i]), KeyOf(vs[i + 1]), KeyOf(vs[i + 2])});
    return out;
}

// Pieces hang under `root`, which most tests hand to Combine. The frame and camera are shared by
// the helpers of one test.
class StaticBatchingTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject* cam = Make("Main Camera");
        cam->SetTag("MainCamera");
        camera = cam->AddComponent<Camera>();
        camera->farClipPlane = 2000;
        root = Make("Root");
    }
    // A null parent means `root`. Passing another one lets a test merge a separate group or move a
    // single piece through its parent.
    MeshRenderer* Place(const MeshPtr& mesh, const MaterialPtr& mat, const Vector3& pos,
                        const Color& tint = Color::White(), Transform* parent = nullptr) {
        GameObject* go = Make("Piece", parent ? parent : &root->transform());
        go->transform().SetPosition(pos);
        return go->AddComponent<MeshRenderer>(mesh, mat, tint);
    }
    const RenderFrame& Build() {
        RenderWorld::Get().BuildFrame(frame, 1280, 720);
        return frame;
    }
    // Every triangle the frame draws, in world space.
    std::multiset<std::array<Key, 3>> FrameTriangles(const RenderFrame& f) {
        std::multiset<std::array<Key, 3>> out;
        // Leads each instance back to a visible renderer with the same matrix, mesh and material,
        // because the tint and material flags are read from the renderer. An instance with no
        // match adds nothing, so the later comparison fails instead of passing unnoticed. Two
        // renderers alike in all three would both resolve to the first, so pieces need distinct
        // transforms.
        for (const MeshBatch& b : f.opaque)
            for (uint32_t i = b.first; i < b.first + b.count; ++i)
                for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true))
                    if (r->isVisible() && r->transform().localToWorldMatrix() == f.instances[i].model &&
                        (r->mesh.get() == b.mesh || r->lodMesh.get() == b.mesh) &&
                        r->material.get() == b.material) {
                        // Takes the mesh from the batch and not from the renderer, so a distant
                        // renderer counts with the cheaper mesh that was really drawn.
                        auto t = Triangles(Drawn(*r, *b.mesh));
                        out.insert(t.begin(), t.end());
                        break;
                    }
        return out;
    }
    Camera* camera = nullptr;
    GameObject* root = nullptr;
    RenderFrame frame;
};

TEST_F(StaticBatchingTest, CombinedMeshesDrawEverySourceTriangleInPlaceWithItsTint) {
    // A turned, uniformly scaled root: batches live in its space and must still land in the same place.
    root->transform().SetPosition({3, 0, 40});
    root->transform().SetEulerAngles({0, 30, 0});
    root->transform().SetLocalScale({2, 2, 2});
    const MaterialPtr tiled = Material::Create(Color::White(), "Tiled");
    // World-scaled coordinates depend on each source's own scale, which is gone once the sources
    // share one matrix, so merging has to work it into the vertices.
    tiled->worldScaleUV = true;
    const MaterialPtr plain = Material::Create({0.5f, 0.6f, 0.7f, 1}, "Plain");
    MeshBuilder b;
    // One mesh with red and green vertices checks that vertex colours are multiplied by the tint
    // and not replaced by it.
    b.AddBox({1, 1, 1}, {.color = {1, 0, 0, 1}});
    b.AddSphere(0.4f, {.position = {0, 0.8f, 0}, .color = {0, 1, 0, 1}});
    const MeshPtr coloured = b.Build("Coloured");
    const MeshPtr box = MeshBuilder::Box();
    std::vector<MeshRenderer*> sources;
    // Even pieces are boxes with the tiled material and odd ones the two-colour mesh with the
    // plain one, so mesh and material always change together.
    for (int i = 0; i < 12; ++i) {
        const bool even = i % 2 == 0;
        MeshRenderer* r =
            Place(even ? box : coloured, even ? tiled : plain,
                  {static_cast<float>(i % 4) * 3.f - 4.f, 1.f, static_cast<float>(i / 4) * 3.f},
                  {1.f - 0.05f * static_cast<float>(i), 0.9f, 0.4f + 0.05f * static_cast<float>(i), 1});
        Transform& t = r->transform();
        t.SetLocalEulerAngles({10.f * static_cast<float>(i), 25.f * static_cast<float>(i), 0});
        // Uneven scales, up to (4.3, 1.6, 2) for the last piece, make wrong normals or wrong
        // tiling visible; with equal scales on all axes many such mistakes would cancel out.
        t.SetLocalScale({1.f + 0.3f * static_cast<float>(i), 0.5f + 0.1f * static_cast<float>(i), 2.f});
        sources.push_back(r);
    }
    // A copy on purpose: Build refills the same frame, so a reference would make the later
    // triangle count compare with itself.
    const RenderFrame before = Build();
    const auto expected = FrameTriangles(before);
    size_t sourceTriangles = 0;
    for (MeshRenderer* r : sources) sourceTriangles += r->mesh->triangleCount();
    // Makes sure that every source is in view and was matched. Otherwise pieces missing both
    // before and after would go unnoticed.
    ASSERT_EQ(expected.size(), sourceTriangles);

    StaticBatch* batch = StaticBatching::Combine(*root);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->mergedCount(), sources.size());
    const auto& after = Build();
    EXPECT_EQ(after.instances.size(), batch->renderers().size()) << "the sources no longer draw themselves";
    EXPECT_EQ(after.stats.triangles, before.stats.triangles);
    EXPECT_EQ(FrameTriangles(after), expected)
        << "same triangles, places, normals, texture coordinates and tints";
    for (MeshRenderer* r : sources) {
        EXPECT_FALSE(r->enabled());
        ASSERT_NE(batch->BatchOf(*r), nullptr);
        EXPECT_EQ(batch->BatchOf(*r)->material, r->material);
        // Each source's triangles are in the batch that claims it.
        const auto mine = Triangles(Drawn(*r, *r->mesh));
        // Compares counts and not mere presence, so a source's triangle must occur in its batch
        // exactly as often as in the source. That works because no two sources here overlap.
        const auto theirs = Triangles(Drawn(*batch->BatchOf(*r), *batch->BatchOf(*r)->mesh));
        for (const auto& t : mine) EXPECT_EQ(theirs.count(t), mine.count(t));
    }
    for (MeshRenderer* r : batch->renderers())
        EXPECT_EQ(r->color, Color::White()) << "tints live in the vertices";
}

TEST_F(StaticBatchingTest, BatchesSplitPerMaterialAndCell) {
    const MaterialPtr mats[2] = {Material::Create({1, 0, 0, 1}), Material::Create({0, 0, 1, 1})};
    const MeshPtr box = MeshBuilder::Box();
    std::vector<MeshRenderer*> rs;
    // Three cells of 100 m along x, two materials, four boxes in each pair.
    for (int cell = 0; cell < 3; ++cell)
        for (int i = 0; i < 8; ++i)
            rs.push_back(
                Place(box, mats[i % 2],
                      {static_cast<float>(cell) * 100.f + 10.f + static_cast<float>(i) * 8.f, 0, 50.f}));
    StaticBatch* batch = StaticBatching::Combine(*root, {.cellSize = 100.f});
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->renderers().size(), 6u);
    // Checks every pair in both directions: sharing a cell and a material must mean the same
    // batch, and missing either must mean different ones.
    for (MeshRenderer* a : rs)
        for (MeshRenderer* b : rs) {
            const bool sameCell = std::floor(a->transform().position().x / 100.f) ==
                                  std::floor(b->transform().position().x / 100.f);
            const bool together = batch->BatchOf(*a) == batch->BatchOf(*b);
            EXPECT_EQ(together, sameCell && a->material == b->material);
        }
    for (MeshRenderer* r : batch->renderers()) EXPECT_EQ(r->mesh->triangleCount(), 4 * box->triangleCount());
}

TEST_F(StaticBatchingTest, CullingStillDropsACellOutOfView) {
    const MaterialPtr mat = Material::Create(Color::White());
    const MeshPtr box = MeshBuilder::Box();
    // With cells of 50 m, 60 and 70 fall into one cell and -60 and -70 into another, so one batch
    // lies wholly ahead of the camera and one wholly behind.
    for (float z : {60.f, 70.f, -60.f, -70.f}) Place(box, mat, {0, 0, z});  // ahead and behind the camera
    StaticBatch* batch = StaticBatching::Combine(*root, {.cellSize = 50.f});
    ASSERT_EQ(batch->renderers().size(), 2u);
    const RenderFrame& f = Build();
    EXPECT_EQ(f.stats.visibleRenderers, 1);
    EXPECT_EQ(f.stats.culledRenderers, 1);
    for (MeshRenderer* r : batch->renderers()) EXPECT_EQ(r->isVisible(), r->bounds().center.z > 0);
    // Turning the camera round must swap the two, which shows that each batch has bounds of its
    // own and not those of the whole group.
    camera->transform().SetEulerAngles({0, 180, 0});
    Build();
    for (MeshRenderer* r : batch->renderers()) EXPECT_EQ(r->isVisible(), r->bounds().center.z < 0);
}

TEST_F(StaticBatchingTest, ACellGoesFarOrStopsOnlyWhereAllItsRenderersWould) {
    const MaterialPtr mat = Material::Create(Color::White());
    const MeshPtr fine = MeshBuilder::Sphere(1.f, 24, 16), coarse = MeshBuilder::Box({2, 2, 2});
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 5; ++i) {
        MeshRenderer* r = Place(fine, mat, {static_cast<float>(i) * 6.f + 2.f, 0, 0});  // x 2..26: one cell
        r->lodMesh = coarse;
        r->lodDistance = 50;
        r->cullDistance = 200;
        rs.push_back(r);
    }
    StaticBatch* batch = StaticBatching::Combine(*root);
    ASSERT_EQ(batch->renderers().size(), 1u);
    MeshRenderer* cell = batch->renderers()[0];
    ASSERT_NE(cell->lodMesh, nullptr);
    // The far mesh is merged as well, from the sources' far meshes, so the batch switches as a
    // unit.
    EXPECT_EQ(cell->lodMesh->triangleCount(), 5 * coarse->triangleCount());
    EXPECT_EQ(cell->mesh->triangleCount(), 5 * fine->triangleCount());

    // Walk the camera back along -z, looking at the row: what each distance draws, against what the
    // five renderers drew on their own.
    struct Case {
        float distance;
        bool drawn, far;
    };
    // The cell's limits lie farther out than the sources' 50 and 200. At 58 m each sphere alone
    // would already be coarse and at 205 m already gone, yet the cell still draws, and draws fine
    // at 58. The expected switch falls between 58 and 70 m and the cut between 205 and 240 m.
    for (const Case c :
         {Case{20, true, false}, Case{49, true, false}, Case{58, true, false}, Case{70, true, true},
          Case{150, true, true}, Case{205, true, true}, Case{240, false, false}}) {
        // x 14 is the middle of the row, so the distance is measured to the third sphere, the
        // nearest of the five.
        camera->transform().SetPosition({14, 0, -c.distance});
        const RenderFrame& f = Build();
        bool anyNear = false, anyDrawn = false;
        for (MeshRenderer* r : rs) {
            const float d = glm::length(r->bounds().center - camera->transform().position());
            anyDrawn |= d <= r->cullDistance;
            // Uses the distance to the middle sphere: if that one is beyond its limit, the four
            // others, being farther away, are too.
            anyNear |= c.distance <= r->lodDistance;
        }
        ASSERT_EQ(f.opaque.size(), c.drawn ? 1u : 0u) << c.distance << " m";
        if (!c.drawn) {
            EXPECT_FALSE(anyDrawn) << "a cell stops only once none of its renderers would draw";
            // Nothing was drawn, so there is no first batch for the checks below to read.
            continue;
        }
        EXPECT_EQ(f.opaque[0].mesh == cell->lodMesh.get(), c.far) << c.distance << " m";
        if (c.far) {
            EXPECT_FALSE(anyNear) << "never the cheap mesh while one of them is near";
        }
    }
}

TEST_F(StaticBatchingTest, LargeGroupsSplitToKeepSixteenBitIndices) {
    const MaterialPtr mat = Material::Create(Color::White());
    const MeshPtr sphere = MeshBuilder::Sphere(0.5f, 32, 24);
    const size_t perMesh = sphere->vertexCount();
    // Rounding down and adding one gives a total just above 70,000 vertices, enough to overflow
    // one mesh of 65,535 but not two.
    const int count = static_cast<int>(70000 / perMesh) + 1;  // over 65,535 vertices in one cell
    for (int i = 0; i < count; ++i)
        Place(sphere, mat, {static_cast<float>(i % 20), static_cast<float>(i / 20), 30});
    StaticBatch* batch = StaticBatching::Combine(*root);
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->renderers().size(), 2u);
    size_t triangles = 0;
    for (MeshRenderer* r : batch->renderers()) {
        // With at most 65,535 vertices the highest index is 65,534, which fits into sixteen bits.
        EXPECT_LE(r->mesh->vertexCount(), 65535u);
        EXPECT_TRUE(r->mesh->IsValid());
        triangles += r->mesh->triangleCount();
    }
    EXPECT_EQ(triangles, static_cast<size_t>(count) * sphere->triangleCount());

    // A smaller limit splits into as many meshes as it takes.
    GameObject* other = Make("Other");
    for (int i = 0; i < 10; ++i)
        Place(MeshBuilder::Box(), mat, {static_cast<float>(i), 0, 30}, Color::White(), &other->transform());
    // Sources are not cut apart: four boxes make 96 vertices and a fifth would make 120, so each
    // mesh stops at four.
    StaticBatch* small = StaticBatching::Combine(*other, {.maxVertices = 100});
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->renderers().size(), 3u) << "24 vertices a box: 4 + 4 + 2";
    for (MeshRenderer* r : small->renderers()) EXPECT_LE(r->mesh->vertexCount(), 100u);
}

TEST_F(StaticBatchingTest, OnlyOpaqueEnabledRenderersWithinACellAreMerged) {
    const MaterialPtr mat = Material::Create(Color::White());
    const MaterialPtr glass = Material::Create({1, 1, 1, 0.5f});
    const MeshPtr box = MeshBuilder::Box();
    MeshRenderer* merged = Place(box, mat, {0, 0, 30});
    MeshRenderer* seeThrough = Place(box, glass, {2, 0, 30});
    // A tint component above 1 keeps this box out, although its mesh and material are the same as
    // those of the merged one.
    MeshRenderer* bright = Place(box, mat, {4, 0, 30}, {1.5f, 1, 1, 1});
    // A plane 400 m wide does not fit into a cell and so stays on its own.
    MeshRenderer* wide = Place(MeshBuilder::Plane(400, 400), mat, {0, -1, 30});
    MeshRenderer* off = Place(box, mat, {6, 0, 30});
    off->SetEnabled(false);
    MeshRenderer* kept = Place(box, mat, {8, 0, 30});
    kept->gameObject().SetName("Moving Door");
    MeshRenderer* hidden = Place(box, mat, {10, 0, 30});
    hidden->gameObject().SetActive(false);
    // Just one box passes all the conditions, and it still gets a batch: a group of one is not
    // skipped.
    StaticBatch* batch = StaticBatching::Combine(
        *root, {.filter = [](const MeshRenderer& r) { return r.gameObject().name() != "Moving Door"; }});
    ASSERT_NE(batch, nullptr);
    EXPECT_EQ(batch->mergedCount(), 1u);
    EXPECT_NE(batch->BatchOf(*merged), nullptr);
    for (MeshRenderer* r : {seeThrough, bright, wide, kept}) {
        EXPECT_EQ(batch->BatchOf(*r), nullptr);
        EXPECT_TRUE(r->enabled()) << "left drawing itself";
    }
    // A disabled renderer must not be mistaken for a merged source, since those are disabled too;
    // otherwise it might be switched on again later.
    EXPECT_FALSE(off->enabled()) << "a renderer switched off stays off";
    EXPECT_EQ(batch->BatchOf(*hidden), nullptr);
    hidden->gameObject().SetActive(true);
    EXPECT_EQ(Build().stats.visibleRenderers, 6) << "four on their own, the hidden one and the batch";

    // A second pass merges what is mergeable now, never the first batch's own renderers.
    StaticBatch* second = StaticBatching::Combine(*root);
    ASSERT_NE(second, nullptr);
    // Without the filter the door qualifies, and the hidden box is active again. The first box is
    // still claimed by its batch and `off` is still disabled, so neither is counted.
    EXPECT_EQ(second->mergedCount(), 2u) << "the door and the box that was hidden";
    EXPECT_NE(second->BatchOf(*kept), nullptr);
    EXPECT_NE(second->BatchOf(*hidden), nullptr);
    EXPECT_TRUE(batch->renderers()[0]->enabled());
    EXPECT_EQ(second->BatchOf(*batch->renderers()[0]), nullptr);
    // Glass, bright box, plane and the two batches.
    EXPECT_EQ(Build().stats.visibleRenderers, 5);
}

// What happens to one of three merged boxes, and how each frame must draw it.
struct Change {
    const char* what;
    // Receives the middle one of the three boxes and may destroy it, so the reference must not be
    // used after the call.
    std::function<void(MeshRenderer&)> apply;
    bool drawnAlone;  // the box draws itself again (else it is not drawn at all)
};

TEST_F(StaticBatchingTest, ChangedSourcesLeaveTheirBatchWithoutAGhost) {
    const Change changes[] = {
        {"moved",
         [](MeshRenderer& r) {
             r.transform().Translate({0, 5, 0});
         },
         true},
        {"its parent moved",
         [](MeshRenderer& r) {
             // The middle box alone hangs under the holder, so this moves it without touching its
             // own transform or the other two boxes.
             r.transform().parent()->Translate({0, 0, 1});
         },
         true},
        {"re-enabled", [](MeshRenderer& r) { r.SetEnabled(true); }, true},
        {"retinted",
         [](MeshRenderer& r) {
             r.color = {1, 0, 0, 1};
         },
         true},
        {"new mesh", [](MeshRenderer& r) { r.mesh = MeshBuilder::Sphere(); }, true},
        {"deactivated", [](MeshRenderer& r) { r.gameObject().SetActive(false); }, false},
        {"destroyed", [](MeshRenderer& r) { Destroy(r.gameObject()); }, false},
        {"renderer destroyed", [](MeshRenderer& r) { Destroy(&r); }, false},
    };
    const MaterialPtr mat = Material::Create(Color::White());
    const MeshPtr box = MeshBuilder::Box();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        // Each change gets a fresh group, destroyed at the end of its round, so the instance
        // counts are not disturbed by earlier rounds.
        GameObject* group = Make("Group", &root->transform());
        GameObject* holder = Make("Holder", &group->transform());
        std::vector<MeshRenderer*> rs;
        for (int i = 0; i < 3; ++i)
            rs.push_back(Place(box, mat, {static_cast<float>(i) * 2.f, 0, 30}, Color::White(),
                               i == 1 ? &holder->transform() : &group->transform()));
        StaticBatch* batch = StaticBatching::Combine(*group);
        ASSERT_NE(batch, nullptr);
        MeshRenderer* cell = batch->renderers()[0];
        ASSERT_EQ(Build().stats.triangles, static_cast<int>(3 * box->triangleCount()));

        c.apply(*rs[1]);
        Frames(1);  // destruction happens at the end of the frame
        const RenderFrame& f = Build();
        const size_t alone = c.drawnAlone ? 1 : 0;
        EXPECT_EQ(batch->mergedCount(), 2u);
        EXPECT_EQ(cell->mesh->triangleCount(), 2 * box->triangleCount()) << "its triangles left the batch";
        // One instance for the batch that remains, plus one if the box has gone back to drawing
        // itself.
        EXPECT_EQ(f.instances.size(), 1 + alone);
        // After the two changes that destroy the renderer, rs[1] points to nothing, so it is read
        // only where the box is expected to live on.
        if (c.drawnAlone) {
            EXPECT_TRUE(rs[1]->enabled());
            EXPECT_TRUE(rs[1]->isVisible());
            EXPECT_EQ(batch->BatchOf(*rs[1]), nullptr);
        }
        // The two that stayed are still drawn by the batch, once.
        EXPECT_EQ(batch->BatchOf(*rs[0]), cell);
        EXPECT_EQ(batch->BatchOf(*rs[2]), cell);
        EXPECT_FALSE(rs[0]->enabled());
        // The group goes together with the batch made from it, and the frame that follows carries
        // out the destruction before the next round builds anything.
        Destroy(group);
        Frames(1);
    }
}

TEST_F(StaticBatchingTest, WhenAllSourcesLeaveTheBatchStopsDrawing) {
    const MaterialPtr mat = Material::Create(Color::White());
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 2; ++i)
        rs.push_back(Place(MeshBuilder::Box(), mat, {static_cast<float>(i) * 2.f, 0, 30}));
    StaticBatch* batch = StaticBatching::Combine(*root);
    MeshRenderer* cell = batch->renderers()[0];
    // No frame is run here: Build alone has to notice that the sources are gone, or a ghost of
    // them would be drawn once.
    for (MeshRenderer* r : rs) r->gameObject().SetActive(false);
    EXPECT_EQ(Build().stats.visibleRenderers, 0);
    // With its last source gone the batch renderer is switched off, not destroyed, so `cell` can
    // still be read.
    EXPECT_FALSE(cell->enabled());
    EXPECT_EQ(batch->mergedCount(), 0u);
    // Back on: they draw themselves.
    for (MeshRenderer* r : rs) r->gameObject().SetActive(true);
    // Reactivated sources return as two separate renderers. They do not slip back into the old
    // batch, which would need another Combine.
    EXPECT_EQ(Build().stats.visibleRenderers, 2);
}

TEST_F(StaticBatchingTest, DestroyingTheBatchGivesTheSourcesBackButNotWithTheScenery) {
    const MaterialPtr mat = Material::Create(Color::White());
    std::vector<MeshRenderer*> rs;
    for (int i = 0; i < 3; ++i)
        rs.push_back(Place(MeshBuilder::Box(), mat, {static_cast<float>(i) * 2.f, 0, 30}));
    StaticBatch* batch = StaticBatching::Combine(*root);
    // The batch lives on a game object of its own, so destroying that leaves the sources alive.
    // They were disabled by the merge and have to be enabled again, or the scenery would vanish.
    Destroy(batch->gameObject());
    Frames(1);
    for (MeshRenderer* r : rs) EXPECT_TRUE(r->enabled());
    EXPECT_EQ(Build().instances.size(), 3u);

    // Scenery and batch going together (a scene change) is no problem either way round.
    StaticBatching::Combine(*root);
    // This takes sources and batch down in one go. Handing the sources back must not leave any of
    // them registered, hence the check that no renderer remains.
    Destroy(root);
    Frames(1);
    EXPECT_EQ(Build().instances.size(), 0u);
    EXPECT_EQ(RenderWorld::Get().meshRendererCount(), 0u);
}

}  // namespace
}  // namespace sky
