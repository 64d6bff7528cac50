// The open city loaded headless: what the level relies on is in place, where the layout says.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <tuple>

#include "city_fixture.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/navigation_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "kit/cameras/camera_director.h"
#include "kit/cameras/free_look_cam.h"
#include "kit/cameras/vehicle_camera.h"
#include "kit/character/joystick.h"
#include "kit/character/third_person_user_control.h"
#include "kit/hud/in_game_ui.h"
#include "kit/pedestrians/pedestrian_control.h"
#include "kit/pedestrians/pedestrian_spawner.h"
#include "kit/traffic/ai_spawner.h"
#include "kit/traffic/ai_vehicle.h"
#include "kit/traffic/road_node.h"
#include "kit/traffic/traffic_manager.h"
#include "scenes/city/city_plan.h"

namespace sky {
namespace {

using city::CityLayout;
using city::CityScene;

// Here the strips end with the grid: a point must also lie between the first and last cross road,
// widened by the same half width. That relies on roadX and roadZ being sorted upwards. A negative
// margin narrows the strip, which the crossing test uses to leave out the edge along the kerb.
bool OnRoad(const CityLayout& c, const Vector3& p, float margin = 0) {
    const float hr = c.roadWidth * 0.5f + margin;
    for (float x : c.roadX)
        if (std::abs(p.x - x) < hr && p.z > c.roadZ.front() - hr && p.z < c.roadZ.back() + hr) return true;
    for (float z : c.roadZ)
        if (std::abs(p.z - z) < hr && p.x > c.roadX.front() - hr && p.x < c.roadX.back() + hr) return true;
    return false;
}

// Compares footprints only, so height is ignored and a point above a roof counts as inside. The
// boxes are taken as aligned with the axes, and a point exactly on a wall counts as outside.
bool InBuilding(const CityLayout& c, const Vector3& p) {
    for (const city::Building& b : c.buildings) {
        const Vector3 h = b.box.size * 0.5f;
        if (std::abs(p.x - b.box.center.x) < h.x && std::abs(p.z - b.box.center.z) < h.z) return true;
    }
    return false;
}

// The ground under a point: the first static collider a ray straight down from 30 m above meets, nodes,
// triggers and bodies (the player standing there) aside.
bool GroundBelow(const Vector3& p, RaycastHit& hit) {
    // The loop does not sort, so it depends on the hits arriving nearest first. The ray is 60 m
    // long from 30 m up and so reaches 30 m below the point; if nothing static is met, hit is left
    // untouched.
    for (const RaycastHit& h :
         Physics::RaycastAll(p + Vector3(0, 30, 0), vec3::down, 60.f, ~kit::RoadNode::LayerMask(),
                             QueryTriggerInteraction::Ignore)) {
        if (h.rigidbody) continue;
        hit = h;
        return true;
    }
    return false;
}

class CityTest : public test::CityFixture {};

TEST_F(CityTest, LoadsWithThePlayerTheCamerasAndTheHud) {
    CityScene& s = Load();
    GameObject* cam = FindWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam, s.mainCamera.Get());
    EXPECT_EQ(Camera::main(), cam->GetComponent<Camera>());
    ASSERT_NE(cam->GetComponent<kit::FreeLookCam>(), nullptr);
    // Both camera behaviours sit on the same object, so the test checks which one is enabled as
    // well as that they exist: on foot it is the free look, with the vehicle camera waiting
    // disabled.
    EXPECT_TRUE(cam->GetComponent<kit::FreeLookCam>()->enabled());
    ASSERT_NE(cam->GetComponent<kit::VehicleCamera>(), nullptr);
    EXPECT_FALSE(cam->GetComponent<kit::VehicleCamera>()->enabled());
    EXPECT_NE(cam->GetComponent<kit::CameraDirector>(), nullptr);

    GameObject* canvas = FindWithTag("MainCanvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->name(), "MainCanvas");
    auto* hud = canvas->GetComponent<kit::InGameUI>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->controlSet(), kit::ControlSet::OnFoot);
    EXPECT_NE(canvas->GetComponentInChildren<kit::Joystick>(), nullptr);

    GameObject* player = FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player, s.player.Get());
    EXPECT_EQ(player->name(), "Player");
    EXPECT_NE(player->GetComponent<kit::ThirdPersonUserControl>(), nullptr);
    Transform* aim = player->transform().FindDeep("pTarget");
    ASSERT_NE(aim, nullptr);
    EXPECT_EQ(aim->gameObject().tag(), "pTarget");
    EXPECT_LT(Distance(player->transform().position(), s.layout.playerStarts.front().position), 0.01f);

