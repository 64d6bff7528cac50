// The cars: sedan, taxi, sports car and van (the police car adds its marks and lamps in its own file).
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "kit/vehicles/car_body.h"
#include "kit/vehicles/vehicle_controller.h"
#include "kit/vehicles/vehicle_parts.h"
#include "kit/vehicles/vehicle_templates.h"

namespace sky::kit {

namespace {

using namespace sky::kit::vehicle_parts;

// Gives the proportions from which the meshes, colliders, wheels, seat and door are derived. Each
// set must keep clearance < belt < height, because the differences become box heights. Half the
// track plus half the 0.24 m tyre should stay within half the width: the sedan has 0.78 + 0.12 =
// 0.90, flush with its side.
CarShape ShapeOf(CarKind kind) {
    switch (kind) {
        case CarKind::Sports:
            return {.length = 4.4f,
                    .width = 1.9f,
                    .height = 1.2f,
                    .clearance = 0.24f,
                    .belt = 0.78f,
                    .cabinLength = 1.8f,
                    .cabinZ = -0.35f,
                    .cabinInset = 0.12f,
                    .wheelRadius = 0.34f,
                    .wheelBase = 2.6f,
                    .track = 1.64f,
                    .paint = {0.85f, 0.1f, 0.1f, 1}};
        case CarKind::Van:
            return {.length = 4.9f,
                    .width = 2.0f,
                    .height = 2.1f,
                    .clearance = 0.38f,
                    .belt = 1.05f,
                    .cabinLength = 4.0f,
                    .cabinZ = -0.4f,
                    .cabinInset = 0.03f,
                    .wheelRadius = 0.36f,
                    .wheelBase = 3.0f,
                    .track = 1.72f,
                    .paint = {0.93f, 0.93f, 0.9f, 1}};
        case CarKind::Taxi:
            return {.length = 4.3f,
                    .width = 1.8f,
                    .height = 1.4f,
                    .clearance = 0.32f,
                    .belt = 0.92f,
                    .cabinLength = 2.2f,
                    .cabinZ = -0.2f,
                    .cabinInset = 0.1f,
                    .wheelRadius = 0.34f,
                    .wheelBase = 2.65f,
                    .track = 1.56f,
                    .paint = {0.98f, 0.8f, 0.1f, 1}};
        case CarKind::Police:
            return PoliceShape();
        case CarKind::Sedan:
            break;
    }
    // The sedan breaks out to here, so a value outside the enum also gets a valid shape. The taxi
    // has the same figures apart from the paint.
    return {.length = 4.3f,
            .width = 1.8f,
            .height = 1.4f,
            .clearance = 0.32f,
            .belt = 0.92f,
            .cabinLength = 2.2f,
            .cabinZ = -0.2f,
            .cabinInset = 0.1f,
            .wheelRadius = 0.34f,
            .wheelBase = 2.65f,
            .track = 1.56f,
            .paint = {0.2f, 0.4f, 0.8f, 1}};
}

// These names become part of the mesh and material cache keys, so two kinds must not share one, or
// they would ask for the same entry.
const char* NameOf(CarKind kind) {
    switch (kind) {
        case CarKind::Taxi:
            return "Taxi";
        case CarKind::Sports:
            return "Sports";
        case CarKind::Van:
            return "Van";
        case CarKind::Police:
            return "Police";
        case CarKind::Sedan:
            break;
    }
    return "Sedan";
}

// The painted shell: lower body and roof (white parts; the material carries the paint).
MeshPtr CarPaintMesh(CarKind kind, const CarShape& s) {
    // The key holds the kind but not the shape, so `s` must be the same on every call for one
    // kind. The builder captures by reference and must therefore run before this function returns.
    return CachedMesh(std::string("CarPaint_") + NameOf(kind), [&] {
        MeshBuilder b;
        const float lowH = s.belt - s.clearance;
        // Boxes are placed by their centre, hence the half height: for the sedan 0.32 + 0.60 / 2 =
        // 0.62, which fills 0.32 to 0.92 m.
        b.AddBox({s.width, lowH, s.length}, {.position = {0, s.clearance + lowH * 0.5f, 0}});
        const float roofH = s.height - s.belt;
        b.AddBox({s.width - 2 * s.cabinInset, roofH, s.cabinLength},
                 {.position = {0, s.belt + roofH * 0.5f, s.cabinZ}});
        if (kind == CarKind::Sports) {
            // Rear wing on two posts.
            const float z = -s.length * 0.5f + 0.2f;
            // The wing's centre is at 0.78 + 0.2 = 0.98 m. The posts run from 0.77 to 0.97, so
            // they sink slightly into both the body and the wing and leave no gap.
            b.AddBox({s.width - 0.2f, 0.05f, 0.32f}, {.position = {0, s.belt + 0.2f, z}});
            for (float x : {-0.55f, 0.55f})
                b.AddBox({0.06f, 0.2f, 0.1f}, {.position = {x, s.belt + 0.09f, z}});
        }
        return b.Build(std::string("CarPaint_") + NameOf(kind));
    });
}

// Glass, lights, bumpers and the kind's marks, in their own colours.
MeshPtr CarTrimMesh(CarKind kind, const CarShape& s) {
    return CachedMesh(std::string("CarTrim_") + NameOf(kind), [&] {
        MeshBuilder b;
        const float halfL = s.length * 0.5f, halfW = s.width * 0.5f;
        // A band of glass round the cabin, a little proud of it.
        const float roofH = s.height - s.belt;
        const float glassH = roofH * 0.7f;
        // The extra 0.03 m puts the glass 0.015 outside the cabin on each side; faces in the same
        // plane would flicker. On the sedan it covers 0.95 to 1.286 m in height, leaving paint
        // below and above.
        b.AddBox({s.width - 2 * s.cabinInset + 0.03f, glassH, s.cabinLength + 0.03f},
                 {.position = {0, s.belt + glassH * 0.5f + 0.03f, s.cabinZ}, .color = kGlass});
        // Bumpers.
        for (float z : {halfL, -halfL})
            b.AddBox({s.width + 0.04f, 0.18f, 0.16f},
                     {.position = {0, s.clearance + 0.12f, z}, .color = kDark});
        // Head and tail lights.
        for (float x : {-halfW + 0.3f, halfW - 0.3f}) {
            b.AddBox({0.36f, 0.13f, 0.05f},
                     {.position = {x, s.belt - 0.15f, halfL + 0.01f}, .color = kHeadlight});
            b.AddBox({0.32f, 0.12f, 0.05f},
                     {.position = {x, s.belt - 0.15f, -halfL - 0.01f}, .color = kTaillight});
        }
        // Wheel arches: dark blocks where the wheels sit, so the wheels read against the body.
        for (float z : {s.wheelBase * 0.5f, -s.wheelBase * 0.5f})
            b.AddBox({s.width + 0.02f, 0.2f, s.wheelRadius * 2.3f},
                     {.position = {0, s.clearance + 0.05f, z}, .color = kDark});
        if (kind == CarKind::Taxi) {
            b.AddBox({0.7f, 0.2f, 0.3f},
                     {.position = {0, s.height + 0.1f, s.cabinZ}, .color = Color::White()});
            // Chequered band along both sides.
            for (int i = 0; i < 12; ++i) {
                // Tiles are 0.3 m long and 0.3 apart, so they touch. With halfL = 2.15 the centres
                // run from -1.7 to 1.6 and the band covers -1.85 to 1.75; the count of 12 does not
                // follow the car's length.
                const float z = -halfL + 0.45f + float(i) * 0.3f;
                const Color c = i % 2 ? Color::Black() : Color::White();
                for (float x : {-halfW - 0.01f, halfW + 0.01f})
                    b.AddBox({0.02f, 0.12f, 0.3f}, {.position = {x, s.belt - 0.08f, z}, .color = c});
            }
        } else if (kind == CarKind::Police) {
            AddPoliceMarks(b, s);
        } else if (kind == CarKind::Van) {
            // Side stripe and a sliding-door line.
            for (float x : {-halfW - 0.01f, halfW + 0.01f}) {
                b.AddBox({0.02f, 0.1f, s.length * 0.85f},
                         {.position = {x, s.belt - 0.1f, 0}, .color = {0.2f, 0.5f, 0.9f, 1}});
                // The line is 0.70 to 1.60 m high, so it crosses the belt at 1.05 and runs up
                // beside the cabin. The van's inset is only 0.03 m; a deeper one would leave the
                // upper part standing well off the cabin.
                b.AddBox({0.02f, 0.9f, 0.03f}, {.position = {x, s.belt + 0.1f, 0.2f}, .color = kDark});
            }
        }
        return b.Build(std::string("CarTrim_") + NameOf(kind));
    });
}

}  // namespace

// The lambda copies `kind` and looks up shape and tuning when it runs. The controller is fitted
// last, because FitController takes the wheels, door, seat and engine sound made before it.
Template CarTemplate(CarKind kind) {
    return Template{
        NameOf(kind), [kind](GameObject& root) {
            const CarShape s = ShapeOf(kind);
            const VehicleTuning t = CarTuning(kind);
            GameObject* body = AddChassis(root, t.mass);
            const float lowH = s.belt - s.clearance, roofH = s.height - s.belt;
            // Both collider boxes use the same sums as CarPaintMesh, so a change there has to be
            // made here too, or the car would collide where nothing is drawn.
            AddBoxCollider(*body, {s.width, lowH, s.length}, {0, s.clearance + lowH * 0.5f, 0});
            GameObject* cabin = CreateGameObject("Cabin", &body->transform());
            cabin->SetTag("Vehicle");
            AddBoxCollider(*cabin, {s.width - 2 * s.cabinInset, roofH, s.cabinLength},
                           {0, s.belt + roofH * 0.5f, s.cabinZ});
            body->AddComponent<MeshRenderer>(CarPaintMesh(kind, s),
                                             CachedMaterial(std::string("Paint_") + NameOf(kind), s.paint));
            GameObject* trim = CreateGameObject("Trim", &body->transform());
            trim->AddComponent<MeshRenderer>(CarTrimMesh(kind, s), PartsMaterial());

            std::vector<VehicleWheel> wheels;
            const float y = MountHeight(s.wheelRadius, t), x = s.track * 0.5f, z = s.wheelBase * 0.5f;
            const float width = 0.24f;
            AddWheel(root, "Wheel_FL", {-x, y, z}, s.wheelRadius, width, t, wheels, true, true, false);
            AddWheel(root, "Wheel_FR", {x, y, z}, s.wheelRadius, width, t, wheels, true, true, false);
            AddWheel(root, "Wheel_RL", {-x, y, -z}, s.wheelRadius, width, t, wheels, false, true, true);
            AddWheel(root, "Wheel_RR", {x, y, -z}, s.wheelRadius, width, t, wheels, false, true, true);

            // Left-hand drive: the driver sits left of the middle, low enough to fit under the roof.
            const float seatZ = s.cabinZ + 0.25f;
            // Puts the seat 1.08 m below the roof top: at 0.32 for the sedan, 0.12 for the sports
            // car and 1.02 for the van.
            GameObject* seat = AddSeat(root, {-0.38f, s.height - 1.08f, seatZ});
            // The door box is 0.9 m wide and centred half that beyond the side, so it starts at
            // the body and reaches outwards: x = -0.9 to -1.8 for the sedan.
            GameObject* door = AddDoor(root, {-(s.width * 0.5f + 0.45f), 1.0f, seatZ}, {0.9f, 1.6f, 1.3f});
            // The lamps stay out of the trim mesh because LightBar changes their renderers'
            // colours as it runs.
            if (kind == CarKind::Police) AddPoliceLightBar(root, s);

            AudioSource* engine = AddEngineSound(root);
            auto* car = root.AddComponent<CarController>();
            FitController(*car, t, std::move(wheels), door, seat, engine);
        }};
}

}  // namespace sky::kit
