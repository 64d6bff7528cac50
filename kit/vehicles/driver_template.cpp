// The seated traffic driver: a figure of parts whose shirt takes the colour it is given.
#include "engine/core/engine.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "kit/vehicles/vehicle_parts.h"
#include "kit/vehicles/vehicle_templates.h"

namespace sky::kit {

using namespace sky::kit::vehicle_parts;

// Splits the figure over two renderers, because the body mesh has its colours built in while the
// shirt mesh is left uncoloured for tinting. The lambda copies `shirt`, as the reference may be
// gone by the time the template is used.
Template DriverTemplate(const Color& shirt) {
    return Template{
        "Driver", [shirt](GameObject& root) {
            // Seated: hips at 0.28, thighs forward, shins down to the floor, hands on the wheel.
            root.AddComponent<MeshRenderer>(
                CachedMesh("DriverBody",
                           [] {
                               MeshBuilder b;
                               b.AddSphere(0.12f, {.position = {0, 0.9f, 0.02f}, .color = kSkin});  // head
                               for (float x : {-0.09f, 0.09f}) {
                                   // Thigh and shin meet at the knee: the thigh ends at z = 0.2 +
                                   // 0.21 = 0.41, which is the shin's centre, so no gap shows.
                                   b.AddBox({0.12f, 0.12f, 0.42f},
                                            {.position = {x, 0.28f, 0.2f}, .color = kTrousers});  // thigh
                                   b.AddBox({0.11f, 0.3f, 0.11f},
                                            {.position = {x, 0.13f, 0.41f}, .color = kTrousers});  // shin
                                   b.AddBox({0.1f, 0.06f, 0.18f},
                                            {.position = {x, 0.0f, 0.46f}, .color = Color::Black()});
                               }
                               // The hands overlap the arms of the shirt mesh: they start at z =
                               // 0.38 and the arms end at 0.40, with x at 0.16 against 0.17. Move
                               // both together.
                               for (float x : {-0.2f, 0.2f})
                                   b.AddBox({0.08f, 0.08f, 0.08f},
                                            {.position = {x * 0.8f, 0.62f, 0.42f}, .color = kSkin});  // hands
                               return b.Build("DriverBody");
                           }),
                PartsMaterial());
            GameObject* shirtPart = CreateGameObject("Shirt", &root.transform());
            // The colour goes to the renderer, not into the mesh or material, so drivers in
            // different shirts can share one cached mesh.
            shirtPart->AddComponent<MeshRenderer>(
                CachedMesh(
                    "DriverShirt",
                    [] {
                        MeshBuilder b;
                        b.AddBox({0.36f, 0.48f, 0.2f}, {.position = {0, 0.56f, 0}});  // torso
                        for (float x : {-0.2f, 0.2f})
                            b.AddBox({0.08f, 0.08f, 0.4f}, {.position = {x * 0.85f, 0.65f, 0.2f}});  // arms
                        return b.Build("DriverShirt");
                    }),
                PartsMaterial(), shirt);
        }};
}

}  // namespace sky::kit
