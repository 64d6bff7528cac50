// The police car: a sedan's body in white with black doors and bonnet, and a flashing light bar.
#include "engine/core/engine.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "kit/vehicles/car_body.h"
#include "kit/vehicles/light_bar.h"
#include "kit/vehicles/vehicle_parts.h"

namespace sky::kit::vehicle_parts {

// AddPoliceMarks and AddPoliceLightBar place their parts from these numbers, so a changed height,
// width or belt carries the markings and lamps along.
CarShape PoliceShape() {
    return {.length = 4.4f,
            .width = 1.82f,
            .height = 1.4f,
            .clearance = 0.32f,
            .belt = 0.92f,
            .cabinLength = 2.2f,
            .cabinZ = -0.2f,
            .cabinInset = 0.1f,
            .wheelRadius = 0.34f,
            .wheelBase = 2.7f,
            .track = 1.58f,
            .paint = {0.95f, 0.95f, 0.95f, 1}};
}

// Each marking is a thin box laid against the outside of the body, so its face does not coincide
// with the paint. With width 1.82 the door panels are centred at x = 0.92 and span 0.91 to 0.93.
void AddPoliceMarks(MeshBuilder& b, const CarShape& s) {
    const float halfL = s.length * 0.5f, halfW = s.width * 0.5f;
    // Black lower doors and bonnet on the white body.
    for (float x : {-halfW - 0.01f, halfW + 0.01f})
        b.AddBox({0.02f, 0.32f, 2.2f}, {.position = {x, s.clearance + 0.3f, -0.1f}, .color = Color::Black()});
    // With length 4.4 the panel runs from z = 1.15 to 2.15, ending 0.05 short of the nose.
    b.AddBox({s.width - 0.1f, 0.02f, 1.0f},
             {.position = {0, s.belt + 0.01f, halfL - 0.55f}, .color = Color::Black()});
    b.AddBox({1.1f, 0.07f, 0.3f}, {.position = {0, s.height + 0.035f, s.cabinZ}, .color = kDark});
}

void AddPoliceLightBar(GameObject& root, const CarShape& s) {
    auto* bar = root.AddComponent<LightBar>();
    MeshPtr lamp = CachedMesh("PoliceLamp", [] { return MeshBuilder::Box({0.45f, 0.12f, 0.24f}); });
    const struct {
        const char* name;
        float x;
        Color c;
    } lamps[] = {{"LightRed", -0.28f, {1, 0.1f, 0.1f, 1}}, {"LightBlue", 0.28f, {0.15f, 0.35f, 1, 1}}};
    for (const auto& l : lamps) {
        GameObject* go = CreateGameObject(l.name, &root.transform());
        // The lamps rest on the dark base from AddPoliceMarks: the base spans 1.40 to 1.47 above a
        // roof at 1.4, and a lamp centred at 1.53 starts at 1.47.
        go->transform().SetLocalPosition({l.x, s.height + 0.13f, s.cabinZ});
        auto* r = go->AddComponent<MeshRenderer>(lamp, CachedMaterial(l.name, l.c, true));
        (l.x < 0 ? bar->red : bar->blue) = r;
    }
}

}  // namespace sky::kit::vehicle_parts
