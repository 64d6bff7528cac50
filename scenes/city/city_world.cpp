#include "scenes/city/city_world.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/static_batching.h"
#include "kit/water/ocean.h"
#include "kit/water/ocean_surface.h"
#include "scenes/city/city_art.h"
#include "scenes/city/city_scene.h"

namespace sky::city {
namespace {

// ---- the world's look: materials and tints ----

constexpr float kLodDistance = 60.f;      // m: beyond it trees draw their cheap meshes
constexpr float kPoleLodDistance = 40.f;  // m: lamps and traffic lights go square beyond it
// m: past these, props are a few pixels in the fog and no longer drawn (poles are under a pixel wide)
constexpr float kPoleCullDistance = 260.f;
constexpr float kTreeCullDistance = 450.f;
constexpr float kTankLodDistance = 80.f;  // m: rooftop tanks and masts drop to fewer sides
// m: a software rasteriser pays for every instance drawn, so small details stop where they are a pixel
// or two: plant rooms and tanks on the roofs, zebra crossings seen edge-on down the street
constexpr float kRooftopCullDistance = 200.f;
constexpr float kCrossingCullDistance = 150.f;
constexpr float kOfficeHeight = 40.f;  // m: taller buildings get office facades
constexpr Vector3 kTrunkCollider{0.6f, 3.f, 0.6f};
constexpr Vector3 kPoleCollider{0.3f, 6.f, 0.3f};

const Color kResidentialTints[] = {{0.98f, 0.88f, 0.72f, 1}, {0.94f, 0.70f, 0.58f, 1},
                                   {0.86f, 0.92f, 0.80f, 1}, {1.f, 1.f, 1.f, 1},
                                   {0.84f, 0.88f, 0.98f, 1}, {0.93f, 0.83f, 0.64f, 1}};
const Color kOfficeTints[] = {{0.88f, 0.90f, 0.94f, 1}, {0.78f, 0.81f, 0.86f, 1}, {0.95f, 0.94f, 0.90f, 1},
                              {0.74f, 0.84f, 0.90f, 1}, {0.90f, 0.86f, 0.80f, 1}, {1.f, 1.f, 1.f, 1}};

MaterialPtr WorldTiled(MaterialPtr m) {
    m->worldScaleUV = true;
    return m;
}

MaterialPtr FromTexture(TextureId tex, const Vector2& scale, bool worldScale, std::string name) {
    auto m = Material::Create(Color::White(), std::move(name));
    m->texture = tex;
    m->textureScale = scale;
    m->worldScaleUV = worldScale;
    return m;
}

// ---- the generated patterns (named, so PreloadWorldArt can start them ahead of the Palette) ----

constexpr TextureDesc FacadeLook(const Color& wall, const Color& glass, int cells, uint32_t seed) {
    return {
        .pattern = TexturePattern::Windows, .a = wall, .b = glass, .cells = cells, .size = 128, .seed = seed};
}
constexpr TextureDesc NoiseLook(const Color& lo, const Color& hi, int cells, uint32_t seed) {
    return {.pattern = TexturePattern::Noise, .a = lo, .b = hi, .cells = cells, .size = 128, .seed = seed};
}
// Slabs: white and a colour only just told apart, so the ground reads calm at a glance.
constexpr TextureDesc SlabLook(const Color& b) {
    return {.pattern = TexturePattern::Checker, .a = {1, 1, 1, 1}, .b = b, .cells = 2, .size = 64};
}

constexpr TextureDesc kPavementLook = SlabLook({0.95f, 0.95f, 0.93f, 1});
constexpr TextureDesc kConcreteLook = SlabLook({0.96f, 0.96f, 0.95f, 1});
constexpr TextureDesc kPlazaLook = SlabLook({0.9f, 0.88f, 0.86f, 1});
constexpr TextureDesc kGrassLook = NoiseLook({0.8f, 0.86f, 0.78f, 1}, {1, 1, 1, 1}, 16, 9);
constexpr TextureDesc kSandLook = NoiseLook({0.88f, 0.88f, 0.86f, 1}, {1, 1, 1, 1}, 16, 21);
constexpr TextureDesc kHedgeLook = NoiseLook({0.7f, 0.75f, 0.7f, 1}, {1, 1, 1, 1}, 8, 4);
constexpr TextureDesc kPlanksLook{.pattern = TexturePattern::Stripes,
                                  .a = {1, 1, 1, 1},
                                  .b = {0.82f, 0.8f, 0.78f, 1},
                                  .cells = 8,
                                  .size = 64};
constexpr TextureDesc kPlasterLook = FacadeLook({0.93f, 0.91f, 0.87f, 1}, {0.36f, 0.50f, 0.66f, 1}, 4, 11);
constexpr TextureDesc kBrickLook = FacadeLook({0.74f, 0.44f, 0.34f, 1}, {0.30f, 0.38f, 0.46f, 1}, 4, 5);
constexpr TextureDesc kOfficeLook = FacadeLook({0.82f, 0.84f, 0.87f, 1}, {0.28f, 0.42f, 0.58f, 1}, 8, 7);
constexpr TextureDesc kGlassLook = FacadeLook({0.34f, 0.38f, 0.44f, 1}, {0.46f, 0.63f, 0.78f, 1}, 8, 13);
constexpr TextureDesc kTowerLook = FacadeLook({0.22f, 0.42f, 0.50f, 1}, {0.50f, 0.78f, 0.86f, 1}, 8, 19);
constexpr TextureDesc kStationLook = FacadeLook({0.95f, 0.95f, 0.96f, 1}, {0.22f, 0.34f, 0.62f, 1}, 4, 3);
constexpr const TextureDesc* kWorldLooks[] = {
    &kPavementLook, &kConcreteLook, &kPlazaLook,  &kGrassLook, &kSandLook,  &kHedgeLook,  &kPlanksLook,
    &kPlasterLook,  &kBrickLook,    &kOfficeLook, &kGlassLook, &kTowerLook, &kStationLook};
constexpr int kRoadLanes = 2;  // lanes each way of the city's roads
constexpr const char* kPoliceSign = "POLICE";
constexpr Color kPoliceBoard{0.1f, 0.25f, 0.75f, 1};

// A facade tiling windows `pitchX` x `pitchY` metres apart.
MaterialPtr Facade(const TextureDesc& look, float pitchX, float pitchY, const char* name) {
    const float cells = static_cast<float>(look.cells);
    return WorldTiled(
        Material::Textured(Color::White(), look, {1.f / (pitchX * cells), 1.f / (pitchY * cells)}, name));
}

// `metres`: the size of one repeat.
MaterialPtr Tiled(const Color& base, const TextureDesc& look, float metres, const char* name) {
    return WorldTiled(Material::Textured(base, look, {1.f / metres, 1.f / metres}, name));
}

struct Palette {
    MeshPtr box = MeshBuilder::Box({1, 1, 1}, Color::White(), BoxUv::AllFaces, false);
    MeshPtr facadeBox = MeshBuilder::Box({1, 1, 1}, Color::White(), BoxUv::SidesOnly, false);
    MeshPtr cylinder = MeshBuilder::Cylinder(0.5f, 1.f, 24);
    MeshPtr cylinderFar = MeshBuilder::Cylinder(0.5f, 1.f, 10);
    MeshPtr dome = MeshBuilder::Sphere(0.5f, 24, 16);
    MeshPtr cone = MeshBuilder::Cone(0.5f, 1.f, 12);
    MeshPtr tree = MakeTreeMesh(false, false), treeFar = MakeTreeMesh(false, true);
    MeshPtr conifer = MakeTreeMesh(true, false), coniferFar = MakeTreeMesh(true, true);
    MeshPtr lamp = MakeStreetLampMesh(), lampFar = MakeStreetLampMesh(true);
    MeshPtr trafficLight = MakeTrafficLightMesh(), trafficLightFar = MakeTrafficLightMesh(true);
    MeshPtr policeSign = MakePoliceSignMesh();
    MeshPtr windsock = MakeWindsockMesh();
    MeshPtr kerbRing;  // sized for the layout's blocks
    MeshPtr pierLegs;

