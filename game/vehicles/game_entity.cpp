#include "game/vehicles/game_entity.h"

#include <limits>

#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "kit/water/ocean.h"

namespace sky {

void GameEntity::Awake() {
    rb = GetComponent<Rigidbody>();
    lastPosition = transform().position();
}

void GameEntity::FixedUpdate() {
    const float dt = Time::fixedDeltaTime();
    const Vector3 p = transform().position();
    if (dt > 0) speed = (p - lastPosition) / dt;
    lastPosition = p;
}

float FloatingGameEntityRealist::realist(const Vector3& p) {
    const kit::Ocean* ocean = kit::Ocean::Main();
    if (!ocean) return -std::numeric_limits<float>::infinity();
    // Three points round p smooth out ripples shorter than the hull's facets.
    return (ocean->GetWaterHeight(p + Vector3(-0.1f, 0, -0.1f)) +
            ocean->GetWaterHeight(p + Vector3(0.1f, 0, -0.1f)) +
            ocean->GetWaterHeight(p + Vector3(0, 0, 0.1f))) *
           (1.f / 3.f);
}

void FloatingGameEntityRealist::Awake() {
    GameEntity::Awake();
    CacheHull();
}

void FloatingGameEntityRealist::CacheHull() {
    MeshPtr hull = buoyancyMesh;
    if (!hull)
        if (auto* r = GetComponent<MeshRenderer>()) hull = r->mesh;
    if (hull) triangles = kit::BuildTriangleCache(*hull);
}

void FloatingGameEntityRealist::FixedUpdate() {
    GameEntity::FixedUpdate();
    Rigidbody* body = rb.Get();
    if (!body || body->IsSleeping()) return;
    // A hull given after the body woke (set up by code rather than a template) is taken now.
    if (triangles.indices.empty()) CacheHull();
    kit::PoseTriangles(triangles, transform().position() + Vector3(0, waterOffset, 0), transform().rotation(),
                       worldVertices, transform().lossyScale());
    kit::SplitTriangles(triangles, worldVertices, &FloatingGameEntityRealist::realist, wetTriangles,
                        dryTriangles, depths_);
    nbrWetTriangles = static_cast<int>(wetTriangles.size());
    nbrDryTriangles = static_cast<int>(dryTriangles.size());
    // A hull put somewhere else (a route placing its boat) "moved" that far in one step: the water is
    // not dragged at that speed, or the drag would throw the boat across the sea. The body's own
    // velocity stands in until the measured one agrees with it again.
    const Vector3 moving = Distance(speed, body->velocity()) > kTeleportSlack ? body->velocity() : speed;
    kit::ApplyBuoyancy(*body, wetTriangles, dryTriangles, moving, settings);
}

}  // namespace sky