    // A second of play: the player still stands on the pavement, the camera behind them.
    Seconds(1.f);
    // The check before this second allowed 1 cm from the start; after physics has run, the player
    // may have settled by up to half a metre but must not have slid away or dropped off the
    // pavement.
    const Vector3 p = player->transform().position();
    EXPECT_NEAR(p.y, s.layout.pavementHeight, 0.1f);
    EXPECT_LT(Distance(p, s.layout.playerStarts.front().position), 0.5f);
    EXPECT_LT(Distance(cam->transform().position(), p), 8.f);
}

TEST_F(CityTest, StartPositionsPostsAndMissionStartsAreMarkersOnThePavementUnderTheLevelRoot) {
    CityScene& s = Load();
    ASSERT_TRUE(s.levelRoot);
    EXPECT_EQ(s.levelRoot->name(), "Level");
    EXPECT_GE(s.playerStarts.size(), 5u);
    EXPECT_EQ(s.policePosts.size(), 2u);
    EXPECT_EQ(s.missionStarts.size(), 3u);
    // A copy, so that appending the posts and mission starts leaves the scene's own list of player
    // starts as it was.
    std::vector<Ref<GameObject>> all = s.playerStarts;
    all.insert(all.end(), s.policePosts.begin(), s.policePosts.end());
    all.insert(all.end(), s.missionStarts.begin(), s.missionStarts.end());
    NavigationSystem::Get().FinishBake();  // the whole city's mesh, not only the tiles around the start
    NavMesh* nav = NavigationSystem::Get().navMesh();
    ASSERT_NE(nav, nullptr);
    for (const Ref<GameObject>& m : all) {
        ASSERT_TRUE(m);
        EXPECT_TRUE(m->transform().IsChildOf(s.levelRoot->transform())) << m->name();
        const Vector3 at = m->transform().position();
        RaycastHit hit;
        ASSERT_TRUE(GroundBelow(at, hit)) << m->name();
        EXPECT_NEAR(hit.point.y, at.y, 0.05f) << m->name() << " stands on the ground";
        // Standing on a collider is not enough: the mesh must also have a walkable point within
        // 0.6 m, or an agent placed at the marker would have nothing to walk on.
        NavMeshHit onMesh;
        EXPECT_TRUE(nav->SamplePosition(at, 0.6f, onMesh)) << m->name() << " is walkable";
    }
}

// The first frame already has the whole mesh around every start: what is walkable there now is what the
// finished bake says, so people spawned near the player never wait for their tiles.
TEST_F(CityTest, MeshAroundTheStartsIsWholeRightAfterTheLoad) {
    city::CityOptions o;
    // A folder of its own, emptied first: the shared one may already hold a finished mesh from an
    // earlier test, and then no bake would be running to compare against. Load keeps this path
    // because it fills in the folder only when it is empty.
    o.navCacheFolder = std::filesystem::path(::testing::TempDir()) / "skyline-city-navcache-stream";
    std::filesystem::remove_all(o.navCacheFolder);
    CityScene& s = Load(o);
    NavigationSystem& navs = NavigationSystem::Get();
    ASSERT_TRUE(navs.isBaking()) << "a fresh cache folder bakes while the game runs";
    ASSERT_NE(navs.navMesh(), nullptr);
    // Points on an 8 m grid within 120 m of a start. That is 31 steps along each axis, of which
    // 709 points fall inside the circle, so five starts give 3545 probes.
    std::vector<Vector3> probes;
    for (const Ref<GameObject>& start : s.playerStarts)
        for (float dx = -120.f; dx <= 120.f; dx += 8.f)
            for (float dz = -120.f; dz <= 120.f; dz += 8.f)
                if (dx * dx + dz * dz <= 120.f * 120.f)
                    probes.push_back(start->transform().position() + Vector3(dx, 0, dz));
    // Sampled straight after the load with no frame run in between, so the answers describe what
    // the first frame would find. They are kept by index to be matched with the same probes after
    // the bake.
    std::vector<int> early;
    for (const Vector3& p : probes) {
        NavMeshHit hit;
        early.push_back(navs.navMesh()->SamplePosition(p, 0.5f, hit) ? 1 : 0);
    }
    navs.FinishBake();
    EXPECT_FALSE(navs.isBaking());
    int walkable = 0;
    for (size_t i = 0; i < probes.size(); ++i) {
        NavMeshHit hit;
        // The mesh is fetched again after the bake instead of kept in a pointer from before, so
        // the comparison does not depend on whether the bake extends the old mesh or puts a new
        // one in its place.
        const int whole = navs.navMesh()->SamplePosition(probes[i], 0.5f, hit) ? 1 : 0;
        walkable += whole;
        // Checked in both directions: 0 then 1 means a tile was still absent at the start, 1 then
        // 0 means the early mesh offered ground that the finished one rejects. Points inside
        // houses simply agree on 0.
        EXPECT_EQ(early[i], whole) << "at " << probes[i].x << ", " << probes[i].z;
    }
    // Without this, two empty meshes would agree at every probe and the test would pass. With 3545
    // probes, more than 886 have to be walkable.
    EXPECT_GT(walkable, static_cast<int>(probes.size()) / 4) << "the probes reach pavements";
    std::filesystem::remove_all(o.navCacheFolder);
}

