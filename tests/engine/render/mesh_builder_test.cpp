/*
 * Checks the meshes that the builder makes, either as single primitives or as several placed parts
 * joined into one, and the bookkeeping of the mesh itself. Most shape tests compare bounds and
 * triangle counts with hand-worked values, then look at winding and normals, since a flipped
 * triangle leaves the bounds unchanged. The last tests edit a mesh directly: changed data has to
 * be applied before normals, bounds and version numbers can be relied on.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/mesh_builder.h"

namespace sky {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// Every triangle's front (clockwise, left-handed) must face the way its vertex normals point, and
// for a convex shape around `centre` both must point away from the centre.
void ExpectOutwardFacing(const Mesh& m, const Vector3& centre) {
    // Validity comes first because the loop reads positions and normals through the indices, three
    // at a time. A failed ASSERT leaves this helper only; the calling test carries on.
    ASSERT_TRUE(m.IsValid());
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        // The cross product points out of the front side. For {0,0,0}, {0,1,0}, {1,0,0} it is (0,
        // 0, -1). A triangle without area gives zero and fails the strict comparisons below.
        const Vector3 face = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
        const Vector3 mid = (m.positions[a] + m.positions[b] + m.positions[c]) / 3.f;
        ASSERT_GT(glm::dot(face, mid - centre), 0) << m.name << " triangle " << i / 3 << " faces inwards";
        // Only the sign matters, so the three normals are summed without being averaged or
        // normalised.
        ASSERT_GT(glm::dot(face, m.normals[a] + m.normals[b] + m.normals[c]), 0)
            << m.name << " triangle " << i / 3 << " disagrees with its normals";
    }
    for (const Vector3& n : m.normals) ASSERT_NEAR(glm::length(n), 1.f, 1e-4f);
    for (size_t v = 0; v < m.positions.size(); ++v) {
        // Flat caps have normals along the axis; elsewhere normals lean outwards too.
        ASSERT_GE(glm::dot(m.normals[v], m.positions[v] - centre), -1e-4f) << m.name << " vertex " << v;
    }
}

TEST(MeshBuilderTest, PrimitivesHaveTheirSizeAndFaceOutwards) {
    struct Case {
        const char* name;
        MeshPtr mesh;
        Vector3 size;
        size_t triangles;  // 0: not checked
    };
    // The capsule's height of 3 includes its round ends; counting just the straight part would
    // make it 3 + 2 * 0.5 = 4 tall. Segment counts here are multiples of 4, so that vertices can
    // fall on both the X and Z axes. Six segments would fall short on one of them.
    const Case cases[] = {
        {"box", MeshBuilder::Box({2, 3, 4}), {2, 3, 4}, 12},
        {"sphere", MeshBuilder::Sphere(1.5f, 16, 12), {3, 3, 3}, 0},
        {"capsule", MeshBuilder::Capsule(0.5f, 3.f, 12), {1, 3, 1}, 0},
        {"cylinder", MeshBuilder::Cylinder(0.7f, 2.f, 16), {1.4f, 2, 1.4f}, 16 * 2 + 16 * 2},
        {"cone",
         MeshBuilder::Cone(1.f, 2.f, 16),
         {2, 2, 2},
         16 + 16},  // the tip folds the side to one triangle each
    };
    for (const Case& c : cases) {
        // The helpers report failures at their own lines, so this names the shape concerned.
        SCOPED_TRACE(c.name);
        ExpectNear(c.mesh->bounds().center, {0, 0, 0}, 1e-3f);
        // Round shapes with 16 segments touch their full width on the axes.
        ExpectNear(c.mesh->bounds().size(), c.size, 1e-3f);
        if (c.triangles) {
            EXPECT_EQ(c.mesh->triangleCount(), c.triangles);
        }
        ExpectOutwardFacing(*c.mesh, {0, 0, 0});
    }
}

TEST(MeshBuilderTest, PlaneFacesUpAndTilesItsTexture) {
    MeshPtr p = MeshBuilder::Plane(20, 10, {4, 2});
    ExpectNear(p->bounds().size(), {20, 0, 10});
    ASSERT_EQ(p->triangleCount(), 2u);
    for (const Vector3& n : p->normals) ExpectNear(n, vec3::up);
    // The normals alone do not prove which side is the front; that follows from the index order,
    // checked here by the same cross product.
    const Vector3 face = glm::cross(p->positions[p->indices[1]] - p->positions[p->indices[0]],
                                    p->positions[p->indices[2]] - p->positions[p->indices[0]]);
    EXPECT_GT(face.y, 0) << "front must face up";
    float maxU = 0, maxV = 0;
    for (const Vector2& uv : p->uvs) maxU = std::max(maxU, uv.x), maxV = std::max(maxV, uv.y);
    EXPECT_FLOAT_EQ(maxU, 4);
    EXPECT_FLOAT_EQ(maxV, 2);
}

TEST(MeshBuilderTest, BoxFacesShowTheTextureUpright) {
    // On every side face the vertex highest up reads v = 0 (texture rows run top to bottom).
    MeshPtr b = MeshBuilder::Box({1, 1, 1});
    for (size_t v = 0; v < b->positions.size(); ++v) {
        // Top and bottom faces are skipped. The exact comparison works because an unrotated box
        // has normals straight along the axes.
        if (b->normals[v].y != 0) continue;
        EXPECT_FLOAT_EQ(b->uvs[v].y, b->positions[v].y > 0 ? 0.f : 1.f);
    }
    MeshPtr sides = MeshBuilder::Box({1, 1, 1}, Color::White(), BoxUv::SidesOnly, false);
    // Five faces of two triangles each.
    EXPECT_EQ(sides->triangleCount(), 10u) << "no bottom face";
    for (const Vector3& n : sides->normals) EXPECT_GE(n.y, 0.f);
    // Leaving out the bottom face does not shorten the box: the sides still reach down to half its
    // height.
    EXPECT_FLOAT_EQ(sides->bounds().min().y, -0.5f);
    for (size_t v = 0; v < sides->positions.size(); ++v)
        if (sides->normals[v].y != 0) {
            EXPECT_EQ(sides->uvs[v], Vector2(0, 0)) << "caps read the corner texel";
        }
}

TEST(MeshBuilderTest, PartsAreCombinedWithTheirPlacementAndColour) {
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    MeshBuilder car;
    car.AddBox({2, 1, 4}, {.position = {0, 1, 0}, .color = red});
    // A wheel: a cylinder turned onto its side.
    car.AddCylinder(0.5f, 0.4f, {.position = {1.2f, 0.5f, 1.5f}, .rotation = Euler(0, 0, 90), .color = blue},
                    16);
    // Six faces with four vertices each. Corners are not shared between faces, because each face
    // needs its own normal and texture coordinates. The box was added first, so its vertices come
    // first in the mesh.
    const size_t boxVerts = 24;
    MeshPtr m = car.Build("Car");
    ASSERT_TRUE(m->IsValid());
    EXPECT_EQ(m->name, "Car");
    // Box spans y 0.5..1.5, x -1..1; the wheel reaches x 1.4 and down to y 0.
    ExpectNear(m->bounds().min(), {-1, 0, -2}, 1e-3f);
    // The turn lays the cylinder's 0.4 height along X, so it reaches 1.2 + 0.2 = 1.4. The part is
    // turned about its own centre and then moved; the other order would swing the wheel around the
    // origin.
    ExpectNear(m->bounds().max(), {1.4f, 1.5f, 2}, 1e-3f);
    for (size_t v = 0; v < m->vertexCount(); ++v) EXPECT_EQ(m->colors[v], v < boxVerts ? red : blue);
    // The turned wheel's caps now face along X.
    bool capAlongX = false;
    // The side normals now have an x near 0, so a value near 1 or -1 can come only from a cap.
    for (size_t v = boxVerts; v < m->vertexCount(); ++v) capAlongX |= std::abs(m->normals[v].x) > 0.999f;
    EXPECT_TRUE(capAlongX);
    EXPECT_EQ(car.current().vertexCount(), 0u) << "Build starts a fresh mesh";
}

TEST(MeshBuilderTest, ScaledAndMirroredPartsKeepOutwardFaces) {
    MeshPtr sphere = MeshBuilder::Sphere(1.f, 12, 8);
    MeshBuilder b;
    // One negative factor mirrors the part, which reverses the winding of its triangles. Unless
    // their index order is swapped back, they face inwards. The uneven scale also means normals
    // must be brought back to length 1.
    b.AddMesh(*sphere, {.position = {5, 0, 0}, .scale = {-2, 1, 0.5f}});
    MeshPtr m = b.Build();
    ExpectNear(m->bounds().size(), {4, 2, 1}, 1e-3f);
    ExpectOutwardFacing(*m, {5, 0, 0});
}

TEST(MeshBuilderTest, ApplyFillsMissingAttributesAndBumpsTheVersion) {
    Mesh m("tri");
    m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m.indices = {0, 1, 2};
    EXPECT_FALSE(m.IsValid());
    const uint32_t v0 = m.version();
    m.Apply();
    EXPECT_TRUE(m.IsValid());
    EXPECT_EQ(m.version(), v0 + 1);
    // Clockwise seen from -Z, so the normal points at the viewer there.
    for (const Vector3& n : m.normals) ExpectNear(n, {0, 0, -1});
    ExpectNear(m.bounds().max(), {1, 1, 0});
    // Three indices are added so that the count stays a multiple of three and 7 is the sole reason
    // for the mesh to be invalid.
    m.indices.push_back(7);
    m.indices.push_back(0);
    m.indices.push_back(1);
    EXPECT_FALSE(m.IsValid()) << "an index past the vertices is invalid";
    // An id stands for one mesh, not for its shape: two equal boxes get different ids.
    EXPECT_NE(MeshBuilder::Box()->id(), MeshBuilder::Box()->id());
}

TEST(MeshBuilderTest, MovedVerticesKeepTheShapeAndTakeTheGivenBounds) {
    Mesh m("tri");
    m.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m.indices = {0, 1, 2};
    m.Apply();
    const uint32_t shape = m.shapeVersion(), version = m.version();
    EXPECT_EQ(shape, version);
    m.positions[1].y = 3;
    // The old bounds end at y 1, so the caller hands in new ones that reach the moved vertex at y
    // 3.
    const Bounds moved = Bounds::FromMinMax({0, 0, 0}, {1, 3, 0});
    m.ApplyVertices(moved);
    EXPECT_GT(m.version(), version) << "the renderer sends the vertices again";
    EXPECT_EQ(m.shapeVersion(), shape) << "and keeps the indices";
    EXPECT_EQ(m.bounds(), moved);
    // Changed indices need the full Apply, which moves the shape version on as well.
    m.indices = {0, 2, 1};
    m.Apply();
    EXPECT_NE(m.shapeVersion(), shape);
}

}  // namespace
}  // namespace sky
