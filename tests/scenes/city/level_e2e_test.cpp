// The level play end to end in the real city: the bike routes, the rampage, the police and a failed
// car mission, driven through the level's own controls (HUD buttons, keyboard) and real bodies.
//
// Rides between route points are shortened: the bike is put on the road some way before each point
// and ridden through it for real, instead of being ridden the whole loop across town.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_settings.h"
#include "engine/render/sprite_renderer.h"
#include "engine/store/prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/prefs_keys.h"
#include "game/level/constant.h"
#include "game/level/level_manager.h"
#include "game/missions/check_point.h"
#include "game/missions/level_points.h"
#include "game/vehicles/game_control.h"
#include "kit/ads/ad_sdk_host.h"
#include "kit/ads/house_ad_ui_presenter.h"
#include "kit/ads/house_ads_network.h"
#include "kit/core/driving_input.h"
#include "kit/hud/in_game_ui.h"
#include "kit/hud/mini_map.h"
#include "kit/pedestrians/pedestrian_control.h"
#include "kit/pedestrians/pedestrian_templates.h"
#include "kit/vehicles/vehicle_controller.h"
#include "level_e2e_fixture.h"
#include "scenes/city/level_art.h"
#include "scenes/city/level_setup.h"
#include "scenes/city/level_texts.h"
#include "support/case_name.h"
#include "support/pilots.h"
#include "support/ui_clicks.h"

