#include "scenes/city/mission_setup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/selectable.h"
#include "game/core/names.h"
#include "game/level/level_manager.h"
#include "game/missions/flying_mission_script.h"
#include "game/missions/level_complete_point.h"
#include "game/missions/level_points.h"
#include "game/missions/mission.h"
#include "game/missions/mission_complete_check_point.h"
#include "game/missions/mission_instance.h"
#include "game/vehicles/flying_controller.h"
#include "game/vehicles/helicopter_controller.h"
#include "kit/cameras/free_look_cam.h"
#include "kit/hud/in_game_ui.h"
#include "kit/hud/mini_map.h"
#include "kit/traffic/ai_spawner.h"
#include "kit/traffic/ai_vehicle.h"
#include "kit/traffic/road_node.h"
#include "kit/vehicles/vehicle_templates.h"
#include "scenes/city/city_scene.h"
#include "scenes/city/harbour_boats.h"
#include "scenes/city/level_art.h"
#include "scenes/city/level_components.h"
#include "scenes/city/level_screens.h"
#include "scenes/city/level_setup.h"

namespace sky::city {
namespace {

// ---- the missions' tuning table ----
struct MissionTable {
    // The ATV race: mission 9, the opponent's cruising speed (m/s; it slows for its corners) and its lane.
    int atvMission = 9;
    float opponentSpeed = 11.f;
    // The opponent keeps this far right of the race line (the gates' middle, where the player heads):
    // on the streets and on the park's path.
    float raceLaneWidth = 5.f;
    float parkLaneWidth = 3.f;
    float playerStartOffset = 1.5f;  // m left of the line the player's ATV starts
    float gateAfterCorner = 15.f;    // m past a corner its gate stands
    float startAhead = 40.f;         // m the start line lies north of the junction before it
    float finishBeforeEnd = 22.f;    // m from the park's middle to the finish line
    Vector3 gateTrigger{14, 6, 3};
    Vector3 parkGateTrigger{8, 6, 3};
    Vector3 markerTrigger{3.5f, 3, 3.5f};
    Color raceGlow{0.3f, 0.95f, 0.4f, 0.32f};
    Color gateColor{0.3f, 0.95f, 0.4f, 0.8f};
    Color finishColor{1.f, 0.84f, 0.25f, 0.9f};
    Color opponentPaint{0.15f, 0.4f, 0.95f, 1};
    Color opponentShirt{0.95f, 0.95f, 0.95f, 1};
    // The boat route (mission 10) and the helicopter route (11): their markers' volumes, the volumes of
    // their checkpoints (on the water, and round the air rings), the height of the rings.
    int boatMission = 10, heliMission = 11;
    Vector3 waterPointTrigger{16, 8, 16};
    Vector3 airRingTrigger{18, 16, 18};
    float ringHeight = 40.f;
    float ringRadius = 7.f;
    Color boatGlow{0.2f, 0.6f, 0.9f, 0.32f};
    Color heliGlow{0.6f, 0.35f, 0.9f, 0.32f};
    Color ringColor{0.35f, 0.85f, 1.f, 0.85f};
    Color finishRingColor{1.f, 0.84f, 0.25f, 0.9f};
    // The flying missions: marker volume, the destination's volume on its roof, the buildings that may
    // carry a destination (heights, m) and how far from its marker one is sought.
    Vector3 flightMarkerTrigger{4, 4, 4};
    Vector3 destinationTrigger{10, 8, 10};
    float minRoof = 25.f, maxRoof = 60.f;
    float flightDistance = 170.f;
    Color flightGlow{0.25f, 0.65f, 1.f, 0.32f};
    // The no-fly zone round the spire tower: its floor (above any walker), top, margin round the tower.
    float zoneFloor = 18.f, zoneTop = 150.f, zoneMargin = 14.f;
    Color zoneColor{1.f, 0.12f, 0.1f, 0.2f};
    Color zoneBandColor{1.f, 0.2f, 0.15f, 0.55f};
    // Hurdles: how far round a building's walls a flight stops, and how far under its roof their top
    // stays (a hero landing on the roof stands clear of them).
    float hurdleMargin = 0.8f, hurdleUnderRoof = 0.25f;
};
const MissionTable kTable;

// ---- small builders ----

GameObject* Trigger(GameObject& go, const Vector3& size) {
    auto* box = go.AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetCenter({0, size.y * 0.5f, 0});
    box->SetIsTrigger(true);
    return &go;
}

GameObject* At(const std::string& name, Transform* parent, const Vector3& position, float yaw = 0) {
    GameObject* go = CreateGameObject(name, parent);
    go->transform().SetPositionAndRotation(position, Euler(0, yaw, 0));
    return go;
}

// A gate across the way: two posts and a bar, `width` metres apart.
MeshPtr GateMesh(float width) {
    MeshBuilder b;
    const float h = 4.5f;
    for (float x : {-width * 0.5f, width * 0.5f}) b.AddBox({0.4f, h, 0.4f}, {.position = {x, h * 0.5f, 0}});
    b.AddBox({width + 0.4f, 0.6f, 0.25f}, {.position = {0, h - 0.3f, 0}});
    return b.Build("RaceGate" + std::to_string(static_cast<int>(width)));
}

// The map shows the marker while `available` says it can be started.
void OnMap(GameObject& marker, MarkerEmblem emblem, Color glow, std::function<bool()> available) {
    auto* onMap = marker.AddComponent<kit::MapMarker>();
    onMap->icon = MarkerIconSprite(emblem);
    onMap->arrowColor = {glow.r, glow.g, glow.b, 1};
    onMap->available = std::move(available);
}

GameObject* Sparkles(Transform* parent, Color c) {
    GameObject* go = CreateGameObject("Sparkles", parent);
    go->transform().SetLocalPosition({0, 1.f, 0});
    go->AddComponent<ParticleSystem>(ParticleDesc{.startLifetime = {1.f, 1.6f},
                                                  .startSpeed = {1.f, 2.5f},
                                                  .startColor = {c.r, c.g, c.b, 1},
                                                  .gravityModifier = -0.2f,
                                                  .emissionRate = 14,
                                                  .additive = true});
    return go;
}

// ---- the ATV race ----

// The player's quad waits at the start, held still until the race seats the player on it.
Template PlayerQuadTemplate() {
    return Template{"PlayerATV", [](GameObject& root) {
                        kit::AtvTemplate().build(root);
                        // Its status tells the finish line who crossed: Player while the player drives.
                        root.AddComponent<kit::AIVehicle>();
                        if (auto* rb = root.GetComponent<Rigidbody>()) {
                            rb->SetIsKinematic(true);
                            rb->SetUseGravity(false);
                        }
                    }};
}

// The opponent: a quad in blue with a rider, driving the race line as fast as its corners allow.
Template OpponentQuadTemplate() {
    return Template{"QuadAI", [](GameObject& root) {
                        kit::AtvTemplate().build(root);
                        if (Transform* body = root.transform().Find("Body"))
                            if (auto* paint = body->gameObject().GetComponent<MeshRenderer>())
                                paint->material = Material::Create(kTable.opponentPaint, "Paint_OpponentATV");
                        auto* ai = root.AddComponent<kit::AIVehicle>();
                        ai->speed = kTable.opponentSpeed;
                        ai->obeyJunctions = false;
                        ai->driver = kit::DriverTemplate(kTable.opponentShirt);
                    }};
}

Template RaceControllerTemplate() {
    return Template{"MissionInstance", [](GameObject& root) {
                        auto* instance = root.AddComponent<MissionInstance>();
                        instance->missionInstanceType = MissionInstanceType::ATV_Quad;
                        instance->QuadAI = OpponentQuadTemplate();
                    }};
}

// The park the race ends in: the one nearest the middle of the city's east half.
const Rect* RacePark(const CityLayout& c) {
    const Vector3 aim =
        c.RoadPoint(static_cast<int>(c.roadX.size()) / 2 + 1, static_cast<int>(c.roadZ.size()) / 2 + 1);
    const Rect* best = nullptr;
    for (const Rect& p : c.parks)
        if (!best || Distance(p.Center(), aim) < Distance(best->Center(), aim)) best = &p;
    return best;
}

// Return the index of the road line nearest `v` among `lines`.
int NearestLine(const std::vector<float>& lines, float v) {
    int best = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        if (std::abs(lines[i] - v) < std::abs(lines[static_cast<size_t>(best)] - v))
            best = static_cast<int>(i);
    return best;
}

struct Gate {
    Vector3 at;
    float yaw;
    bool park;
};

// The two gate meshes (a street's width and the park path's) in the level's glow.
struct GateArt {
    MeshPtr street, path;
    MaterialPtr material;
};

void BuildGate(RaceRig& rig, RaceGates& gates, Transform* course, const GateArt& art, const Gate& where,
               bool finish) {
    const Vector3 at = where.at;
    const float yaw = where.yaw;
    const bool park = where.park;
    const size_t index = rig.gates.size();
    GameObject* g = At("Gate" + std::to_string(index + 1), course, at, yaw);
    g->SetTag("CheckPoint");
    Trigger(*g, park ? kTable.parkGateTrigger : kTable.gateTrigger);
    g->AddComponent<MeshRenderer>(park ? art.path : art.street, art.material,
                                  finish ? kTable.finishColor : kTable.gateColor);
    auto* gate = g->AddComponent<RaceGate>();
    gate->course = &gates;
    gate->index = index;
    rig.gates.emplace_back(g);
    gates.gates.emplace_back(g);
}

RaceRig BuildRace(CityScene& scene, LevelManager& level, const LevelArt& art) {
    RaceRig rig;
    const CityLayout& c = scene.layout;
    const Rect* park = RacePark(c);
    if (!park) return rig;
    const float hr = c.roadWidth * 0.5f;
    const Vector3 mid = park->Center();
    // The park's east road and the one south of it; the race comes up the next road east.
    const int ie = NearestLine(c.roadX, park->maxX + hr), js = NearestLine(c.roadZ, park->minZ - hr);
    if (ie + 1 >= static_cast<int>(c.roadX.size()) || js < 1) return rig;
    const float xEast = c.roadX[static_cast<size_t>(ie)], xStart = c.roadX[static_cast<size_t>(ie) + 1];
    const float zSouth = c.roadZ[static_cast<size_t>(js)];
    const float zStart = c.roadZ[static_cast<size_t>(js) - 1] + kTable.startAhead;
    const float lane = kTable.raceLaneWidth * 0.5f;

    // The marker on the east pavement beside the start line.
    Transform* missions = scene.levelRoot ? scene.levelRoot->transform().Find("MissionStarts") : nullptr;
    GameObject* marker =
        At("ATVRace", missions, {xStart + hr + c.pavementWidth * 0.5f, c.pavementHeight, zStart - 8.f});
    BuildMarkerLook(*marker, MarkerEmblem::Quad, kTable.raceGlow, art);
    Trigger(*marker, kTable.markerTrigger);
    auto* mission = marker->AddComponent<Mission>();
    mission->missionNumber = kTable.atvMission;
    mission->missionType = MissionType::ATV_Quad;
    mission->player = scene.player;
    mission->MissionInstance = RaceControllerTemplate();
    rig.mission = mission;
    OnMap(*marker, MarkerEmblem::Quad, kTable.raceGlow,
          [m = Ref<Mission>(mission), lm = Ref<LevelManager>(level)] {
              return m && m->canStartMission && lm && lm->levelState == LevelState::Default;
          });

    // The course: gates, the opponent's line and the finish, shown while a race runs.
    GameObject* course = CreateGameObject("RaceCourse", &marker->transform());
    rig.course = course;
    auto* gates = course->AddComponent<RaceGates>();
    Mission::ATVQUAD& atv = mission->atvMissionProperties;
    atv.missionCompletePoint = course;
    atv.playerATVPrefab = PlayerQuadTemplate();
    atv.playerATVTransform =
        At("PlayerATVStart", &marker->transform(), {xStart - kTable.playerStartOffset, 0.05f, zStart});

    // The line: up the start road, west at the junction, north up the park's east road, west into the
    // park along its path to beyond the finish, where the opponent stops.
    const float zMid = mid.z, finishX = mid.x - kTable.finishBeforeEnd;
    struct Node {
        Vector3 at;
        bool park;
    };
    const Node line[] = {
        {{xStart + lane, 0, zStart}, false},  {{xStart, 0, zSouth}, false},
        {{xEast, 0, zSouth}, false},          {{xEast, 0, zMid}, false},
        {{park->maxX - 8.f, 0, zMid}, true},  {{mid.x, 0, zMid}, true},
        {{park->minX + 12.f, 0, zMid}, true},
    };
    kit::RoadNode* previous = nullptr;
    for (const Node& n : line) {
        GameObject* go = At("RaceNode" + std::to_string(rig.line.size()), &course->transform(), n.at);
        auto* node = go->AddComponent<kit::RoadNode>();
        node->lanes = 1;
        node->laneWidth = n.park ? kTable.parkLaneWidth : kTable.raceLaneWidth;
        if (previous) previous->AddLink(*node);
        previous = node;
        rig.line.emplace_back(node);
    }
    atv.spawningNodeAI = rig.line.front();

    // Gates every so often along the line, the tenth at the finish.
    // A gate after each corner rather than in it: it shows round the corner while the corner comes.
    const float out = kTable.gateAfterCorner;
    const Gate gatesAt[] = {
        {{xStart, 0, (zStart + zSouth) * 0.5f}, 0, false},   {{xStart - out, 0, zSouth}, 270, false},
        {{(xStart + xEast) * 0.5f, 0, zSouth}, 270, false},  {{xEast, 0, zSouth + out}, 0, false},
        {{xEast, 0, (zSouth + zMid) * 0.5f}, 0, false},      {{park->maxX - 4.f, 0, zMid}, 270, true},
        {{(park->maxX + mid.x) * 0.5f, 0, zMid}, 270, true}, {{mid.x, 0, zMid}, 270, true},
    };
    const GateArt gateArt{GateMesh(kTable.gateTrigger.x), GateMesh(kTable.parkGateTrigger.x),
                          art.glowMaterial};
    for (const Gate& g : gatesAt) BuildGate(rig, *gates, &course->transform(), gateArt, g, false);
    // The finish line stands the whole race: whoever crosses first, the opponent as much as the player.
    BuildGate(rig, *gates, &course->transform(), gateArt, {{finishX, 0, zMid}, 270, true}, true);
    GameObject* finishLine = rig.gates.back().Get();
    finishLine->SetName("FinishLine");
    finishLine->SetTag("Untagged");
    gates->gates.pop_back();
    gates->finish = finishLine;
    rig.finish = finishLine->AddComponent<MissionCompleteCheckPoint>();
    course->SetActive(false);
    return rig;
}

// ---- the boat and helicopter routes ----

Vector3 Corner(const CityLayout& c, int ix, int iz, float sx, float sz);

// A route mission's marker: its look, its volume, its place on the map.
Mission* BuildRouteMarker(const std::string& name, Transform* parent, const Vector3& at, int number,
                          MissionType type, MarkerEmblem emblem, Color glow, CityScene& scene,
                          LevelManager& level, const LevelArt& art) {
    GameObject* marker = At(name, parent, at);
    BuildMarkerLook(*marker, emblem, glow, art);
    Trigger(*marker, kTable.markerTrigger);
    auto* mission = marker->AddComponent<Mission>();
    mission->missionNumber = number;
    mission->missionType = type;
    mission->player = scene.player;
    OnMap(*marker, emblem, glow, [m = Ref<Mission>(mission), lm = Ref<LevelManager>(level)] {
        return m && m->canStartMission && lm && lm->levelState == LevelState::Default;
    });
    return mission;
}

// An air ring standing across the way from `at` to `next`: a glowing hoop round its trigger.
void DressRing(GameObject& ring, const Vector3& next, bool last, const LevelArt& art) {
    const Vector3 way = Flat(next - ring.transform().position());
    if (glm::length(way) > 0.1f) ring.transform().SetRotation(LookRotation(Normalized(way)));
    GameObject* hoop = CreateGameObject("Hoop", &ring.transform());
    hoop->transform().SetLocalRotation(Euler(90, 0, 0));
    const float r = kTable.ringRadius;
    hoop->transform().SetLocalScale({r, 4.f, r});
    hoop->AddComponent<MeshRenderer>(art.ring, art.glowMaterial,
                                     last ? kTable.finishRingColor : kTable.ringColor);
}

// The checkpoints of a craft's route under `marker`: shown one after the other as the craft passes them,
// the last one its finish line. The set is hidden until the route starts.
GameObject* BuildCraftRoute(CraftRouteRig& rig, GameObject& marker, const std::vector<Vector3>& points,
                            bool air, const LevelArt& art) {
    GameObject* route = CreateGameObject("Checkpoints", &marker.transform());
    auto* set = route->AddComponent<LevelPoints>();
    for (size_t i = 0; i < points.size(); ++i) {
        const bool last = i + 1 == points.size();
        GameObject* p = At("Checkpoint" + std::to_string(i + 1), &route->transform(), points[i]);
        p->SetTag("CheckPoint");
        Trigger(*p, air ? kTable.airRingTrigger : kTable.waterPointTrigger);
        if (air) {
            p->GetComponent<BoxCollider>()->SetCenter(vec3::zero);  // round the ring's middle
            DressRing(*p, last ? points[i] + (points[i] - points[i - 1]) : points[i + 1], last, art);
        } else {
            BuildRoutePointLook(*p, last, art);
        }
        if (last)
            rig.finish = p->AddComponent<MissionCompleteCheckPoint>();
        else
            p->AddComponent<PointActivator>()->point = static_cast<int>(i + 1);
        p->SetActive(false);
        set->points.emplace_back(p);
        rig.points.emplace_back(p);
    }
    route->SetActive(false);
    return route;
}

CraftRouteRig BuildBoatRoute(CityScene& scene, LevelManager& level, const LevelArt& art, Transform* parent) {
    CraftRouteRig rig;
    const CityLayout& c = scene.layout;
    if (c.piers.size() < 2) return rig;
    const Box& pier = c.piers[1];
    const float x = pier.center.x, edge = c.bounds.minZ, water = c.waterLevel;
    Mission* mission =
        BuildRouteMarker("BoatRoute", parent, {x + 12.f, 0, edge + 8.f}, kTable.boatMission,
                         MissionType::Boat, MarkerEmblem::Boat, kTable.boatGlow, scene, level, art);
    rig.mission = mission;
    Mission::Boat& boat = mission->boatMissionProperties;
    boat.playerBoatPrefab = BoatTemplate();
    // Off the pier's east side, clear of the boats moored there, bow out to sea.
    boat.playerBoatTransform =
        At("BoatStart", &mission->transform(), {x + 16.f, water + 0.2f, edge - 55.f}, 180);
    boat.getOutPosition = At("BoatGetOut", &mission->transform(), {x + 12.f, 0, edge + 4.f}, 0);
    // A loop off the piers' ends: out, east, round and back towards the pier.
    const std::vector<Vector3> points = {
        {x + 16.f, water, edge - 110.f},  {x + 60.f, water, edge - 150.f},  {x + 120.f, water, edge - 150.f},
        {x + 150.f, water, edge - 200.f}, {x + 100.f, water, edge - 240.f}, {x + 30.f, water, edge - 230.f},
        {x - 20.f, water, edge - 180.f},  {x - 10.f, water, edge - 120.f},
    };
    boat.checkpoints = BuildCraftRoute(rig, mission->gameObject(), points, false, art);
    return rig;
}

CraftRouteRig BuildHeliRoute(CityScene& scene, LevelManager& level, const LevelArt& art, Transform* parent,
                             HelicopterController* helicopter) {
    CraftRouteRig rig;
    const CityLayout& c = scene.layout;
    const GameObject* pad = scene.helipad.Get();
    if (!pad || !helicopter) return rig;
    const Vector3 padAt = pad->transform().position();
    // On the pavement at the pad block's north-west corner, a short walk from the helicopter.
    const int ix = NearestLine(c.roadX, padAt.x - c.blockSize * 0.5f);
    const int iz = NearestLine(c.roadZ, padAt.z + c.blockSize * 0.5f);
    if (ix < 1 || ix + 1 >= static_cast<int>(c.roadX.size()) || iz + 2 >= static_cast<int>(c.roadZ.size()))
        return rig;
    Mission* mission =
        BuildRouteMarker("HeliRoute", parent, Corner(c, ix, iz, 1, -1), kTable.heliMission,
                         MissionType::Helicopter, MarkerEmblem::Heli, kTable.heliGlow, scene, level, art);
    rig.mission = mission;
    Mission::Helicopter& heli = mission->helicopterMissionProperties;
    heli.playerHeli = helicopter;
    const Transform& h = helicopter->transform();
    heli.playerHeliTransform = At("HeliStart", &mission->transform(), h.position(), YawOf(h.forward()));
    heli.getOutPosition =
        At("HeliGetOut", &mission->transform(), mission->transform().position() + Vector3(0, 0, -3.f));
    // Over the junctions of the east side and back towards the pad: up the east road, west, down again.
    const float y = kTable.ringHeight;
    auto over = [&](int jx, int jz) { return c.RoadPoint(jx, jz, y); };
    const int e = ix + 1, w = ix - 1;
    const std::vector<Vector3> points = {over(e, iz),     over(e, iz + 1), over(e, iz + 2), over(ix, iz + 2),
                                         over(w, iz + 2), over(w, iz + 1), over(w, iz),     over(ix, iz)};
    heli.checkpoints = BuildCraftRoute(rig, mission->gameObject(), points, true, art);
    return rig;
}

// ---- the flying missions ----

struct FlightPlan {
    Vector3 marker;
    const Building* roof = nullptr;
};

// True when the segment a-b (on the ground plane) passes within `margin` of the building's footprint.
bool Crosses(const Vector3& a, const Vector3& b, const Box& box, float margin) {
    const float hx = box.size.x * 0.5f + margin, hz = box.size.z * 0.5f + margin;
    for (int i = 0; i <= 40; ++i) {
        const Vector3 p = Lerp(a, b, static_cast<float>(i) / 40.f);
        if (std::abs(p.x - box.center.x) < hx && std::abs(p.z - box.center.z) < hz) return true;
    }
    return false;
}

// The rooftop nearest `aim` that a hero flying straight from `from` at the ceiling reaches without a
// tower in the way, and whose way crosses the zone or keeps clear of it as `throughZone` says.
const Building* PickRoof(const CityLayout& c, const Vector3& from, const Vector3& aim, const Box& zone,
                         bool throughZone) {
    const Building* best = nullptr;
    for (const Building& b : c.buildings) {
        const float h = b.box.size.y;
        if (b.landmark != Landmark::None || h < kTable.minRoof || h > kTable.maxRoof) continue;
        if (best && Distance(Flat(b.box.center), Flat(aim)) >= Distance(Flat(best->box.center), Flat(aim)))
            continue;
        const Vector3 to = b.box.center;
        if (Crosses(from, to, zone, kTable.zoneMargin + 20.f) != throughZone) continue;
        if (Crosses(to, to, zone, kTable.zoneMargin + 30.f)) continue;
        bool blocked = false;
        for (const Building& t : c.buildings)
            if (&t != &b && t.box.size.y > FlyingController::kCeiling - 8.f && Crosses(from, to, t.box, 6.f))
                blocked = true;
        if (!blocked) best = &b;
    }
    return best;
}

// A pavement corner of junction (ix, iz) on the side `sx`, `sz` (each -1 or 1).
Vector3 Corner(const CityLayout& c, int ix, int iz, float sx, float sz) {
    const float pave = c.roadWidth * 0.5f + c.pavementWidth * 0.5f;
    return c.RoadPoint(ix, iz) + Vector3(sx * pave, c.pavementHeight, sz * pave);
}

FlightRig BuildFlight(CityScene& scene, LevelManager& level, const LevelArt& art, int levelNo,
                      const Vector3& at, const Building& roof, const LevelScreens&) {
    FlightRig rig;
    Transform* missions = scene.levelRoot ? scene.levelRoot->transform().Find("MissionStarts") : nullptr;
    GameObject* marker = At("FlyingMission" + std::to_string(levelNo), missions, at);
    const MarkerLookParts look = BuildMarkerLook(*marker, MarkerEmblem::Wings, kTable.flightGlow, art);
    Trigger(*marker, kTable.flightMarkerTrigger);
    auto* script = marker->AddComponent<FlyingMissionScript>();
    script->levelNo = levelNo;
    if (kit::InGameUI* hud = scene.hud.Get()) script->objPanel = hud->objectivePanel;
    script->sprite = look.icon;
    script->particle = Sparkles(&marker->transform(), kTable.flightGlow);
    rig.marker = script;
    OnMap(*marker, MarkerEmblem::Wings, kTable.flightGlow,
          [s = Ref<FlyingMissionScript>(script), lm = Ref<LevelManager>(level)] {
              const BoxCollider* box = s ? s->markerCollider() : nullptr;
              return box && box->enabled() && lm && lm->levelState == LevelState::Default;
          });

    // The destination on the roof, below the marker so it can give the marker back.
    rig.roof = roof.box.center + Vector3(0, roof.box.size.y * 0.5f, 0);
    GameObject* dest = At("Destination", &marker->transform(), rig.roof);
    dest->SetTag("CheckPoint");
    Trigger(*dest, kTable.destinationTrigger);
    BuildRoutePointLook(*dest, true, art);
    auto* finish = dest->AddComponent<LevelCompletePoint>();
    finish->sprite = look.icon;
    finish->particle = script->particle;
    finish->levelCompletePartcale = Celebration(&dest->transform());
    dest->SetActive(false);
    rig.destination = finish;

    // The route's set, as the level takes a failed flight down; it holds only the destination.
    GameObject* route = CreateGameObject("FlightRoute", &marker->transform());
    route->AddComponent<LevelPoints>()->points.emplace_back(dest);
    script->levelPoint = route;
    (levelNo == 8 ? level.flyingPoint2 : level.flyingPoint1) = dest;
    return rig;
}

// The no-fly zone: a tall red column round the spire tower, from above any walker to far over the
// flying ceiling, so a flight has to go round it.
GameObject* BuildNoFlyZone(const Box& tower, Transform* parent, const LevelArt& art, Box& zone) {
    const float side = std::max(tower.size.x, tower.size.z) + 2.f * kTable.zoneMargin;
    zone = {{tower.center.x, 0, tower.center.z}, {side, kTable.zoneTop, side}};
    const float h = kTable.zoneTop - kTable.zoneFloor;
    GameObject* go = At("NoFlyZone", parent, {tower.center.x, kTable.zoneFloor, tower.center.z});
    go->SetTag(std::string(tags::LOC));
    Trigger(*go, {side, h, side});
    const MeshPtr box = MeshBuilder::Box();
    GameObject* cover = CreateGameObject("Cover", &go->transform());
    cover->transform().SetLocalPosition({0, h * 0.5f, 0});
    cover->transform().SetLocalScale({side, h, side});
    cover->AddComponent<MeshRenderer>(box, art.glowMaterial, kTable.zoneColor);
    // Bands every 15 m make the walls read as walls from inside and out.
    for (float y = 0; y <= h; y += 15.f) {
        GameObject* band = CreateGameObject("Band", &go->transform());
        band->transform().SetLocalPosition({0, y, 0});
        band->transform().SetLocalScale({side + 0.2f, 0.8f, side + 0.2f});
        band->AddComponent<MeshRenderer>(box, art.glowMaterial, kTable.zoneBandColor);
    }
    return go;
}

// Every building stops a flight at its walls.
void BuildHurdles(const CityLayout& c) {
    Transform* group = &CreateGameObject("FlightHurdles")->transform();
    for (const Building& b : c.buildings) {
        // The landmarks' crowns and domes rise over their boxes.
        const float h = b.box.size.y * (b.landmark == Landmark::None ? 1.f : 1.35f) - kTable.hurdleUnderRoof;
        GameObject* go = At("Hurdle", group, {b.box.center.x, 0, b.box.center.z}, b.box.yaw);
        go->SetTag("Hurdles");
        const float m = 2.f * kTable.hurdleMargin;
        Trigger(*go, {b.box.size.x + m, h, b.box.size.z + m});
    }
}

void BindFlyButton(kit::InGameUI* hud, FlyingController& flyer) {
    Button* fly = hud ? hud->button(kit::HudButton::Fly) : nullptr;
    if (!fly) return;
    Ref<FlyingController> f(&flyer);
    fly->onPointerDown.AddListener([f] {
        if (FlyingController* c = f.Get()) c->PointerDown();
    });
    fly->onPointerUp.AddListener([f] {
        if (FlyingController* c = f.Get()) c->PointerUp();
    });
}

}  // namespace

// ---- race gates ----

void RaceGates::OnEnable() {
    for (size_t i = 0; i < gates.size(); ++i)
        if (GameObject* g = gates[i].Get()) g->SetActive(i == 0);
    if (GameObject* f = finish.Get()) {
        f->SetActive(true);
        f->SetTag(gates.empty() ? "CheckPoint" : "Untagged");
    }
}

void RaceGates::Passed(size_t index) {
    if (index >= gates.size()) return;
    if (GameObject* g = gates[index].Get()) g->SetActive(false);
    if (index + 1 < gates.size()) {
        if (GameObject* next = gates[index + 1].Get()) next->SetActive(true);
    } else if (GameObject* f = finish.Get()) {
        f->SetTag("CheckPoint");  // the map points at the line now
    }
}

void RaceGate::OnTriggerEnter(Collider& other) {
    if (other.transform().root().gameObject().tag() != tags::Driving) return;
    if (RaceGates* c = course.Get()) c->Passed(index);
}

// ---- the set-up ----

MissionRigs SetUpMissions(CityScene& scene, LevelManager& level, const LevelScreens& screens,
                          const LevelArt& art, HelicopterController* helicopter) {
    MissionRigs rigs;
    const CityLayout& c = scene.layout;
    rigs.atv = BuildRace(scene, level, art);
    Transform* missions = scene.levelRoot ? scene.levelRoot->transform().Find("MissionStarts") : nullptr;
    rigs.boat = BuildBoatRoute(scene, level, art, missions);
    rigs.heli = BuildHeliRoute(scene, level, art, missions, helicopter);

    // The flying hero.
    if (GameObject* player = scene.player.Get()) {
        rigs.flyer = player->AddComponent<FlyingController>();
        BindFlyButton(scene.hud.Get(), *rigs.flyer);
    }
    BuildHurdles(c);

    // The no-fly zone round the spire; one flight keeps clear of it, the other must go round it.
    const Building* spire = nullptr;
    for (const Building& b : c.buildings)
        if (b.landmark == Landmark::SpireTower) spire = &b;
    if (!spire) return rigs;
    Box zone;
    rigs.noFlyZone =
        BuildNoFlyZone(spire->box, scene.levelRoot ? &scene.levelRoot->transform() : nullptr, art, zone);
    const int mx = static_cast<int>(c.roadX.size()) / 2, mz = static_cast<int>(c.roadZ.size()) / 2;
    const Vector3 seven = Corner(c, mx - 1, mz - 1, -1, -1);
    const int sx = NearestLine(c.roadX, spire->box.center.x - kTable.flightDistance);
    const int sz = NearestLine(c.roadZ, spire->box.center.z);
    const Vector3 eight = Corner(c, sx, sz, 1, -1);
    const FlightPlan plans[] = {
        {seven, PickRoof(c, seven, seven + Vector3(-kTable.flightDistance, 0, -60.f), zone, false)},
        {eight, PickRoof(c, eight, eight + (Flat(spire->box.center) - Flat(eight)) * 2.f, zone, true)},
    };
    for (size_t i = 0; i < std::size(plans); ++i)
        if (plans[i].roof)
            rigs.flights.push_back(BuildFlight(scene, level, art, static_cast<int>(7 + i), plans[i].marker,
                                               *plans[i].roof, screens));
    return rigs;
}

Routine MissionDemo(bool race) {
    co_await NextFrame();
    LevelSetup& setup = LevelSetup::Current();
    CityScene& city = CityScene::Current();
    LevelManager* level = setup.level.Get();
    GameObject* player = city.player.Get();
    if (!level || !player) co_return;
    auto* cam = city.mainCamera ? city.mainCamera->GetComponent<kit::FreeLookCam>() : nullptr;
    if (race) {
        Mission* m = setup.missions.atv.mission.Get();
        if (!m) co_return;
        m->ShowMissionObjective();
        m->canStartMission = false;
        co_await WaitUntil([level] { return level->okbutton && level->okbutton->activeSelf(); });
        level->Done();
        co_return;
    }
    if (setup.missions.flights.empty()) co_return;
    const FlightRig& f = setup.missions.flights.front();
    FlyingMissionScript* marker = f.marker.Get();
    if (!marker) co_return;
    player->transform().SetPosition(marker->transform().position() + Vector3(0, 0.1f, 0));
    co_await WaitUntil([level] { return level->okbutton && level->okbutton->activeSelf(); });
    level->Done();
    // Half way there, rising towards the ceiling, facing the rooftop's beacon.
    const Vector3 from = marker->transform().position(), to = f.roof;
    // Over the street the marker stands on, clear of the towers, with the rooftop ahead.
    const Vector3 at = from + Normalized(Flat(to - from)) * 4.f;
    player->transform().SetPositionAndRotation({at.x, 66.f, at.z}, LookRotation(Normalized(Flat(to - from))));
    if (FlyingController* hero = setup.missions.flyer.Get()) hero->PointerDown();
    if (cam) {
        cam->yaw = YawOf(Flat(to - from)) + 65.f;  // from the side: the flight reads, the beacon ahead of it
        cam->pitch = 4.f;
        cam->Snap();
    }
}

}  // namespace sky::city
