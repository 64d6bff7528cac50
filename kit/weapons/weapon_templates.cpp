/*
 * Builds the kit's weapon visuals from code and bundles them into a pistol round. Each template
 * pairs a name with a function that fills in an empty root object. Those functions capture nothing
 * and call Shared() only when they run, so a template can be made before any mesh exists and its
 * copies use the art of the engine they are built in. PistolAmmunition joins the four templates
 * with two sounds and the flight figures.
 */
#include "kit/weapons/weapon_templates.h"

#include "engine/audio/audio_clips.h"
#include "engine/core/per_engine.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace sky::kit {

namespace {

// A layer index for SetLayer, not a mask: as a mask it would be 1 << 2 = 4.
constexpr int kIgnoreRaycastLayer = 2;  // bit 2 of Physics::kIgnoreRaycastLayer
constexpr Color kBrass{0.85f, 0.66f, 0.25f, 1.f};
constexpr Color kTracer{1.f, 0.93f, 0.6f, 1.f};
constexpr Color kFlare{1.f, 0.78f, 0.3f, 1.f};
constexpr Color kStar{1.f, 0.95f, 0.72f, 1.f};
// Cones and cylinders stand along +Y; this lays them along +Z.
const Quaternion kAlongZ = AngleAxis(90.f, vec3::right);

// The meshes and materials every copy shares, made once per engine.
struct Art {
    MeshPtr tracer, casing, flash;
    MaterialPtr glow, brass;
};

Art& Shared() {
    Art& a = PerEngine<Art>::Get();
    // The tracer stands for the whole set: it is empty only until the first call for an engine,
    // which goes on to fill in every other field.
    if (a.tracer) return a;
    // Centred at z = -0.4 with length 0.8, the box spans -0.8 to 0, so the object's origin is the
    // streak's leading tip.
    a.tracer =
        MeshBuilder().AddBox({0.025f, 0.025f, 0.8f}, {.position = {0, 0, -0.4f}}).Build("BulletTracer");
    a.casing = MeshBuilder::Cylinder(0.0075f, 0.04f, 8, kBrass);
    MeshBuilder flash;
    // The cone is 0.3 long and centred at 0.15, so its base sits on the muzzle at z = 0 and its
    // tip at 0.3.
    flash.AddCone(0.07f, 0.3f, {.position = {0, 0, 0.15f}, .rotation = kAlongZ, .color = kFlare}, 8);
    // A four-pointed star across the muzzle, so the flash reads from the side and from the front.
    flash.AddBox({0.26f, 0.03f, 0.02f}, {.position = {0, 0, 0.03f}, .color = kStar});
    flash.AddBox({0.03f, 0.26f, 0.02f}, {.position = {0, 0, 0.03f}, .color = kStar});
    a.flash = flash.Build("MuzzleFlash");
    // Both materials are white so that colour comes from elsewhere: baked into the casing and
    // flash parts, or passed to the renderer for the tracer.
    a.glow = Material::Unlit(Color::White(), "WeaponGlow");
    a.brass = Material::Create(Color::White(), "Brass");
    return a;
}

// With no steady emission, all 14 sparks leave in the burst at time 0, within the cap of 24; the
// last is gone after 0.35 s. The end colour's zero alpha fades them out.
ParticleDesc Sparks() {
    return ParticleDesc{.duration = 0.2f,
                        .loop = false,
                        .startLifetime = {0.15f, 0.35f},
                        .startSpeed = {2.f, 6.f},
                        .startSize = {0.04f, 0.09f},
                        .startColor = {1.f, 0.8f, 0.35f, 1.f},
                        .gravityModifier = 1.f,
                        .maxParticles = 24,
                        .emissionRate = 0,
                        .bursts = {{0.f, 14}},
                        .coneAngle = 55.f,
                        .colorOverLifetimeEnd = {1.f, 0.4f, 0.1f, 0.f},
                        .additive = true};
}

// Slower and longer-lived than the sparks: dust lingers for up to 0.7 s, twice their longest life.
// Raising the burst of 6 past 8 needs a higher maxParticles too.
ParticleDesc Dust() {
    return ParticleDesc{.duration = 0.2f,
                        .loop = false,
                        .startLifetime = {0.4f, 0.7f},
                        .startSpeed = {0.5f, 1.5f},
                        .startSize = {0.12f, 0.25f},
                        .startColor = {0.62f, 0.6f, 0.56f, 0.8f},
                        .drag = 2.f,
                        .maxParticles = 8,
                        .emissionRate = 0,
                        .bursts = {{0.f, 6}},
                        .coneAngle = 35.f,
                        .sizeOverLifetimeEnd = 2.5f};
}

}  // namespace

Template BulletTracerTemplate() {
    return {"Bullet", [](GameObject& root) {
                const Art& a = Shared();
                root.AddComponent<MeshRenderer>(a.tracer, a.glow, kTracer);
            }};
}

Template CasingTemplate() {
    return {"Casing", [](GameObject& root) {
                const Art& a = Shared();
                root.SetLayer(kIgnoreRaycastLayer);
                // The mesh stands along Y, so a child carries the turn and the root's own axes
                // stay unrotated for physics.
                GameObject* look = CreateGameObject("Look", &root.transform());
                look->transform().SetLocalRotation(kAlongZ);
                auto* r = look->AddComponent<MeshRenderer>(a.casing, a.brass);
                r->cullDistance = 40.f;  // a speck beyond that
                // The box matches the turned mesh: 0.015 is twice the cylinder's 0.0075 radius,
                // and the 0.04 length lies along Z.
                root.AddComponent<BoxCollider>()->SetSize({0.015f, 0.015f, 0.04f});
                root.AddComponent<Rigidbody>()->SetMass(0.01f);
            }};
}

Template MuzzleFlashTemplate() {
    return {"MuzzleFlash", [](GameObject& root) {
                const Art& a = Shared();
                root.AddComponent<MeshRenderer>(a.flash, a.glow);
            }};
}

Template ImpactTemplate() {
    return {"Impact", [](GameObject& root) {
                root.AddComponent<ParticleSystem>(Sparks());
                // Dust gets a child of its own, giving it a particle system separate from the
                // root's sparks.
                CreateGameObject("Dust", &root.transform())->AddComponent<ParticleSystem>(Dust());
            }};
}

// At 120 m/s the 150 m range is covered in 1.25 s, inside the 2 s lifetime; below 75 m/s the
// lifetime would become the shorter limit.
AmmunitionPtr PistolAmmunition() {
    return Ammunition::Create(AmmunitionDesc{.name = "Bullet",
                                             .bullet = BulletTracerTemplate(),
                                             .casing = CasingTemplate(),
                                             .muzzleFlash = MuzzleFlashTemplate(),
                                             .impact = ImpactTemplate(),
                                             .fireSound = AudioClips::Get("gunshot"),
                                             .impactSound = AudioClips::Get("hit"),
                                             .speed = 120.f,
                                             .range = 150.f,
                                             .lifetime = 2.f});
}

}  // namespace sky::kit