namespace sky {
namespace {

TEST_F(LevelE2ETest, TheLevelIsWiredIntoTheCity) {
    LevelSetup& s = LoadLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(&level->gameObject(), scene->levelRoot.Get());
    EXPECT_EQ(LevelManager::_levelManager.Get(), level);
    ASSERT_EQ(s.startPoints.size(), 3u);
    EXPECT_GE(level->PlayerPos.size(), 5u);
    EXPECT_EQ(level->LevelObj.size(), 11u);
    EXPECT_GE(level->achievementMsg.size(), 5u);
    EXPECT_EQ(level->policeManInst.size(), 2u);
    EXPECT_EQ(level->policeActiveImg.size(), 3u);
    EXPECT_EQ(level->Player.Get(), player);
    // The player stands on one of the first five starts.
    bool atStart = false;
    for (size_t i = 0; i < 5; ++i)
        atStart |=
            Distance(player->transform().position(), level->PlayerPos[i]->transform().position()) < 0.5f;
    EXPECT_TRUE(atStart);
    EXPECT_EQ(RenderSettings::skybox, scene->skies().normal);
    EXPECT_EQ(Hud().cashText->text, "0");
}

TEST_F(LevelE2ETest, TheMiniMapShowsEachStartPointThatCanBeStartedWithItsIcon) {
    LevelSetup& s = LoadLevel();
    kit::MiniMap& map = *Hud().miniMap;
    std::vector<kit::MiniMap::ShownMarker> shown = map.shownMarkers();
    ASSERT_EQ(shown.size(), MarkerCount());
    const Vector3 here = player->transform().position();
    for (size_t i = 0; i < s.startPoints.size(); ++i) {
        SCOPED_TRACE("start point " + std::to_string(i + 1));
        EXPECT_EQ(&shown[i].marker->gameObject(), &s.startPoints[i].point->gameObject());
        const city::MarkerEmblem emblem =
            i == 2 ? city::MarkerEmblem::Crosshair : city::MarkerEmblem::Motorbike;
        EXPECT_EQ(shown[i].icon->sprite, city::MarkerIconSprite(emblem));
        const float away = Distance(Flat(here), Flat(s.startPoints[i].point->transform().position()));
        EXPECT_EQ(shown[i].onRim, away > map.viewRadius * 0.85f) << away << " m away";
        EXPECT_TRUE(shown[i].icon->gameObject().activeInHierarchy());
    }
    // A used marker leaves the map; while a mission runs none can be started.
    s.startPoints[1].point->startCollider()->SetEnabled(false);
    Frames(1);
    shown = map.shownMarkers();
    ASSERT_EQ(shown.size(), MarkerCount() - 1);
    EXPECT_EQ(&shown[1].marker->gameObject(), &s.startPoints[2].point->gameObject());
    level->levelState = LevelState::Start;
    Frames(1);
    EXPECT_TRUE(map.shownMarkers().empty());
}

TEST_F(LevelE2ETest, BikeRouteFromStartPointOneToItsCompletion) {
    LevelSetup& s = LoadLevel();
    kit::VehicleController* bike = PlayersBike();
    ASSERT_NE(bike, nullptr);
    GetInWithKeyboard(*bike);
    ASSERT_EQ(level->playerState, PlayerState::BikeDrive);
    ASSERT_EQ(player->transform().root().gameObject().tag(), "Biker");
    const StartPointRig& first = s.startPoints[0];
    auto* pad = first.point->startCollider();
    auto* icon = first.icon->GetComponent<SpriteRenderer>();

    // Ride in: the gauge charges for about a second and the route mission starts under the mission sky.
    RideIntoStartPoint(*bike, 0);
    EXPECT_EQ(level->levelState, LevelState::Start);
    EXPECT_EQ(level->levelObjNo, 1);
    EXPECT_TRUE(Hud().objectivePanel->activeSelf());
    EXPECT_FALSE(Hud().miniMapShown()) << "the objective panel hides the mini-map";
    EXPECT_FALSE(pad->enabled());
    EXPECT_FALSE(icon->enabled());
    EXPECT_TRUE(bike->body()->isKinematic()) << "the bike waits while the objective is read";
    ASSERT_TRUE(first.routePoints[0]->activeSelf());
    EXPECT_EQ(ActivePoints(first), 1);
    Frames(1);
    EXPECT_EQ(RenderSettings::skybox, scene->skies().mission);
    EXPECT_EQ(scene->sky(), city::SkyKind::Mission) << "fog and sun follow the mission sky";

    ConfirmObjective(1);
    EXPECT_FALSE(bike->body()->isKinematic());
    EXPECT_TRUE(Hud().miniMapShown());
    const int cashBefore = Constant::GetTotalCash();

    // Every route point in turn: put on the road 35 m before it, ridden through it for real.
    Vector3 from = first.rideIn.position;
    for (size_t i = 0; i < first.routePoints.size(); ++i) {
        SCOPED_TRACE("route point " + std::to_string(i + 1));
        GameObject* point = first.routePoints[i].Get();
        ASSERT_TRUE(point->activeSelf());
        ASSERT_EQ(ActivePoints(first), 1);
        const Vector3 at = point->transform().position();
        const Vector3 dir = Axis(from, at);
        Place(*bike, Before(at, dir, 35.f), dir);
        Frames(2);
        const bool last = i + 1 == first.routePoints.size();
        ASSERT_TRUE(Ride(*bike, test::Course::FirstActive(first.routePoints), 14.f, [&] {
            return !point->activeSelf();
        })) << "riding through did not take the point";
        if (!last) {
            EXPECT_TRUE(first.routePoints[i + 1]->activeSelf());
            EXPECT_EQ(level->levelState, LevelState::Start);
        }
        from = at;
    }

    // The last point completes the mission at once.
    EXPECT_EQ(level->levelState, LevelState::Complete);
    EXPECT_TRUE(level->levelCompleteObj->activeSelf());
    EXPECT_EQ(Constant::GetTotalCash(), cashBefore + 1000);
    EXPECT_EQ(ActivePoints(first), 0);
    EXPECT_TRUE(pad->enabled()) << "the start point can be taken again";
    EXPECT_TRUE(icon->enabled());
    Frames(2);
    EXPECT_EQ(Hud().cashText->text, std::to_string(cashBefore + 1000));

    Click(ScreenButton("LevelCompletePanel", "OkButton"));
    Frames(2);
    EXPECT_EQ(level->levelState, LevelState::Default);
    EXPECT_FALSE(level->levelCompleteObj->activeSelf());
    EXPECT_EQ(RenderSettings::skybox, scene->skies().normal);
    EXPECT_EQ(scene->sky(), city::SkyKind::Normal);
    EXPECT_FALSE(bike->body()->isKinematic());
    EXPECT_EQ(Constant::GetTotalCash(), cashBefore + 1000) << "paid once";

    // And it is usable again: riding in starts mission 1 a second time.
    RideIntoStartPoint(*bike, 0);
    EXPECT_EQ(level->levelState, LevelState::Start);
    EXPECT_TRUE(first.routePoints[0]->activeSelf());
}

TEST_F(LevelE2ETest, WalkIntoTheRampageMarkerRampageToTheSeventhKillAndPlayItAgain) {
    LevelSetup& s = LoadLevel();
    const StartPointRig& rampage = s.startPoints[2];
    ASSERT_EQ(rampage.point->gameObject().name(), "Rampage1");
    WalkIntoRampage();
    EXPECT_EQ(level->levelObjNo, 5);
    EXPECT_FALSE(rampage.point->startCollider()->enabled());
    EXPECT_TRUE(rampage.icon->GetComponent<SpriteRenderer>()->enabled()) << "the rampage keeps its icon";
    ConfirmObjective(5);
    Frames(1);
    EXPECT_TRUE(Hud().miniMap->shownMarkers().empty()) << "no marker can be started meanwhile";
    EXPECT_TRUE(Hud().rampageKillImage->activeSelf());
    EXPECT_TRUE(Hud().killCivilians->activeSelf());

    std::vector<kit::PedestrianControl*> people = PeopleAcrossFromRampage(7);
    const int cash = Constant::GetTotalCash();
    for (int i = 0; i < 6; ++i) people[static_cast<size_t>(i)]->PedestrianDeath();
    Seconds(4);
    EXPECT_EQ(level->levelState, LevelState::RampageStart) << "six kills are not seven";
    EXPECT_EQ(level->rampage_Counter, 6);
    EXPECT_EQ(Hud().rampageKillText->text, "6");
    EXPECT_EQ(level->killCounter, 6);

    people[6]->PedestrianDeath();
    Seconds(2.8f);
    EXPECT_EQ(level->levelState, LevelState::RampageStart) << "the rampage completes 3 s after the seventh";
    ASSERT_TRUE(RunUntil([&] { return level->levelState == LevelState::Complete; }, 1.f));
    EXPECT_TRUE(level->levelCompleteObj->activeSelf());
    EXPECT_FALSE(Hud().miniMapShown()) << "the level-complete screen hides the mini-map";
    EXPECT_EQ(Constant::GetTotalCash(), cash + 1000);
    EXPECT_FALSE(Hud().rampageKillImage->activeSelf());
    EXPECT_FALSE(Hud().killCivilians->activeSelf());
    EXPECT_EQ(Hud().killsText->text, "7");

    EXPECT_TRUE(rampage.point->startCollider()->enabled()) << "the won rampage's marker opens again";

    Click(ScreenButton("LevelCompletePanel", "OkButton"));
    Frames(2);
    EXPECT_EQ(level->levelState, LevelState::Default);
    EXPECT_TRUE(Hud().miniMapShown());
    EXPECT_EQ(RenderSettings::skybox, scene->skies().normal);

    // And it can be played again.
    WalkIntoRampage();
    EXPECT_EQ(level->levelObjNo, 5);
    ConfirmObjective(5);
}

TEST_F(LevelE2ETest, DyingInARampageEndsItAndTheNextRampageTakesSevenKillsAgain) {
    LevelSetup& s = LoadLevel();
    const StartPointRig& rampage = s.startPoints[2];
    WalkIntoRampage();
    ConfirmObjective(5);
    Frames(1);
    EXPECT_EQ(RenderSettings::skybox, scene->skies().mission);
    std::vector<kit::PedestrianControl*> people = PeopleAcrossFromRampage(10);
    for (int i = 0; i < 3; ++i) people[static_cast<size_t>(i)]->PedestrianDeath();
    Frames(2);
    ASSERT_EQ(Hud().rampageKillText->text, "3");

    DieAndCloseTheKilledScreen();
    Frames(2);
    EXPECT_FALSE(Hud().rampageKillImage->activeSelf()) << "no rampage runs";
    EXPECT_FALSE(Hud().killCivilians->activeSelf());
    EXPECT_EQ(level->rampage_Counter, 0);
    EXPECT_EQ(RenderSettings::skybox, scene->skies().normal);
    EXPECT_EQ(scene->sky(), city::SkyKind::Normal);
    EXPECT_TRUE(rampage.point->startCollider()->enabled()) << "the rampage can be started again";

    // The next rampage counts from zero: six kills do not finish it, the seventh does.
    WalkIntoRampage();
    ConfirmObjective(5);
    for (int i = 3; i < 9; ++i) people[static_cast<size_t>(i)]->PedestrianDeath();
    Seconds(4);
    EXPECT_EQ(level->levelState, LevelState::RampageStart) << "six kills are not seven";
    EXPECT_EQ(Hud().rampageKillText->text, "6");
    people[9]->PedestrianDeath();
    EXPECT_TRUE(RunUntil([&] { return level->levelState == LevelState::Complete; }, 3.5f));
}

// Ridden or driven from the road into the rampage marker's stand, the vehicle meets it and the marker
// tells the player to get out: only on foot does the rampage start.
struct IntoMarkerCase {
    const char* name;
    bool car;
    PlayerState state;
    const char* hint;
};

class VehicleIntoMarker : public LevelE2ETest, public ::testing::WithParamInterface<IntoMarkerCase> {};

TEST_P(VehicleIntoMarker, ShowsTheGetOffHint) {
    LevelSetup& s = LoadLevel();
    const IntoMarkerCase& c = GetParam();
    GameObject* go = nullptr;
    for (const Ref<GameObject>& v : c.car ? scene->parkedCars : scene->parkedBikes)
        if (v && (!c.car || v->GetComponent<kit::CarController>())) go = v.Get();
    ASSERT_NE(go, nullptr);
    auto* vehicle = go->GetComponent<kit::VehicleController>();
    const StartPointRig& rampage = s.startPoints[2];
    const Vector3 pad = rampage.point->transform().position();
    // Out in the road beyond the marker's lane, facing the stand.
    Vector3 away = Flat(rampage.rideIn.position - pad);
    away = Normalized(away);
    Place(*vehicle, rampage.rideIn.position + away * 8.f, -away);
    Frames(20);
    GetInWithKeyboard(*vehicle);
    ASSERT_EQ(level->playerState, c.state);

    const Ref<GameObject>& hint = c.car ? level->leftCar : level->leftBike;
    bool picked = false;
    EXPECT_TRUE(Ride(
        *vehicle, test::Course::To(pad), 5.f,
        [&] {
            picked |= level->pickACar->activeSelf();
            return hint->activeSelf();
        },
        10.f))
        << "the " << c.name << " never met the marker's stand";
    EXPECT_EQ(level->levelState, LevelState::Default);
    EXPECT_EQ(hint->name(), c.hint);
    EXPECT_EQ(picked, c.car) << "a car entering the volume is first asked to pick a bike";
    // Whatever hint came first, the get-off hint is up long enough to be read.
    Seconds(2.8f);
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_TRUE(RunUntil([&] { return !hint->activeSelf(); }, 5.f));
}

INSTANTIATE_TEST_SUITE_P(Vehicles, VehicleIntoMarker,
                         ::testing::Values(IntoMarkerCase{"car", true, PlayerState::CarDrive, "LeftCar"},
                                           IntoMarkerCase{"bike", false, PlayerState::BikeDrive, "LeftBike"}),
                         test::CaseName());

TEST_F(LevelE2ETest, TwoCiviliansKilledWhileRoamingBringAPolicemanAndTheFirstStar) {
    LoadLevel();
    const Vector3 here = player->transform().position();
    kit::PedestrianControl* a = Pedestrian(here + Vector3(0, 0.05f, 12.f), 1);
    kit::PedestrianControl* b = Pedestrian(here + Vector3(0, 0.05f, 16.f), 2);
    Frames(5);
    a->PedestrianDeath();
    Frames(2);
    EXPECT_EQ(PolicemenOnFoot(), 0) << "one civilian is not enough";
    EXPECT_EQ(level->civilianCounter, 1);

    b->PedestrianDeath();
    Frames(2);
    ASSERT_EQ(PolicemenOnFoot(), 1);
    EXPECT_EQ(level->civilianCounter, 0);
    EXPECT_EQ(level->violenceStar, 1);
    EXPECT_EQ(StarsLit(), (std::vector<bool>{true, false, false}));
    GameObject* cop = level->police.Get();
    ASSERT_NE(cop, nullptr);
    EXPECT_EQ(cop->tag(), "Human");
    float nearest = 1e9f;
    for (const Ref<GameObject>& post : scene->policePosts)
        nearest = std::min(nearest, Distance(cop->transform().position(), post->transform().position()));
    EXPECT_LT(nearest, 0.5f) << "he appears at one of the two posts";
    const float away = Distance(cop->transform().position(), player->transform().position());

    Seconds(9.5f);
    EXPECT_EQ(StarsLit(), (std::vector<bool>{true, false, false}));
    Seconds(0.6f);
    EXPECT_EQ(StarsLit(), (std::vector<bool>{false, false, false})) << "the star goes dark 10 s later";
    EXPECT_EQ(level->violenceStar, 1) << "the violence level stays";
    EXPECT_LT(Distance(cop->transform().position(), player->transform().position()), away - 30.f)
        << "he runs to the player";
}

TEST_F(LevelE2ETest, ACarMissionFailsAtTheThirdCivilianRunOverAndItsMarkerStartsItAgain) {
    LevelSetup& s = LoadLevel();
    kit::VehicleController* bike = PlayersBike();
    const StartPointRig& second = s.startPoints[1];
    StartRouteOnBike(1);

    // Off the bike and into a car: the route now runs as a car mission.
    Seconds(3.1f);  // past the get-in lockout
    Tap(KeyCode::F);
    Frames(5);
    ASSERT_EQ(level->playerState, PlayerState::Walk);
    kit::VehicleController* car = ParkedCar();
    ASSERT_NE(car, nullptr);
    // A straight north-south street with room to speed up.
    const float roadX = scene->layout.roadX[5];
    const float z0 = scene->layout.roadZ[2] + 20.f;
    const Vector3 north{0, 0, 1};
    Place(*car, {roadX + scene->layout.laneWidth * 0.5f, 0, z0}, north);
    Frames(20);
    Seconds(3.f);  // the get-out lockout
    GetInWithKeyboard(*car);
    ASSERT_EQ(level->playerState, PlayerState::CarDrive);

    // Three people stand in the lane ahead; the car runs them over at speed, one after another.
    const Vector3 lane{roadX + scene->layout.laneWidth * 0.5f, 0.05f, 0};
    std::vector<kit::PedestrianControl*> people;
    for (int i = 0; i < 3; ++i)
        people.push_back(Pedestrian(lane + Vector3(0, 0, z0 + 70.f + 25.f * static_cast<float>(i)), i));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("civilian " + std::to_string(i + 1));
        kit::PedestrianControl* p = people[static_cast<size_t>(i)];
        const Vector3 at = p->transform().position();
        ASSERT_TRUE(Ride(
            *car, test::Course::To(at + north * 30.f), 18.f, [&] { return p->wasRunOver(); }, 15.f))
            << "the car missed";
        Frames(1);
        if (i < 2) {
            EXPECT_EQ(level->levelState, LevelState::Start);
            EXPECT_TRUE(level->CivilianKillImage->activeSelf()) << "the warning shows";
        }
    }
    EXPECT_EQ(level->levelState, LevelState::Failed);
    EXPECT_FALSE(level->gameOverObj->activeSelf()) << "the screen comes 3 s later";
    control->VehicleAccelBack(1);
    Seconds(3.1f);
    control->VehicleAccelBack(0);
    ASSERT_TRUE(level->gameOverObj->activeSelf());
    const Text* words =
        s.screens->transform().FindDeep("GameOverPanel")->FindDeep("Text")->gameObject().GetComponent<Text>();
    EXPECT_EQ(words->text, "You killed the civilians during your mission");
    EXPECT_TRUE(car->body()->isKinematic()) << "the car waits under the screen";
    EXPECT_TRUE(second.point->startCollider()->enabled()) << "the mission can be taken again";
    EXPECT_TRUE(second.icon->GetComponent<SpriteRenderer>()->enabled()) << "and its marker shows again";
    EXPECT_EQ(ActivePoints(second), 0);
    EXPECT_FALSE(second.route->gameObject().activeSelf());
    EXPECT_TRUE(s.startPoints[0].point->startCollider()->enabled());