TEST_F(CityTest, HelipadGroundIsTaggedStreet) {
    CityScene& s = Load();
    ASSERT_TRUE(s.helipad);
    const Vector3 pad = s.layout.helipad.position;
    // The centre and two points up to 9 m out on opposite sides, so a pad that is too small or off
    // its place shows up as a hit on some other object.
    for (const Vector3& off : {Vector3(0, 0, 0), Vector3(9, 0, -9), Vector3(-9, 0, 6)}) {
        RaycastHit hit;
        ASSERT_TRUE(GroundBelow(pad + off, hit));
        EXPECT_EQ(hit.collider->gameObject().tag(), "Street");
        EXPECT_EQ(&hit.collider->gameObject(), s.helipad.Get());
        EXPECT_GT(hit.point.y, s.layout.pavementHeight) << "the pad stands on its block";
    }
}

TEST_F(CityTest, PolicePostsStandBeforeTheirStationsAndReachThePlayer) {
    CityScene& s = Load();
    NavigationSystem::Get().FinishBake();  // the whole city's mesh, not only the tiles around the start
    NavMesh* nav = NavigationSystem::Get().navMesh();
    ASSERT_NE(nav, nullptr);
    ASSERT_EQ(s.policePosts.size(), 2u);
    for (const Ref<GameObject>& post : s.policePosts) {
        const Transform& t = post->transform();
        RaycastHit hit;
        // A post faces away from its station, so the ray goes backwards from it. It starts 2 m up
        // and must meet the station itself first, with no other solid in between.
        ASSERT_TRUE(Physics::Raycast(t.position() + Vector3(0, 2, 0), -t.forward(), hit, 15.f,
                                     ~kit::RoadNode::LayerMask(), QueryTriggerInteraction::Ignore))
            << post->name() << ": a station behind the post";
        EXPECT_EQ(hit.collider->gameObject().name(), "Police Station");
        // Policemen run from the post to the player over the navmesh.
        NavMeshPath path;
        ASSERT_TRUE(nav->CalculatePath(t.position(), s.player->transform().position(), path));
        // The status is checked besides the return value, since only a complete path counts as
        // reaching the player.
        EXPECT_EQ(path.status, NavMeshPathStatus::Complete) << post->name();
    }
}

