#include "scenes/city/city_scene.h"

#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/per_engine.h"
#include "engine/core/prepared.h"
#include "engine/core/scene_manager.h"
#include "engine/nav/navigation_system.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "kit/cameras/camera_director.h"
#include "kit/cameras/free_look_cam.h"
#include "kit/cameras/vehicle_camera.h"
#include "kit/character/character_templates.h"
#include "kit/character/joystick.h"
#include "kit/hud/in_game_ui.h"
#include "kit/hud/mini_map.h"
#include "kit/pedestrians/pavement_map.h"
#include "kit/pedestrians/pedestrian_spawner.h"
#include "kit/traffic/ai_spawner.h"
#include "kit/traffic/road_node.h"
#include "kit/traffic/traffic_manager.h"
#include "kit/traffic/traffic_templates.h"
#include "kit/vehicles/vehicle_controller.h"
#include "kit/vehicles/vehicle_door.h"
#include "kit/vehicles/vehicle_events.h"
#include "kit/vehicles/vehicle_templates.h"
#include "scenes/city/city_plan.h"
#include "scenes/city/city_world.h"
#include "scenes/city/desktop_driving_input.h"
#include "scenes/city/level_art.h"

namespace sky::city {
namespace {

// ---- the scene's tuning table ----

struct SkyLook {
    Color top, horizon, ground;
    float exponent;
    float sunSize;
    Color fog;
    float fogDensity;
    Color ambient;
    Color sun;
    float sunIntensity;
    Vector3 sunAngles;
};

// A clear day over the city.
const SkyLook kDay{{0.20f, 0.45f, 0.86f, 1},
                   {0.78f, 0.87f, 0.97f, 1},
                   {0.52f, 0.56f, 0.60f, 1},
                   0.55f,
                   0.03f,
                   {0.76f, 0.84f, 0.94f, 1},
                   0.0024f,
                   {0.42f, 0.45f, 0.52f, 1},
                   {1.f, 0.95f, 0.86f, 1},
                   0.85f,
                   {44, -35, 0}};
// The mission sky: a low sun in a burning dusk.
const SkyLook kDusk{{0.13f, 0.10f, 0.30f, 1},
                    {0.98f, 0.50f, 0.24f, 1},
                    {0.28f, 0.20f, 0.24f, 1},
                    0.45f,
                    0.05f,
                    {0.72f, 0.44f, 0.36f, 1},
                    0.0030f,
                    {0.44f, 0.34f, 0.42f, 1},
                    {1.f, 0.62f, 0.36f, 1},
                    0.9f,
                    {12, 60, 0}};

struct CityTable {
    float cameraFov = 60.f;
    float cameraNear = 0.2f;
    float cameraFar = 900.f;  // the fog has swallowed everything beyond
    float nodeHeight = 1.f;   // road nodes float this far above the road (the police car's ray starts there)
    float joystickSize = 230.f;
    // Navmesh: coarse enough for a few square kilometres, fine enough for 4 m pavements.
    float navCellSize = 0.3f;
    float navAgentRadius = 0.4f;
    float navEdgeError = 1.3f;  // voxels (0.39 m): outlines keep within the agent radius of the walls
    // Baked during the load around the starts: people appear up to 110 m away and walk 45 m further.
    float navNearRadius = 160.f;
    float navPostRadius = 20.f;  // and around the police posts, where policemen appear
    float roadCost = 6.f;        // policemen on foot keep to the pavements where they can
    float crossingCost = 1.2f;
    float parkCost = 1.3f;
    float parkedDrop = 0.05f;  // m above the road parked vehicles are placed at
};
const CityTable kTable;

const kit::CarKind kParkedKinds[] = {kit::CarKind::Sedan, kit::CarKind::Taxi, kit::CarKind::Sports,
                                     kit::CarKind::Sedan, kit::CarKind::Van};

// The city the running engine built last; it goes with that engine.
struct CityInUse {
    std::unique_ptr<CityScene> scene;
};
std::unique_ptr<CityScene>& CurrentScene() { return PerEngine<CityInUse>::Get().scene; }

// Shows the HUD's control set for the way the player moves, the get-in prompt while a door is in reach
// and the speed of the vehicle driven.
class HudModeFollower : public Behaviour {
public:
    Ref<kit::InGameUI> hud;
    Ref<GameObject> player;

