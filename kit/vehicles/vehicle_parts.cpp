/*
 * Builds the parts that vehicle templates assemble under a root object. Wheel meshes and coloured
 * materials come from two keyed stores kept in one PerEngine object, so wheels of equal size share
 * a mesh. AddWheel appends to a vector owned by the caller, and FitController then takes over that
 * vector together with the door, seat and engine sound. The same tuning has to go into
 * MountHeight, AddWheel and FitController, because wheel positions are derived from its suspension
 * values.
 */
#include "kit/vehicles/vehicle_parts.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/per_engine.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "kit/vehicles/engine_sound.h"
#include "kit/vehicles/vehicle_door.h"

namespace sky::kit::vehicle_parts {

namespace {

constexpr float kWheelLodDistance = 30.f;  // m: beyond it wheels draw fewer sides and no spoke

struct Caches {
    std::map<std::string, MeshPtr> meshes;
    std::map<std::string, MaterialPtr> materials;
};
Caches& Cached() { return PerEngine<Caches>::Get(); }

MeshPtr WheelMesh(float radius, float width, bool far = false) {
    // Sizes enter the key in whole millimetres, so a 0.34 by 0.24 wheel is "Wheel340_240". Wheels
    // that differ by less than that can share a mesh.
    const std::string key = std::string(far ? "WheelFar" : "Wheel") + std::to_string(int(radius * 1000)) +
                            "_" + std::to_string(int(width * 1000));
    return CachedMesh(key, [&] {
        MeshBuilder b;
        const Quaternion axleX = Euler(0, 0, 90);  // cylinders stand along Y; wheels turn about X
        b.AddCylinder(radius, width, {.rotation = axleX, .color = kRubber}, far ? 10 : 16);
        b.AddCylinder(radius * 0.6f, width + 0.02f, {.rotation = axleX, .color = kSteel}, far ? 6 : 12);
        // A spoke bar across the hub, so the spinning shows.
        if (!far) b.AddBox({width + 0.04f, radius * 1.1f, radius * 0.18f}, {.color = kDark});
        return b.Build(key);
    });
}

}  // namespace

std::map<std::string, MeshPtr>& MeshStore() { return Cached().meshes; }

// The key alone decides a hit: `c` and `unlit` count on the first call and are ignored afterwards,
// so each look needs its own key.
MaterialPtr CachedMaterial(const std::string& key, const Color& c, bool unlit) {
    std::map<std::string, MaterialPtr>& materials = Cached().materials;
    auto it = materials.find(key);
    if (it != materials.end()) return it->second;
    MaterialPtr m = unlit ? Material::Unlit(c, key) : Material::Create(c, key);
    materials.emplace(key, m);
    return m;
}

MaterialPtr PartsMaterial() { return CachedMaterial("VehicleParts", Color::White()); }

float MountHeight(float radius, const VehicleTuning& t) {
    // A spring of frequency f sags g / (2 pi f)^2 under the resting weight. At 1.9 Hz that is
    // 0.069 m, so radius 0.3 and travel 0.25 give a mount at 0.481. A frequency of zero would
    // divide by zero.
    const float w = 2.f * kPi * t.suspensionFrequency;
    return radius + t.suspensionTravel - 9.81f / (w * w);
}

GameObject* AddChassis(GameObject& root, float mass) {
    root.SetTag("Vehicle");
    root.AddComponent<Rigidbody>()->SetMass(mass);
    GameObject* body = CreateGameObject("Body", &root.transform());
    body->SetTag("Vehicle");
    return body;
}

void FitController(VehicleController& c, const VehicleTuning& t, std::vector<VehicleWheel> wheels,
                   GameObject* door, GameObject* seat, AudioSource* engine) {
    // Replaces whatever the controller held. `wheels` comes by value and is moved on, so a caller
    // that moves its vector in pays for no copy.
    c.tuning = t;
    c.wheels = std::move(wheels);
    c.handleTrigger = door;
    c.seat = seat;
    c.engineAudio = engine;
}

GameObject* AddWheel(GameObject& parent, const char* name, const Vector3& mount, float radius, float width,
                     const VehicleTuning& t, std::vector<VehicleWheel>& wheels, bool steers, bool driven,
                     bool handBrake) {
    GameObject* w = CreateGameObject(name, &parent.transform());
    // The model starts a full travel below the mount, which is lower than its resting place by the
    // sag that MountHeight subtracts.
    w->transform().SetLocalPosition(mount - vec3::up * (t.suspensionTravel));
    auto* r = w->AddComponent<MeshRenderer>(WheelMesh(radius, width), PartsMaterial());
    r->lodMesh = WheelMesh(radius, width, true);
    r->lodDistance = kWheelLodDistance;
    VehicleWheel wheel;
    wheel.mount = mount;
    wheel.radius = radius;
    wheel.steers = steers;
    wheel.driven = driven;
    wheel.handBrake = handBrake;
    wheel.visual = w;
    wheels.push_back(wheel);
    return w;
}

// The door boxes start a little above the ground, so they do not sit in contact with the road all day.
GameObject* AddDoor(GameObject& root, const Vector3& at, const Vector3& size) {
    auto door = [&](const char* name, const Vector3& local) {
        GameObject* d = CreateGameObject(name, &root.transform());
        d->SetTag("HandleTrigger");
        d->transform().SetLocalPosition(local);
        auto* box = d->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(true);
        d->AddComponent<VehicleDoor>();
        return d;
    };
    // The driver's side first: the controller takes the first door it finds as the driver's.
    GameObject* driver = door("HandleTrigger", at);
    // Negating x alone mirrors the box across the vehicle's middle: a driver's door at x -1.35
    // gets its partner at 1.35, same height and depth.
    door("HandleTriggerRight", {-at.x, at.y, at.z});
    return driver;
}

GameObject* AddSeat(GameObject& parent, const Vector3& at) {
    GameObject* seat = CreateGameObject("Seat", &parent.transform());
    seat->transform().SetLocalPosition(at);
    return seat;
}

AudioSource* AddEngineSound(GameObject& root) {
    auto* a = root.AddComponent<AudioSource>();
    a->clip = EngineLoopClip();
    a->loop = true;
    a->playOnAwake = true;
    a->volume = 0.4f;
    a->spatialBlend = 1.f;
    a->minDistance = 4.f;
    a->maxDistance = 80.f;
    a->priority = 200;  // a far engine is the first voice to give way
    return a;
}

void AddBoxCollider(GameObject& go, const Vector3& size, const Vector3& center) {
    auto* c = go.AddComponent<BoxCollider>();
    c->SetSize(size);
    c->SetCenter(center);
}

}  // namespace sky::kit::vehicle_parts