TEST_F(CityTest, RoadNodesAtTheJunctionsAreFoundOnTheirLayer) {
    CityScene& s = Load();
    const CityLayout& c = s.layout;
    ASSERT_EQ(s.nodes.size(), c.nodes.size());
    EXPECT_EQ(kit::AISpawner::Instance, s.aiSpawner.Get());
    EXPECT_EQ(kit::TrafficManager::Instance, s.traffic.Get());
    const int last = static_cast<int>(c.roadX.size()) - 1;
    // A corner, an edge and a middle junction: two, three and four roads meet there.
    for (auto [ix, iz, links] : {std::tuple{0, 0, 2u}, std::tuple{last, 3, 3u}, std::tuple{6, 6, 4u}}) {
        const Vector3 j = c.RoadPoint(ix, iz);
        // Masked to the node layer, so roads and cars cannot appear in the result. Exactly one hit
        // shows that the junction has a node and that no second one lies within reach of the
        // sphere.
        const auto found = Physics::OverlapSphere(j + Vector3(0, 1, 0), 3.f, kit::RoadNode::LayerMask());
        ASSERT_EQ(found.size(), 1u) << ix << "," << iz;
        auto* node = found[0]->GetComponent<kit::RoadNode>();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(found[0]->gameObject().layer(), kit::RoadNode::Layer());
        // The scene's nodes must keep the order of the layout's, because NodeAt gives an index
        // that is used here on the scene's list.
        EXPECT_EQ(node, s.nodes[static_cast<size_t>(c.NodeAt(ix, iz))].Get());
        EXPECT_EQ(node->links.size(), links);
        EXPECT_EQ(node->lanes, 2);
        EXPECT_FLOAT_EQ(node->laneWidth, c.laneWidth);
        for (const Ref<kit::RoadNode>& l : node->links) EXPECT_TRUE(l->LinksTo(*node)) << "linked both ways";
        // What the police car's ray finds below a node: the road.
        RaycastHit hit;
        // The mask leaves out the node layer so that the node's own collider, or a neighbour's,
        // cannot be taken for the road surface.
        ASSERT_TRUE(Physics::Raycast(node->position(), vec3::down, hit, 10.f, ~kit::RoadNode::LayerMask()));
        EXPECT_EQ(hit.collider->gameObject().tag(), "Street");
        EXPECT_NEAR(hit.point.y, 0.f, 0.01f);
    }
}

TEST_F(CityTest, NavmeshPathBetweenTwoPavementsKeepsToThePavements) {
    CityScene& s = Load();
    const CityLayout& c = s.layout;
    NavigationSystem::Get().FinishBake();  // the whole city's mesh, not only the tiles around the start
    NavMesh* nav = NavigationSystem::Get().navMesh();
    ASSERT_NE(nav, nullptr);
    // From the south pavement of one block to the north pavement of another, three roads east and one north.
    const city::Rect& a = c.blocks[static_cast<size_t>(5 * c.blocksX + 4)];
    // Blocks are stored row by row, so the index is row times blocksX plus column. The path leads
    // from row 5, column 4 to row 6, column 7: three columns and one row apart, hence four roads
    // to cross.
    const city::Rect& b = c.blocks[static_cast<size_t>(6 * c.blocksX + 7)];
    const Vector3 from{a.minX + 30, c.pavementHeight, a.minZ + 2};
    const Vector3 to{b.maxX - 30, c.pavementHeight, b.maxZ - 2};
    NavMeshPath path;
    ASSERT_TRUE(nav->CalculatePath(from, to, path));
    ASSERT_EQ(path.status, NavMeshPathStatus::Complete);
    EXPECT_LT(path.Length(), 1.6f * Distance(from, to)) << "no long detours";
    float onRoad = 0, total = 0;
    for (size_t i = 1; i < path.corners.size(); ++i) {
        const Vector3 p0 = path.corners[i - 1], p1 = path.corners[i];
        const float len = Distance(p0, p1);
        // Samples sit in the middle of half-metre pieces and each stands for 0.5 m. A 2 m leg is
        // sampled at 0.25, 0.75, 1.25 and 1.75 and adds 2 m to the total. Legs of 0.25 m or less
        // add nothing, which also keeps a zero length out of the division.
        for (float t = 0.25f; t < len; t += 0.5f) {
            const Vector3 p = Lerp(p0, p1, t / len);
            EXPECT_FALSE(InBuilding(c, p)) << "through a building at " << p.x << "," << p.z;
            if (OnRoad(c, p)) onRoad += 0.5f;
            total += 0.5f;
        }
    }
    // Four roads to cross, 14 m each: the rest of the way is pavement.
    EXPECT_LT(onRoad, 4 * c.roadWidth * 1.4f) << "of " << total << " m";
    // Shows that a long way was really sampled; a path with hardly any corners or length would
    // pass the road limit without proving anything.
    EXPECT_GT(total, 300.f);
}