    MaterialPtr road =
        FromTexture(RoadTexture(kRoadLanes), {1.f / 14.f, 1.f / kRoadMarkingPeriod}, true, "Road");
    MaterialPtr asphalt = FromTexture(AsphaltTexture(), {1.f / 8.f, 1.f / 8.f}, true, "Asphalt");
    MaterialPtr crossing = FromTexture(CrossingTexture(), {1.f / 14.f, 1.f / 3.f}, true, "Crossing");
    MaterialPtr helipad = FromTexture(HelipadTexture(), {1, 1}, false, "Helipad");
    MaterialPtr parking = FromTexture(ParkingTexture(), {1.f / 13.f, 1.f / 13.f}, true, "Parking");
    // Paving slabs a metre square.
    MaterialPtr pavement = Tiled({0.80f, 0.79f, 0.76f, 1}, kPavementLook, 2.f, "Pavement");
    MaterialPtr concrete = Tiled({0.72f, 0.71f, 0.69f, 1}, kConcreteLook, 5.f, "Concrete");
    MaterialPtr plaza = Tiled({0.66f, 0.63f, 0.60f, 1}, kPlazaLook, 3.f, "Plaza");
    MaterialPtr grass = Tiled({0.47f, 0.64f, 0.35f, 1}, kGrassLook, 6.f, "Grass");
    MaterialPtr sand = Tiled({0.92f, 0.84f, 0.64f, 1}, kSandLook, 4.f, "Sand");
    MaterialPtr hedge = Tiled({0.28f, 0.46f, 0.24f, 1}, kHedgeLook, 2.f, "Hedge");
    MaterialPtr wood = Tiled({0.62f, 0.47f, 0.33f, 1}, kPlanksLook, 4.f, "Planks");
    MaterialPtr residentialA = Facade(kPlasterLook, 2.6f, 3.2f, "Facade Plaster");
    MaterialPtr residentialB = Facade(kBrickLook, 2.4f, 3.1f, "Facade Brick");
    MaterialPtr officeA = Facade(kOfficeLook, 2.f, 3.6f, "Facade Office");
    MaterialPtr officeB = Facade(kGlassLook, 1.6f, 3.6f, "Facade Glass");
    MaterialPtr glassTower = Facade(kTowerLook, 1.5f, 3.6f, "Glass Tower");
    MaterialPtr station = Facade(kStationLook, 3.f, 3.f, "Facade Station");
    MaterialPtr stone = Material::Create({0.86f, 0.82f, 0.74f, 1}, "Stone");
    MaterialPtr copper = Material::Create({0.36f, 0.66f, 0.58f, 1}, "Copper");
    MaterialPtr roof = Material::Create({0.44f, 0.44f, 0.47f, 1}, "Roof");
    MaterialPtr metal = Material::Create({0.62f, 0.64f, 0.68f, 1}, "Metal");
    MaterialPtr solid = Material::Create(Color::White(), "Solid");  // vertex-coloured props
    MaterialPtr policeBlue = Material::Create({0.12f, 0.3f, 0.85f, 1}, "Police Blue");
    MaterialPtr policeLettering =
        FromTexture(SignTexture(kPoliceSign, kPoliceBoard), {1, 1}, false, "Police Lettering");

