#include "game/missions/cash_pickup_template.h"

#include <cmath>

#include "engine/core/per_engine.h"
#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game/missions/pick_up_script.h"

namespace sky {

namespace {

constexpr float kTwoPi = 6.2831853f;

// Every copy shares one mesh and one material so that many notes on the street draw in one batch.
struct NoteArt {
    MeshPtr mesh;
    MaterialPtr material;
};

constexpr Color kNoteGreen{0.22f, 0.62f, 0.28f, 1.f};
constexpr Color kBorderGreen{0.1f, 0.4f, 0.16f, 1.f};
constexpr Color kInkPale{0.85f, 0.95f, 0.8f, 1.f};

// The "$" drawn with thin bars on the face at z = `face` (its sign says which side): an S of three
// rungs and two half-height uprights, with the stroke running through it.
void AddDollar(MeshBuilder& b, float face) {
    const float depth = 0.006f;
    const float z = face;
    const float w = 0.14f, t = 0.024f, h = 0.2f;
    auto bar = [&](float x, float y, float sx, float sy) {
        b.AddBox({sx, sy, depth}, {.position = {x, y, z}, .color = kInkPale});
    };
    bar(0, h * 0.5f - t * 0.5f, w, t);                  // top rung
    bar(0, 0, w, t);                                    // middle rung
    bar(0, -h * 0.5f + t * 0.5f, w, t);                 // bottom rung
    bar(-w * 0.5f + t * 0.5f, h * 0.25f, t, h * 0.5f);  // upper left upright
    bar(w * 0.5f - t * 0.5f, -h * 0.25f, t, h * 0.5f);  // lower right upright
    bar(0, 0, t * 0.6f, h + 0.06f);                     // the stroke through it
}

MeshPtr NoteMesh() {
    MeshPtr& mesh = PerEngine<NoteArt>::Get().mesh;
    if (mesh) return mesh;
    MeshBuilder b;
    const float thick = 0.02f;
    // Dark border under a lighter inner field, both faces.
    b.AddBox({0.62f, 0.32f, thick}, {.color = kBorderGreen});
    b.AddBox({0.54f, 0.25f, thick + 0.006f}, {.color = kNoteGreen});
    // Round seals left and right of the sign, like the portrait corners of a note.
    for (float side : {-1.f, 1.f}) {
        b.AddCylinder(0.045f, thick + 0.01f,
                      {.position = {side * 0.19f, 0, 0}, .rotation = Euler(90, 0, 0), .color = kBorderGreen});
    }
    const float face = (thick + 0.006f) * 0.5f + 0.003f;
    AddDollar(b, face);
    AddDollar(b, -face);
    mesh = b.Build("CashNote");
    return mesh;
}

MaterialPtr NoteMaterial() {
    MaterialPtr& material = PerEngine<NoteArt>::Get().material;
    if (!material) material = Material::Create(Color::White(), "CashNote");
    return material;
}

void BuildCashPickUp(GameObject& root) {
    auto* trigger = root.AddComponent<BoxCollider>();
    trigger->SetSize(kCashPickUpTriggerSize);
    trigger->SetCenter({0, kCashPickUpTriggerSize.y * 0.5f, 0});
    trigger->SetIsTrigger(true);
    // A trigger without a body hears nothing from the ground or from a body at rest; on a kinematic body
    // it is checked every step, so the pick-up lying there expires as it should.
    auto* body = root.AddComponent<Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    root.AddComponent<PickUp_Script>();

    GameObject* note = CreateGameObject("Note", &root.transform());
    note->transform().SetLocalPosition({0, 0.7f, 0});
    note->AddComponent<MeshRenderer>(NoteMesh(), NoteMaterial());
    note->AddComponent<PickUpSpin>();

    GameObject* sparkle = CreateGameObject("Sparkle", &root.transform());
    sparkle->transform().SetLocalPosition({0, 0.35f, 0});
    sparkle->AddComponent<ParticleSystem>(ParticleDesc{.duration = 1.5f,
                                                       .loop = true,
                                                       .startLifetime = {0.5f, 0.9f},
                                                       .startSpeed = {0.4f, 1.1f},
                                                       .startSize = {0.05f, 0.12f},
                                                       .startColor = {1.f, 0.9f, 0.45f, 1.f},
                                                       .gravityModifier = -0.05f,  // drift up a little
                                                       .maxParticles = 24,
                                                       .emissionRate = 8.f,
                                                       .coneAngle = 40.f,
                                                       .shapeRadius = 0.3f,
                                                       .colorOverLifetimeEnd = {1.f, 1.f, 0.8f, 0.f},
                                                       .sizeOverLifetimeEnd = 0.3f,
                                                       .additive = true});
}

}  // namespace

void PickUpSpin::Start() {
    restY_ = transform().localPosition().y;
    // Notes dropped side by side should not turn in step.
    const Vector3 p = transform().position();
    phase_ = std::fmod(std::abs(p.x * 1.7f + p.z * 2.3f), kTwoPi);
}

void PickUpSpin::Update() {
    const float dt = Time::deltaTime();
    transform().Rotate(vec3::up, degreesPerSecond * dt, Space::World);
    phase_ = std::fmod(phase_ + bobSpeed * dt, kTwoPi);
    Vector3 p = transform().localPosition();
    p.y = restY_ + bobHeight * std::sin(phase_);
    transform().SetLocalPosition(p);
}

Template CashPickUpTemplate() { return Template{"CashPickUp", BuildCashPickUp}; }

}  // namespace sky