TEST_F(CityTest, BuildingsAreSolidForPeopleAndCars) {
    CityScene& s = Load();
    NavigationSystem::Get().FinishBake();  // the whole city's mesh, not only the tiles around the start
    NavMesh* nav = NavigationSystem::Get().navMesh();
    ASSERT_NE(nav, nullptr);
    const float frontInset = s.layout.pavementWidth + 1.f;  // where the kerb-side rows stand
    int checked = 0;
    for (const city::Building& b : s.layout.buildings) {
        // At least 12 m on both sides leaves 6 m from the centre to the nearest wall, so the 2 m
        // search below cannot pick up walkable ground outside. Twenty buildings are enough, and
        // the rest are skipped.
        if (b.box.size.x < 12 || b.box.size.z < 12 || checked >= 20) continue;
        // Buildings of a block's south row, whose fronts face the pavement along the kerb.
        const float face = b.box.center.z - b.box.size.z * 0.5f;
        // The block that contains the centre is looked up, and the south face must match its
        // kerb-side line to within 10 cm. Buildings in other rows may have something standing
        // close in front, which would stop the ray too early.
        const bool southRow =
            std::any_of(s.layout.blocks.begin(), s.layout.blocks.end(), [&](const city::Rect& r) {
                return r.Contains(b.box.center.x, b.box.center.z) &&
                       std::abs(face - (r.minZ + frontInset)) < 0.1f;
            });
        if (!southRow) continue;
        ++checked;
        NavMeshHit hit;
        // The centre of the box is at half the building's height, so y is dropped to zero to
        // search at ground level.
        const Vector3 inside = b.box.center * Vector3(1, 0, 1);
        EXPECT_FALSE(nav->SamplePosition(inside, 2.f, hit)) << "walkable inside a building";
        RaycastHit wall;
        // Starts 3 m south of the face and 1 m up, so the expected distance is 3 m. The face is
        // set back by the pavement width plus 1 m, which puts this point 2 m short of the
        // pavement's inner edge.
        const Vector3 front{b.box.center.x, 1, face - 3};
        ASSERT_TRUE(Physics::Raycast(front, vec3::forward, wall, 10.f, ~kit::RoadNode::LayerMask(),
                                     QueryTriggerInteraction::Ignore));
        EXPECT_NEAR(wall.distance, 3.f, 0.05f);
        EXPECT_EQ(wall.collider->gameObject().name(), "Building");
    }
    // Guards the filters above: if they matched no building, the loop would check nothing and
    // still pass.
    EXPECT_EQ(checked, 20);
}

TEST_F(CityTest, TrafficAndPedestriansFillTheStreetsAroundThePlayer) {
    CityScene& s = Load();
    Seconds(5.f);
    ASSERT_TRUE(s.traffic && s.pedestrians);
    // The numbers are those of the default options, as Load is called without any. A change to the
    // defaults must be made here too.
    EXPECT_EQ(s.traffic->carCount(), 40);
    EXPECT_EQ(s.pedestrians->count(), 60);
    const Vector3 player = s.player->transform().position();
    for (const Ref<kit::AIVehicle>& car : s.traffic->cars()) {
        ASSERT_TRUE(car);
        const Vector3 p = car->transform().position();
        EXPECT_TRUE(OnRoad(s.layout, p, 1.f)) << "a car off the road at " << p.x << "," << p.z;
        EXPECT_GT(p.y, -0.3f) << "fell through the road";
        // Tied to the scene's own despawn distance with 50 m to spare, so tuning that setting does
        // not break the test.
        EXPECT_LT(Distance(p, player), s.traffic->despawnDistance + 50.f);
    }
    for (const Ref<kit::PedestrianControl>& man : s.pedestrians->pedestrians()) {
        ASSERT_TRUE(man);
        const Vector3 p = man->transform().position();
        EXPECT_GT(p.y, -0.3f);
        // Being on a road is no error here, since people may be crossing; where they cross is the
        // business of the next test.
        EXPECT_FALSE(InBuilding(s.layout, p)) << p.x << "," << p.z;
    }
}

