#pragma once
// Bodies that float. GameEntity measures its object's velocity every physics step from how far it
// moved; FloatingGameEntityRealist floats it on the ocean by handing its hull's triangles to the water
// kit's buoyancy routines every step (unless the body sleeps: a sleeping hull is measured, not pushed).
//
// The hull is `buoyancyMesh`, or the object's own rendered mesh when that is empty; it is treated as
// raised by `waterOffset` metres. The water height under a point is `realist`: the mean of the ocean's
// heights at three points round it (-0.1, -0.1), (0.1, -0.1) and (0, 0.1) on the ground plane, shared
// by every floating body. Without an ocean nothing is wet.
#include <vector>

#include "engine/core/object.h"
#include "engine/render/mesh.h"
#include "kit/water/buoyancy.h"

namespace sky {

class Rigidbody;

class GameEntity : public Behaviour {
public:
    Ref<Rigidbody> rb;              // taken when created
    Vector3 speed{0, 0, 0};         // m/s, measured every physics step
    Vector3 lastPosition{0, 0, 0};  // where the object was at the last step

    void Awake() override;
    void FixedUpdate() override;
};

class FloatingGameEntityRealist : public GameEntity {
public:
    // m/s by which the measured speed may differ from the body's velocity before it counts as a jump
    // (the object was placed, not moved) and the body's velocity drags instead.
    static constexpr float kTeleportSlack = 3.f;

    MeshPtr buoyancyMesh;   // scene: the hull; the rendered mesh when empty
    float waterOffset = 0;  // scene: metres the hull is treated as raised by
    kit::BuoyancySettings settings;

    // The buoyancy buffers: every triangle, their world copy, and the wet and dry pieces of the last step.
    kit::TriangleCache triangles;
    std::vector<Vector3> worldVertices;
    std::vector<kit::HullTriangle> wetTriangles, dryTriangles;
    int nbrWetTriangles = 0, nbrDryTriangles = 0;

    // Return the water height under `p`: the shared function every floating body is floated on.
    static float realist(const Vector3& p);

    void Awake() override;
    void FixedUpdate() override;

private:
    void CacheHull();

    std::vector<float> depths_;
};

}  // namespace sky