    Click(ScreenButton("GameOverPanel", "OkButton"));
    Frames(1);
    EXPECT_EQ(level->levelState, LevelState::Default);
    EXPECT_FALSE(level->gameOverObj->activeSelf());
    EXPECT_FALSE(car->body()->isKinematic());

    // Out of the car, back on the bike and into marker 2: mission 2 starts again, typed out anew.
    Seconds(3.1f);
    Tap(KeyCode::F);
    Frames(5);
    ASSERT_EQ(level->playerState, PlayerState::Walk);
    Seconds(3.f);
    GetInWithKeyboard(*bike);
    ASSERT_EQ(level->playerState, PlayerState::BikeDrive);
    RideIntoStartPoint(*bike, 1);
    EXPECT_EQ(level->levelState, LevelState::Start);
    EXPECT_EQ(level->levelObjNo, 2);
    EXPECT_FALSE(level->okbutton->activeSelf()) << "OK waits for the text";
    ConfirmObjective(2);
    EXPECT_TRUE(second.routePoints[0]->activeSelf());
}

TEST_F(LevelE2ETest, DyingDuringMissionOneGivesItsMarkerBackOnceTheKilledScreenIsClosed) {
    LevelSetup& s = LoadLevel();
    const StartPointRig& first = s.startPoints[0];
    StartRouteOnBike(0);
    ASSERT_EQ(ActivePoints(first), 1);

    DieAndCloseTheKilledScreen();
    EXPECT_EQ(RenderSettings::skybox, scene->skies().normal) << "roaming again, under the normal sky";
    EXPECT_EQ(scene->sky(), city::SkyKind::Normal);
    EXPECT_TRUE(first.point->startCollider()->enabled()) << "the mission can be taken again";
    EXPECT_TRUE(first.icon->GetComponent<SpriteRenderer>()->enabled()) << "and its marker shows again";
    EXPECT_EQ(ActivePoints(first), 0) << "its route is gone";
    EXPECT_EQ(Hud().miniMap->shownMarkers().size(), MarkerCount());

    RideIntoStartPoint(*PlayersBike(), 0);
    EXPECT_EQ(level->levelState, LevelState::Start);
    EXPECT_EQ(level->levelObjNo, 1);
    EXPECT_TRUE(first.routePoints[0]->activeSelf());
}

// The keys of the desktop and what they set in the shared driving input.
struct KeyCase {
    const char* name;
    KeyCode key;
    std::function<bool()> held;  // the shared input while the key is held
};

TEST_F(LevelE2ETest, KeyboardDrivesTheSharedInputOnlyWhileKeysChange) {
    LoadLevel();
    const KeyCase cases[] = {
        {"W throttle", KeyCode::W, [] { return GameControl::accelFwd == 1.f; }},
        {"Up throttle", KeyCode::UpArrow, [] { return GameControl::accelFwd == 1.f; }},
        {"S brake", KeyCode::S, [] { return GameControl::accelBack == 1.f; }},
        {"Down brake", KeyCode::DownArrow, [] { return GameControl::accelBack == 1.f; }},
        {"A left", KeyCode::A, [] { return GameControl::steerAmount < -0.5f; }},
        {"Right right", KeyCode::RightArrow, [] { return GameControl::steerAmount > 0.5f; }},
        {"Space hand brake", KeyCode::Space, [] { return GameControl::brake; }},
        {"Shift boost", KeyCode::LeftShift, [] { return GameControl::shift; }},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Input::FeedKey(c.key, true);
        Frames(20);  // the steering axis ramps up
        EXPECT_TRUE(c.held());
        Input::FeedKey(c.key, false);
        Frames(20);
        EXPECT_FALSE(c.held());
    }
    // A held HUD pedal is not undone by idle keys.
    Button* gas = Hud().button(kit::HudButton::Accel);
    gas->onPointerDown.Invoke();
    Frames(10);
    EXPECT_EQ(GameControl::accelFwd, 1.f);
    gas->onPointerUp.Invoke();
    EXPECT_EQ(GameControl::accelFwd, 0.f);

    // Esc pauses and resumes; time runs on under the pause screen.
    Tap(KeyCode::Escape);
    EXPECT_TRUE(level->isPause);
    EXPECT_TRUE(level->pausePanel->activeSelf());
    EXPECT_FALSE(Hud().miniMapShown()) << "the pause screen hides the mini-map";
    EXPECT_EQ(Time::timeScale(), 1.f);
    Tap(KeyCode::Escape);
    EXPECT_FALSE(level->isPause);
    EXPECT_FALSE(level->pausePanel->activeSelf());
    EXPECT_TRUE(Hud().miniMapShown());
}

TEST_F(LevelE2ETest, GetInAwayFromAnyDoorLapsesAndGivesTheLockoutBack) {
    LoadLevel();
    kit::VehicleController* bike = PlayersBike();
    // Far from every vehicle: the request finds no door.
    player->transform().SetPosition(bike->transform().position() + Vector3(12.f, 0.2f, 0));
    Frames(5);
    Tap(KeyCode::F);
    EXPECT_TRUE(GameControl::driving);
    Seconds(0.6f);
    EXPECT_FALSE(GameControl::driving) << "the request lapsed";
    EXPECT_EQ(control->drivingTimer, 0.f);
    EXPECT_EQ(level->playerState, PlayerState::Walk);

    // Walking up to the bike later does not pull the player on; the HUD's button does, at once.
    const Vector3 door = bike->DoorPoint();
    player->transform().SetPosition({door.x, bike->transform().position().y + 0.02f, door.z});
    Frames(10);
    EXPECT_EQ(level->playerState, PlayerState::Walk);
    Click(Hud().button(kit::HudButton::GetIn));
    Frames(3);
    EXPECT_EQ(level->playerState, PlayerState::BikeDrive);
    EXPECT_EQ(Hud().controlSet(), kit::ControlSet::Vehicle);
    // The HUD's exit works after the lockout.
    Click(Hud().button(kit::HudButton::GetOut));
    Frames(3);
    EXPECT_EQ(level->playerState, PlayerState::BikeDrive) << "locked out for 3 s after getting on";
    Seconds(3.f);
    Click(Hud().button(kit::HudButton::GetOut));
    Frames(5);
    EXPECT_EQ(level->playerState, PlayerState::Walk);
}

// A driving button held under a finger and what it sets in the shared input the vehicles read.
struct HeldButtonCase {
    const char* name;
    kit::HudButton button;
    std::function<bool(const kit::DrivingInput&)> held;
};

TEST_F(LevelE2ETest, EachDrivingButtonHoldsItsInputUnderAFingerOnTheBike) {
    LoadLevel();
    kit::VehicleController* bike = PlayersBike();
    GetInWithKeyboard(*bike);
    ASSERT_EQ(level->playerState, PlayerState::BikeDrive);
    ASSERT_EQ(Hud().controlSet(), kit::ControlSet::Vehicle);
    using B = kit::HudButton;
    const HeldButtonCase cases[] = {
        {"gas", B::Accel, [](const kit::DrivingInput& d) { return d.accelFwd == 1.f; }},
        {"brake", B::Brake, [](const kit::DrivingInput& d) { return d.accelBack == 1.f; }},
        {"left", B::Left, [](const kit::DrivingInput& d) { return d.steerAmount == -1.f; }},
        {"right", B::Right, [](const kit::DrivingInput& d) { return d.steerAmount == 1.f; }},
        {"hand brake", B::HandBrake, [](const kit::DrivingInput& d) { return d.brake; }},
        {"shift", B::Shift, [](const kit::DrivingInput& d) { return d.shift; }},
    };
    for (const HeldButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        Button* b = Hud().button(c.button);
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isActiveAndEnabled());
        const Vector2 at = RectTransform::Of(b->gameObject()).ScreenCenter();
        Input::FeedTouch(5, TouchAction::Down, at);
        Frames(2);
        EXPECT_TRUE(c.held(kit::DrivingInputFeed::Get().Input()));
        Input::FeedTouch(5, TouchAction::Up, at);
        Frames(2);
        EXPECT_FALSE(c.held(kit::DrivingInputFeed::Get().Input()));
    }
}