TEST_F(CityTest, PedestriansCrossTheRoadsOnlyAtTheZebraCrossings) {
    city::CityOptions o;
    o.trafficCars = 0;  // no car bumps anyone off a crossing: the ways they choose are what is checked
    CityScene& s = Load(o);
    NavigationSystem::Get().FinishBake();
    const CityLayout& c = s.layout;
    // The crossings on the ground, a body's width wider all round: a walker's centre keeps inside.
    constexpr float kBody = 0.6f;
    std::vector<city::Rect> crossings;
    for (const city::Box& x : city::MakeCityPlan(c).crossings) {
        // A quarter turn swaps the footprint's sides. A box of 4 by 14 m at yaw 90 gives hx = 7.6
        // and hz = 2.6 with the body width added, while at 0 or 180 it gives 2.6 and 7.6. This
        // holds for multiples of 90 degrees.
        const bool alongX = static_cast<int>(x.yaw) % 180 != 0;
        const float hx = 0.5f * (alongX ? x.size.z : x.size.x) + kBody,
                    hz = 0.5f * (alongX ? x.size.x : x.size.z) + kBody;
        crossings.push_back({x.center.x - hx, x.center.z - hz, x.center.x + hx, x.center.z + hz});
    }
    auto onCrossing = [&](const Vector3& p) {
        return std::any_of(crossings.begin(), crossings.end(),
                           [&](const city::Rect& r) { return r.Contains(p.x, p.z); });
    };
    // Three minutes of the city, every pedestrian looked at in every frame.
    int crossingFrames = 0, strayFrames = 0;
    std::string strays;
    // With a frame time of 0.02 s this is 9000 frames. They are run one at a time because a short
    // step off a crossing would slip through between wider samples.
    for (int frame = 0; frame < static_cast<int>(180.f / frameTime); ++frame) {
        Frames(1);
        for (const Ref<kit::PedestrianControl>& man : s.pedestrians->pedestrians()) {
            // An entry can be empty, and a dead pedestrian no longer chooses where to walk, so
            // neither counts as a stray.
            if (!man || man->isDead()) continue;
            const Vector3 p = man->transform().position();
            // On the carriageway itself, clear of the kerb a body brushes when it walks the pavement.
            if (!OnRoad(c, p, -kBody)) continue;
            if (onCrossing(p)) {
                ++crossingFrames;
            } else if (++strayFrames <= 5) {
                // The counter goes up in the condition itself, so all strays are counted while
                // only the first five positions are written out, which keeps the failure message
                // short.
                strays +=
                    " " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.z));
            }
        }
    }
    EXPECT_EQ(strayFrames, 0) << "mid-block at" << strays;
    // This adds up time over all pedestrians: two people on crossings in the same frame count
    // twice. More than 3000 such counts are needed, and without them a city where nobody leaves
    // the pavement would pass.
    EXPECT_GT(crossingFrames * frameTime, 60.f) << "seconds spent on crossings: people do cross the roads";
}

TEST_F(CityTest, SkiesSwitchBetweenTheDayAndTheMissionDusk) {
    CityScene& s = Load();
    const city::CitySkies& skies = s.skies();
    ASSERT_TRUE(skies.normal && skies.mission);
    EXPECT_NE(skies.normal, skies.mission);
    EXPECT_EQ(RenderSettings::skybox, skies.normal);
    EXPECT_TRUE(RenderSettings::fog);
    // Taken by value before the switch, so it can serve both to show that the dusk fog differs and
    // that going back restores the day's colour.
    const Color dayFog = RenderSettings::fogColor;
    s.UseSky(city::SkyKind::Mission);
    EXPECT_EQ(RenderSettings::skybox, skies.mission);
    EXPECT_NE(RenderSettings::fogColor, dayFog);
    EXPECT_GT(skies.mission->skyHorizon.r, skies.mission->skyHorizon.b) << "a warm dusk horizon";
    s.UseSky(city::SkyKind::Normal);
    EXPECT_EQ(RenderSettings::skybox, skies.normal);
    EXPECT_EQ(RenderSettings::fogColor, dayFog);
}

// Reads the player when it wakes: the hook's additions wake after the city's fields are set.
struct LevelProbe : Behaviour {
    Ref<GameObject> player;
    bool sawPlayerAtAwake = false;
    // Stores the result instead of asserting, as this runs in the middle of the load; the test
    // reads the flag afterwards. An unset player gives false.
    void Awake() override { sawPlayerAtAwake = player && player->CompareTag("Player"); }
};

TEST_F(CityTest, TheBuiltHookSeesEverythingAndWiresTheLevelBeforeItWakes) {
    int calls = 0;
    LevelProbe* probe = nullptr;
    city::CityOptions o;
    // Runs inside Load and writes to the test's locals by reference. An ASSERT that fails in here
    // leaves only the lambda, not the test, which is why the probe is checked for null again after
    // the load.
    o.onBuilt = [&](CityScene& s) {
        ++calls;
        ASSERT_TRUE(s.levelRoot && s.player && s.canvas && s.mainCamera);
        EXPECT_EQ(s.nodes.size(), s.layout.nodes.size());
        // The order matters for what is tested: the player is assigned after the component is
        // added. If Awake ran during AddComponent, it would find no player and the flag would stay
        // false.
        probe = s.levelRoot->AddComponent<LevelProbe>();
        probe->player = s.player;
    };
    Load(o);
    EXPECT_EQ(calls, 1);
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->sawPlayerAtAwake);
}

}  // namespace
}  // namespace sky
