// The ATV: a four-wheel-drive quad whose wheels stand clear of its body; the rider stays in view.
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "kit/vehicles/vehicle_controller.h"
#include "kit/vehicles/vehicle_parts.h"
#include "kit/vehicles/vehicle_templates.h"

namespace sky::kit {

using namespace sky::kit::vehicle_parts;

// Returns a recipe, not a finished ATV: the lambda fills the root it is given with chassis,
// meshes, wheels, seat, door and sound, then joins them through a CarController. It captures
// nothing because the sizes are fixed inside, unlike CarTemplate, which carries its kind along.
Template AtvTemplate() {
    return Template{
        "ATV", [](GameObject& root) {
            const VehicleTuning t = AtvTuning();
            const float r = 0.3f, x = 0.54f, z = 0.62f, y = MountHeight(r, t);
            GameObject* body = AddChassis(root, t.mass);
            // Reaches 0.40 m to each side and from 0.44 to 0.92 m in height. The rear wheels, 0.28
            // m wide at x = 0.54, have their inner faces at 0.54 - 0.14 = 0.40, so a wider box
            // would reach into them.
            AddBoxCollider(*body, {0.8f, 0.48f, 1.75f}, {0, 0.68f, 0});  // between the wheels
            body->AddComponent<MeshRenderer>(
                CachedMesh(
                    "AtvPaint",
                    [] {
                        MeshBuilder b;
                        b.AddBox({0.85f, 0.3f, 1.2f}, {.position = {0, 0.7f, 0}});
                        // The fenders are centred over the axles. The builder captures nothing, so
                        // 0.62 repeats the wheels' `z` and both must change together.
                        b.AddBox({1.2f, 0.08f, 0.55f}, {.position = {0, 0.82f, 0.62f}});   // front fenders
                        b.AddBox({1.2f, 0.08f, 0.55f}, {.position = {0, 0.82f, -0.62f}});  // rear fenders
                        return b.Build("AtvPaint");
                    }),
                CachedMaterial("Paint_ATV", {0.95f, 0.45f, 0.05f, 1}));
            GameObject* trim = CreateGameObject("Trim", &body->transform());
            trim->AddComponent<MeshRenderer>(
                CachedMesh(
                    "AtvTrim",
                    [] {
                        MeshBuilder b;
                        b.AddBox({0.36f, 0.12f, 0.62f},
                                 {.position = {0, 0.92f, -0.22f}, .color = kDark});  // seat
                        b.AddBox({0.06f, 0.35f, 0.06f},
                                 {.position = {0, 0.95f, 0.38f}, .color = kDark});  // steering post
                        b.AddBox({0.8f, 0.04f, 0.04f},
                                 {.position = {0, 1.1f, 0.4f}, .color = kDark});  // handlebar
                        // The lamp runs from z = 0.875 to 0.925, so its face stands 0.03 m ahead
                        // of the front fenders, which end at 0.62 + 0.275 = 0.895.
                        b.AddBox({0.5f, 0.1f, 0.05f}, {.position = {0, 0.75f, 0.9f}, .color = kHeadlight});
                        b.AddBox({0.9f, 0.05f, 0.35f},
                                 {.position = {0, 0.9f, -0.75f}, .color = kSteel});  // rack
                        return b.Build("AtvTrim");
                    }),
                PartsMaterial());

            std::vector<VehicleWheel> wheels;
            AddWheel(root, "Wheel_FL", {-x, y, z}, r, 0.26f, t, wheels, true, true, false);
            AddWheel(root, "Wheel_FR", {x, y, z}, r, 0.26f, t, wheels, true, true, false);
            AddWheel(root, "Wheel_RL", {-x, y, -z}, r, 0.28f, t, wheels, false, true, true);
            AddWheel(root, "Wheel_RR", {x, y, -z}, r, 0.28f, t, wheels, false, true, true);
            GameObject* seat = AddSeat(root, {0, 0.05f, -0.2f});
            GameObject* door = AddDoor(root, {-0.95f, 1.0f, -0.1f}, {0.8f, 1.6f, 1.2f});

            AudioSource* engine = AddEngineSound(root);
            auto* atv = root.AddComponent<CarController>();
            // The wheel list is moved away here, so the four AddWheel calls must come before this
            // and `wheels` must not be read after it.
            FitController(*atv, t, std::move(wheels), door, seat, engine);
            // The cars use the same controller class and leave this flag alone, so it is set on
            // this one instance.
            atv->hideDriver = false;
        }};
}

}  // namespace sky::kit
