#pragma once
// "Gameplay": the open city. The static world (roads with their markings, raised pavements, blocks of
// buildings with a few downtown landmarks, parks, the harbour with its quay, water and piers, the
// helipad, two police posts, street furniture), the navmesh for people on foot, the road nodes with
// the traffic and the pedestrians around the player, the player at the first start, parked cars and
// bikes, the main camera with the on-foot and chase cameras, the HUD with its joystick, the sky, sun
// and fog, and keyboard driving on the desktop.
//
// The game's level set-up (the level controller, mission markers, the driving controls) plugs in
// through CityOptions::onBuilt, which receives every object made here in a CityScene.
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "scenes/city/city_layout.h"

namespace sky {
class Light;
struct NavGeometry;
namespace kit {
class AISpawner;
class InGameUI;
class PavementMap;
class PedestrianSpawner;
class RoadNode;
class TrafficManager;
}  // namespace kit
}  // namespace sky

namespace sky::city {

class DesktopDrivingInput;

// The two skies of the level: the normal day and the dramatic dusk of a running mission.
struct CitySkies {
    MaterialPtr normal;
    MaterialPtr mission;
};

enum class SkyKind { Normal, Mission };

// Everything the builder made, for the game's level set-up and for tests. References are weak: they
// read empty once the scene is gone.
struct CityScene {
    CityLayout layout;

    Ref<GameObject> world;       // "City": the static world
    Ref<GameObject> levelRoot;   // "Level", mid-downtown: the level controller's root; markers below it
    Ref<GameObject> player;      // "Player", at the first start
    Ref<GameObject> mainCamera;  // "MainCamera": on-foot orbit, chase camera and their director
    Ref<GameObject> canvas;      // "MainCanvas"
    Ref<kit::InGameUI> hud;
    Ref<GameObject> helipad;  // the pad, tagged "Street"
    Ref<Light> sun;

    // Markers under levelRoot: the start positions, the two police posts (where policemen appear,
    // in front of each station) and the three mission start points.
    std::vector<Ref<GameObject>> playerStarts;
    std::vector<Ref<GameObject>> policePosts;
    std::vector<Ref<GameObject>> missionStarts;
    // The two motorbike routes, route points on the road (world positions, ground level).
    std::vector<std::vector<Vector3>> bikeRoutes;

    // Road nodes, one per junction, in the layout's node order.
    std::vector<Ref<kit::RoadNode>> nodes;
    std::vector<Ref<GameObject>> parkedCars;
    std::vector<Ref<GameObject>> parkedBikes;
    Ref<kit::AISpawner> aiSpawner;
    Ref<kit::TrafficManager> traffic;
    Ref<kit::PedestrianSpawner> pedestrians;
    std::shared_ptr<kit::PavementMap> pavements;
    Ref<DesktopDrivingInput> desktopInput;

    CitySkies skyMaterials;
    // Return the two skies.
    const CitySkies& skies() const { return skyMaterials; }
    // Switch the sky, fog, ambient light and sun between the normal day and the mission dusk.
    void UseSky(SkyKind kind);
    SkyKind sky() const { return sky_; }

    // Return the scene built last (empty references once it is gone). Reset with the process state.
    static CityScene& Current();

private:
    SkyKind sky_ = SkyKind::Normal;
};

// Area ids of the city's navmesh. Pedestrians may not walk the roads, so they cross at the zebra
// crossings; for policemen chasing the player a road costs more than a pavement.
struct CityNavArea {
    static constexpr uint8_t kPavement = 1;
    static constexpr uint8_t kPark = 2;
    static constexpr uint8_t kRoad = 3;
    static constexpr uint8_t kCrossing = 4;  // above kRoad: where both overlap the crossing wins
};

struct CityOptions {
    CitySettings layout;
    int trafficCars = 40;
    int pedestrians = 60;
    // Navmesh cache folder; empty: the "navcache" folder in the data folder the store opened (or in
    // Prefs::DefaultDataDir() when the store lives in memory). A folder that cannot be used builds
    // without the cache.
    std::filesystem::path navCacheFolder;
    bool useNavCache = true;
    // Bake only the navmesh around the start during the load and the rest over the first seconds of
    // play (NavigationSystem::FinishBake waits for it); false bakes it whole before the load ends.
    bool streamNavMesh = true;
    // Keyboard driving until the game binds its own driving input.
    bool desktopInput = true;
    // Called once the city is built, inside the build (Awake of what it adds waits until it returns).
    std::function<void(CityScene&)> onBuilt;
};

// Start making the city's pictures (the world's textures, the marker icons, the HUD's pictures) on
// the background workers, ahead of the scene's first build. Any thread: the app calls it at its start.
void PreloadCityArt();
// Register "Gameplay" with these options (the app calls it once at start-up; again replaces them).
void RegisterCityScene(const CityOptions& options = {});
// Build the city into the running engine's active scene and return what was made.
CityScene& BuildCity(const CityOptions& options = {});
// Return the city's build in steps for a background load (see SceneManager): the layout and plan, the
// static world, the markers, nodes, vehicles, player and camera, the HUD, the spawners, onBuilt, and a
// wait for the navmesh baked meanwhile on a loading thread; the sky and the navmesh go in at activation.
SceneSteps CityBuildSteps(const CityOptions& options = {});

// The navmesh's input made from a layout: roads, crossings, pavements and parks as surfaces, every
// building, kerb-side prop and tree as a solid box.
sky::NavGeometry MakeCityNavGeometry(const CityLayout& layout);
// Return the folder the navmesh cache goes in when the options leave it empty (see CityOptions).
std::filesystem::path DefaultNavCacheFolder();

}  // namespace sky::city