TEST_F(LevelE2ETest, TheSpeedometerReadsTheBikesSpeedInKilometresAnHour) {
    LoadLevel();
    kit::VehicleController* bike = PlayersBike();
    Transform* speedometer = Hud().transform().FindDeep("Speedometer");
    ASSERT_NE(speedometer, nullptr);
    EXPECT_FALSE(speedometer->gameObject().activeInHierarchy()) << "not on foot";
    // On the open road up to the first start point.
    const StartPointRig& rig = setup->startPoints[0];
    const Vector3 heading = Euler(0, rig.rideIn.yaw, 0) * vec3::forward;
    Place(*bike, rig.rideIn.position - heading * 60.f, heading);
    Frames(2);
    GetInWithKeyboard(*bike);
    ASSERT_EQ(level->playerState, PlayerState::BikeDrive);
    EXPECT_TRUE(speedometer->gameObject().activeInHierarchy());
    Input::FeedKey(KeyCode::W, true);
    Seconds(2.5f);
    Frames(1);
    const float kmh = bike->speed();
    ASSERT_GT(kmh, 30.f);
    EXPECT_EQ(Hud().speedText->text, std::to_string(std::lround(kmh)));
    Input::FeedKey(KeyCode::W, false);
}

TEST_F(LevelE2ETest, TheEnterButtonLightsAndTheKeyShowsOnlyWhileADoorIsInReach) {
    LoadLevel();
    kit::VehicleController* bike = PlayersBike();
    auto* rim =
        Hud().button(kit::HudButton::GetIn)->transform().Find("Rim")->gameObject().GetComponent<Image>();
    const Color unlit = rim->color;
    const Vector3 right = bike->transform().right();
    const Vector3 base = bike->transform().position();
    struct Spot {
        const char* name;
        Vector3 at;
        bool inReach;
    };
    const Spot spots[] = {
        {"far off", base + right * 8.f, false},
        {"at the right-hand side", base + right * 0.8f, true},
        {"stepped away", base + right * 3.f, false},
        {"at the left-hand side", base - right * 0.8f, true},
    };
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.name);
        player->transform().SetPosition({spot.at.x, base.y + 0.02f, spot.at.z});
        Frames(3);
        EXPECT_EQ(Hud().entryPromptShown(), spot.inReach);
        EXPECT_EQ(rim->color != unlit, spot.inReach) << "the ENTER button lit";
    }
    // From the right-hand side, F gets the player on; seated, nothing is in reach.
    player->transform().SetPosition({base.x + right.x * 0.8f, base.y + 0.02f, base.z + right.z * 0.8f});
    Frames(3);
    Tap(KeyCode::F);
    Frames(2);
    EXPECT_EQ(level->playerState, PlayerState::BikeDrive);
    EXPECT_FALSE(Hud().entryPromptShown());
    EXPECT_EQ(rim->color, unlit);
}

