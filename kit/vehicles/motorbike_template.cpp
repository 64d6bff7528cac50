// The motorbike: a leaning frame with both wheels and the seat on it, over an upright chassis box.
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "kit/vehicles/motorbike_controller.h"
#include "kit/vehicles/vehicle_parts.h"
#include "kit/vehicles/vehicle_templates.h"

namespace sky::kit {

using namespace sky::kit::vehicle_parts;

// The builder puts what must stay upright (collider, door trigger, engine sound, controller) on
// the root or its chassis, and what tilts (frame, trim, wheels, seat) under the Lean object.
// FitController then ties both halves together.
Template MotorbikeTemplate() {
    return Template{
        "Motorbike", [](GameObject& root) {
            const VehicleTuning t = MotorbikeTuning();
            // The wheels sit at z and -z, so the controller's Awake measures a wheelbase of 0.72 +
            // 0.72 = 1.44 m.
            const float r = 0.32f, z = 0.72f, y = MountHeight(r, t);
            GameObject* body = AddChassis(root, t.mass);
            AddBoxCollider(*body, {0.42f, 0.55f, 1.75f}, {0, 0.72f, 0});

            // Lean stays at the root's origin, because the controller writes each wheel's mount
            // straight into its local position. Moving this pivot would shift both wheels away
            // from where the physics has them.
            GameObject* lean = CreateGameObject("Lean", &root.transform());
            GameObject* frame = CreateGameObject("Frame", &lean->transform());
            frame->AddComponent<MeshRenderer>(
                CachedMesh(
                    "BikePaint",
                    [] {
                        MeshBuilder b;
                        b.AddBox({0.34f, 0.24f, 0.62f}, {.position = {0, 0.98f, 0.18f}});  // tank
                        b.AddBox({0.3f, 0.2f, 0.5f}, {.position = {0, 0.88f, -0.5f}});     // tail
                        b.AddBox({0.2f, 0.06f, 0.5f}, {.position = {0, 0.72f, 0.74f}});    // front mudguard
                        return b.Build("BikePaint");
                    }),
                CachedMaterial("Paint_Motorbike", {0.1f, 0.55f, 0.25f, 1}));
            // Trim is a separate mesh because its boxes carry their own colours and use the common
            // parts material, while the painted boxes take their colour from the paint material.
            GameObject* trim = CreateGameObject("Trim", &frame->transform());
            trim->AddComponent<MeshRenderer>(
                CachedMesh(
                    "BikeTrim",
                    [] {
                        MeshBuilder b;
                        b.AddBox({0.3f, 0.32f, 0.5f},
                                 {.position = {0, 0.58f, 0}, .color = kSteel});  // engine
                        b.AddBox({0.28f, 0.09f, 0.62f},
                                 {.position = {0, 1.06f, -0.28f}, .color = kDark});  // seat
                        b.AddBox({0.06f, 0.06f, 0.9f},
                                 {.position = {0.2f, 0.45f, -0.45f}, .color = kSteel});  // exhaust
                        b.AddBox({0.06f, 0.55f, 0.06f}, {.position = {0, 0.95f, 0.62f},
                                                         .rotation = Euler(-20, 0, 0),
                                                         .color = kDark});  // fork
                        b.AddBox({0.75f, 0.04f, 0.04f},
                                 {.position = {0, 1.2f, 0.5f}, .color = kDark});  // handlebar
                        b.AddBox({0.16f, 0.14f, 0.06f}, {.position = {0, 1.05f, 0.74f}, .color = kHeadlight});
                        b.AddBox({0.12f, 0.08f, 0.04f}, {.position = {0, 0.9f, -0.76f}, .color = kTaillight});
                        return b.Build("BikeTrim");
                    }),
                PartsMaterial());

            // Both wheels have x = 0, so FindAxles pairs nothing and the bike has no axle for the
            // anti-roll. The front wheel steers; the rear one is driven and takes the hand brake.
            std::vector<VehicleWheel> wheels;
            AddWheel(*lean, "Wheel_F", {0, y, z}, r, 0.14f, t, wheels, true, false, false);
            AddWheel(*lean, "Wheel_R", {0, y, -z}, r, 0.16f, t, wheels, false, true, true);
            // The seat hangs from Lean so that the rider tilts with the frame.
            GameObject* seat = AddSeat(*lean, {0, 0.05f, -0.28f});
            // The door hangs from the root, so it does not swing with the lean. Its negative x
            // makes ExitPoint try the left side first.
            GameObject* door = AddDoor(root, {-0.75f, 1.0f, 0}, {0.8f, 1.6f, 1.5f});

            AudioSource* engine = AddEngineSound(root);
            auto* bike = root.AddComponent<MotorbikeController>();
            // The wheel list is moved into the controller here, so add any further wheel before
            // this call.
            FitController(*bike, t, std::move(wheels), door, seat, engine);
            bike->leanPivot = lean;
        }};
}

}  // namespace sky::kit