    void LateUpdate() override {
        kit::InGameUI* ui = hud.Get();
        const GameObject* p = player.Get();
        if (!ui || !p) return;
        ui->ShowEntryPrompt(kit::NearestDoorInReach(*p) != nullptr);
        if (!p->transform().parent()) return;
        if (const auto* v =
                p->transform().parent()->gameObject().GetComponentInParent<kit::VehicleController>())
            ui->SetSpeed(v->speed());
    }

    void Awake() override {
        kit::VehicleEvents::Get().playerModeChanged.Subscribe(*this, [this](kit::PlayerMode m) {
            if (hud)
                hud->ShowControlSet(m == kit::PlayerMode::Walk ? kit::ControlSet::OnFoot
                                                               : kit::ControlSet::Vehicle);
        });
    }
};

void ApplySky(const SkyLook& look, const MaterialPtr& sky, Light* sun) {
    RenderSettings::skybox = sky;
    RenderSettings::fog = true;
    RenderSettings::fogColor = look.fog;
    RenderSettings::fogDensity = look.fogDensity;
    RenderSettings::ambientLight = look.ambient;
    if (sun) {
        sun->color = look.sun;
        sun->intensity = look.sunIntensity;
        sun->transform().SetEulerAngles(look.sunAngles);
    }
}

MaterialPtr MakeSky(const SkyLook& look, const char* name) {
    MaterialPtr m = Material::GradientSky(look.top, look.horizon, look.ground, name);
    m->skyExponent = look.exponent;
    m->sunSize = look.sunSize;
    return m;
}

// The sky goes up at activation (it is the renderer's global state, and the scene before may still show).
void BuildLook(CityScene& s) {
    s.skyMaterials = {MakeSky(kDay, "City Sky"), MakeSky(kDusk, "Mission Sky")};
    GameObject* sun = CreateGameObject("Directional Light");
    s.sun = sun->AddComponent<Light>();
}

NavMeshSettings CityNavSettings() {
    NavMeshSettings ns;
    ns.cellSize = kTable.navCellSize;
    ns.agentRadius = kTable.navAgentRadius;
    ns.maxSimplificationError = kTable.navEdgeError;
    // Layered regions merge roads, crossings and pavements into one area here, so every road read as
    // pavement and people crossed anywhere; monotone regions keep the areas apart and bake as fast.
    ns.partition = NavPartition::Monotone;
    ns.filterLedges = false;  // the radius keeps people off the quay's and piers' edges all the same
    return ns;
}

std::filesystem::path NavCacheFolderFor(const CityOptions& o) {
    if (!o.useNavCache) return {};
    return o.navCacheFolder.empty() ? DefaultNavCacheFolder() : o.navCacheFolder;
}

// The navmesh of a streamed build, baked on a loading thread: it needs no engine object, and its
// tiles near the starts take longer than a frame may.
std::future<std::unique_ptr<NavMeshStreamer>> StartNavBake(const CityLayout& layout, const CityOptions& o) {
    // What needs the mesh in the first frame: the pavements around the starts (the level puts the
    // player on one of them), where people appear and walk, and the police posts; the rest of the
    // city follows in the background.
    NavStreamSettings stream;
    stream.cacheFolder = NavCacheFolderFor(o);
    for (const Placement& p : layout.playerStarts) stream.focus.push_back({p.position, kTable.navNearRadius});
    for (const Placement& p : layout.policePosts) stream.focus.push_back({p.position, kTable.navPostRadius});
    return std::async(std::launch::async, [layout, stream] {
        auto bake = std::make_unique<NavMeshStreamer>(CityNavSettings(), stream);
        bake->Start(MakeCityNavGeometry(layout));
        return bake;
    });
}

// Put the navmesh in the navigation system: the streamed bake, or (without streaming) the whole mesh
// built now.
void UseNavMesh(const CityLayout& layout, const CityOptions& o, std::unique_ptr<NavMeshStreamer> bake) {
    NavigationSystem& nav = NavigationSystem::Get();
    const bool built =
        o.streamNavMesh ? nav.UseStream(std::move(bake))
                        : nav.BuildFrom(MakeCityNavGeometry(layout), CityNavSettings(), NavCacheFolderFor(o));
    if (!built) {
        Log("City: no navmesh could be built; pedestrians stay put");
        return;
    }
    nav.SetAreaCost(CityNavArea::kRoad, kTable.roadCost);
    nav.SetAreaCost(CityNavArea::kCrossing, kTable.crossingCost);
    nav.SetAreaCost(CityNavArea::kPark, kTable.parkCost);
}

GameObject* Marker(const std::string& name, Transform* parent, const Placement& p) {
    GameObject* go = CreateGameObject(name, parent);
    go->transform().SetPositionAndRotation(p.position, Euler(0, p.yaw, 0));
    return go;
}

void BuildLevelMarkers(CityScene& s) {
    GameObject* level = CreateGameObject("Level");
    // On the downtown block nearest the middle: the level controller sends its police cars from road
    // nodes 30..100 m round its own place, and a block's centre has its four corner junctions there.
    const Vector3 middle = s.layout.downtown.Center();
    Vector3 at = middle;
    float best = 1e30f;
    for (const Rect& b : s.layout.blocks)
        if (const float d = Distance(b.Center(), middle); d < best) best = d, at = b.Center();
    level->transform().SetPosition(at);
    s.levelRoot = level;
    Transform* starts = &CreateGameObject("PlayerStarts", &level->transform())->transform();
    for (size_t i = 0; i < s.layout.playerStarts.size(); ++i)
        s.playerStarts.emplace_back(
            Marker("PlayerStart" + std::to_string(i + 1), starts, s.layout.playerStarts[i]));
    Transform* posts = &CreateGameObject("PolicePosts", &level->transform())->transform();
    for (size_t i = 0; i < s.layout.policePosts.size(); ++i) {
        Placement p = s.layout.policePosts[i];
        p.position.y = s.layout.pavementHeight;
        s.policePosts.emplace_back(Marker("PolicePost" + std::to_string(i + 1), posts, p));
    }
    Transform* missions = &CreateGameObject("MissionStarts", &level->transform())->transform();
    for (size_t i = 0; i < s.layout.missionStarts.size(); ++i)
        s.missionStarts.emplace_back(
            Marker("MissionStart" + std::to_string(i + 1), missions, s.layout.missionStarts[i]));
    s.bikeRoutes = s.layout.bikeRoutes;
}

void BuildRoadNodes(CityScene& s) {
    Transform* group = &CreateGameObject("RoadNodes")->transform();
    for (const RoadNode& n : s.layout.nodes) {
        GameObject* go = CreateGameObject("RoadNode", group);
        go->transform().SetPosition(n.position + Vector3(0, kTable.nodeHeight, 0));
        auto* node = go->AddComponent<kit::RoadNode>();
        node->lanes = n.lanesPerDirection;
        node->laneWidth = s.layout.laneWidth;
        s.nodes.emplace_back(node);
    }
    for (size_t i = 0; i < s.layout.nodes.size(); ++i)
        for (int j : s.layout.nodes[i].links) s.nodes[i]->AddLink(*s.nodes[static_cast<size_t>(j)]);
}

// Vehicles are roots of their own: the player rides in a vehicle's hierarchy, and its root is the vehicle.
GameObject* Park(const Template& t, const Placement& p) {
    return Instantiate(t, p.position + Vector3(0, kTable.parkedDrop, 0), Euler(0, p.yaw, 0));
}

void BuildVehicles(CityScene& s, const CityPlan& plan) {
    int n = 0;
    for (const Placement& p : s.layout.parkedCars)
        s.parkedCars.emplace_back(Park(kit::CarTemplate(kParkedKinds[n++ % std::size(kParkedKinds)]), p));
    for (const Placement& p : s.layout.parkedBikes)
        s.parkedBikes.emplace_back(Park(kit::MotorbikeTemplate(), p));
    for (const PostPlan& post : plan.posts)
        for (const Placement& p : post.parkedPoliceCars)
            s.parkedCars.emplace_back(Park(kit::CarTemplate(kit::CarKind::Police), p));
}

void BuildPlayerAndCamera(CityScene& s) {
    const Placement& start = s.layout.playerStarts.front();
    GameObject* player = Instantiate(kit::PlayerTemplate(), start.position, Euler(0, start.yaw, 0));
    player->SetName("Player");
    s.player = player;

    GameObject* cam =
        Instantiate(kit::MainCameraTemplate(), start.position + Vector3(0, 3, -5), Euler(0, start.yaw, 0));
    cam->SetName("MainCamera");
    s.mainCamera = cam;
    Camera* c = cam->GetComponent<Camera>();
    c->fieldOfView = kTable.cameraFov;
    c->nearClipPlane = kTable.cameraNear;
    c->farClipPlane = kTable.cameraFar;
    if (auto* foot = cam->GetComponent<kit::FreeLookCam>()) {
        foot->target = player;
        foot->yaw = start.yaw;
    }
    if (auto* director = cam->GetComponent<kit::CameraDirector>()) director->player = player;
}

kit::MiniMapData MapData(const CityLayout& c) {
    kit::MiniMapData d;
    d.minX = c.bounds.minX;
    d.maxX = c.bounds.maxX;
    d.minZ = c.bounds.minZ - 120.f;  // a strip of the harbour
    d.maxZ = c.bounds.maxZ;
    d.areas.push_back({c.water.minX, c.water.minZ, c.water.maxX, c.water.maxZ, kit::MapAreaKind::Water});
    d.areas.push_back({c.quay.minX, c.quay.minZ, c.quay.maxX, c.quay.maxZ, kit::MapAreaKind::Plaza});
    for (const Rect& b : c.blocks)
        d.areas.push_back({b.minX, b.minZ, b.maxX, b.maxZ, kit::MapAreaKind::Block});
    for (const Rect& p : c.parks) d.areas.push_back({p.minX, p.minZ, p.maxX, p.maxZ, kit::MapAreaKind::Park});
    for (const Box& p : c.piers)
        d.areas.push_back({p.center.x - p.size.x * 0.5f, p.center.z - p.size.z * 0.5f,
                           p.center.x + p.size.x * 0.5f, p.center.z + p.size.z * 0.5f,
                           kit::MapAreaKind::Plaza});
    const float z0 = c.roadZ.front(), z1 = c.roadZ.back(), x0 = c.roadX.front(), x1 = c.roadX.back();
    for (float x : c.roadX) d.roads.push_back({{x, z0}, {x, z1}, c.roadWidth});
    for (float z : c.roadZ) d.roads.push_back({{x0, z}, {x1, z}, c.roadWidth});
    return d;
}

// `mapImage`: the map's picture, drawn ahead.
void BuildHud(CityScene& s, Prepared<TextureData>& mapImage) {
    const kit::MiniMapData map = MapData(s.layout);
    kit::InGameUI* hud =
        kit::BuildInGameUI({.controlSet = kit::ControlSet::OnFoot, .map = &map, .mapImage = &mapImage});
    s.hud = hud;
    s.canvas = &hud->gameObject();
    if (hud->joystickArea)
        kit::CreateJoystick(&hud->joystickArea->transform(), {0, 0}, kTable.joystickSize, {0.5f, 0.5f});
    auto* follower = hud->gameObject().AddComponent<HudModeFollower>();
    follower->hud = hud;
    follower->player = s.player;
}

void BuildSpawners(CityScene& s, const CityOptions& o) {
    Camera* view = s.mainCamera ? s.mainCamera->GetComponent<Camera>() : nullptr;

    s.aiSpawner = CreateGameObject("AISpawner")->AddComponent<kit::AISpawner>();

    auto* traffic = CreateGameObject("TrafficManager")->AddComponent<kit::TrafficManager>();
    traffic->carTemplates = kit::TrafficCarTemplates();
    traffic->maxCars = o.trafficCars;
    traffic->player = s.player;
    traffic->viewCamera = view;
    traffic->chaseCamera = s.mainCamera;
    s.traffic = traffic;

    auto pavements = std::make_shared<kit::PavementMap>();
    for (const Rect& b : s.layout.blocks)
        pavements->AddBlockRing({b.minX, b.minZ, b.maxX, b.maxZ, s.layout.pavementHeight},
                                s.layout.pavementWidth);
    s.pavements = pavements;
    auto* people = CreateGameObject("PedestrianSpawner")->AddComponent<kit::PedestrianSpawner>();
    people->pavements = pavements;
    // Off the roads except at the zebra crossings.
    people->walkAreas = NavAreaBit(CityNavArea::kPavement) | NavAreaBit(CityNavArea::kPark) |
                        NavAreaBit(CityNavArea::kCrossing);
    people->maxPedestrians = o.pedestrians;
    people->player = s.player;
    people->viewCamera = view;
    s.pedestrians = people;
}

}  // namespace

CityScene& CityScene::Current() {
    auto& s = CurrentScene();
    if (!s) s = std::make_unique<CityScene>();
    return *s;
}

void CityScene::UseSky(SkyKind kind) {
    sky_ = kind;
    const bool mission = kind == SkyKind::Mission;
    ApplySky(mission ? kDusk : kDay, mission ? skyMaterials.mission : skyMaterials.normal, sun.Get());
}

SceneSteps CityBuildSteps(const CityOptions& o) {
    // What the steps share: the city being made, its plan and the navmesh bake under way.
    struct Build {
        CityOptions options;
        CityPlan plan;
        std::optional<Prepared<TextureData>> mapImage;  // drawn on the workers from the layout on
        std::future<std::unique_ptr<NavMeshStreamer>> navBake;
        std::unique_ptr<NavMeshStreamer> nav;
    };
    auto shared = std::make_shared<Build>();
    shared->options = o;
    auto step = [shared](void (*fn)(Build&, CityScene&)) -> std::function<bool()> {
        return [shared, fn] {
            fn(*shared, *CurrentScene());
            return true;
        };
    };
    SceneSteps steps;
    steps.steps = {
        [b = shared] {
            CurrentScene() = std::make_unique<CityScene>();
            CityScene& s = *CurrentScene();
            s.layout = GenerateCity(b->options.layout);
            b->plan = MakeCityPlan(s.layout);
            if (b->options.streamNavMesh) b->navBake = StartNavBake(s.layout, b->options);
            b->mapImage.emplace([map = MapData(s.layout)] { return kit::RenderMiniMapImage(map); });
            b->mapImage->Start();
            BuildLook(s);
            return true;
        },
        step([](Build& b, CityScene& s) { s.world = BuildStaticWorld(s.layout, b.plan, s); }),
        step([](Build& b, CityScene& s) {
            BuildLevelMarkers(s);
            BuildRoadNodes(s);
            BuildVehicles(s, b.plan);
            BuildPlayerAndCamera(s);
        }),
        step([](Build& b, CityScene& s) { BuildHud(s, *b.mapImage); }),
        step([](Build& b, CityScene& s) {
            BuildSpawners(s, b.options);
            if (b.options.desktopInput) {
                auto* input = CreateGameObject("DesktopDrivingInput")->AddComponent<DesktopDrivingInput>();
                input->player = s.player;
                s.desktopInput = input;
            }
        }),
        step([](Build& b, CityScene& s) {
            if (b.options.onBuilt) b.options.onBuilt(s);
        }),
        // The navmesh's near tiles: wait for the loading thread without holding up the frame.
        [b = shared] {
            if (b->navBake.valid()) {
                if (b->navBake.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
                b->nav = b->navBake.get();
            }
            return true;
        },
    };
    steps.activate = [b = shared] {
        CityScene& s = *CurrentScene();
        s.UseSky(SkyKind::Normal);
        UseNavMesh(s.layout, b->options, std::move(b->nav));
    };
    return steps;
}

CityScene& BuildCity(const CityOptions& o) {
    Engine::BuildScope scope;
    SceneSteps steps = CityBuildSteps(o);
    for (auto& step : steps.steps)
        while (!step()) std::this_thread::yield();
    steps.activate();
    return *CurrentScene();
}

void PreloadCityArt() {
    // In the order the build needs them.
    PreloadWorldArt();
    PreloadLevelArt();
    kit::PreloadInGameUI();
}

void RegisterCityScene(const CityOptions& options) {
    SceneManager::RegisterScene("Gameplay",
                                SceneManager::StepsBuilder([options] { return CityBuildSteps(options); }));
}

}  // namespace sky::city