TEST_F(LevelE2ETest, TimedOffersComeWhileRoamingAndTheirButtonsCloseThem) {
    Prefs::SetString(prefs_keys::RemoveAds, "false");  // what the menu writes at every start
    LoadLevel();

    // Two minutes in, the achievement pop-up with one of the scene's messages.
    Seconds(118.f);
    EXPECT_FALSE(level->achievementPopupPanel->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return level->achievementPopupPanel->activeSelf(); }, 3.f));
    const std::string shown = level->achievementTxt->text;
    const auto messages = city::AchievementMessages();
    EXPECT_NE(std::find(messages.begin(), messages.begin() + 5, shown), messages.begin() + 5) << shown;
    Click(ScreenButton("AchievementPopup", "OkButton"));
    Frames(1);
    EXPECT_FALSE(level->achievementPopupPanel->activeSelf());

    // The second achievement comes a hundred seconds later and is still up at four minutes, when the
    // remove-ads offer is due: the offer waits, never over another pop-up.
    ASSERT_TRUE(RunUntil([&] { return level->achievementPopupPanel->activeSelf(); }, 105.f));
    Seconds(245.f - Time::time());
    EXPECT_LT(level->adsTimer, 0.f) << "the offer is due";
    EXPECT_FALSE(level->removeAdsPanel->activeSelf());
    // Closing the achievement brings an interstitial that can be closed after five seconds; the offer
    // comes alone once the pop-up has gone, and declining closes it for another four minutes.
    Click(ScreenButton("AchievementPopup", "OkButton"));
    GameObject* ads = FindGameObject("HouseAds");
    Transform* close = ads ? ads->transform().FindDeep("Close") : nullptr;
    ASSERT_NE(close, nullptr);
    Seconds(5.1f);
    Click(close->gameObject().GetComponent<Button>());
    ASSERT_TRUE(level->removeAdsPanel->activeSelf());
    EXPECT_FALSE(level->achievementPopupPanel->activeSelf());
    Click(ScreenButton("RemoveAdsPanel", "NoButton"));
    Frames(1);
    EXPECT_FALSE(level->removeAdsPanel->activeSelf());
    EXPECT_NEAR(level->adsTimer, 240.f, 0.1f);
}

