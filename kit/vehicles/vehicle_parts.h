#pragma once
// Building blocks shared by the vehicle templates (one file per kind): the mesh and material stores, the
// programmer-art colours, and the parts every vehicle has (wheels, driver's door, seat, engine tone,
// collider boxes). Meshes and materials are the same for every copy of a kind: made once, shared (so
// they batch), dropped by the process reset.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "kit/vehicles/vehicle_controller.h"
#include "kit/vehicles/vehicle_tuning.h"

namespace sky {
class AudioSource;
class Material;
class Mesh;
}  // namespace sky

namespace sky::kit::vehicle_parts {

// Colours of the programmer art.
inline constexpr Color kGlass{0.18f, 0.24f, 0.3f, 1.f};
inline constexpr Color kRubber{0.1f, 0.1f, 0.11f, 1.f};
inline constexpr Color kSteel{0.72f, 0.74f, 0.76f, 1.f};
inline constexpr Color kDark{0.16f, 0.16f, 0.18f, 1.f};
inline constexpr Color kHeadlight{1.f, 0.96f, 0.75f, 1.f};
inline constexpr Color kTaillight{0.85f, 0.08f, 0.06f, 1.f};
inline constexpr Color kSkin{0.93f, 0.76f, 0.62f, 1.f};
inline constexpr Color kTrousers{0.18f, 0.2f, 0.32f, 1.f};

// Return the store of shared vehicle meshes by key.
std::map<std::string, std::shared_ptr<Mesh>>& MeshStore();

// Return the mesh stored under `key`, made by `make()` on first use.
template <class F>
std::shared_ptr<Mesh> CachedMesh(const std::string& key, F&& make) {
    auto& store = MeshStore();
    auto it = store.find(key);
    if (it != store.end()) return it->second;
    std::shared_ptr<Mesh> m = make();
    store.emplace(key, m);
    return m;
}

// Return the lit (or unlit) material of colour `c` stored under `key`, made on first use.
std::shared_ptr<Material> CachedMaterial(const std::string& key, const Color& c, bool unlit = false);
// Return the white material the vertex-coloured parts share.
std::shared_ptr<Material> PartsMaterial();

// Return the height of a wheel mount that lets the body rest at the designed ride height.
float MountHeight(float radius, const VehicleTuning& t);

// Tag the root "Vehicle", give it the Rigidbody of `mass` kg, and return its new child "Body" (tagged
// "Vehicle" too, for the chassis colliders and the paint).
GameObject* AddChassis(GameObject& root, float mass);
// Hand the built parts to the vehicle's controller: its tuning, wheels, door, seat and engine tone.
void FitController(VehicleController& c, const VehicleTuning& t, std::vector<VehicleWheel> wheels,
                   GameObject* door, GameObject* seat, AudioSource* engine);
// Add a wheel model named `name` under `parent` (at full extension below `mount`, drawn simpler far
// off) and append its VehicleWheel to `wheels`. Sizes in metres.
GameObject* AddWheel(GameObject& parent, const char* name, const Vector3& mount, float radius, float width,
                     const VehicleTuning& t, std::vector<VehicleWheel>& wheels, bool steers, bool driven,
                     bool handBrake);
// Add the driver's door trigger "HandleTrigger" (a box of `size` centred at `at`, with a VehicleDoor)
// and its mirror on the other side, "HandleTriggerRight"; return the driver's.
GameObject* AddDoor(GameObject& root, const Vector3& at, const Vector3& size);
// Add the "Seat" marker under `parent` at `at`.
GameObject* AddSeat(GameObject& parent, const Vector3& at);
// Add the looping, spatial engine tone to the root.
AudioSource* AddEngineSound(GameObject& root);
// Add a solid box collider of `size` centred at `center` (local) to `go`.
void AddBoxCollider(GameObject& go, const Vector3& size, const Vector3& center);

}  // namespace sky::kit::vehicle_parts
