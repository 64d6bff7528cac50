/*
 * Builds the showcase's models out of coloured primitives and paints one icon texture. Each mesh
 * function fills a local MeshBuilder with parts placed around a ground-level origin, then turns
 * them into one mesh, so a model carries its own colours and can be drawn with one plain white
 * material. Cars and trees also have a cheaper shape that keeps the outline of the detailed one,
 * because the scene swaps between the two by distance. The mesh functions share no state and make
 * a new mesh at every call, while the icon is kept in a static.
 */
#include "scenes/showcase/showcase_art.h"

#include <cmath>

#include "engine/render/mesh_builder.h"
#include "engine/render/shape_distance.h"
#include "engine/render/texture_painter.h"

namespace sky {

MeshPtr MakeCarMesh(const Color& paint, bool far) {
    const Color glass{0.16f, 0.22f, 0.3f, 1}, tyre{0.07f, 0.07f, 0.08f, 1}, trim{0.22f, 0.22f, 0.24f, 1};
    const Color hub{0.72f, 0.72f, 0.75f, 1}, head{1.f, 0.97f, 0.82f, 1}, tail{0.85f, 0.08f, 0.06f, 1};
    MeshBuilder b;
    if (far) {
        // Far away: body, glasshouse and one dark block per axle, 48 triangles.
        b.AddBox({1.8f, 0.6f, 4.2f}, {.position = {0, 0.6f, 0}, .color = paint});
        b.AddBox({1.62f, 0.55f, 2.1f}, {.position = {0, 1.12f, -0.25f}, .color = glass});
        // The block is 1.98 wide to match the detailed wheels from outer face to outer face: 2 *
        // (0.86 + 0.26 / 2) = 1.98.
        for (float z : {-1.35f, 1.35f})
            b.AddBox({1.98f, 0.62f, 0.62f}, {.position = {0, 0.33f, z}, .color = tyre});
        return b.Build("Car Far");
    }
    b.AddBox({1.8f, 0.55f, 4.2f}, {.position = {0, 0.58f, 0}, .color = paint});
    b.AddBox({1.62f, 0.5f, 2.1f}, {.position = {0, 1.1f, -0.25f}, .color = glass});
    b.AddBox({1.5f, 0.07f, 1.9f}, {.position = {0, 1.38f, -0.25f}, .color = paint});
    b.AddBox({1.66f, 0.12f, 2.16f},
             {.position = {0, 0.88f, -0.25f}, .color = paint});  // waist under the windows
    for (float z : {-2.12f, 2.12f})
        b.AddBox({1.86f, 0.2f, 0.16f}, {.position = {0, 0.38f, z}, .color = trim});
    // The lamps reach z = 2.13 while the body ends at 2.1, so they stand 0.03 proud and don't
    // share a plane with the paint.
    for (float x : {-0.6f, 0.6f}) {
        b.AddBox({0.38f, 0.14f, 0.04f}, {.position = {x, 0.7f, 2.11f}, .color = head});
        b.AddBox({0.34f, 0.12f, 0.04f}, {.position = {x, 0.72f, -2.11f}, .color = tail});
    }
    for (float x : {-0.86f, 0.86f})
        for (float z : {-1.35f, 1.35f}) {
            // A cylinder is built upright, so a quarter turn about Z lays it along the axle. Its
            // centre height equals its radius, which puts the tyre exactly on the ground.
            const Quaternion side = Euler(0, 0, 90);
            b.AddCylinder(0.34f, 0.26f, {.position = {x, 0.34f, z}, .rotation = side, .color = tyre}, 10);
            // Slightly longer than the tyre is wide (0.28 against 0.26), so the hub shows by 0.01
            // on each face.
            b.AddBox({0.28f, 0.2f, 0.2f}, {.position = {x, 0.34f, z}, .color = hub});
        }
    return b.Build("Car");
}

// The parts stack upwards with small overlaps that hide the seams: shoes 0 to 0.1, legs 0.1 to
// 0.92, shirt 0.89 to 1.51, neck 1.5 to 1.62. Moving one part means checking its neighbours.
MeshPtr MakeCharacterMesh() {
    const Color skin{0.94f, 0.76f, 0.62f, 1}, shirt{0.9f, 0.3f, 0.22f, 1}, jeans{0.22f, 0.32f, 0.58f, 1};
    const Color shoes{0.15f, 0.12f, 0.1f, 1}, hair{0.26f, 0.16f, 0.1f, 1}, eyes{0.1f, 0.1f, 0.12f, 1};
    MeshBuilder b;
    for (float x : {-0.13f, 0.13f}) {
        b.AddBox({0.22f, 0.82f, 0.24f}, {.position = {x, 0.51f, 0}, .color = jeans});
        b.AddBox({0.24f, 0.1f, 0.34f}, {.position = {x, 0.05f, 0.04f}, .color = shoes});
    }
    b.AddBox({0.58f, 0.62f, 0.3f}, {.position = {0, 1.2f, 0}, .color = shirt});
    // The sign mirrors both the offset and the tilt, so each arm leans in at the shoulder and out
    // at the hand.
    for (float s : {-1.f, 1.f}) {
        b.AddCapsule(0.085f, 0.74f,
                     {.position = {s * 0.38f, 1.1f, 0}, .rotation = Euler(0, 0, s * 7.f), .color = skin});
        b.AddBox({0.2f, 0.24f, 0.24f}, {.position = {s * 0.37f, 1.38f, 0}, .color = shirt});
    }
    b.AddCylinder(0.07f, 0.12f, {.position = {0, 1.56f, 0}, .color = skin}, 10);
    b.AddSphere(0.17f, {.position = {0, 1.74f, 0}, .color = skin}, 16, 12);
    // Flattened and set back by 0.025, so the hair caps the skull without covering the eyes at the
    // front.
    b.AddSphere(0.175f, {.position = {0, 1.8f, -0.025f}, .scale = {1.f, 0.72f, 1.f}, .color = hair}, 16, 12);
    for (float x : {-0.06f, 0.06f})
        b.AddBox({0.04f, 0.05f, 0.02f}, {.position = {x, 1.76f, 0.162f}, .color = eyes});
    return b.Build("Character");
}

MeshPtr MakeTreeMesh(bool far) {
    MeshBuilder b;
    // One coarse ball stands in for the three of the detailed crown. It spans 2.0 to 4.6 in height
    // against 1.95 to 4.55, so the swap hardly changes the outline.
    if (far) {
        b.AddBox({0.24f, 2.4f, 0.24f}, {.position = {0, 1.2f, 0}, .color = {0.45f, 0.31f, 0.2f, 1}});
        b.AddSphere(1.3f, {.position = {0, 3.3f, 0}, .color = {0.32f, 0.58f, 0.26f, 1}}, 6, 4);
        return b.Build("Tree Far");
    }
    b.AddCylinder(0.13f, 2.4f, {.position = {0, 1.2f, 0}, .color = {0.45f, 0.31f, 0.2f, 1}}, 8);
    b.AddSphere(1.15f, {.position = {0, 3.1f, 0}, .color = {0.3f, 0.55f, 0.24f, 1}}, 12, 8);
    b.AddSphere(0.8f, {.position = {0.45f, 3.75f, 0.2f}, .color = {0.38f, 0.64f, 0.3f, 1}}, 10, 8);
    b.AddSphere(0.7f, {.position = {-0.5f, 3.5f, -0.3f}, .color = {0.34f, 0.6f, 0.27f, 1}}, 10, 8);
    return b.Build("Tree");
}

MeshPtr MakeStreetLampMesh() {
    const Color metal{0.3f, 0.32f, 0.35f, 1};
    MeshBuilder b;
    b.AddCylinder(0.07f, 5.f, {.position = {0, 2.5f, 0}, .color = metal}, 8);
    // The arm reaches out along +Z, so whoever places the lamp has to yaw it towards the road.
    b.AddBox({0.08f, 0.08f, 1.3f}, {.position = {0, 4.96f, 0.6f}, .color = metal});
    b.AddBox({0.3f, 0.12f, 0.55f}, {.position = {0, 4.9f, 1.2f}, .color = metal});
    b.AddBox({0.24f, 0.03f, 0.45f}, {.position = {0, 4.83f, 1.2f}, .color = {1.f, 0.95f, 0.75f, 1}});
    return b.Build("Street Lamp");
}

MeshPtr MakeFountainMesh() {
    const Color stone{0.74f, 0.72f, 0.68f, 1}, rim{0.82f, 0.8f, 0.76f, 1};
    MeshBuilder b;
    b.AddCylinder(1.35f, 0.42f, {.position = {0, 0.21f, 0}, .color = stone}, 24);
    b.AddCylinder(1.45f, 0.1f, {.position = {0, 0.47f, 0}, .color = rim}, 24);
    b.AddCylinder(0.16f, 1.2f, {.position = {0, 0.9f, 0}, .color = stone}, 12);
    b.AddCylinder(0.5f, 0.12f, {.position = {0, 1.32f, 0}, .color = rim}, 16);
    return b.Build("Fountain");
}

TextureId MarkerIconTexture() {
    static TextureId id = 0;  // registry textures live for the process
    // Zero means not made yet; later calls return here and skip the painting.
    if (id) return id;
    const Color outline{0.2f, 0.12f, 0.04f, 0.85f}, ring{1, 1, 1, 1}, disc{1.f, 0.68f, 0.12f, 1},
        star{1, 1, 1, 1};
    static const shape::Star kStar(0.56f, 0.24f);
    TexturePainter painter(128, 128);
    painter.Shade({0, 0, 128, 128}, Sampling::All4x4, [&](Vector2 p) {
        const float d = glm::length(p);
        Color c = Color::Clear();
        // The tests run from the outside in and each hit overwrites the last. At d = 0.85 the
        // outline and ring tests pass and the disc test fails, so the sample is white ring.
        if (d <= 0.98f) c = outline;
        if (d <= 0.92f) c = ring;
        if (d <= 0.8f) c = disc;
        if (kStar.Contains(p + Vector2(0, 0.04f))) c = star;
        return c;
    });
    id = painter.Register();
    return id;
}

}  // namespace sky