// ---- house ads over the level ----

// The level over a house-ads network in test mode whose clock runs ahead of the engine's real time by
// `adsClockAhead`, so a level end can come three minutes into the run without playing them through.
class LevelAdsE2ETest : public LevelE2ETest {
protected:
    void SetUp() override {
        LevelE2ETest::SetUp();
        Prefs::SetString(prefs_keys::RemoveAds, "false");
        ads = &InstallHouseAds(HouseAdsConfig::TestMode(21, 0.5f));
        ads->SetClock([this] { return Engine::Get().time().realtime + adsClockAhead; });
    }
    // Load the level; its ads manager starts the network in the first frame.
    void LoadLevelWithAds() {
        LoadLevel();
        adsStartedAt = Engine::Get().time().realtime;
    }
    // Walk onto the rampage stand on the joystick, take the objective and let seven people die, with the
    // ads clock moved on so that the level ends `endsAt` seconds into the run.
    void EndTheRampageAt(double endsAt) {
        const StartPointRig& rampage = setup->startPoints[2];
        const Vector3 pad = rampage.point->transform().position();
        player->transform().SetPosition(pad + Vector3(7.f, 0.05f, 0));
        Frames(10);
        ASSERT_TRUE(WalkTo(
            pad, [&] { return rampage.point->playerTriggered; }, 10.f));
        ASSERT_TRUE(RunUntil([&] { return level->levelState == LevelState::RampageStart; }, 2.f));
        ConfirmObjective(level->levelObjNo);
        std::vector<kit::PedestrianControl*> people = PeopleAcrossFromRampage(7);
        // The rampage completes 3 s after the seventh kill.
        const double runNow = Engine::Get().time().realtime + adsClockAhead - adsStartedAt;
        ASSERT_LE(runNow, endsAt - 3.0) << "the ads clock only moves on";
        adsClockAhead += endsAt - 3.0 - runNow;
        for (kit::PedestrianControl* p : people) p->PedestrianDeath();
        ASSERT_TRUE(RunUntil([&] { return level->levelState == LevelState::Complete; }, 3.5f));
        ASSERT_TRUE(ads->IsInterstitialLoaded() || ads->IsShowing(HouseAdSlot::Interstitial))
            << "an interstitial was at hand";
    }

