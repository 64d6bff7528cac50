#include "scenes/city/level_setup.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/per_engine.h"
#include "engine/core/scene_manager.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ads/ads_manager.h"
#include "game/ads/prompt_templates.h"
#include "game/audio/sound_controller.h"
#include "game/level/level_manager.h"
#include "game/level/pick_up_manager.h"
#include "game/missions/cash_pickup_template.h"
#include "game/missions/check_point.h"
#include "game/missions/level_complete_point.h"
#include "game/missions/level_points.h"
#include "game/missions/marker_stand.h"
#include "game/missions/objective_mission.h"
#include "game/ui/fade_controller.h"
#include "game/vehicles/game_control.h"
#include "game/vehicles/garage_vehicles.h"
#include "game/vehicles/helicopter_controller.h"
#include "game/vehicles/skin_store.h"
#include "kit/character/character_outfit.h"
#include "kit/hud/in_game_ui.h"
#include "kit/hud/mini_map.h"
#include "scenes/city/harbour_boats.h"
#include "scenes/city/level_art.h"
#include "scenes/city/level_combat.h"
#include "scenes/city/level_components.h"
#include "scenes/city/level_fighting.h"
#include "scenes/city/level_screens.h"
#include "scenes/city/level_texts.h"

namespace sky::city {
namespace {

// The level set up last in the running engine; it goes with that engine.
struct LevelInUse {
    std::unique_ptr<LevelSetup> setup;
};
std::unique_ptr<LevelSetup>& CurrentSetup() { return PerEngine<LevelInUse>::Get().setup; }

// ---- the level's tuning table ----
struct LevelTable {
    // Start points: the solid stand the walking player steps on, and the volume a rider enters. The
    // volume reaches over the kerb into the nearest lane, so a bike riding past the corner counts.
    Vector3 triggerSize{11, 4, 11};
    // How high the stand reaches for vehicles, m: every chassis starts below it (a car's from 0.24 m
    // up, the bike's at 0.45 m).
    float vehicleStandHeight = 1.5f;
    Color bikeGlow{1.f, 0.72f, 0.2f, 0.32f};
    Color rampageGlow{1.f, 0.25f, 0.2f, 0.32f};
    // Route points: the whole junction counts, whichever way the rider comes through it.
    Vector3 routeTriggerSize{16, 8, 16};
    // The achievement pop-up first comes two minutes into free roaming.
    float achievementTimer = 120.f;
    // The city's mission markers in order: the mission each starts and its object name. The rampage is
    // mission 5 named "Rampage1", the marker the level re-opens when that rampage is won.
    struct StartPointRow {
        int levelno;
        const char* name;
    };
    std::array<StartPointRow, 3> startPoints{{{1, "MissionStart1"}, {2, "MissionStart2"}, {5, "Rampage1"}}};
};
const LevelTable kTable;

// The lane beside a start point (a corner of a junction): the kerb lane of the road along X, heading
// the way right-hand traffic does on that side.
Placement RideInSpot(const CityLayout& c, const Vector3& marker) {
    float jz = c.roadZ.front();
    for (float z : c.roadZ)
        if (std::abs(z - marker.z) < std::abs(jz - marker.z)) jz = z;
    const float side = marker.z >= jz ? 1.f : -1.f;
    const float lane = c.roadWidth * 0.5f - c.laneWidth * 0.5f;
    return {{marker.x, 0.05f, jz + side * lane}, side > 0 ? 270.f : 90.f};
}

void BuildRoute(StartPointRig& rig, GameObject& marker, const std::vector<Vector3>& points,
                const LevelArt& art) {
    GameObject* route = CreateGameObject("Route", &marker.transform());
    auto* set = route->AddComponent<LevelPoints>();
    rig.route = set;
    for (size_t i = 0; i < points.size(); ++i) {
        const bool last = i + 1 == points.size();
        GameObject* p = CreateGameObject("RoutePoint" + std::to_string(i + 1), &route->transform());
        p->SetTag("CheckPoint");
        p->transform().SetPosition(points[i]);
        auto* box = p->AddComponent<BoxCollider>();
        box->SetSize(kTable.routeTriggerSize);
        box->SetCenter({0, kTable.routeTriggerSize.y * 0.5f, 0});
        box->SetIsTrigger(true);

        BuildRoutePointLook(*p, last, art);

        if (last) {
            auto* finish = p->AddComponent<LevelCompletePoint>();
            finish->sprite = rig.icon;
            finish->levelCompletePartcale = Celebration(&p->transform());
        } else {
            p->AddComponent<PointActivator>()->point = static_cast<int>(i + 1);
        }
        p->SetActive(false);
        set->points.emplace_back(p);
        rig.routePoints.emplace_back(p);
    }
    marker.GetComponent<checkPoint>()->levelPoints = route;
}

// Show the start point on the mini-map while it can be started: roaming, and its marker not used.
void ShowOnMiniMap(GameObject& marker, checkPoint& point, LevelManager& level, MarkerEmblem emblem) {
    auto* onMap = marker.AddComponent<kit::MapMarker>();
    onMap->icon = MarkerIconSprite(emblem);
    const Color glow = emblem == MarkerEmblem::Crosshair ? kTable.rampageGlow : kTable.bikeGlow;
    onMap->arrowColor = {glow.r, glow.g, glow.b, 1};
    onMap->available = [point = Ref<checkPoint>(point), level = Ref<LevelManager>(level)] {
        const BoxCollider* box = point ? point->startCollider() : nullptr;
        return box && box->enabled() && level && level->levelState == LevelState::Default;
    };
}

StartPointRig BuildStartPoint(GameObject& marker, int levelno, const CityScene& scene,
                              const LevelScreens& screens, const LevelArt& art, LevelManager& level) {
    StartPointRig rig;
    const bool rampage = checkPoint::IsRampage(levelno);
    const Color glow = rampage ? kTable.rampageGlow : kTable.bikeGlow;
    rig.rideIn = RideInSpot(scene.layout, marker.transform().position());

    // The look first: the marker hides the first sprite renderer among its descendants, its icon.
    const MarkerEmblem emblem = rampage ? MarkerEmblem::Crosshair : MarkerEmblem::Motorbike;
    rig.icon = BuildMarkerLook(marker, emblem, glow, art).icon;

    auto* pad = marker.AddComponent<BoxCollider>();
    pad->SetSize({kPadRadius * 1.8f, kPadHeight, kPadRadius * 1.8f});
    pad->SetCenter({0, kPadHeight * 0.5f, 0});
    auto* volume = marker.AddComponent<BoxCollider>();
    volume->SetSize(kTable.triggerSize);
    volume->SetCenter({0, kTable.triggerSize.y * 0.5f, 0});
    volume->SetIsTrigger(true);

    auto* point = marker.AddComponent<checkPoint>();
    point->levelno = levelno;
    point->SliderImage = screens.gauge;
    if (kit::InGameUI* hud = scene.hud.Get()) point->objPanel = hud->objectivePanel;
    rig.point = point;
    // A vehicle's chassis rides above the stand; this volume is where it meets it.
    GameObject* reach = CreateGameObject("VehicleStand", &marker.transform());
    auto* reachVolume = reach->AddComponent<BoxCollider>();
    reachVolume->SetSize({kPadRadius * 1.8f, kTable.vehicleStandHeight, kPadRadius * 1.8f});
    reachVolume->SetCenter({0, kTable.vehicleStandHeight * 0.5f, 0});
    reachVolume->SetIsTrigger(true);
    reach->AddComponent<MarkerStand>()->point = point;
    ShowOnMiniMap(marker, *point, level, emblem);
    return rig;
}

void WireLevel(LevelManager& lm, const CityScene& scene, const LevelScreens& s) {
    for (const Ref<GameObject>& p : scene.playerStarts) lm.PlayerPos.push_back(p);
    // The garage's vehicle waits beside the player wherever the level puts him.
    lm.gameObject().AddComponent<PlayerGarageVehicle>()->player = scene.player;
    // The skin chosen in the store dresses the player.
    if (GameObject* player = scene.player.Get()) {
        auto* skin = player->AddComponent<SkinChanger>();
        skin->mymaterial = PlayerSkins();
        skin->outfit = player->GetComponentInChildren<kit::CharacterOutfit>(true);
    }
    if (kit::InGameUI* hud = scene.hud.Get()) {
        lm.ObjectivePanel = hud->objectivePanel;
        lm.GamePlayPanel = hud->gamePlayPanel;
        if (hud->okButton) lm.okbutton = &hud->okButton->gameObject();
        lm.LevelObjtxt = hud->objectiveText;
        lm.killsTxt = hud->killsText;
        lm.healthTxt = hud->healthText;
        lm.cashTxt = hud->cashText;
        lm.rmpgKillTxt = hud->rampageKillText;
        lm.rampageKillImg = hud->rampageKillImage;
        lm.killCivilians = hud->killCivilians;
        for (const Ref<GameObject>& star : hud->stars) lm.policeActiveImg.push_back(star);
    }
    lm.pausePanel = s.pausePanel;
    lm.gameOverObj = s.gameOver;
    lm.gameOverObj1 = s.gameOverOutOfArea;
    lm.levelCompleteObj = s.levelComplete;
    lm.playerKilledObj = s.playerKilled;
    lm.loadingObj = s.loading;
    lm.CivilianKillImage = s.civilianKill;
    lm.removeAdsPanel = s.removeAds;
    lm.achievementPopupPanel = s.achievement;
    lm.achievementTxt = s.achievementText;
    lm.achievementTimer = kTable.achievementTimer;
    lm.pickACar = s.pickACar;
    lm.leftCar = s.leftCar;
    lm.leftBike = s.leftBike;
    lm.completeSelectedMission = s.completeSelectedMission;
    for (std::string_view t : ObjectiveTexts()) lm.LevelObj.emplace_back(t);
    for (std::string_view t : AchievementMessages()) lm.achievementMsg.emplace_back(t);
    lm.skyBoxMaterials = {scene.skies().normal, scene.skies().mission};

    for (const Ref<GameObject>& post : scene.policePosts) lm.policeManInst.push_back(post);
}

// Call `op` of the level controller when `b` is clicked (nothing once the controller is gone).
void OnClick(Button* b, LevelManager& level, void (LevelManager::*op)()) {
    if (!b) return;
    b->onClick.AddListener([lm = Ref<LevelManager>(level), op] {
        if (LevelManager* l = lm.Get()) (l->*op)();
    });
}

void BindScreens(LevelManager& level, const LevelScreens& s) {
    auto on = [&level](Button* b, void (LevelManager::*op)()) { OnClick(b, level, op); };
    on(s.resume, &LevelManager::ResumeButton);
    on(s.restart, &LevelManager::RestartButton);
    on(s.home, &LevelManager::BackToMenu);
    on(s.levelCompleteOk, &LevelManager::LevelCompleteOKButton);
    on(s.gameOverOk, &LevelManager::GameOverOKButton);
    on(s.playerKilledOk, &LevelManager::PlayerGameOverOkButton);
    on(s.removeAdsYes, &LevelManager::RemoveAdsYes);
    on(s.removeAdsNo, &LevelManager::RemoveAdsNo);
    on(s.achievementOk, &LevelManager::PopupResume);
    // The out-of-area screen closes with the same return to roaming; the controller only hides the
    // other game-over screen itself.
    on(s.gameOverOutOfAreaOk, &LevelManager::GameOverOKButton);
    if (s.gameOverOutOfAreaOk)
        s.gameOverOutOfAreaOk->onClick.AddListener([panel = Ref<GameObject>(s.gameOverOutOfArea)] {
            if (GameObject* p = panel.Get()) p->SetActive(false);
        });
    // Without a menu scene the home button would leave the player on the loading screen for good.
    if (s.home && !SceneManager::GetSceneByName("MainMenu").IsValid()) {
        s.home->gameObject().SetActive(false);
        if (s.resume) s.resume->rectTransform().SetAnchoredPosition({-130, -112});
        if (s.restart) s.restart->rectTransform().SetAnchoredPosition({130, -112});
    }
}

}  // namespace

LevelSetup& LevelSetup::Current() {
    auto& s = CurrentSetup();
    if (!s) s = std::make_unique<LevelSetup>();
    return *s;
}

LevelDemo ParseLevelDemo(std::string_view value) {
    if (value == "objective") return LevelDemo::Objective;
    if (value == "route") return LevelDemo::Route;
    if (value == "rampage") return LevelDemo::Rampage;
    if (value == "door") return LevelDemo::Door;
    if (value == "fight") return LevelDemo::Fight;
    if (value == "police") return LevelDemo::Police;
    if (value == "heli") return LevelDemo::Heli;
    if (value == "flying") return LevelDemo::Flying;
    if (value == "boat") return LevelDemo::Boat;
    if (value == "race") return LevelDemo::Race;
    if (value == "hero") return LevelDemo::Hero;
    return LevelDemo::None;
}

void SetUpLevel(CityScene& scene) {
    Engine::BuildScope build;
    CurrentSetup() = std::make_unique<LevelSetup>();
    LevelSetup& setup = *CurrentSetup();
    GameObject* root = scene.levelRoot.Get();
    if (!root) return;

    // Sound and ads first: the controller and the markers look them up when they start.
    GameObject* soundObj = CreateGameObject("SoundController");
    soundObj->AddComponent<AudioSource>()->loop = true;
    auto* sound = soundObj->AddComponent<SoundController>();
    UseBuiltInClips(*sound);
    setup.sound = sound;

    const LevelScreens screens = BuildLevelScreens();
    setup.screens = screens.canvas;
    setup.gauge = screens.gauge;

    GameObject* adsObj = CreateGameObject("AdsManager");
    auto* ads = adsObj->AddComponent<AdsManager>();
    ads->CanvasObj = screens.canvas;
    ads->AdLoader = MakeAdLoaderTemplate();
    ads->DialogBox = MakeDialogBoxTemplate();
    setup.ads = ads;

    auto* pickUps = CreateGameObject("PickUpManager")->AddComponent<PickUpManager>();
    pickUps->cashPickUp = CashPickUpTemplate();
    setup.pickUps = pickUps;

    auto* level = root->AddComponent<LevelManager>();
    level->ref_PickUp = pickUps;
    WireLevel(*level, scene, screens);
    SetUpCombat(scene, *level);
    SetUpFighting(scene, *level);
    BindScreens(*level, screens);
    root->AddComponent<MissionSkyFollower>();
    setup.level = level;

    // The start points: the two bike routes (the first under the mission sky), then the rampage.
    const LevelArt art = MakeLevelArt();
    for (size_t i = 0; i < scene.missionStarts.size() && i < kTable.startPoints.size(); ++i) {
        GameObject* marker = scene.missionStarts[i].Get();
        if (!marker) continue;
        const LevelTable::StartPointRow& row = kTable.startPoints[i];
        marker->SetName(row.name);
        StartPointRig rig = BuildStartPoint(*marker, row.levelno, scene, screens, art, *level);
        if (!checkPoint::IsRampage(row.levelno) && i < scene.bikeRoutes.size())
            BuildRoute(rig, *marker, scene.bikeRoutes[i], art);
        setup.startPoints.push_back(std::move(rig));
    }

    kit::InGameUI* hud = scene.hud.Get();
    if (hud && hud->objectivePanel) hud->objectivePanel->AddComponent<ObjectiveMission>();

    GameObject* controlObj = CreateGameObject("GameControl");
    auto* control = controlObj->AddComponent<GameControl>();
    if (hud)
        if (Button* getIn = hud->button(kit::HudButton::GetIn)) control->getInVehicle = &getIn->gameObject();
    if (screens.fader) control->ScreenFader = screens.fader->GetComponent<FadeController>();
    auto* controls = controlObj->AddComponent<LevelControls>();
    controls->control = control;
    controls->level = level;
    controls->hud = hud;
    setup.control = control;
    setup.heli = SetUpHelicopter(scene, screens.canvas);
    // Boats answer the on-screen boat buttons, which the desktop keys press too (LevelControls).
    control->controlMode = 2;
    setup.boats = BuildHarbourBoats(scene.layout);
    setup.missions = SetUpMissions(scene, *level, screens, art, setup.heli.controller.Get());
    controls->flyer = setup.missions.flyer;

    if (const char* demo = std::getenv("SKYLINE_DEMO")) {
        const LevelDemo d = ParseLevelDemo(demo);
        if (d != LevelDemo::None) CreateGameObject("LevelDemo")->AddComponent<LevelDemoDriver>()->demo = d;
    }
}

CityOptions GameplayCityOptions() {
    CityOptions o;
    o.desktopInput = false;
    o.onBuilt = &SetUpLevel;
    return o;
}

}  // namespace sky::city
