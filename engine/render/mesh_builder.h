#pragma once
// Primitive meshes and meshes combined from placed, coloured parts (vehicles, characters, props).
// Every primitive is centred on the origin; round shapes stand along +Y.
//
//   MeshBuilder car;
//   car.AddBox({1.8f, 0.6f, 4.f}, {.position = {0, 0.6f, 0}, .color = red});
//   car.AddCylinder(0.35f, 0.3f, {.position = {0.9f, 0.35f, 1.3f}, .rotation = Euler(0, 0, 90)});
//   MeshPtr mesh = car.Build("Car");
#include <string>

#include "engine/render/mesh.h"

namespace sky {

// Placement and colour of one part inside a combined mesh.
struct MeshPart {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 scale{1, 1, 1};
    Color color = Color::White();  // multiplies the part's vertex colours
};

// How a box maps its texture: on all six faces, or on the four sides only (facades whose roof and
// floor read texture coordinate 0, the pattern's corner, so windows stay off the roof).
enum class BoxUv { AllFaces, SidesOnly };

class MeshBuilder {
public:
    // Return a box of `size`; each face maps the whole texture, upright seen from outside. Boxes that
    // stand on the ground (buildings) may leave out their never-seen bottom face.
    static MeshPtr Box(const Vector3& size = {1, 1, 1}, const Color& color = Color::White(),
                       BoxUv uv = BoxUv::AllFaces, bool withBottom = true);
    // Return a UV sphere; segments around (>= 3) and rings from pole to pole (>= 2).
    static MeshPtr Sphere(float radius = 0.5f, int segments = 16, int rings = 12,
                          const Color& color = Color::White());
    // Return a capsule standing along Y; `height` is the full height including both caps (>= 2 * radius).
    static MeshPtr Capsule(float radius = 0.5f, float height = 2.f, int segments = 16,
                           const Color& color = Color::White());
    // Return a closed cylinder standing along Y.
    static MeshPtr Cylinder(float radius = 0.5f, float height = 1.f, int segments = 16,
                            const Color& color = Color::White());
    // Return a flat grid in XZ facing up; the texture repeats `tiles` times across it.
    static MeshPtr Plane(float width = 10.f, float depth = 10.f, const Vector2& tiles = {1, 1},
                         const Color& color = Color::White());
    // Return a cone standing along Y with its tip up.
    static MeshPtr Cone(float radius = 0.5f, float height = 1.f, int segments = 16,
                        const Color& color = Color::White());

    // Append parts to the combined mesh.
    MeshBuilder& AddBox(const Vector3& size, const MeshPart& part = {}, BoxUv uv = BoxUv::AllFaces,
                        bool withBottom = true);
    MeshBuilder& AddSphere(float radius, const MeshPart& part = {}, int segments = 12, int rings = 8);
    MeshBuilder& AddCapsule(float radius, float height, const MeshPart& part = {}, int segments = 12);
    MeshBuilder& AddCylinder(float radius, float height, const MeshPart& part = {}, int segments = 12);
    MeshBuilder& AddCone(float radius, float height, const MeshPart& part = {}, int segments = 12);
    MeshBuilder& AddPlane(float width, float depth, const MeshPart& part = {}, const Vector2& tiles = {1, 1});
    // Append a copy of `mesh` placed and tinted by `part`.
    MeshBuilder& AddMesh(const Mesh& mesh, const MeshPart& part = {});

    // Return the combined mesh (applied, ready to draw) and start a fresh one.
    MeshPtr Build(std::string name = "Mesh");
    // Return the mesh being built (its arrays are valid after every Add).
    const Mesh& current() const { return *mesh_; }

private:
    MeshPtr mesh_ = std::make_shared<Mesh>();
};

}  // namespace sky