    HouseAdsNetwork* ads = nullptr;
    double adsClockAhead = 0, adsStartedAt = 0;
};

TEST_F(LevelAdsE2ETest, ALevelEndInsideTheFirstThreeMinutesShowsNoInterstitial) {
    LoadLevelWithAds();
    EndTheRampageAt(175);
    Frames(2);
    EXPECT_FALSE(ads->IsShowing(HouseAdSlot::Interstitial));
    Click(ScreenButton("LevelCompletePanel", "OkButton"));
    Frames(2);
    EXPECT_EQ(level->levelState, LevelState::Default);
    EXPECT_EQ(ads->stats().interstitialImpressions, 0) << "the panel's OK asks for one too";
}

TEST_F(LevelAdsE2ETest, ALevelEndAfterThreeMinutesShowsOneOverTheHeldLevel) {
    LoadLevelWithAds();
    EndTheRampageAt(185);
    ASSERT_TRUE(ads->IsShowing(HouseAdSlot::Interstitial));
    Frames(1);
    const float held = Time::time();
    Seconds(5.5f);
    EXPECT_EQ(Time::time(), held) << "the level waits under the ad";
    auto* ui = dynamic_cast<UiHouseAdPresenter*>(ads->presenter());
    ASSERT_NE(ui, nullptr);
    Click(ui->closeButton(HouseAdSlot::Interstitial));
    Frames(2);
    EXPECT_FALSE(ads->IsShowing(HouseAdSlot::Interstitial));
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_GT(Time::time(), held);

    // The panel's OK asks for two more; the next may only come three minutes after this one.
    Click(ScreenButton("LevelCompletePanel", "OkButton"));
    Frames(2);
    EXPECT_EQ(level->levelState, LevelState::Default);
    EXPECT_EQ(ads->stats().interstitialImpressions, 1);
}

}  // namespace
}  // namespace sky
