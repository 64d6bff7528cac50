/*
 * Builds the whole showcase street in code: sky, light and camera, road, buildings, cars,
 * character, fountain and mission marker. BuildShowcase makes one Kit of shared meshes and
 * materials and hands it to the builders in turn, so repeated props draw with the same resources.
 * Layout supplies repeatable random numbers for the buildings and blocks. Once built, the scene
 * moves through two small behaviours, one for cars and one for the character, besides the
 * particles and the optional orbit camera. The camera must exist before the orbit is added, and
 * the UI builder, if one is set, runs last on the new canvas object.
 */
#include "scenes/showcase/showcase_scene.h"

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_renderer.h"
#include "game/cameras/camera_rotate.h"
#include "scenes/showcase/showcase_art.h"

namespace sky {
namespace {

// ---- the scene's tuning table ----
struct Look {
    Color skyTop{0.22f, 0.47f, 0.86f, 1};
    Color skyHorizon{0.80f, 0.88f, 0.96f, 1};
    Color skyGround{0.55f, 0.58f, 0.62f, 1};
    float fogDensity = 0.0065f;
    Color ambient{0.40f, 0.43f, 0.50f, 1};
    Color sun{1.f, 0.95f, 0.85f, 1};
    float sunIntensity = 0.8f;
    Vector3 sunAngles{42, -38, 0};
    Vector3 cameraPosition{-2.4f, 3.4f, -9.f};
    Vector3 cameraTarget{0.9f, 2.2f, 30.f};
    float cameraFov = 58.f;
};
constexpr Look kLook;

constexpr float kRoadHalfWidth = 6.f;
constexpr float kWalkWidth = 4.f;
constexpr float kWalkHeight = 0.15f;
constexpr float kStreetStart = -60.f, kStreetEnd = 320.f;
constexpr float kLodDistance = 35.f;  // metres: beyond it cars and trees draw their cheap meshes

const Color kFacadeTints[] = {
    {0.96f, 0.86f, 0.70f, 1}, {0.80f, 0.86f, 0.96f, 1}, {0.92f, 0.62f, 0.50f, 1},
    {0.86f, 0.92f, 0.80f, 1}, {1.f, 1.f, 1.f, 1},       {0.74f, 0.74f, 0.80f, 1},
};

// The function-local static is created on first use, so a builder can be set at start-up whatever
// the order in which other statics are initialised. It returns a reference so that the setter can
// assign through it.
std::function<void(GameObject&)>& UiBuilder() {
    static std::function<void(GameObject&)> build;  // configuration, like the scene list: never reset
    return build;
}

// A tiny deterministic generator for the layout, so the street looks the same in every run and
// never draws from the game's random sequence.
struct Layout {
    uint32_t s;
    float Next() {
        // Unsigned arithmetic wraps modulo 2^32, which is defined behaviour and the same on every
        // platform. The shift drops the low bits, the least random ones in this kind of generator,
        // and the 24 bits left fit a float exactly, so the result is at least 0 and below 1.
        s = s * 1664525u + 1013904223u;
        return static_cast<float>(s >> 8) / static_cast<float>(1u << 24);
    }
    // Maps one draw linearly onto the range: Range(10, 18) with a draw of 0.5 gives 14.
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// Drives along a straight line and wraps around; or, with a radius, circles a centre.
class ShowcaseMover : public Behaviour {
public:
    Vector3 from{0, 0, 0}, to{0, 0, 100};
    Vector3 centre{0, 0, 0};
    float radius = 0;
    float speed = 8.f;  // metres per second
    float phase = 0;    // metres already travelled at start

