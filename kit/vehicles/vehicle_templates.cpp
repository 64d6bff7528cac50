/*
 * Describes how to build cars, a motorbike, an ATV and a seated driver figure out of simple boxes,
 * cylinders and spheres. Each template function returns a name and a callable that fills an empty
 * root object when it is run. For a vehicle the callable takes a tuning first, derives the wheel
 * mounts from it, adds body, wheels, seat, door and sound, and finally hands these to a controller
 * on the root. Meshes and materials go through two process-wide maps, so the first copy of a kind
 * pays for building them and later copies share them.
 */
#include "kit/vehicles/vehicle_templates.h"

#include <map>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/statics.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "kit/vehicles/engine_sound.h"
#include "kit/vehicles/light_bar.h"
#include "kit/vehicles/motorbike_controller.h"
#include "kit/vehicles/vehicle_controller.h"
#include "kit/vehicles/vehicle_door.h"

namespace sky::kit {

namespace {

// Meshes and materials are the same for every copy of a kind: made once, shared (so they batch).
std::map<std::string, MeshPtr> g_meshes;
std::map<std::string, MaterialPtr> g_materials;
// The maps are globals holding shared pointers, so without this reset their contents would live
// until the process ends. Clearing drops the maps' references only; whoever still holds a MeshPtr
// or MaterialPtr keeps that object alive.
SKY_STATIC_RESET {
    g_meshes.clear();
    g_materials.clear();
}

// Runs `make` only when the key is absent. The key must therefore name everything the geometry
// depends on: a second caller using the same key with a different `make` gets the first caller's
// mesh. The result is stored as it comes, so a null from `make` would be kept and returned from
// then on.
template <class F>
MeshPtr CachedMesh(const std::string& key, F&& make) {
    auto it = g_meshes.find(key);
    if (it != g_meshes.end()) return it->second;
    MeshPtr m = make();
    g_meshes.emplace(key, m);
    return m;
}

// Looks up by key alone. Colour and `unlit` matter on the first call and are ignored on later
// ones, which is why every paint and lamp colour below has a key of its own.
MaterialPtr CachedMaterial(const std::string& key, const Color& c, bool unlit = false) {
    auto it = g_materials.find(key);
    if (it != g_materials.end()) return it->second;
    MaterialPtr m = unlit ? Material::Unlit(c, key) : Material::Create(c, key);
    g_materials.emplace(key, m);
    return m;
}

MaterialPtr PartsMaterial() { return CachedMaterial("VehicleParts", Color::White()); }

// Colours of the programmer art.
constexpr Color kGlass{0.18f, 0.24f, 0.3f, 1.f};
constexpr Color kRubber{0.1f, 0.1f, 0.11f, 1.f};
constexpr Color kSteel{0.72f, 0.74f, 0.76f, 1.f};
constexpr Color kDark{0.16f, 0.16f, 0.18f, 1.f};
constexpr Color kHeadlight{1.f, 0.96f, 0.75f, 1.f};
constexpr Color kTaillight{0.85f, 0.08f, 0.06f, 1.f};
constexpr Color kSkin{0.93f, 0.76f, 0.62f, 1.f};
constexpr Color kTrousers{0.18f, 0.2f, 0.32f, 1.f};

// Return the height of a wheel mount that lets the body rest at the designed ride height.
float MountHeight(float radius, const VehicleTuning& t) {
    // For a spring of natural frequency f, the sag under the resting weight is g / (2 pi f)^2,
    // whatever the mass. The wheel hangs `suspensionTravel` below the mount when unloaded and
    // rises by that sag at rest, which puts its centre one radius above the root's ground level.
    // The sports car has radius 0.34, travel 0.25 and 2 Hz: the sag is 0.062, so the mount sits at
    // 0.528. The frequency must not be zero.
    const float w = 2.f * kPi * t.suspensionFrequency;
    return radius + t.suspensionTravel - 9.81f / (w * w);
}

constexpr float kWheelLodDistance = 30.f;  // m: beyond it wheels draw fewer sides and no spoke

MeshPtr WheelMesh(float radius, float width, bool far = false) {
    // The key carries both sizes in whole millimetres and the level of detail: "Wheel340_240"
    // near, "WheelFar340_240" far. The full and simplified meshes would otherwise take each
    // other's place in the cache.
    const std::string key = std::string(far ? "WheelFar" : "Wheel") + std::to_string(int(radius * 1000)) +
                            "_" + std::to_string(int(width * 1000));
    return CachedMesh(key, [&] {
        MeshBuilder b;
        const Quaternion axleX = Euler(0, 0, 90);  // cylinders stand along Y; wheels turn about X
        b.AddCylinder(radius, width, {.rotation = axleX, .color = kRubber}, far ? 10 : 16);
        // The steel hub is 2 cm wider than the tyre and the spoke bar 4 cm wider, so each shows in
        // front of the part it crosses instead of lying in the same plane.
        b.AddCylinder(radius * 0.6f, width + 0.02f, {.rotation = axleX, .color = kSteel}, far ? 6 : 12);
        // A spoke bar across the hub, so the spinning shows.
        if (!far) b.AddBox({width + 0.04f, radius * 1.1f, radius * 0.18f}, {.color = kDark});
        return b.Build(key);
    });
}

GameObject* AddWheel(GameObject& parent, const char* name, const Vector3& mount, float radius, float width,
                     const VehicleTuning& t, std::vector<VehicleWheel>& wheels, bool steers, bool driven,
                     bool handBrake) {
    GameObject* w = CreateGameObject(name, &parent.transform());
    // Placed at full extension, below the resting position by the suspension's sag. On the ATV the
    // mount is at 0.481 and the travel 0.25, so the model starts at 0.231, while its resting
    // centre is at 0.3.
    w->transform().SetLocalPosition(mount - vec3::up * (t.suspensionTravel));
    auto* r = w->AddComponent<MeshRenderer>(WheelMesh(radius, width), PartsMaterial());
    r->lodMesh = WheelMesh(radius, width, true);
    r->lodDistance = kWheelLodDistance;
    VehicleWheel wheel;
    // The same `mount` goes to the wheel record and to the model's position under `parent`. The
    // two agree in the root's space only while `parent` is the root or sits on it without an
    // offset or rotation.
    wheel.mount = mount;
    wheel.radius = radius;
    wheel.steers = steers;
    wheel.driven = driven;
    wheel.handBrake = handBrake;
    wheel.visual = w;
    wheels.push_back(wheel);
    return w;
}

// The door box starts a little above the ground, so it does not sit in contact with the road all day.
GameObject* AddDoor(GameObject& root, const Vector3& at, const Vector3& size) {
    GameObject* door = CreateGameObject("HandleTrigger", &root.transform());
    door->SetTag("HandleTrigger");
    // `at` is the centre of the box. The templates below all use height 1.6 at y 1.0, so the
    // trigger reaches from 0.2 to 1.8 m above the root.
    door->transform().SetLocalPosition(at);
    auto* box = door->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    door->AddComponent<VehicleDoor>();
    return door;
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

// ---- cars ----

struct CarShape {
    // Metres, measured from the root at ground level, with +Z forward. Clearance, belt and height
    // must rise in that order, since the body and roof heights are their differences. `track` runs
    // between wheel centres: the sedan's 1.56 plus one 0.24 wheel width is 1.8, exactly its body
    // width, so the tyres end flush with the sides.
    float length, width, height;
    float clearance;            // body bottom above the ground
    float belt;                 // top of the lower body
    float cabinLength, cabinZ;  // roof part: length and centre along Z
    float cabinInset;           // narrower than the body by this much on each side
    float wheelRadius, wheelBase, track;
    Color paint;
};

// The values are listed in the order of CarShape's fields, so inserting or moving a field shifts
// every row. The sedan leaves the switch for the last return, as would a kind without a case. The
// taxi has the sedan's measurements and differs in paint alone.
CarShape ShapeOf(CarKind kind) {
    switch (kind) {
        case CarKind::Sports:
            return {4.4f,   1.9f,  1.2f,  0.24f, 0.78f, 1.8f,
                    -0.35f, 0.12f, 0.34f, 2.6f,  1.64f, {0.85f, 0.1f, 0.1f, 1}};
        case CarKind::Van:
            return {4.9f,  2.0f,  2.1f,  0.38f, 1.05f, 4.0f,
                    -0.4f, 0.03f, 0.36f, 3.0f,  1.72f, {0.93f, 0.93f, 0.9f, 1}};
        case CarKind::Taxi:
            return {4.3f,  1.8f, 1.4f,  0.32f, 0.92f, 2.2f,
                    -0.2f, 0.1f, 0.34f, 2.65f, 1.56f, {0.98f, 0.8f, 0.1f, 1}};
        case CarKind::Police:
            return {4.4f,  1.82f, 1.4f,  0.32f, 0.92f, 2.2f,
                    -0.2f, 0.1f,  0.34f, 2.7f,  1.58f, {0.95f, 0.95f, 0.95f, 1}};
        case CarKind::Sedan:
            break;
    }
    return {4.3f, 1.8f, 1.4f, 0.32f, 0.92f, 2.2f, -0.2f, 0.1f, 0.34f, 2.65f, 1.56f, {0.2f, 0.4f, 0.8f, 1}};
}

// The name is also part of the mesh and paint keys, so it must differ for each kind. A new kind
// without a case here would come out as "Sedan" and share the cached meshes of whichever of the
// two was built first.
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
    return CachedMesh(std::string("CarPaint_") + NameOf(kind), [&] {
        MeshBuilder b;
        // The lower body fills clearance to belt and the roof fills belt to height. For the sedan
        // that is 0.32 to 0.92 and 0.92 to 1.4, giving boxes 0.60 and 0.48 high. Positions are box
        // centres, hence the half heights.
        const float lowH = s.belt - s.clearance;
        b.AddBox({s.width, lowH, s.length}, {.position = {0, s.clearance + lowH * 0.5f, 0}});
        const float roofH = s.height - s.belt;
        b.AddBox({s.width - 2 * s.cabinInset, roofH, s.cabinLength},
                 {.position = {0, s.belt + roofH * 0.5f, s.cabinZ}});
        if (kind == CarKind::Sports) {
            // Rear wing on two posts.
            const float z = -s.length * 0.5f + 0.2f;
            // The wing spans 0.175 to 0.225 above the belt. The posts run from 0.01 below the belt
            // to 0.19 above it, so they sink into both the body and the wing and leave no gap at
            // either end.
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
        // Glass covers 70 % of the roof part, starting 3 cm above the belt. On the sedan it runs
        // from 0.95 to 1.286, so a painted strip remains below it and 11 cm of roof above. The
        // extra 0.03 in width and length puts it 1.5 cm outside the paint on each side.
        const float glassH = roofH * 0.7f;
        b.AddBox({s.width - 2 * s.cabinInset + 0.03f, glassH, s.cabinLength + 0.03f},
                 {.position = {0, s.belt + glassH * 0.5f + 0.03f, s.cabinZ}, .color = kGlass});
        // Bumpers.
        for (float z : {halfL, -halfL})
            b.AddBox({s.width + 0.04f, 0.18f, 0.16f},
                     {.position = {0, s.clearance + 0.12f, z}, .color = kDark});
        // Head and tail lights.
        for (float x : {-halfW + 0.3f, halfW - 0.3f}) {
            // Headlights go on the +Z end and tail lights on the -Z end, 0.3 in from each side.
            // The 1 cm offset leaves 3.5 cm of the lamp outside the body.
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
                // The step equals the length of a square, so the squares touch without
                // overlapping. On the 4.3 m taxi the centres run from -1.7 to 1.6 and the band
                // covers -1.85 to 1.75. Even squares are white, odd ones black.
                const float z = -halfL + 0.45f + float(i) * 0.3f;
                const Color c = i % 2 ? Color::Black() : Color::White();
                for (float x : {-halfW - 0.01f, halfW + 0.01f})
                    b.AddBox({0.02f, 0.12f, 0.3f}, {.position = {x, s.belt - 0.08f, z}, .color = c});
            }
        } else if (kind == CarKind::Police) {
            // Black lower doors and bonnet on the white body.
            for (float x : {-halfW - 0.01f, halfW + 0.01f})
                b.AddBox({0.02f, 0.32f, 2.2f},
                         {.position = {x, s.clearance + 0.3f, -0.1f}, .color = Color::Black()});
            // A thin plate lying on the lower body at belt height. With a half length of 2.2 it
            // covers z 1.15 to 2.15, ahead of the cabin, which ends at 0.9.
            b.AddBox({s.width - 0.1f, 0.02f, 1.0f},
                     {.position = {0, s.belt + 0.01f, halfL - 0.55f}, .color = Color::Black()});
            // The base of the light bar reaches 0.07 above the roof. BuildLightBar counts on that
            // height when it places the lamps.
            b.AddBox({1.1f, 0.07f, 0.3f}, {.position = {0, s.height + 0.035f, s.cabinZ}, .color = kDark});
        } else if (kind == CarKind::Van) {
            // Side stripe and a sliding-door line.
            for (float x : {-halfW - 0.01f, halfW + 0.01f}) {
                b.AddBox({0.02f, 0.1f, s.length * 0.85f},
                         {.position = {x, s.belt - 0.1f, 0}, .color = {0.2f, 0.5f, 0.9f, 1}});
                b.AddBox({0.02f, 0.9f, 0.03f}, {.position = {x, s.belt + 0.1f, 0.2f}, .color = kDark});
            }
        }
        return b.Build(std::string("CarTrim_") + NameOf(kind));
    });
}

// Adds the two lamps as separate objects with their own unlit materials, so LightBar gets one
// renderer for each colour. Each lamp is 0.12 high and centred 0.13 above the roof, which rests it
// on the base's top at 0.07. The sign of x, not the name, decides whether a renderer is stored as
// `red` or `blue`.
void BuildLightBar(GameObject& root, const CarShape& s) {
    auto* bar = root.AddComponent<LightBar>();
    MeshPtr lamp = CachedMesh("PoliceLamp", [] { return MeshBuilder::Box({0.45f, 0.12f, 0.24f}); });
    const struct {
        const char* name;
        float x;
        Color c;
    } lamps[] = {{"LightRed", -0.28f, {1, 0.1f, 0.1f, 1}}, {"LightBlue", 0.28f, {0.15f, 0.35f, 1, 1}}};
    for (const auto& l : lamps) {
        GameObject* go = CreateGameObject(l.name, &root.transform());
        go->transform().SetLocalPosition({l.x, s.height + 0.13f, s.cabinZ});
        auto* r = go->AddComponent<MeshRenderer>(lamp, CachedMaterial(l.name, l.c, true));
        (l.x < 0 ? bar->red : bar->blue) = r;
    }
}

}  // namespace

// Begins with the defaults of VehicleTuning and overrides what a kind does differently; the taxi
// changes only mass and top speed. Changing a default in VehicleTuning therefore alters the sedan
// and every kind that does not set that field.
VehicleTuning CarTuning(CarKind kind) {
    VehicleTuning t;  // the sedan
    switch (kind) {
        case CarKind::Sedan:
            break;
        case CarKind::Taxi:
            t.mass = 1350;
            t.topSpeed = 34;
            break;
        case CarKind::Sports:
            t.mass = 1200;
            t.comHeight = 0.38f;
            t.topSpeed = 42;
            t.engineForce = 9800;
            t.grip = 1.35f;
            t.steerAngle = 32;
            t.highSpeedSteerAngle = 7;
            t.downforce = 3.5f;
            t.suspensionFrequency = 2.0f;
            t.suspensionTravel = 0.25f;
            break;
        case CarKind::Van:
            // The forces are absolute, so they have to grow with the mass. The van's 10500 over
            // 2100 kg is 5.0 per kilogram, against 8.2 for the sports car and 6.8 for the police
            // car. Changing the mass alone would change how briskly it pulls away and stops.
            t.mass = 2100;
            t.comHeight = 0.62f;
            t.topSpeed = 28;
            t.engineForce = 10500;
            t.reverseForce = 7500;
            t.brakeForce = 25000;
            t.handBrakeForce = 14000;
            t.engineBraking = 600;
            t.grip = 1.15f;
            t.steerAngle = 32;
            t.highSpeedSteerAngle = 9;
            t.antiRoll = 1.0f;
            t.downforce = 2.f;
            t.airDrag = 1.4f;
            // The softer spring sags 0.11 m at rest, against 0.062 for the sports car. MountHeight
            // makes up for it, so the ride height stays the same.
            t.suspensionFrequency = 1.5f;
            break;
        case CarKind::Police:
            t.mass = 1450;
            t.topSpeed = 40;
            t.engineForce = 9800;
            t.brakeForce = 18000;
            t.downforce = 3.f;
            break;
    }
    return t;
}

VehicleTuning AtvTuning() {
    VehicleTuning t;
    // At less than a quarter of a car's mass the forces shrink too: 2700 over 320 kg is 8.4 per
    // kilogram, close to the sports car.
    t.mass = 320;
    t.comHeight = 0.45f;
    t.comForward = 0;
    t.angularDrag = 0.4f;
    t.topSpeed = 24;
    t.reverseTopSpeed = 5;
    t.engineForce = 2700;
    t.reverseForce = 1200;
    t.gears = 4;
    t.brakeForce = 5200;
    t.handBrakeForce = 2500;
    t.engineBraking = 150;
    t.steerAngle = 36;
    t.highSpeedSteerAngle = 10;
    t.suspensionTravel = 0.25f;
    t.suspensionFrequency = 1.9f;
    t.antiRoll = 0.9f;
    t.grip = 1.2f;
    t.downforce = 0.6f;
    t.airDrag = 0.5f;
    return t;
}

// Nothing is built here; the callable does that when it is run on a root object. It may run long
// after this function returns, so `kind` is captured by value, and shape and tuning are worked out
// anew for each copy.
Template CarTemplate(CarKind kind) {
    return Template{
        NameOf(kind), [kind](GameObject& root) {
            const CarShape s = ShapeOf(kind);
            const VehicleTuning t = CarTuning(kind);
            root.SetTag("Vehicle");
            root.AddComponent<Rigidbody>()->SetMass(t.mass);

            GameObject* body = CreateGameObject("Body", &root.transform());
            body->SetTag("Vehicle");
            const float lowH = s.belt - s.clearance, roofH = s.height - s.belt;
            // This box and the cabin's below repeat the arithmetic of CarPaintMesh, so what is hit
            // matches what is seen. Change both places together. Bumpers, lights, the sports wing
            // and the police lamps get no collider here.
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
            // The wheels stand symmetrically about the root's origin. The sports car gets x 0.82,
            // z 1.3 and y 0.528. The three flags closing each AddWheel call are steers, driven and
            // handBrake: all four wheels drive, the front pair steers and the hand brake acts on
            // the rear pair.
            const float y = MountHeight(s.wheelRadius, t), x = s.track * 0.5f, z = s.wheelBase * 0.5f;
            const float width = 0.24f;
            AddWheel(root, "Wheel_FL", {-x, y, z}, s.wheelRadius, width, t, wheels, true, true, false);
            AddWheel(root, "Wheel_FR", {x, y, z}, s.wheelRadius, width, t, wheels, true, true, false);
            AddWheel(root, "Wheel_RL", {-x, y, -z}, s.wheelRadius, width, t, wheels, false, true, true);
            AddWheel(root, "Wheel_RR", {x, y, -z}, s.wheelRadius, width, t, wheels, false, true, true);

            // Left-hand drive: the driver sits left of the middle, low enough to fit under the roof.
            const float seatZ = s.cabinZ + 0.25f;
            // The seat hangs 1.08 below the roof, whatever the car's height. A driver figure
            // placed at its origin has the centre of its head 0.9 higher, so 0.18 under the roof
            // line: on the sedan the seat is at 0.32 and the head at 1.22.
            GameObject* seat = AddSeat(root, {-0.38f, s.height - 1.08f, seatZ});
            // Half the door's 0.9 width is added to the half width of the body, so the trigger
            // begins flush with the side. On the sedan it covers x -1.8 to -0.9. It shares the
            // seat's z, which puts it right beside the driver.
            GameObject* door = AddDoor(root, {-(s.width * 0.5f + 0.45f), 1.0f, seatZ}, {0.9f, 1.6f, 1.3f});
            if (kind == CarKind::Police) BuildLightBar(root, s);

            AudioSource* engine = AddEngineSound(root);
            // AddComponent returns before tuning, wheels and the other parts are assigned, so
            // nothing the controller does inside that call can rely on them. `wheels` is empty
            // after the move, so the AddWheel calls have to come earlier.
            auto* car = root.AddComponent<CarController>();
            car->tuning = t;
            car->wheels = std::move(wheels);
            car->handleTrigger = door;
            car->seat = seat;
            car->engineAudio = engine;
        }};
}

Template MotorbikeTemplate() {
    return Template{
        "Motorbike", [](GameObject& root) {
            const VehicleTuning t = MotorbikeTuning();
            const float r = 0.32f, z = 0.72f, y = MountHeight(r, t);
            root.SetTag("Vehicle");
            root.AddComponent<Rigidbody>()->SetMass(t.mass);

            GameObject* body = CreateGameObject("Body", &root.transform());
            body->SetTag("Vehicle");
            // The collider belongs to Body, beside the Lean object and not under it, so tilting
            // Lean leaves the physical shape upright.
            AddBoxCollider(*body, {0.42f, 0.55f, 1.75f}, {0, 0.72f, 0});

            // Everything that should tip with the bike hangs below this object: frame, trim, both
            // wheels and the seat with its rider. It is given no position or rotation here,
            // because the wheel mounts are written down in the root's space and also used as
            // positions under Lean.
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
                        // Leaning the fork back by 20 degrees joins two parts: its upper end comes
                        // to about y 1.21, z 0.53, next to the handlebar at 1.2 and 0.5, and its
                        // lower end to z 0.71, above the front axle at 0.72.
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

            std::vector<VehicleWheel> wheels;
            // The front wheel steers and is neither driven nor hand-braked; the rear one is both.
            AddWheel(*lean, "Wheel_F", {0, y, z}, r, 0.14f, t, wheels, true, false, false);
            AddWheel(*lean, "Wheel_R", {0, y, -z}, r, 0.16f, t, wheels, false, true, true);
            GameObject* seat = AddSeat(*lean, {0, 0.05f, -0.28f});
            // The door hangs on the root, not on Lean, so the trigger stays upright while the bike
            // tips. It spans x -1.15 to -0.35, clear of the body collider, which ends at -0.21.
            GameObject* door = AddDoor(root, {-0.75f, 1.0f, 0}, {0.8f, 1.6f, 1.5f});

            AudioSource* engine = AddEngineSound(root);
            auto* bike = root.AddComponent<MotorbikeController>();
            bike->tuning = t;
            bike->wheels = std::move(wheels);
            bike->handleTrigger = door;
            bike->seat = seat;
            bike->leanPivot = lean;
            bike->engineAudio = engine;
        }};
}

Template AtvTemplate() {
    return Template{
        "ATV", [](GameObject& root) {
            const VehicleTuning t = AtvTuning();
            const float r = 0.3f, x = 0.54f, z = 0.62f, y = MountHeight(r, t);
            root.SetTag("Vehicle");
            root.AddComponent<Rigidbody>()->SetMass(t.mass);

            GameObject* body = CreateGameObject("Body", &root.transform());
            body->SetTag("Vehicle");
            // Half the width is 0.4, just where the rear wheels begin: their centres are at 0.54
            // and half of their 0.28 width is 0.14. A wider box would reach into the wheels.
            AddBoxCollider(*body, {0.8f, 0.48f, 1.75f}, {0, 0.68f, 0});  // between the wheels
            body->AddComponent<MeshRenderer>(
                CachedMesh(
                    "AtvPaint",
                    [] {
                        MeshBuilder b;
                        b.AddBox({0.85f, 0.3f, 1.2f}, {.position = {0, 0.7f, 0}});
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
            atv->tuning = t;
            atv->wheels = std::move(wheels);
            atv->handleTrigger = door;
            atv->seat = seat;
            atv->engineAudio = engine;
            // The ATV uses the same controller as the cars but has no cabin around its rider, so
            // the rider is to stay visible.
            atv->hideDriver = false;
        }};
}

// The colour is captured by value, since the reference may be gone by the time the callable runs.
// The figure's origin is the point that goes on the seat, with the feet at height 0. It is split
// in two so that the shirt alone varies: skin, trousers and shoes have their colours in the mesh.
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
                                   b.AddBox({0.12f, 0.12f, 0.42f},
                                            {.position = {x, 0.28f, 0.2f}, .color = kTrousers});  // thigh
                                   b.AddBox({0.11f, 0.3f, 0.11f},
                                            {.position = {x, 0.13f, 0.41f}, .color = kTrousers});  // shin
                                   b.AddBox({0.1f, 0.06f, 0.18f},
                                            {.position = {x, 0.0f, 0.46f}, .color = Color::Black()});
                               }
                               // The hands sit at x 0.16 either side and z 0.42, overlapping the
                               // front ends of the arms, which are in the shirt mesh at x 0.17 and
                               // end at z 0.4. Moving one mesh means moving the other.
                               for (float x : {-0.2f, 0.2f})
                                   b.AddBox({0.08f, 0.08f, 0.08f},
                                            {.position = {x * 0.8f, 0.62f, 0.42f}, .color = kSkin});  // hands
                               return b.Build("DriverBody");
                           }),
                PartsMaterial());
            // The shirt mesh is cached once for all colours. The colour is given to this renderer
            // and not to the material or the key, so drivers in different shirts still share one
            // mesh and one material.
            GameObject* shirtPart = CreateGameObject("Shirt", &root.transform());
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
