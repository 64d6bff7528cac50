// The helicopter: a rounded cabin with a tail boom and fin on two skids, a two-blade main rotor over
// the cabin and a tail rotor on the fin. Nothing here flies: the game's flight model drives the body.
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "kit/vehicles/engine_sound.h"
#include "kit/vehicles/rotor.h"
#include "kit/vehicles/vehicle_parts.h"
#include "kit/vehicles/vehicle_templates.h"

namespace sky::kit {

using namespace sky::kit::vehicle_parts;

namespace {

constexpr float kRotorRadius = 5.6f;  // m
constexpr float kMastHeight = 3.35f;  // m, the main rotor's hub above the skids

MeshPtr CabinMesh() {
    return CachedMesh("HeliPaint", [] {
        MeshBuilder b;
        b.AddBox({2.1f, 1.7f, 3.2f}, {.position = {0, 1.55f, 0.2f}});                   // cabin
        b.AddSphere(1.05f, {.position = {0, 1.55f, 1.75f}, .scale = {1, 0.8f, 0.9f}});  // nose
        b.AddBox({0.5f, 0.5f, 5.0f}, {.position = {0, 1.85f, -3.8f}});                  // tail boom
        b.AddBox({0.12f, 1.3f, 0.9f}, {.position = {0, 2.45f, -6.1f}});                 // fin
        b.AddBox({1.6f, 0.08f, 0.5f}, {.position = {0, 1.9f, -5.7f}});                  // tailplane
        return b.Build("HeliPaint");
    });
}

MeshPtr TrimMesh() {
    return CachedMesh("HeliTrim", [] {
        MeshBuilder b;
        b.AddSphere(1.08f, {.position = {0, 1.75f, 1.85f}, .scale = {0.92f, 0.62f, 0.8f}, .color = kGlass});
        b.AddBox({2.14f, 0.7f, 1.3f}, {.position = {0, 1.9f, 0.75f}, .color = kGlass});  // side windows
        b.AddBox({1.2f, 0.45f, 1.6f}, {.position = {0, 2.6f, -0.2f}, .color = kDark});   // engine cowling
        b.AddCylinder(0.12f, 0.5f, {.position = {0, 3.05f, 0}, .color = kSteel});        // mast
        for (float x : {-1.1f, 1.1f}) {
            b.AddBox({0.12f, 0.12f, 3.6f}, {.position = {x, 0.08f, 0.2f}, .color = kDark});  // skid
            b.AddBox({0.08f, 0.7f, 0.08f}, {.position = {x * 0.85f, 0.45f, 1.1f}, .color = kDark});
            b.AddBox({0.08f, 0.7f, 0.08f}, {.position = {x * 0.85f, 0.45f, -0.7f}, .color = kDark});
        }
        b.AddBox({0.3f, 0.12f, 0.12f}, {.position = {0, 1.2f, -6.3f}, .color = kTaillight});  // beacon
        return b.Build("HeliTrim");
    });
}

MeshPtr BladesMesh(float radius, float chord, const char* key) {
    return CachedMesh(key, [&] {
        MeshBuilder b;
        b.AddBox({radius * 2.f, 0.05f, chord}, {.color = kDark});
        b.AddCylinder(chord * 0.9f, 0.2f, {.color = kSteel});  // hub
        return b.Build(key);
    });
}

// A rotor at `at` spinning about `axis`, with sharp blades and a faint disc for speed.
Rotor* AddRotor(GameObject& root, const char* name, const Vector3& at, const Quaternion& pose, float radius,
                float chord, const Vector3& axis) {
    GameObject* hub = CreateGameObject(name, &root.transform());
    hub->transform().SetLocalPosition(at);
    hub->transform().SetLocalRotation(pose);
    GameObject* blades = CreateGameObject("Blades", &hub->transform());
    blades->AddComponent<MeshRenderer>(
        BladesMesh(radius, chord, radius > 2 ? "HeliBlades" : "HeliTailBlades"), PartsMaterial());
    GameObject* disc = CreateGameObject("Blur", &hub->transform());
    auto discMaterial = CachedMaterial("HeliRotorBlur", {0.15f, 0.15f, 0.17f, 0.28f});
    discMaterial->transparent = true;
    disc->AddComponent<MeshRenderer>(CachedMesh(radius > 2 ? "HeliDisc" : "HeliTailDisc",
                                                [&] { return MeshBuilder::Cylinder(radius, 0.02f, 24); }),
                                     discMaterial);
    disc->SetActive(false);
    auto* rotor = hub->AddComponent<Rotor>();
    rotor->axis = axis;
    rotor->blades = blades;
    rotor->blurred = disc;
    return rotor;
}

// The engine tone's voice with the rotor's clip, heard from further off.
AudioSource* AddRotorSound(GameObject& root) {
    AudioSource* a = AddEngineSound(root);
    a->clip = RotorLoopClip();
    a->pitch = 0;  // silent until the engine turns: the flight model sets the pitch
    a->volume = 0.7f;
    a->minDistance = 8.f;
    a->maxDistance = 160.f;
    a->priority = 120;
    return a;
}

}  // namespace

Template HelicopterTemplate() {
    return Template{
        "Helicopter", [](GameObject& root) {
            const HelicopterTuning t = HeliTuning();
            GameObject* body = AddChassis(root, t.mass);
            root.SetTag("Heli");
            auto* rb = root.GetComponent<Rigidbody>();
            rb->SetDrag(t.drag);
            rb->SetAngularDrag(t.angularDrag);
            rb->SetCenterOfMass({0, t.comHeight, 0});
            AddBoxCollider(*body, {2.1f, 1.7f, 3.6f}, {0, 1.55f, 0.4f});  // cabin
            AddBoxCollider(*body, {0.5f, 0.6f, 5.f}, {0, 1.85f, -3.8f});  // tail boom
            for (float x : {-1.1f, 1.1f})
                AddBoxCollider(*body, {0.16f, 0.16f, 3.6f}, {x, 0.08f, 0.2f});  // skids
            body->AddComponent<MeshRenderer>(CabinMesh(),
                                             CachedMaterial("Paint_Helicopter", {0.85f, 0.2f, 0.15f, 1}));
            GameObject* trim = CreateGameObject("Trim", &body->transform());
            trim->AddComponent<MeshRenderer>(TrimMesh(), PartsMaterial());

            AddRotor(root, "MainRotor", {0, kMastHeight, 0}, kIdentity, kRotorRadius, 0.32f, vec3::up);
            // The tail rotor stands upright on the fin's left and spins about the side axis.
            AddRotor(root, "TailRotor", {-0.2f, 2.45f, -6.15f}, Euler(0, 0, 90), 0.95f, 0.14f, vec3::up);
            // The kit's doors on both sides of the cabin; the game's flight model is what they board.
            AddDoor(root, {-1.6f, 1.1f, 0.6f}, {1.2f, 2.0f, 2.6f});
            AddRotorSound(root);
        }};
}

}  // namespace sky::kit