    void Update() override {
        travelled_ += speed * Time::deltaTime();
        Place();
    }
    // Put the car where its travelled distance says.
    void Place() {
        const float d = travelled_ + phase;
        if (radius > 0) {
            // Arc length divided by radius is the angle in radians: 16 metres on a radius of 8 is
            // 2 radians. The facing below is the derivative of the position, so the car looks
            // along its direction of travel.
            const float a = d / radius;
            const Vector3 p = centre + Vector3(std::cos(a) * radius, 0, std::sin(a) * radius);
            transform().SetPositionAndRotation(p, LookRotation(Vector3(-std::sin(a), 0, std::cos(a))));
            return;
        }
        const float len = Distance(from, to);
        // With equal end points there is neither a length to divide by nor a direction to face, so
        // the transform is left as it is.
        if (len <= 0) return;
        // The remainder makes the car jump back to the start after each full length. From z = 10
        // to z = 300 the length is 290, so a distance of 320 leaves 30 and places the car at z =
        // 40.
        const float t = std::fmod(d, len) / len;
        transform().SetPositionAndRotation(from + (to - from) * t, LookRotation(to - from));
    }

private:
    float travelled_ = 0;
};

// Breathes: a small bob and sway so the character reads as alive.
class ShowcaseIdle : public Behaviour {
public:
    // The resting position is taken once, and every frame offsets from it. Adding the bob to the
    // current position would let it pile up.
    void Start() override { base_ = transform().localPosition(); }
    void Update() override {
        const float t = Time::time();
        transform().SetLocalPosition(base_ + Vector3(0, std::sin(t * 2.2f) * 0.02f, 0));
        // The yaw swings between 188 and 212 degrees. The mesh faces +Z, so a yaw near 200 turns
        // the character back towards the starting camera.
        transform().SetLocalEulerAngles({0, 200.f + std::sin(t * 0.7f) * 12.f, 0});
    }

private:
    Vector3 base_{0, 0, 0};
};

// Facades tile their windows by the metre, so every building size shows whole windows.
MaterialPtr Facade(MaterialPtr m) {
    // Changes the material it was given and returns the same one, so it is meant for a material
    // just created, as in Kit.
    m->worldScaleUV = true;
    return m;
}

// Resources shared by the builders during one BuildShowcase call. Props that use the same mesh and
// material can be drawn together, so a new prop should take them from here where it can.
struct Kit {
    MeshPtr box = MeshBuilder::Box();
    MeshPtr facadeBox = MeshBuilder::Box({1, 1, 1}, Color::White(), BoxUv::SidesOnly, false);
    MeshPtr tree = MakeTreeMesh();
    MeshPtr lamp = MakeStreetLampMesh();
    MaterialPtr facade = Facade(Material::Textured(Color::White(),
                                                   {.pattern = TexturePattern::Windows,
                                                    .a = {0.93f, 0.91f, 0.87f, 1},
                                                    .b = {0.36f, 0.52f, 0.68f, 1},
                                                    .cells = 4,
                                                    .size = 128,
                                                    .seed = 11},
                                                   {1.f / 7.f, 1.f / 7.f}, "Facade"));
    // The tiling is per metre, so this pattern repeats every 6 metres across and every 8 metres
    // up, against 7 by 7 for the ordinary facade.
    MaterialPtr facadeB = Facade(Material::Textured(Color::White(),
                                                    {.pattern = TexturePattern::Windows,
                                                     .a = {0.85f, 0.84f, 0.82f, 1},
                                                     .b = {0.30f, 0.40f, 0.52f, 1},
                                                     .cells = 2,
                                                     .size = 128,
                                                     .seed = 5},
                                                    {1.f / 6.f, 1.f / 8.f}, "FacadeTall"));
    MaterialPtr asphalt = Material::Textured({0.34f, 0.35f, 0.38f, 1},
                                             {.pattern = TexturePattern::Noise,
                                              .a = {0.82f, 0.82f, 0.82f, 1},
                                              .b = {1, 1, 1, 1},
                                              .cells = 8,
                                              .size = 128,
                                              .seed = 3},
                                             {1, 1}, "Asphalt");
    MaterialPtr grass = Material::Textured({0.46f, 0.62f, 0.36f, 1},
                                           {.pattern = TexturePattern::Noise,
                                            .a = {0.8f, 0.85f, 0.8f, 1},
                                            .b = {1, 1, 1, 1},
                                            .cells = 16,
                                            .size = 128,
                                            .seed = 9},
                                           {1, 1}, "Grass");
    MaterialPtr concrete = Material::Textured({0.78f, 0.77f, 0.74f, 1},
                                              {.pattern = TexturePattern::Checker,
                                               .a = {1, 1, 1, 1},
                                               .b = {0.9f, 0.9f, 0.9f, 1},
                                               .cells = 2,
                                               .size = 64},
                                              {0.5f, 0.5f}, "Pavement");
    MaterialPtr paint = Material::Unlit({0.95f, 0.95f, 0.9f, 1}, "RoadPaint");
    MaterialPtr solid = Material::Create(Color::White(), "Solid");
    MaterialPtr markerGlow = Material::Create({1.f, 0.8f, 0.2f, 0.45f}, "MarkerRing");
    MaterialPtr water = Material::Create({0.35f, 0.6f, 0.85f, 0.8f}, "Water");
    struct CarLook {
        Color paint;
        MeshPtr near, far;
    };
    // Filled by MakeCar, with one entry for each distinct paint.
    std::vector<CarLook> cars;
    MeshPtr treeFar = MakeTreeMesh(true);
};

void Renderable(GameObject* go, const MeshPtr& mesh, const MaterialPtr& mat,
                const Color& tint = Color::White()) {
    go->AddComponent<MeshRenderer>(mesh, mat, tint);
}

// Position and scale are local. Under a parent they count in the parent's scaled units, which
// matters for the children of buildings.
GameObject* Prop(const char* name, const Vector3& pos, const Vector3& scale, const MeshPtr& mesh,
                 const MaterialPtr& mat, const Color& tint = Color::White(), Transform* parent = nullptr) {
    GameObject* go = CreateGameObject(name, parent);
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalScale(scale);
    Renderable(go, mesh, mat, tint);
    return go;
}

void AddOrbit() {
    // Relies on BuildLook having tagged the camera; without one the view simply stays fixed.
    GameObject* cam = FindWithTag("MainCamera");
    if (!cam) return;
    // Round the point the view starts on, so the first frame is the still showcase.
    auto* orbit = cam->AddComponent<CameraRotate>();
    // About 39.2 metres with the present table, inside the limits of 8 and 80 set below. Moving
    // the camera or its target should keep it there.
    orbit->averageDistance = Distance(kLook.cameraPosition, kLook.cameraTarget);
    orbit->minDistance = 8.f;
    orbit->maxDistance = 80.f;
    orbit->yMinLimit = -5;  // never under the street
    orbit->yMaxLimit = 60;
    orbit->xSpeed = orbit->ySpeed = 60.f;
}

void BuildLook() {
    RenderSettings::skybox =
        Material::GradientSky(kLook.skyTop, kLook.skyHorizon, kLook.skyGround, "Day Sky");
    RenderSettings::skybox->sunSize = 0.035f;
    RenderSettings::fog = true;
    // The fog takes the colour of the sky's horizon, so distant buildings fade into the sky
    // without a visible edge.
    RenderSettings::fogColor = kLook.skyHorizon;
    RenderSettings::fogDensity = kLook.fogDensity;
    RenderSettings::ambientLight = kLook.ambient;

    GameObject* sun = CreateGameObject("Directional Light");
    sun->transform().SetEulerAngles(kLook.sunAngles);
    Light* l = sun->AddComponent<Light>();
    l->color = kLook.sun;
    l->intensity = kLook.sunIntensity;

    GameObject* cam = CreateGameObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(kLook.cameraPosition);
    // LookAt works from the current position, so the position has to be set first.
    cam->transform().LookAt(kLook.cameraTarget);
    Camera* c = cam->AddComponent<Camera>();
    c->fieldOfView = kLook.cameraFov;
    c->nearClipPlane = 0.2f;
    c->farClipPlane = 300.f;  // the fog has swallowed everything beyond
}

void BuildStreet(Kit& k) {
    // The street is 380 metres long with its middle at z = 130. Long pieces are centred on their
    // origin and therefore sit at mid.
    const float length = kStreetEnd - kStreetStart;
    const float mid = (kStreetStart + kStreetEnd) * 0.5f;
    GameObject* ground = CreateGameObject("Ground");
    Renderable(ground, MeshBuilder::Plane(900, 900, {90, 90}), k.grass);
    // Slightly below the road at height 0, because two planes at the same height would flicker.
    ground->transform().SetPosition({0, -0.02f, mid});

    GameObject* road = CreateGameObject("Road");
    road->SetTag("Street");
    // The road is 12 metres wide and gets 2 repeats across, with one per 6 metres along, so the
    // asphalt pattern stays square.
    Renderable(road, MeshBuilder::Plane(kRoadHalfWidth * 2, length, {2, length / 6.f}), k.asphalt);
    road->transform().SetPosition({0, 0, mid});

    // Centre dashes and edge lines: one shared box, so all of them are one draw.
    for (float z = kStreetStart; z < kStreetEnd; z += 6.f)
        Prop("Dash", {0, 0.01f, z}, {0.18f, 0.02f, 2.6f}, k.box, k.paint);
    // The lines lie 0.35 inside the road's edges, at x = -5.65 and 5.65.
    for (float x : {-kRoadHalfWidth + 0.35f, kRoadHalfWidth - 0.35f})
        Prop("Edge Line", {x, 0.01f, mid}, {0.14f, 0.02f, length}, k.box, k.paint);

    for (float side : {-1.f, 1.f}) {
        // The middle of the pavement: 6 + 4 / 2 = 8, so it covers 6 to 10 metres from the centre
        // line.
        const float x = side * (kRoadHalfWidth + kWalkWidth * 0.5f);
        Prop("Pavement", {x, kWalkHeight * 0.5f, mid}, {kWalkWidth, kWalkHeight, length}, k.box, k.concrete);
        // The kerb rises to 0.17 while the pavement stops at 0.15, so their tops don't fight where
        // they overlap.
        Prop("Kerb", {side * (kRoadHalfWidth + 0.1f), kWalkHeight * 0.5f + 0.01f, mid},
             {0.2f, kWalkHeight + 0.02f, length}, k.box, k.solid, {0.62f, 0.62f, 0.62f, 1});
        // Trees stand 16 metres apart, and the left row is shifted by 8 so that the two sides
        // alternate.
        for (float z = kStreetStart + 8.f; z < kStreetEnd; z += 16.f) {
            GameObject* t =
                Prop("Tree", {side * (kRoadHalfWidth + 1.2f), kWalkHeight, z + (side > 0 ? 0.f : 8.f)},
                     {1, 1, 1}, k.tree, k.solid);
            // The step of 16 metres turns each tree 592 degrees from the one before, which is 232
            // after a full turn, so neighbours sharing one mesh don't look alike.
            t->transform().SetLocalEulerAngles({0, z * 37.f, 0});
            auto* r = t->GetComponent<MeshRenderer>();
            r->lodMesh = k.treeFar;
            r->lodDistance = kLodDistance;
        }
        for (float z = kStreetStart + 4.f; z < kStreetEnd; z += 32.f) {
            GameObject* lamp = Prop("Street Lamp", {side * (kRoadHalfWidth + 0.5f), kWalkHeight, z},
                                    {1, 1, 1}, k.lamp, k.solid);
            // Turns the lamp's +Z arm towards the road. On the right side the post is at x = 6.5
            // and the head, 1.2 further along the arm, hangs at x = 5.3.
            lamp->transform().SetLocalEulerAngles({0, side > 0 ? -90.f : 90.f, 0});
        }
    }
}

void BuildBuildings(Kit& k) {
    // One generator serves both sides in sequence, so adding, removing or reordering a draw
    // changes every building after it.
    Layout rng{2024};
    // The line of the front walls, 11 metres from the centre. Half the depth is added to it for
    // each building, so a depth of 14 gives a centre at 18 and the wall still stands at 11.
    const float front = kRoadHalfWidth + kWalkWidth + 1.f;
    for (float side : {-1.f, 1.f}) {
        float z = kStreetStart;
        // Only the start of a building is tested, so the last one may reach past the end of the
        // street.
        while (z < kStreetEnd) {
            const float width = rng.Range(10.f, 18.f);
            const float depth = rng.Range(12.f, 20.f);
            const bool tall = rng.Next() < 0.3f;
            // Just one of the two ranges is evaluated, so tall and low buildings use the same
            // number of draws.
            const float height = tall ? rng.Range(36.f, 60.f) : rng.Range(12.f, 28.f);
            // A draw of 0.5 gives index 3. The 6 is the length of kFacadeTints and has to change
            // with it; the modulus keeps the index within that length.
            const Color tint = kFacadeTints[static_cast<int>(rng.Next() * 6) % 6];
            GameObject* b = Prop("Building", {side * (front + depth * 0.5f), height * 0.5f, z + width * 0.5f},
                                 {depth, height, width}, k.facadeBox, tall ? k.facadeB : k.facade, tint);
            b->SetTag("Building");
            // A roof rim and a plant room break up the flat tops seen from above.
            Prop("Roof", {0, 0.5f + 0.4f / height, 0}, {1.02f, 0.8f / height, 1.02f}, k.box, k.solid,
                 {0.55f, 0.55f, 0.58f, 1}, &b->transform());
            // The parent is a unit box scaled to the building, so its top is at 0.5 and metres are
            // divided by the height. For a height of 20, 1.5 metres becomes 0.075 and the 3 metre
            // room rests on the roof. The two offsets are drawn inside one braced list, which C++
            // evaluates left to right, so their order is fixed.
            if (rng.Next() < 0.6f)
                Prop("Plant Room", {rng.Range(-0.2f, 0.2f), 0.5f + 1.5f / height, rng.Range(-0.2f, 0.2f)},
                     {0.3f, 3.f / height, 0.25f}, k.box, k.solid, {0.7f, 0.7f, 0.72f, 1}, &b->transform());
            // The next building starts 2 to 6 metres past this one's side wall.
            z += width + rng.Range(2.f, 6.f);
        }
    }
}

void BuildCityBlocks(Kit& k, int count) {
    // The default options ask for no blocks.
    if (count <= 0) return;
    // Blocks of boxes behind both rows of buildings, out into the distance.
    Layout rng{77};
    const int perRow = 20;
    for (int i = 0; i < count; ++i) {
        // For i = 45 the row is 2 and the column 5: the left side, x = -(48 + 45) = -93, rank 1
        // and z = -51. Blocks are 7 wide on a pitch of 9, which leaves gaps of 2 metres.
        const int row = i / perRow, col = i % perRow;
        const float side = (row % 2) ? 1.f : -1.f;
        const float x = side * (48.f + static_cast<float>(col) * 9.f);
        const int rank = row / 2;  // rows alternate sides, so each side moves back every second row
        const float z = kStreetStart + static_cast<float>(rank) * 9.f;
        const float h = rng.Range(6.f, 30.f);
        Prop("Block", {x, h * 0.5f, z}, {7.f, h, 7.f}, k.facadeBox, (i % 3) ? k.facade : k.facadeB,
             kFacadeTints[i % 6]);
    }
}

GameObject* MakeCar(Kit& k, const char* name, const Vector3& pos, float yaw, const Color& paint) {
    // One mesh per paint (glass, tyres and lights keep their colours); cars of a paint batch together.
    Kit::CarLook* look = nullptr;
    // Paints must match exactly in value to share a mesh.
    for (Kit::CarLook& c : k.cars)
        if (c.paint == paint) look = &c;
    // Adding an entry may move the vector's contents, so this pointer is good only until the next
    // new paint. It is used up before the function returns.
    if (!look) look = &k.cars.emplace_back(Kit::CarLook{paint, MakeCarMesh(paint), MakeCarMesh(paint, true)});
    GameObject* car = CreateGameObject(name);
    car->SetTag("Vehicle");
    car->transform().SetPosition(pos);
    car->transform().SetEulerAngles({0, yaw, 0});
    auto* r = car->AddComponent<MeshRenderer>(look->near, k.solid);
    r->lodMesh = look->far;
    r->lodDistance = kLodDistance;
    return car;
}

void BuildVehicles(Kit& k, const ShowcaseOptions& o) {
    MakeCar(k, "Hero Car", {2.6f, 0, 3.f}, -8.f, {0.86f, 0.16f, 0.14f, 1});
    MakeCar(k, "Parked Car", {-4.4f, 0, 14.f}, 180.f, {0.2f, 0.42f, 0.82f, 1});
    MakeCar(k, "Parked Car", {4.6f, 0, 26.f}, 0.f, {0.95f, 0.8f, 0.2f, 1});
    // Traffic and movers take these five in turn, so they add at most five pairs of car meshes
    // however many cars there are.
    const Color paints[] = {{0.9f, 0.9f, 0.92f, 1},
                            {0.15f, 0.15f, 0.18f, 1},
                            {0.2f, 0.6f, 0.35f, 1},
                            {0.95f, 0.5f, 0.15f, 1},
                            {0.5f, 0.25f, 0.6f, 1}};
    for (int i = 0; i < o.trafficCars; ++i) {
        // Even cars drive away from the camera on the right, odd ones come back on the left. Lanes
        // begin at z = 10, clear of the hero car at z = 3.
        const bool away = i % 2 == 0;
        GameObject* car = MakeCar(k, "Traffic Car", {0, 0, 0}, 0, paints[i % 5]);
        auto* m = car->AddComponent<ShowcaseMover>();
        const float lane = away ? 2.2f : -2.2f;
        m->from = {lane, 0, away ? 10.f : kStreetEnd - 20.f};
        m->to = {lane, 0, away ? kStreetEnd - 20.f : 10.f};
        m->speed = 9.f + static_cast<float>(i);
        m->phase = 30.f + 47.f * static_cast<float>(i);
        // No distance has been travelled yet, so the phase alone decides the spot: car 0 starts at
        // z = 10 + 30 = 40 and car 1 at z = 300 - 77 = 223.
        m->Place();  // before the first frame is drawn
    }
    for (int i = 0; i < o.movers; ++i) {
        GameObject* car = MakeCar(k, "Mover", {0, 0, 0}, 0, paints[i % 5]);
        auto* m = car->AddComponent<ShowcaseMover>();
        // Rings of traffic over the city blocks and the street.
        m->centre = {0, 0.f, 40.f + static_cast<float>(i % 10) * 12.f};
        // Ten centres lie 12 metres apart along the street, and each further ten cars use the same
        // centres with a wider circle. Car 23 circles z = 76 on ring 2 with a radius of 11.
        const int ring = i / 10;
        m->radius = 8.f + static_cast<float>(ring) * 1.5f;
        m->speed = 6.f + static_cast<float>(i % 7);
        m->phase = static_cast<float>(i) * 5.f;
        m->Place();
    }
}

void BuildCharacter(Kit&) {
    GameObject* hero = CreateGameObject("Player");
    hero->SetTag("Player");
    hero->transform().SetPosition({7.2f, kWalkHeight, 5.f});
    // The mesh and the idle motion sit on a child, so the object tagged Player keeps a steady
    // position while its body bobs.
    GameObject* body = CreateGameObject("Body", &hero->transform());
    Renderable(body, MakeCharacterMesh(), Material::Create(Color::White(), "Character"));
    body->AddComponent<ShowcaseIdle>();
}

void BuildFountain(Kit& k) {
    GameObject* f = CreateGameObject("Fountain");
    f->transform().SetPosition({-8.f, kWalkHeight, 12.5f});
    Renderable(f, MakeFountainMesh(), k.solid);
    // The water's top is at 0.57 and the stone rim's at 0.52. The rim is a solid disc, so lower
    // water would be hidden inside it.
    Prop("Fountain Water", {0, 0.54f, 0}, {1, 1, 1}, MeshBuilder::Cylinder(1.05f, 0.06f, 24), k.water,
         Color::White(), &f->transform());
    GameObject* jet = CreateGameObject("Fountain Jet", &f->transform());
    jet->transform().SetLocalPosition({0, 1.35f, 0});
    auto* ps =
        jet->AddComponent<ParticleSystem>(ParticleDesc{.startLifetime = {1.1f, 1.4f},
                                                       .startSpeed = {4.5f, 5.5f},
                                                       .startSize = {0.22f, 0.34f},
                                                       .startColor = {0.92f, 0.97f, 1.f, 1.f},
                                                       .gravityModifier = 0.9f,
                                                       .maxParticles = 400,
                                                       .emissionRate = 160,
                                                       .coneAngle = 14,
                                                       .colorOverLifetimeEnd = {0.7f, 0.85f, 1.f, 0.25f},
                                                       .sizeOverLifetimeEnd = 0.55f,
                                                       .seed = 41});
    // Warm up so the first frame already shows a full fountain.
    ps->Play();
    // 90 steps of 1/60 make 1.5 seconds, longer than the longest lifetime of 1.4, so the first
    // drops have already died and the jet has settled. At 160 a second at most about 224 are
    // alive, well under the cap of 400.
    for (int i = 0; i < 90; ++i) ps->Simulate(1.f / 60.f);
}

void BuildMarker(Kit& k) {
    GameObject* marker = CreateGameObject("Mission Marker");
    marker->transform().SetPosition({-1.5f, 0, 30.f});
    // The disc spans 0.01 to 0.09 in height, so its top lies above the road paint, which ends at
    // 0.02.
    Prop("Marker Ring", {0, 0.05f, 0}, {1, 1, 1}, MeshBuilder::Cylinder(2.2f, 0.08f, 32), k.markerGlow,
         Color::White(), &marker->transform());
    GameObject* icon = CreateGameObject("Marker Icon", &marker->transform());
    icon->transform().SetLocalPosition({0, 3.2f, 0});
    auto* s = icon->AddComponent<SpriteRenderer>();
    s->texture = MarkerIconTexture();
    s->size = {2.2f, 2.2f};
    GameObject* sparkle = CreateGameObject("Marker Sparkle", &marker->transform());
    sparkle->transform().SetLocalPosition({0, 0.1f, 0});
    auto* ps = sparkle->AddComponent<ParticleSystem>(ParticleDesc{.startLifetime = {1.2f, 1.8f},
                                                                  .startSpeed = {1.f, 2.f},
                                                                  .startSize = {0.12f, 0.22f},
                                                                  .startColor = {1.f, 0.85f, 0.3f, 1},
                                                                  .emissionRate = 24,
                                                                  .coneAngle = 8,
                                                                  .shapeRadius = 1.9f,
                                                                  .additive = true,
                                                                  .seed = 5});
    ps->Play();
    // The same 1.5 seconds, the middle of the lifetime range, so sparkles are already spread over
    // their height in the first frame.
    for (int i = 0; i < 90; ++i) ps->Simulate(1.f / 60.f);
}

}  // namespace

void SetShowcaseUiBuilder(std::function<void(GameObject& canvasParent)> build) {
    // Replaces any earlier builder. It is read only when a showcase is built, so setting it later
    // doesn't affect a scene that already stands.
    UiBuilder() = std::move(build);
}

void BuildShowcase(const ShowcaseOptions& o) {
    // Stays open until the function returns, so it covers the UI builder's work too.
    Engine::BuildScope scope;
    Kit kit;
    BuildLook();
    BuildStreet(kit);
    BuildBuildings(kit);
    BuildCityBlocks(kit, o.cityBoxes);
    BuildVehicles(kit, o);
    BuildCharacter(kit);
    BuildFountain(kit);
    BuildMarker(kit);
    if (o.orbitCamera) AddOrbit();
    GameObject* canvas = CreateGameObject("Canvas");
    canvas->SetTag("MainCanvas");
    // Calling an empty std::function throws, so the scene goes without widgets when no builder was
    // set.
    if (UiBuilder()) UiBuilder()(*canvas);
}

void RegisterShowcaseScene() {
    // The lambda runs when the scene is loaded, not here. The options it doesn't name keep their
    // defaults: three traffic cars, no movers and no city blocks.
    SceneManager::RegisterScene("Showcase", [] { BuildShowcase({.orbitCamera = true}); });
}

}  // namespace sky