    // Draw order: people, vehicles, buildings and props first (the city's nearest first, so what they
    // hide is never shaded), then the ground, then what lies a centimetre or two on it, so it wins the
    // depth ties far away.
    MaterialPtr lawn = Layer(grass, kOnGround), concreteLawn = Layer(concrete, kOnGround);
    MaterialPtr kerb = Layer(solid, kOnGround);
    MaterialPtr path = Layer(pavement, kOnLawn), driveway = Layer(asphalt, kOnLawn);

    Palette() {
        // Nothing in the city meets flush within a queue: all of it may draw nearest first.
        for (const MaterialPtr* m :
             {&road,    &asphalt, &crossing,   &helipad,        &parking, &pavement,     &concrete,
              &plaza,   &grass,   &sand,       &hedge,          &wood,    &residentialA, &residentialB,
              &officeA, &officeB, &glassTower, &station,        &stone,   &copper,       &roof,
              &metal,   &solid,   &policeBlue, &policeLettering})
            (*m)->frontToBack = true;
        for (const MaterialPtr* m : {&road, &asphalt, &pavement, &concrete, &grass})
            (*m)->renderQueue = kGround;
        // The beach lies on the quay, plazas on their blocks, lettering on its sign.
        for (const MaterialPtr* m : {&crossing, &sand, &plaza, &policeLettering})
            (*m)->renderQueue = kOnGround;
        for (const MaterialPtr* m : {&helipad, &parking}) (*m)->renderQueue = kOnLawn;
    }
    static constexpr int kGround = 1, kOnGround = 2, kOnLawn = 3;
    // A copy of `m` (same look, its own batches) drawn in `queue`.
    static MaterialPtr Layer(const MaterialPtr& m, int queue) {
        auto copy = std::make_shared<Material>(*m);
        copy->renderQueue = queue;
        copy->frontToBack = true;
        return copy;
    }
};

GameObject* Piece(const char* name, Transform* parent, const Vector3& position, const Vector3& scale,
                  float yaw, const MeshPtr& mesh, const MaterialPtr& material,
                  const Color& tint = Color::White()) {
    GameObject* go = CreateGameObject(name, parent);
    go->transform().SetLocalPosition(position);
    if (yaw != 0) go->transform().SetLocalEulerAngles({0, yaw, 0});
    go->transform().SetLocalScale(scale);
    go->AddComponent<MeshRenderer>(mesh, material, tint);
    return go;
}

// Draw `far` beyond `distance` metres from the camera.
GameObject* Lod(GameObject* go, const MeshPtr& far, float distance) {
    auto* r = go->GetComponent<MeshRenderer>();
    r->lodMesh = far;
    r->lodDistance = distance;
    return go;
}

// Stop drawing `go` beyond `distance` metres from the camera.
GameObject* CullBeyond(GameObject* go, float distance) {
    go->GetComponent<MeshRenderer>()->cullDistance = distance;
    return go;
}

GameObject* BoxPiece(const char* name, Transform* parent, const Box& b, const MeshPtr& mesh,
                     const MaterialPtr& m, const Color& tint = Color::White()) {
    return Piece(name, parent, b.center, b.size, b.yaw, mesh, m, tint);
}

// A static box collider filling the object's own unit box (its scale gives the size).
void Solid(GameObject* go) { go->AddComponent<BoxCollider>(); }

Transform* Group(const char* name, Transform* parent) { return &CreateGameObject(name, parent)->transform(); }

// ---- ground ----

// A piece of the ground's collision: a slab `kGroundDepth` deep under a surface at `top`, tagged
// "Street" (what the helicopter may stand on). Ground slabs stay at most a block long: the physics'
// ray test lands centimetres off on boxes hundreds of metres wide.
constexpr float kGroundDepth = 2.f;
void GroundSlab(Transform* parent, const Rect& r, float top, float yaw = 0) {
    GameObject* go = CreateGameObject("Street Ground", parent);
    go->SetTag("Street");
    go->transform().SetPosition(r.Center(top - kGroundDepth * 0.5f));
    if (yaw != 0) go->transform().SetEulerAngles({0, yaw, 0});
    go->AddComponent<BoxCollider>()->SetSize({r.Width(), kGroundDepth, r.Depth()});
}
void GroundSlab(Transform* parent, const Box& b, float top) {
    GroundSlab(parent,
               Rect{b.center.x - b.size.x * 0.5f, b.center.z - b.size.z * 0.5f, b.center.x + b.size.x * 0.5f,
                    b.center.z + b.size.z * 0.5f},
               top, b.yaw);
}
// Split a long strip into slabs of at most `piece` metres along its longer side.
void GroundStrip(Transform* parent, const Rect& r, float top, float piece) {
    const bool alongX = r.Width() >= r.Depth();
    const float len = alongX ? r.Width() : r.Depth();
    const int n = std::max(1, static_cast<int>(std::ceil(len / piece)));
    for (int i = 0; i < n; ++i) {
        const float a = static_cast<float>(i) / static_cast<float>(n),
                    b = static_cast<float>(i + 1) / static_cast<float>(n);
        GroundSlab(parent,
                   alongX ? Rect{r.minX + r.Width() * a, r.minZ, r.minX + r.Width() * b, r.maxZ}
                          : Rect{r.minX, r.minZ + r.Depth() * a, r.maxX, r.minZ + r.Depth() * b},
                   top);
    }
}

void BuildGround(const CityLayout& c, const CityPlan& plan, Palette& k, Transform* root) {
    Transform* ground = Group("Ground", root);
    const float ph = c.pavementHeight;
    const float piece = c.blockSize + c.roadWidth;
    Transform* colliders = Group("Ground Colliders", ground);
    for (const Box& r : plan.roadSegments) GroundSlab(colliders, r, 0);
    for (const Box& j : plan.junctions) GroundSlab(colliders, j, 0);
    for (const Rect& b : c.blocks) GroundSlab(colliders, b, ph);
    for (const Rect& m : plan.margins) GroundStrip(colliders, m, ph, piece);
    GroundStrip(colliders, c.quay, 0, piece);

    Transform* roads = Group("Roads", ground);
    for (const Box& r : plan.roadSegments) BoxPiece("Road", roads, r, k.box, k.road);
    for (const Box& j : plan.junctions) BoxPiece("Junction", roads, j, k.box, k.asphalt);
    for (const Box& x : plan.crossings)
        CullBeyond(BoxPiece("Crossing", roads, x, k.box, k.crossing), kCrossingCullDistance);

    // Blocks stand a kerb's height above the road: pavement all over, kerb stones round the edge.
    Transform* blocks = Group("Blocks", ground);
    k.kerbRing = MakeKerbRingMesh(c.blockSize, c.blockSize, ph);
    for (const Rect& b : c.blocks) {
        Piece("Block", blocks, b.Center(ph * 0.5f), {b.Width(), ph, b.Depth()}, 0, k.box, k.pavement);
        Piece("Kerb", blocks, b.Center(0), {1, 1, 1}, 0, k.kerbRing, k.kerb);
    }
    auto lawn = [&](const Rect& r, const MaterialPtr& m) {
        const float in = c.pavementWidth;
        Piece("Lawn", blocks, r.Center(ph + 0.005f), {r.Width() - 2 * in, 0.01f, r.Depth() - 2 * in}, 0,
              k.box, m);
    };
    for (const Rect& p : c.parks) {
        lawn(p, k.lawn);
        // Two paths crossing the park, pavement-grey over the lawn.
        const float in = c.pavementWidth;
        Piece("Path", blocks, p.Center(ph + 0.012f), {p.Width() - 2 * in, 0.01f, 3.f}, 0, k.box, k.path);
        Piece("Path", blocks, p.Center(ph + 0.012f), {3.f, 0.01f, p.Depth() - 2 * in}, 0, k.box, k.path);
    }
    // Built-up blocks: gardens behind the houses, paved squares between the towers downtown.
    auto isOpen = [&](const Rect& b) {
        for (const Rect& p : c.parks)
            if (p.Contains(b.Center().x, b.Center().z)) return true;
        for (const Rect& p : plan.specialBlocks)
            if (p.Contains(b.Center().x, b.Center().z)) return true;
        return false;
    };
    for (const Rect& b : c.blocks) {
        if (isOpen(b)) continue;
        lawn(b, c.downtown.Contains(b.Center().x, b.Center().z) ? k.plaza : k.lawn);
    }
    for (size_t i = 0; i < plan.specialBlocks.size(); ++i)
        lawn(plan.specialBlocks[i], i == 0 ? k.concreteLawn : k.lawn);
    for (const Rect& m : plan.margins)
        Piece("Verge", blocks, m.Center(ph * 0.5f), {m.Width(), ph, m.Depth()}, 0, k.box, k.grass);
    for (const Box& h : plan.hedges) Solid(BoxPiece("Hedge", blocks, h, k.box, k.hedge));

    // The country beyond the hedges, to the horizon; the fog hides where it ends.
    const float far = 2500.f;
    const float w = c.bounds.Width() + 2 * far;
    auto field = [&](float cx, float cz, float sx, float sz) {
        GameObject* f = CreateGameObject("Fields", ground);
        f->transform().SetPosition({cx, -0.03f, cz});
        f->AddComponent<MeshRenderer>(MeshBuilder::Plane(sx, sz, {sx / 6.f, sz / 6.f}), k.grass);
    };
    field(c.bounds.minX - far * 0.5f, (c.quay.minZ + c.bounds.maxZ) * 0.5f, far, c.bounds.maxZ - c.quay.minZ);
    field(c.bounds.maxX + far * 0.5f, (c.quay.minZ + c.bounds.maxZ) * 0.5f, far, c.bounds.maxZ - c.quay.minZ);
    field((c.bounds.minX + c.bounds.maxX) * 0.5f, c.bounds.maxZ + far * 0.5f, w, far);
}

// ---- the harbour ----

void BuildHarbour(const CityLayout& c, const CityPlan& plan, Palette& k, Transform* root) {
    Transform* harbour = Group("Harbour", root);
    // The quay: concrete at road level; its face is the harbour wall down to the water.
    const float wallDepth = -c.waterLevel + 1.f;
    Piece("Quay", harbour, c.quay.Center(-wallDepth * 0.5f), {c.quay.Width(), wallDepth, c.quay.Depth()}, 0,
          k.box, k.concrete);
    Piece("Beach", harbour, c.beach.Center(0.005f), {c.beach.Width(), 0.01f, c.beach.Depth()}, 0, k.box,
          k.sand);
    for (const Box& b : plan.seaWall)
        Solid(BoxPiece("Sea Wall", harbour, b, k.box, k.concrete, {0.9f, 0.9f, 0.9f, 1}));

    // The sea: waves on the game clock, drawn round the camera and held off the land. A root of its
    // own, out of the static batches: its mesh changes every frame.
    GameObject* water = CreateGameObject("Water");
    auto* ocean = water->AddComponent<kit::Ocean>();
    ocean->field.level = c.waterLevel;
    ocean->field.SetWaves(kit::HarbourWaves());
    auto* surface = water->AddComponent<kit::OceanSurface>();
    surface->ocean = ocean;
    surface->area = {c.water.minX - 4000.f, c.water.minZ - 4000.f, c.water.maxX + 4000.f, c.water.maxZ};

    k.pierLegs = MakePierLegsMesh(10.f, 80.f, 6.f);
    for (const Box& p : c.piers) {
        GameObject* deck = BoxPiece("Pier", harbour, p, k.box, k.wood);
        Solid(deck);
        GameObject* legs = CreateGameObject("Pier Legs", harbour);
        legs->transform().SetPosition(p.center - Vector3(0, p.size.y * 0.5f, 0));
        legs->AddComponent<MeshRenderer>(k.pierLegs, k.solid);
        // The piles stand close enough to stop a boat: one solid block under the deck to below the keels.
        GameObject* piles = CreateGameObject("Pier Piles", harbour);
        const float bottom = c.waterLevel - 2.5f, top = p.center.y - p.size.y * 0.5f;
        piles->transform().SetPosition({p.center.x, (bottom + top) * 0.5f, p.center.z});
        piles->AddComponent<BoxCollider>()->SetSize({p.size.x, top - bottom, p.size.z});
    }
    for (const Box& r : plan.pierRails)
        Solid(BoxPiece("Pier Rail", harbour, r, k.box, k.wood, {0.8f, 0.8f, 0.8f, 1}));
}

// ---- buildings ----

void Rooftop(GameObject* b, const Building& bd, Palette& k, int variety) {
    const Vector3 s = bd.box.size;
    // A parapet rim, then now and then a plant room or a water tank: flat tops read as roofs from above.
    static const Color kRoofTints[] = {
        {1, 1, 1, 1}, {0.86f, 0.84f, 0.8f, 1}, {0.78f, 0.8f, 0.84f, 1}, {0.9f, 0.78f, 0.72f, 1}};
    Piece("Roof", &b->transform(), {0, 0.5f + 0.35f / s.y, 0}, {1 + 0.5f / s.x, 0.7f / s.y, 1 + 0.5f / s.z},
          0, k.box, k.roof, kRoofTints[(variety / 3) % 4]);
    if (variety % 3 == 0)
        CullBeyond(Piece("Plant Room", &b->transform(), {0.18f, 0.5f + 1.6f / s.y, -0.12f},
                         {4.f / s.x, 3.2f / s.y, 5.f / s.z}, 0, k.box, k.metal),
                   kRooftopCullDistance);
    else if (variety % 3 == 1)
        CullBeyond(
            Lod(Piece("Water Tank", &b->transform(), {-0.2f, 0.5f + 2.f / s.y, 0.15f},
                      {3.f / s.x, 4.f / s.y, 3.f / s.z}, 0, k.cylinder, k.metal, {0.85f, 0.8f, 0.75f, 1}),
                k.cylinderFar, kTankLodDistance),
            kRooftopCullDistance);
}

void DressLandmark(GameObject* b, const Building& bd, Palette& k) {
    const Vector3 s = bd.box.size;
    Transform* t = &b->transform();
    switch (bd.landmark) {
        case Landmark::SpireTower: {
            // Two setbacks and a needle: the tallest building gets the tallest silhouette.
            GameObject* mid = Piece("Setback", t, {0, 0.5f + 0.11f, 0}, {0.74f, 0.22f, 0.74f}, 0, k.facadeBox,
                                    k.officeA, {0.9f, 0.92f, 0.96f, 1});
            Solid(mid);
            GameObject* top = Piece("Crown", t, {0, 0.72f + 0.06f, 0}, {0.48f, 0.12f, 0.48f}, 0, k.facadeBox,
                                    k.officeA, {0.9f, 0.92f, 0.96f, 1});
            Solid(top);
            Piece("Spire", t, {0, 0.84f + 16.f / s.y, 0}, {2.4f / s.x, 32.f / s.y, 2.4f / s.z}, 0, k.cone,
                  k.metal);
            break;
        }
        case Landmark::GlassTower:
            Piece("Tower Cap", t, {0, 0.5f + 1.f / s.y, 0}, {0.9f, 2.f / s.y, 0.9f}, 0, k.cylinder, k.metal);
            Lod(Piece("Antenna", t, {0, 0.5f + 8.f / s.y, 0}, {0.6f / s.x, 14.f / s.y, 0.6f / s.z}, 0,
                      k.cylinder, k.metal),
                k.cylinderFar, kTankLodDistance);
            break;
        case Landmark::DomeHall:
            Piece("Drum", t, {0, 0.5f + 3.f / s.y, 0}, {0.62f, 6.f / s.y, 0.62f}, 0, k.cylinder, k.stone);
            Piece("Dome", t, {0, 0.5f + 6.f / s.y, 0}, {0.6f, 0.6f * std::min(s.x, s.z) / s.y, 0.6f}, 0,
                  k.dome, k.copper);
            Piece("Lantern", t, {0, 0.5f + (6.f + 0.3f * std::min(s.x, s.z) + 2.f) / s.y, 0},
                  {2.f / s.x, 4.f / s.y, 2.f / s.z}, 0, k.cylinder, k.stone);
            break;
        case Landmark::None:
            break;
    }
}

void BuildBuildings(const CityLayout& c, Palette& k, Transform* root) {
    Transform* group = Group("Buildings", root);
    int n = 0;
    for (const Building& bd : c.buildings) {
        const int style = ((bd.style % 6) + 6) % 6;
        const bool office = bd.box.size.y > kOfficeHeight;
        MaterialPtr facade =
            office ? (style % 2 ? k.officeB : k.officeA) : (style % 2 ? k.residentialB : k.residentialA);
        Color tint = office ? kOfficeTints[style] : kResidentialTints[style];
        MeshPtr mesh = k.facadeBox;
        if (bd.landmark == Landmark::GlassTower) {
            mesh = k.cylinder;
            facade = k.glassTower;
            tint = Color::White();
        } else if (bd.landmark == Landmark::DomeHall) {
            facade = k.residentialA;
            tint = {0.95f, 0.9f, 0.8f, 1};
        }
        GameObject* b = BoxPiece("Building", group, bd.box, mesh, facade, tint);
        b->SetTag("Building");
        Solid(b);
        if (bd.landmark == Landmark::None)
            Rooftop(b, bd, k, n++);
        else
            DressLandmark(b, bd, k);
    }
}

// ---- parks, street furniture ----

void BuildTrees(const CityLayout& c, Palette& k, Transform* root) {
    Transform* group = Group("Trees", root);
    int n = 0;
    for (const Tree& t : c.trees) {
        const bool conifer = n++ % 4 == 0;
        const float s = t.height / (conifer ? 6.3f : 5.4f);
        GameObject* go = Piece("Tree", group, t.position + Vector3(0, c.pavementHeight, 0), {s, s, s},
                               static_cast<float>(n * 47 % 360), conifer ? k.conifer : k.tree, k.solid);
        Lod(go, conifer ? k.coniferFar : k.treeFar, kLodDistance);
        go->GetComponent<MeshRenderer>()->cullDistance = kTreeCullDistance;
        auto* trunk = go->AddComponent<BoxCollider>();
        trunk->SetSize(kTrunkCollider / s);
        trunk->SetCenter({0, kTrunkCollider.y * 0.5f / s, 0});
    }
}

void BuildStreetFurniture(const CityLayout& c, Palette& k, Transform* root) {
    Transform* group = Group("Street Furniture", root);
    auto pole = [&](const char* name, const Placement& p, const MeshPtr& mesh, const MeshPtr& far) {
        GameObject* go = Piece(name, group, p.position, {1, 1, 1}, p.yaw, mesh, k.solid);
        Lod(go, far, kPoleLodDistance);
        go->GetComponent<MeshRenderer>()->cullDistance = kPoleCullDistance;
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(kPoleCollider);
        box->SetCenter({0, kPoleCollider.y * 0.5f, 0});
    };
    for (const Placement& l : c.streetLamps) pole("Street Lamp", l, k.lamp, k.lampFar);
    for (const Placement& l : c.trafficLights) pole("Traffic Light", l, k.trafficLight, k.trafficLightFar);
}

// ---- the helipad and the police posts ----

void BuildHelipad(const CityPlan& plan, Palette& k, Transform* root, CityScene& scene) {
    Transform* group = Group("Helipad", root);
    GameObject* pad = BoxPiece("Helipad", group, plan.helipad.pad, k.box, k.helipad);
    pad->SetTag("Street");
    Solid(pad);
    scene.helipad = pad;
    GameObject* terminal = BoxPiece("Heliport Terminal", group, plan.helipad.terminal, k.facadeBox, k.officeB,
                                    {0.9f, 0.95f, 1.f, 1});
    Solid(terminal);
    Piece("Roof", &terminal->transform(), {0, 0.5f + 0.2f / plan.helipad.terminal.size.y, 0},
          {1.03f, 0.4f / plan.helipad.terminal.size.y, 1.05f}, 0, k.box, k.roof);
    Piece("Windsock", group, plan.helipad.windsock, {1, 1, 1}, 0, k.windsock, k.solid);
}

void BuildPolicePosts(const CityPlan& plan, Palette& k, Transform* root) {
    int n = 0;
    for (const PostPlan& p : plan.posts) {
        Transform* group = Group(("Police Post " + std::to_string(++n)).c_str(), root);
        GameObject* station = BoxPiece("Police Station", group, p.station, k.facadeBox, k.station);
        station->SetTag("Building");
        Solid(station);
        const Vector3 s = p.station.size;
        Piece("Roof", &station->transform(), {0, 0.5f + 0.25f / s.y, 0}, {1.02f, 0.5f / s.y, 1.03f}, 0, k.box,
              k.roof);
        // A blue band round the station under the roof, and a light bar on top.
        Piece("Band", &station->transform(), {0, 0.5f - 0.6f / s.y, 0}, {1.01f, 0.8f / s.y, 1.01f}, 0, k.box,
              k.policeBlue);
        Piece("Beacon", &station->transform(), {0, 0.5f + 0.9f / s.y, 0.3f},
              {2.4f / s.x, 0.5f / s.y, 0.6f / s.z}, 0, k.box, k.policeBlue);
        GameObject* sign = CreateGameObject("Police Sign", group);
        sign->transform().SetPosition(p.sign.center);
        sign->transform().SetEulerAngles({0, p.sign.yaw, 0});
        sign->AddComponent<MeshRenderer>(k.policeSign, k.solid);
        if (k.policeLettering->texture)
            Piece("Lettering", &sign->transform(), {0.6f, 0.12f, 0.17f}, {6.f, 0.9f, 0.02f}, 0, k.box,
                  k.policeLettering);
        BoxPiece("Apron", group, p.apron, k.box, k.parking);
        BoxPiece("Driveway", group, p.driveway, k.box, k.driveway);
    }
}

}  // namespace

void PreloadWorldArt() {
    PreloadGroundTextures(kRoadLanes);
    for (const TextureDesc* look : kWorldLooks) PreloadPatternTexture(*look);
    PreloadSignTexture(kPoliceSign, kPoliceBoard);
}

GameObject* BuildStaticWorld(const CityLayout& layout, const CityPlan& plan, CityScene& scene) {
    Palette k;
    GameObject* root = CreateGameObject("City");
    Transform* t = &root->transform();
    BuildGround(layout, plan, k, t);
    BuildHarbour(layout, plan, k, t);
    BuildBuildings(layout, k, t);
    BuildTrees(layout, k, t);
    BuildStreetFurniture(layout, k, t);
    BuildHelipad(plan, k, t, scene);
    BuildPolicePosts(plan, k, t);
    // Nothing here moves or is switched by the game: merged per material into cells of two blocks, a
    // couple of hundred plain draws replace thousands of instances. Lamps, lights, trees and roof
    // clutter stay instanced: they switch meshes and stop drawing one by one at their own distances,
    // which a whole cell can only do later, and as instances they are a dozen draws anyway.
    StaticBatching::Combine(
        *root, {.cellSize = 2.f * (layout.blockSize + layout.roadWidth), .filter = [](const MeshRenderer& r) {
                    return r.cullDistance <= 0 && !(r.lodMesh && r.lodDistance > 0);
                }});
    return root;
}

}  // namespace sky::city
